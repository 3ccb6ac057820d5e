#pragma once
// What the main-window tests share: the result labels in the design's order, the figures of the
// designed defaults, and the controls found by their design names.

#include <QLabel>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

namespace FormTest {

// The value labels in the order of the design's table of results.
inline const char *const ValueLabels[]
    = {"TISLabel", "TIGLabel", "DecLabel", "EPRLabel", "TotalLabel", "PNLabel", "TestLabel"};

// TIS, TIG, Dec, EPR, Total, Points needed, Needed per test.
using Results = QStringList;

// The designed defaults computed.
inline const Results DefaultResults {"22.67", "20.50", "0.00", "0.00",
                                     "43.17", "-43.17", "-21.58"};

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

} // namespace FormTest
