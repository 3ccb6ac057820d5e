#pragma once
// How the program presents itself to assistive technology where the toolkit's defaults mislead:
// drawn decoration that takes a name, captions read a second time beside the value they name,
// single-line edits whose text is read short, rich text read with marker characters, a link
// label, the calendar popup that the toolkit leaves out of the application's windows, and the
// order in which an edit that takes the focus reports it.
//
// Everything here is installed by one call, install(); the widgets themselves know nothing of
// it beyond the marks below and the signals they emit anyway.

class QAbstractItemView;
class QWidget;

namespace Accessibility {

// Installs the program's accessible interfaces and its handling of the reports that go to
// assistive technology. Once the application object exists, before the first window; later
// calls do nothing.
void install();

// A line, frame or shape that only decorates: a nameless separator.
void markAsDecoration(QWidget *control);

// A caption whose words the named control already speaks: left out of what assistive
// technology reads inside a group box.
void markAsSpokenWithItsControl(QWidget *caption);

// A list or table that reports only itself as it takes the focus, so that a screen reader says
// "list" or "table" and not the item it stands on: its current item is reported as the focus
// once the view's own report is out.
void reportCurrentItemOnFocus(QAbstractItemView *view);

// A window of its own that is neither a main window nor a dialog (the help viewer): presented
// as a window rather than as a nameless part of something else.
void markAsWindow(QWidget *window);

} // namespace Accessibility
