// The link label: its colours and cursor, what a click opens and when, the Copy command, the
// keyboard, and what assistive technology sees of it.

#include "widgets/UrlLabel.h"
#include "widgets/accessibility/Accessibility.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Drives a link label with mouse, keys, context-menu events and accessibility actions, and checks
// what it shows, opens and copies. Nothing reaches a browser: initTestCase() registers openUrl()
// as the desktop handler for the schemes in use, and each opening lands in the opened list, which
// the tests then read. init() empties that list and shows a fresh label captioned "Home Page"
// before each test and data row, and cleanup() destroys it. The handlers are global to the
// process, so cleanupTestCase() takes them off again.
class TestUrlLabel : public QObject
{
    Q_OBJECT

public:
    struct Opening
    {
        QUrl url;
        // The colour at the moment of the call. After the release the label is back to its normal
        // colour, so a test that looked then couldn't tell which came first, the opening or the
        // reset.
        QColor colourAtOpening;
    };
    QList<Opening> opened;

public slots:
    // Has to be a slot with this exact name, because QDesktopServices finds it through the string
    // "openUrl".
    void openUrl(const QUrl &url)
    {
        // The colour is that of m_label, even if another label opened the link, as in the Tab
        // test. Without a label an invalid QColor is stored.
        opened.append({url, m_label ? m_label->palette().color(QPalette::WindowText) : QColor()});
    }

private:
    // The label under test, a window of its own without a parent, so the pointer owns it alone.
    std::unique_ptr<TUrlLabel> m_label;

    QColor colour() const { return m_label->palette().color(QPalette::WindowText); }

    // The empty scheme receives links without one, such as a caption "Home Page".
    static QStringList schemes() { return {"https", "mailto", "ftp", ""}; }

private slots:
    void initTestCase()
    {
        // Done once and ahead of the first label, so that the accessibility tests query labels
        // made after the installation.
        Accessibility::install();
        // Without a handler for its scheme, QDesktopServices would pass a link on to the desktop
        // and start a real program.
        for (const QString &scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "openUrl");
    }
    void cleanupTestCase()
    {
        for (const QString &scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    void init()
    {
        // One test object serves all the test functions, so openings recorded by an earlier one
        // would spoil the counts.
        opened.clear();
        m_label = std::make_unique<TUrlLabel>();
        m_label->setText(QStringLiteral("Home Page"));
        // A fixed size, so that points given as numbers are surely inside, like (5, 5), or
        // outside, like (200, 200).
        m_label->resize(80, 20);
        m_label->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_label.get()));
    }
    void cleanup() { m_label.reset(); }

