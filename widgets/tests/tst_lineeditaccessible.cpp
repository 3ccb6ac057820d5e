// The accessible interface of a single-line edit: the text, caret and selection read and set
// through it, edits through it as the edit allows them, a password kept, and the character
// places that a magnifier follows.

#include "widgets/accessibility/LineEditAccessible.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <memory>

// Drives a LineEditAccessible built directly on a live QLineEdit and checks each side against the
// other: a change made through the edit has to show in the interface, and a change made through
// the interface has to show in the edit. A fresh, exposed edit holding "05/01/2000" is made before
// each test function and each data row, so the offsets in the tests count into those ten
// characters. Offsets start at 0 and an end offset is one past the last character.
class TestLineEditAccessible : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QLineEdit> m_edit;
    std::unique_ptr<LineEditAccessible> m_spoken;

private slots:
    void init()
    {
        m_edit = std::make_unique<QLineEdit>(QStringLiteral("05/01/2000"));
        m_edit->setAccessibleName(QStringLiteral("End of Cycle"));
        m_edit->resize(120, 24);
        m_edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
        m_spoken = std::make_unique<LineEditAccessible>(m_edit.get());
    }
    void cleanup()
    {
        // The interface was built on a raw pointer to the edit, so it goes first and does not
        // outlive its widget.
        m_spoken.reset();
        m_edit.reset();
    }

    void readsTextCaretAndSelection()
    {
        QCOMPARE(m_spoken->role(), QAccessible::EditableText);
        QCOMPARE(m_spoken->text(QAccessible::Name), QStringLiteral("End of Cycle"));
        QCOMPARE(m_spoken->text(QAccessible::Value), QStringLiteral("05/01/2000"));
        QCOMPARE(m_spoken->characterCount(), 10);
        QCOMPARE(m_spoken->text(3, 5), QStringLiteral("01"));
        QCOMPARE(m_spoken->selectionCount(), 0);
        // QLineEdit takes a start and a length, the interface reports a start and an end: 3 and 2
        // become 3 and 5, with the caret at 5.
        m_edit->setSelection(3, 2);
        QCOMPARE(m_spoken->selectionCount(), 1);
        int start = -1;
        int end = -1;
        m_spoken->selection(0, &start, &end);
        QCOMPARE(QPair(start, end), QPair(3, 5));
        QCOMPARE(m_spoken->cursorPosition(), 5);
        int runStart = -1;
        int runEnd = -1;
        m_spoken->attributes(7, &runStart, &runEnd);
        QCOMPARE(QPair(runStart, runEnd), QPair(0, 10));
        // Offset 4 is the "1" of "01"; the slashes at 2 and 5 bound the word.
        QCOMPARE(m_spoken->textAtOffset(4, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("01"));
    }

    void setsCaretAndSelection()
    {
        m_spoken->setSelection(0, 6, 10);
        QCOMPARE(m_edit->selectedText(), QStringLiteral("2000"));
        m_spoken->removeSelection(0);
        QVERIFY(!m_edit->hasSelectedText());
        m_spoken->setCursorPosition(2);
        QCOMPARE(m_edit->cursorPosition(), 2);
    }

    void editsAsTheEditAllows_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("expected");
        QTest::newRow("editable") << false << 32767 << "05/31/2000";
        QTest::newRow("read-only") << true << 32767 << "05/01/2000";
        // Setting the limit to 9 first cuts the text to "05/01/200"; replacing 3 to 5 by two
        // characters then keeps that length.
        QTest::newRow("length limit") << false << 9 << "05/31/200";
    }
    void editsAsTheEditAllows()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, maxLength);
        QFETCH(QString, expected);
        m_edit->setReadOnly(readOnly);
        m_edit->setMaxLength(maxLength);
        m_spoken->replaceText(3, 5, QStringLiteral("31"));
        QCOMPARE(m_edit->text(), expected);
        QCOMPARE(m_spoken->state().readOnly, readOnly);
        QCOMPARE(m_spoken->state().editable, !readOnly);
    }

    void aPasswordIsNotRead()
    {
        m_edit->setEchoMode(QLineEdit::Password);
        QVERIFY(m_spoken->state().passwordEdit);
        QCOMPARE(m_spoken->text(QAccessible::Value), QString());
        QCOMPARE(m_spoken->text(0, 10), QString());
        // The count is 0 as well, so not even the length of the password is told.
        QCOMPARE(m_spoken->characterCount(), 0);
    }

    void characterPlacesFollowTheText()
    {
        const QRect first = m_spoken->characterRect(0);
        const QRect third = m_spoken->characterRect(2);
        const QRect edit(m_edit->mapToGlobal(QPoint(0, 0)), m_edit->size());
        QVERIFY(edit.contains(first) && edit.contains(third));
        QVERIFY(third.left() > first.right());
        // The way back from a point to an offset has to agree with the way out, in the same screen
        // coordinates.
        QCOMPARE(m_spoken->offsetAtPoint(third.center()), 2);
        // The last character is at 9, so 10 has no place and gives an empty rectangle.
        QCOMPARE(m_spoken->characterRect(10), QRect());
    }
};

QTEST_MAIN(TestLineEditAccessible)
#include "tst_lineeditaccessible.moc"
