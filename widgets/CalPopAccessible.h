#pragma once
// What assistive technology sees of the calendar popup (TfrmCalPop): a dialog named by the
// shown month ("May 2000") with its children in reading order: the "Previous year" and
// "Previous month" push buttons, the title as static text, the "Next month" and "Next year"
// push buttons, the days as a table, and the "Close" push button. The table has 6 rows of 7
// cells, row by row as the popup shows them; a cell that holds a day is named by its date
// ("May 1, 2000"), can be pressed (which picks it) and is selected when it is the current
// day; a cell that holds none has no name and is invisible. Each column is described by its
// weekday name. The push buttons press as a click does.
//
// Qt leaves popup windows out of the application's windows; the application's interface made
// here lists the shown calendar popups after the other windows, so that a screen reader
// walking the tree finds them. Both are installed when the application object is created.

class TfrmCalPop;

// Tells assistive technology, when it listens, that the popup's current day moved (it takes
// the focus while the popup has it) and, with monthChanged, that the shown month did.
void notifyCalPopChanged(TfrmCalPop *popup, bool monthChanged);