    void newLabelIsBlueUnderlinedWithTheHand()
    {
        QCOMPARE(colour(), QColor(0, 0, 255));
        QVERIFY(m_label->font().underline());
        QVERIFY(!m_label->font().bold());
        QCOMPARE(m_label->ActiveColor(), QColor(128, 0, 128));
        QCOMPARE(m_label->URL(), QString());
        const QCursor cursor = m_label->cursor();
        // Qt reports this shape for a cursor made from an image, so the check rules out the
        // system's own pointing hand.
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), QPoint(5, 0));
        // Turned into a QImage because a QPixmap gives no access to single pixels.
        const QImage hand = cursor.pixmap().toImage();
        QCOMPARE(hand.size(), QSize(32, 32));
        // The hot spot is on the fingertip's outline, with nothing above or beside the tip.
        QCOMPARE(hand.pixelColor(5, 0), QColor(Qt::black));
        // One pixel left of the hot spot is transparent, and the pixel below it is already the
        // white inside of the finger.
        QCOMPARE(hand.pixelColor(4, 0).alpha(), 0);
        QCOMPARE(hand.pixelColor(5, 1), QColor(Qt::white));
    }

    void twoLabelsShowTheSameHand()
    {
        TUrlLabel second;
        QCOMPARE(second.cursor().hotSpot(), m_label->cursor().hotSpot());
        // QImage compares size and pixels, so this holds whether or not the two labels share one
        // image.
        QCOMPARE(second.cursor().pixmap().toImage(), m_label->cursor().pixmap().toImage());
    }

    void clickOpensTheLink_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("url");
        // The text whose URL has to arrive; empty means that nothing may open.
        QTest::addColumn<QString>("expected");
        QTest::newRow("URL whatever the caption") << "Home Page"
                                                  << "https://www.example.org/tallix"
                                                  << "https://www.example.org/tallix";
        QTest::newRow("empty URL opens the caption") << "Home Page"
                                                     << ""
                                                     << "Home Page";
        QTest::newRow("blank URL of spaces and control characters opens the caption")
            << "https://caption.example.org/" << QStringLiteral(" \t\r\n\x01 ")
            << "https://caption.example.org/";
        // A URL cannot hold the spaces: what arrives is what the text makes as it stands.
        QTest::newRow("URL with spaces around it is passed on untrimmed")
            << "Home Page"
            << "  ftp://files.example.org/  "
            << "  ftp://files.example.org/  ";
        // The caption is a single space. With the URL blank as well, the fallback to the caption
        // finds nothing to open either.
        QTest::newRow("blank URL and caption open nothing") << " "
                                                            << ""
                                                            << "";
    }
    void clickOpensTheLink()
    {
        QFETCH(QString, caption);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        m_label->setText(caption);
        m_label->setURL(url);
        // link() gives back the caption even where nothing will open: in the last row it is " ",
        // so the refusal to open shows only in the click.
        QCOMPARE(m_label->link(), expected.isEmpty() ? caption : expected);
        QTest::mouseClick(m_label.get(), Qt::LeftButton);
        if (expected.isEmpty()) {
            QCOMPARE(opened.size(), 0);
            return;
        }
        QCOMPARE(opened.size(), 1);
        // The expected text goes through the same tolerant parsing, so that both sides carry the
        // same encoding: the space of "Home Page" isn't an error but becomes part of the URL.
        QCOMPARE(opened[0].url, QUrl(expected, QUrl::TolerantMode));
    }

    void pressShowsTheActiveColourUntilRelease()
    {
        m_label->setURL(QStringLiteral("https://www.example.org/"));
        // A colour other than the default active one, so that a label that ignored the setting
        // would fail.
        m_label->setActiveColor(QColor(0, 128, 0));
        QTest::mousePress(m_label.get(), Qt::LeftButton);
        QCOMPARE(colour(), QColor(0, 128, 0));
        QTest::mouseRelease(m_label.get(), Qt::LeftButton);
        // The link opened while the label still showed the active colour.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].colourAtOpening, QColor(0, 128, 0));
        QCOMPARE(colour(), QColor(0, 0, 255));
    }

    void releaseElsewhereRestoresAndOpensNothing()
    {
        m_label->setURL(QStringLiteral("https://www.example.org/"));
        QTest::mousePress(m_label.get(), Qt::LeftButton);
        QCOMPARE(colour(), QColor(128, 0, 128));
        // The label is 80 by 20, so (200, 200) lies well outside. A press that is dragged off the
        // label is thereby taken back.
        QTest::mouseRelease(m_label.get(), Qt::LeftButton, {}, QPoint(200, 200));
        QCOMPARE(colour(), QColor(0, 0, 255));
        QCOMPARE(opened.size(), 0);
    }

    void otherButtonsLeaveTheColour()
    {
        // The right button is checked both while held and after the release, since either could
        // set or leave behind the active colour.
        QTest::mousePress(m_label.get(), Qt::RightButton);
        QCOMPARE(colour(), QColor(0, 0, 255));
        QTest::mouseRelease(m_label.get(), Qt::RightButton);
        QCOMPARE(colour(), QColor(0, 0, 255));
        QCOMPARE(opened.size(), 0);
    }

    void copyPutsTheCaptionNotTheUrlOnTheClipboard()
    {
        m_label->setURL(QStringLiteral("https://www.example.org/"));
        // A known text goes on the clipboard first. "Home Page" left over from another test would
        // otherwise pass for a successful copy.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                m_label->mapToGlobal(QPoint(5, 5)));
        // Sent directly, because a simulated right click doesn't by itself bring the context-menu
        // event that the platform would add.
        QCoreApplication::sendEvent(m_label.get(), &event);
        QMenu *menu = m_label->popupMenu();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Copy"));
        menu->actions().at(0)->trigger();
        // Triggering an action from code doesn't close its menu, so it is closed by hand.
        menu->close();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Home Page"));
        QCOMPARE(colour(), QColor(0, 0, 255));
        QCOMPARE(opened.size(), 0);
    }

    void tabReachesTheLinkAndKeysOpenIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("opens");
        QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
        // The keypad's Enter has its own key code and brings the KeypadModifier with it. The label
        // must therefore not demand an event free of modifiers, though Ctrl in the last row does
        // have to stop it.
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("a letter opens nothing") << int(Qt::Key_A) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("Ctrl+Enter opens nothing")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    }
    void tabReachesTheLinkAndKeysOpenIt()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, opens);
        // Tab needs a second control to come from, so this test builds its own window instead of
        // using m_label. The box is on the stack and deletes its children at the end.
        QWidget box;
        // Created before the link, which also puts it before the link in the tab order.
        auto *before = new QPushButton(QStringLiteral("Before"), &box);
        auto *link = new TUrlLabel(&box);
        link->setText(QStringLiteral("Home Page"));
        link->setURL(QStringLiteral("https://www.example.org/tallix"));
        auto *layout = new QVBoxLayout(&box);
        layout->addWidget(before);
        layout->addWidget(link);
        box.show();
        // QApplication::focusWidget() is null while no window of the application is active.
        QVERIFY(QTest::qWaitForWindowActive(&box));
        before->setFocus();
        // A click opens the link and leaves the focus where it was, as before the label took
        // the focus at all; only the keyboard brings the focus to it.
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), before);
        // Drops the opening made by the click above, so that the count below is that of the key
        // alone.
        opened.clear();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);
        QTest::keyClick(link, Qt::Key(key), modifiers);
        QCOMPARE(int(opened.size()), opens);
        // Reading opened[0] is allowed only for the rows that expect an opening; the list is empty
        // for the others.
        if (opens)
            QCOMPARE(opened[0].url, QUrl(QStringLiteral("https://www.example.org/tallix")));
    }

    void keysOpenTheMenuAtTheLabel_data()
    {
        QTest::addColumn<bool>("menuKey");
        QTest::newRow("Shift+F10") << false;
        QTest::newRow("menu key") << true;
    }
    void keysOpenTheMenuAtTheLabel()
    {
        QFETCH(bool, menuKey);
        // The menu key and Shift+F10 belong to the control with the focus, so the label takes it
        // first.
        m_label->setFocus();
        if (menuKey) {
            // The platform turns the menu key into a context-menu event for the focused
            // control, placed wherever the pointer happens to be.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(500, 500),
                                    m_label->mapToGlobal(QPoint(500, 500)));
            QCoreApplication::sendEvent(m_label.get(), &event);
        } else {
            QTest::keyClick(m_label.get(), Qt::Key_F10, Qt::ShiftModifier);
        }
        QMenu *menu = m_label->popupMenu();
        QTRY_VERIFY(menu->isVisible());
        // QRect::bottomLeft() is the last pixel row inside the label: with the top at 100 and a
        // height of 20 it is 119. A menu placed right below, at 120, is 1 away, within the 2
        // allowed, while one opened at the event's (500, 500) would be far off.
        const QRect label(m_label->mapToGlobal(QPoint(0, 0)), m_label->size());
        QVERIFY2(
            (menu->pos() - label.bottomLeft()).manhattanLength() <= 2,
            qPrintable(QStringLiteral("menu at %1,%2").arg(menu->pos().x()).arg(menu->pos().y())));
        // Enter alone copies: the menu opened by a key starts on its item.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        // The key goes to the menu itself, with no arrow key before it, so it works only if an
        // item is already current.
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(QApplication::clipboard()->text(), m_label->text());
        // The same key opens the link when the label has it, so this makes sure that the menu kept
        // it to itself.
        QCOMPARE(opened.size(), 0);
    }

    void assistiveTechnologySeesALinkToItsTarget_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("description");
        QTest::newRow("URL") << "mailto:tallix@example.org"
                             << "mailto:tallix@example.org";
        QTest::newRow("blank URL: the caption is the link") << " "
                                                            << "Home Page";
    }
    void assistiveTechnologySeesALinkToItsTarget()
    {
        QFETCH(QString, url);
        QFETCH(QString, description);
        // The label already exists and is shown, so the description has to follow a URL set later.
        m_label->setURL(url);
        // Qt's accessibility cache owns the interface and drops it with the widget, so it isn't
        // deleted here.
        QAccessibleInterface *link = QAccessible::queryAccessibleInterface(m_label.get());
        QVERIFY(link);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Home Page"));
        QCOMPARE(link->text(QAccessible::Description), description);
        QVERIFY(link->state().focusable);
        QVERIFY(link->state().linked);
        QAccessibleActionInterface *actions = link->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        // Pressing through the accessibility interface has to end in the same opening as a click,
        // including the fallback for a blank URL.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(
            opened[0].url,
            QUrl(url.trimmed().isEmpty() ? QStringLiteral("Home Page") : url, QUrl::TolerantMode));
    }

    // A screen reader back on the link after Copy compares where it comes from with where it
    // is: a menu inside the link leaves it nothing to say but the link, a menu among the
    // application's windows the whole window around the link.
    void theMenuIsPartOfTheLink()
    {
        QAccessibleInterface *link = QAccessible::queryAccessibleInterface(m_label.get());
        QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(m_label->popupMenu());
        QVERIFY(link && menu);
        QCOMPARE(menu->role(), QAccessible::PopupMenu);
        // Pointers can be compared because Qt caches one interface for each object. The relation
        // is checked from both sides, as a reader may walk up from the menu or down from the link.
        QCOMPARE(menu->parent(), link);
        QCOMPARE(link->childCount(), 1);
        QCOMPARE(link->child(0), menu);
        QCOMPARE(link->indexOfChild(menu), 0);
        // The menu is in the tree before it was ever opened, and says so by its state instead of
        // being absent.
        QVERIFY(menu->state().invisible);

        m_label->setFocus();
        QTest::keyClick(m_label.get(), Qt::Key_F10, Qt::ShiftModifier);
        // The state, focus and position of the item are read only after the menu is on the screen.
        QTRY_VERIFY(m_label->popupMenu()->isVisible());
        QAccessibleInterface *copy = menu->child(0);
        QVERIFY(copy);
        QCOMPARE(copy->role(), QAccessible::MenuItem);
        QCOMPARE(copy->text(QAccessible::Name), QStringLiteral("Copy"));
        QCOMPARE(copy->parent(), menu);
        QCOMPARE(menu->indexOfChild(copy), 0);
        QVERIFY(!menu->state().invisible);
        // The menu opened by a key starts on its item, which has the focus.
        QVERIFY(copy->state().focused);
        const QRect item = copy->rect();
        QVERIFY(item.isValid());
        // rect() and childAt() both use screen coordinates, so the item's centre has to lead back
        // to the item.
        QCOMPARE(menu->childAt(item.center().x(), item.center().y()), copy);
        // Pressed, it copies and the menu closes.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        copy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The closing is waited for, since the menu may still be on its way out when the action
        // returns.
        QTRY_VERIFY(!m_label->popupMenu()->isVisible());
        QCOMPARE(QApplication::clipboard()->text(), m_label->text());
    }
};

QTEST_MAIN(TestUrlLabel)
#include "tst_urllabel.moc"
