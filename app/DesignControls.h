#pragma once
// Plain controls of the windows' design that Qt has no class for.

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

class QFontMetrics;

// A lowered bevel: a sunken line along its top edge, or a sunken frame around its rectangle.
class Bevel : public QWidget
{
    Q_OBJECT

public:
    enum class Shape { TopLine, Frame };
    Bevel(Shape shape, QWidget *parent);

    Shape shape() const { return m_shape; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape;
};

// A shape of the design: a rectangle filled with one colour, without an edge (a line, where
// it is one pixel wide).
class FilledShape : public QWidget
{
    Q_OBJECT

public:
    FilledShape(const QColor &fill, QWidget *parent);

    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

// A fixed-size label that wraps its caption as the design's labels do: a line takes words and
// spaces while they fit, and the spaces that do not fit start the next line. The designed
// captions use those spaces to place a line's text.
class WordBreakLabel : public QLabel
{
    Q_OBJECT

public:
    WordBreakLabel(const QString &text, QWidget *parent);

    // The caption broken into lines no wider than width.
    static QStringList breakLines(const QString &text, const QFontMetrics &metrics, int width);
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A push button that takes the focus as the last step of its click rather than at the press. A
// date field holding a text that is no date takes the focus back from whatever took it, which
// would cancel a press still held; with the focus moving only after the click, the click always
// happens and its handler reports the text.
class FocusAfterClickButton : public QPushButton
{
    Q_OBJECT

public:
    FocusAfterClickButton(const QString &text, QWidget *parent);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
