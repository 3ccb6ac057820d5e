#pragma once
// How the windows present themselves to assistive technology where the toolkit's defaults
// mislead: drawn decoration that takes a name, captions read a second time beside the value
// they name, single-line edits whose text is read short, and the order in which an edit that
// takes the focus reports it.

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

} // namespace Accessibility
