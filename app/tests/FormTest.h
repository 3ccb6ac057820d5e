#pragma once
// What the main-window tests share: the result labels in the design's order, the figures of the
// designed defaults, the controls found by their design names, and the window under test.

#include "app/Unit1.h"
#include "points/dates.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QtGlobal>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace FormTest {

// The value labels in the order of the design's table of results.
inline const char *const ValueLabels[]
    = {"TISLabel", "TIGLabel", "DecLabel", "EPRLabel", "TotalLabel", "PNLabel", "TestLabel"};

// TIS, TIG, Dec, EPR, Total, Points needed, Needed per test.
using Results = QStringList;

// The designed defaults computed.
inline const Results DefaultResults {"22.67", "20.50", "0.00", "0.00", "43.17", "-43.17", "-21.58"};

// The control of that name; a missing one ends the test run, since every later step needs it.
template<typename T> T *control(const QWidget *form, const char *name)
{
    T *found = form->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The texts of the seven value labels.
inline Results resultTexts(const QWidget *form)
{
    Results texts;
    for (const char *name : ValueLabels)
        texts << control<QLabel>(form, name)->text();
    return texts;
}

// Runs open, which shows a modal window of class T and returns once it is closed, and the steps
// on that window while it is open (the steps should close it); open must not run the event
// loop before it shows the window, since the steps start from it. Whether the window opened and
// closed of itself: a window still open after a minute is closed, so that the test ends.
template<typename T>
bool whileModal(const std::function<void()> &open, const std::function<void(T *)> &steps)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = QTest::qWaitFor(
            [] { return qobject_cast<T *>(QApplication::activeModalWidget()) != nullptr; }, 20000);
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget()))
            steps(window);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(60000);
    open();
    return opened && guard.isActive();
}

// The main window under test, made anew under the date settings of a US locale, and its
// controls by their design names.
class FormFixture
{
protected:
    std::optional<tallix::ScopedDateSettings> m_settings;
    std::unique_ptr<TForm1> m_form;

    template<typename T> T *child(const char *name) const { return control<T>(m_form.get(), name); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    QRadioButton *radio(const char *name) const { return child<QRadioButton>(name); }
    Results results() const { return resultTexts(m_form.get()); }

    // A new window; its date fields write their designed dates with delimiter.
    void makeForm(char delimiter = '/')
    {
        destroyForm();
        m_settings.emplace(tallix::DateSettings {"m/d/yy", delimiter});
        m_form = std::make_unique<TForm1>();
    }
    void destroyForm()
    {
        m_form.reset();
        m_settings.reset();
    }

    void showActive()
    {
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    // Puts the focus into a field as the keyboard does (a date field then selects its month).
    static void focusByKeyboard(QLineEdit *field)
    {
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
    }

    // A click on Compute, and the events that it posts delivered.
    void clickCompute()
    {
        QTest::mouseClick(child<QPushButton>("Compute"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
    }
};

} // namespace FormTest
