#pragma once
// A sentence that a screen reader speaks at once, without the focus moving and without anything
// changing on screen: the answer of a window to a command whose result appears elsewhere.
//
// The toolkit has no call that announces a text. A screen reader speaks a notification as it
// appears (the showing state set), by its name; inside a status bar it leaves out the role's
// name, so that the sentence is heard as it stands. Each window keeps one status bar with one
// notification, accessible parts of the application that have no widget and take no room; each
// announcement names the notification anew and shows it again, so that a second identical
// sentence is heard too.

class QString;
class QWidget;

namespace Accessibility {

// Speaks the sentence on behalf of the window, when assistive technology listens.
void announce(QWidget *window, const QString &sentence);

} // namespace Accessibility
