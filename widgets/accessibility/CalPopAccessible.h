#pragma once
// What assistive technology sees of the calendar popup (TfrmCalPop): a dialog named by the
// shown month ("May 2000") with its children in reading order: the "Previous year" and
// "Previous month" push buttons, the title as static text, the "Next month" and "Next year"
// push buttons, the days as a table, and the "Close" push button. The table has 6 rows of 7
// cells, row by row as the popup shows them; a cell that holds a day is named by its date
// ("May 1, 2000"), can be pressed (which picks it) and is selected when it is the current
// day; a cell that holds none has no name and is invisible. Each column is described by its
// weekday name. The push buttons press as a click does. While the popup has the focus, each
// move of the current day is announced with its weekday ("Tuesday, May 9, 2000").
//
// Qt leaves popup windows out of the application's windows; the application's interface made
// here lists the shown calendar popups after the other windows, so that a screen reader
// walking the tree finds them.

#include <QString>

class QAccessibleInterface;
class QObject;

// Factories for QAccessible::installFactory: the popup's interface; the application's.
QAccessibleInterface *calendarPopupInterface(const QString &className, QObject *object);
QAccessibleInterface *applicationInterface(const QString &className, QObject *object);

// From then on tells assistive technology what the popup says has changed, when the object is a
// calendar popup; once for each popup. Before the popup is first shown.
void watchCalendarPopup(QObject *object);
