#pragma once
// The states that a window manager or a compositor may put the program's windows in, whatever
// their flags say: its title bar (or the one the toolkit draws on Wayland) and its shortcuts can
// ask any window to be maximized, full screen or minimized, and a window manager or a tool may
// resize any window. Each window takes back what it has no use for, and on Wayland it is shown
// anew where the compositor would otherwise keep it so.

#include <QFlags>
#include <QPoint>

class QWidget;

namespace WindowStates {

enum class Refuse {
    Maximized = 1, // a window of one size
    FullScreen = 2, // every window: full screen, it would cover the desktop with no way out
    Minimized = 4, // a modal box, which would leave the program with no window to answer
};
Q_DECLARE_FLAGS(Refused, Refuse)

// Keeps the window out of the refused states, from its first showing on; a window of one size
// (its smallest and largest sizes one) takes that size back whenever it is resized.
void keep(QWidget *window, Refused refused);

// Keeps an open modal box in front: when the window system activates another window of the
// program while one is open (a compositor's own minimize of the box, a click on the main
// window), the box is brought back above it with the keyboard focus.
void keepModalBoxesInFront();

// Brings a shown window back above the program's others with the keyboard focus: restored
// from a minimize, raised and activated where the window system lets the program do so, shown
// anew on Wayland, where it does not.
void bringBack(QWidget *window);

// The top left corner of the window's client area on the screen, as the window system has it
// (the X server's own answer, where a window manager may have told the toolkit otherwise).
QPoint clientPlace(const QWidget *window);

// Whether the program runs on a Wayland compositor.
bool onWayland();

// Makes the window a transient of another one (on Wayland its parent toplevel), which window
// managers keep it above and place it by.
void setTransientParent(QWidget *window, QWidget *parent);

// Shows a shown window anew: on Wayland a new toplevel, which the compositor maps in the normal
// state. A modal box's loop goes on, and the window's focus stays on the control that had it.
// The windows that have it as transient parent are shown anew after it, so that they keep it as
// their parent and stay above it, the modal one last.
void showAnew(QWidget *window);

} // namespace WindowStates

Q_DECLARE_OPERATORS_FOR_FLAGS(WindowStates::Refused)
