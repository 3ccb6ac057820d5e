#pragma once
// A shown, active window holding date fields, with the date settings, the clock and the
// names pinned, for the tests of the date field and its popup.

#include "widgets/DateEd97.h"

#include <QFont>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>

inline const tallix::CivilDate pinnedToday {2000, 5, 15};

inline void setEnglishNames(TDateEdit97 *field)
{
    static const char *const days[7] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    static const char *const months[12]
        = {"January", "February", "March",     "April",   "May",      "June",
           "July",    "August",   "September", "October", "November", "December"};
    for (int d = 1; d <= 7; ++d)
        field->DayNames()->setName(d, QString::fromLatin1(days[d - 1]));
    for (int m = 1; m <= 12; ++m)
        field->MonthNames()->setName(m, QString::fromLatin1(months[m - 1]));
}

struct FieldWindow
{
    tallix::ScopedDateSettings settings {tallix::DateSettings {"mm/dd/yyyy", '/'}};
    tallix::ScopedLocalClock clock {[] { return pinnedToday; }};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TDateEdit97 *field = nullptr;
    QLineEdit *other = nullptr;
    TDateEdit97 *second = nullptr;

    // The fields take the given font, or the default one.
    explicit FieldWindow(std::optional<QFont> fieldFont = std::nullopt)
    {
        auto *layout = new QVBoxLayout(window.get());
        field = new TDateEdit97(window.get());
        field->setObjectName(QStringLiteral("CycleEdit"));
        other = new QLineEdit(window.get());
        other->setObjectName(QStringLiteral("Other"));
        second = new TDateEdit97(window.get());
        second->setObjectName(QStringLiteral("TIS"));
        layout->addWidget(field);
        layout->addWidget(other);
        layout->addWidget(second);
        for (TDateEdit97 *f : {field, second}) {
            setEnglishNames(f);
            // Unsmoothed text has pixels in exactly the colours set, whatever fonts the
            // machine has, so that painting tests can probe them.
            QFont font = fieldFont.value_or(f->font());
            font.setStyleStrategy(QFont::NoAntialias);
            f->setFont(font);
            f->loaded();
        }
        window->resize(240, 120);
    }

    // Another window of the program takes the activation and goes again: the window is active
    // once more.
    bool visitAnotherWindow()
    {
        QWidget box;
        box.show();
        box.activateWindow();
        if (!QTest::qWaitForWindowActive(&box))
            return false;
        box.hide();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    // Shows the window and gives the keyboard focus to the field, which then selects its month.
    bool showWithFocus()
    {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        field->setFocus(Qt::OtherFocusReason);
        // The field selects its part once the focus has been reported.
        QCoreApplication::processEvents();
        return field->hasFocus();
    }
};
