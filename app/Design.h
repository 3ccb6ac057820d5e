#pragma once
// The windows are designed in pixels at 96 dots per inch; these helpers place a control at its
// designed place and size on a screen of any resolution.

#include <QFont>
#include <QRect>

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

// The windows' font: "MS Sans Serif" 8 point where it draws at its true size, else the
// scalable sans-serif font of closest widths.
QFont windowFont();

// The family that windowFont() chose, for tests and the about box's record.
QString windowFontFamily();
