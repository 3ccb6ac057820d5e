#pragma once
// The windows are designed in pixels at 96 dots per inch; these helpers place a control at its
// designed place and size on a screen of any resolution.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// The screen's logical resolution over the designed 96 dpi (1 on an ordinary screen).
double designScale();

// A designed length in pixels on this screen.
int scaled(int designPixels);

// Places a control at its designed left, top, width and height.
void place(QWidget *control, int left, int top, int width, int height);

// Places a label that sizes itself to its text at its designed left and top.
void placeAutoSized(QLabel *label, int left, int top);

// A label of the design: named, with its text, sized to it at its designed left and top; given
// the width that the design's font gives the text, it keeps within it in any font.
QLabel *addLabel(const char *name, const QString &text, QWidget *parent, int left, int top,
                 int designWidth = 0);

// Sets the colour in which a control writes its text.
void setTextColour(QWidget *control, const QColor &colour);

// Moves a window so that its centre is that of the screen's available area.
void centreOnScreen(QWidget *window);

// The windows' font: "MS Sans Serif" 8 point where it draws at its true size, else the
// scalable sans-serif font of closest widths.
QFont windowFont();

// The scalable face of closest widths at the design's size, for a device on which the design's
// bitmap face cannot keep its size (a printer).
QFont scalableWindowFont();

// The family that windowFont() chose, for tests and the about box's record.
QString windowFontFamily();

// Whether windowFont() is the design's own font, whose widths are the designed ones.
bool isDesignFont();

// For the tests of a machine without the design's font: windowFont() then falls back as it
// would there. Called before the first use of windowFont().
void setDesignFontAvailable(bool available);

// A caption in a font other than the design's may be wider than its designed width: its font
// is narrowed (stretched, then made smaller) until the text fits that width. A label that
// sizes itself takes the fitted width. With the design's font nothing changes.
void fitToDesignedWidth(QLabel *label, int designWidth);
// The same for a text of the label (one line of it) and a width in pixels of this screen.
void fitTextToWidth(QLabel *label, const QString &text, int width);
