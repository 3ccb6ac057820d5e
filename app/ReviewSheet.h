#pragma once
// The review sheet of a computation on paper: the engine's sheet items (points/sheet.h) drawn
// on one page, black on white, in the windows' font, the figures right-aligned in their
// columns; and its print preview, from which the user prints or saves a PDF file.

#include "points/sheet.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

class ReviewSheetPage
{
public:
    explicit ReviewSheetPage(std::vector<tallix::SheetItem> items);

    // Draws the sheet on the printer's page, within its margins. A sheet taller than the page
    // (which the design's items never are on A4 or US Letter) is drawn smaller to keep to one.
    void paint(QPrinter *printer) const;
    void paint(QPainter *painter, const QRectF &area) const;

    // The least room between the sheet and every edge of the paper, half an inch: printers
    // clip less than that.
    static constexpr qreal SheetMarginMillimetres = 12.7;
    // Gives the printer's page those margins, so that a preview shows them.
    static void setSheetMargins(QPrinter *printer);

    // The scale at which paint() draws on that printer's page: 1 when the sheet fits.
    qreal scaleOn(QPrinter *printer) const;

    // The sheet as text, one item a line without its indent, for a screen reader; and whether
    // a line is the title or a heading.
    QStringList lines() const;
    bool isHeadingLine(int index) const;

    // The window's font as a printer draws it: the design's face is one bitmap strike, which
    // no printer resolution keeps, so its scalable stand-in at the design's size.
    static QFont bodyFont();

private:
    // The height that the items take on the device at the given width; draws them with the
    // painter when there is one.
    qreal layout(QPaintDevice *device, QPainter *painter, qreal width) const;
    static QRectF printableArea(QPrinter *printer);

    std::vector<tallix::SheetItem> m_items;
};

// Shows the print preview of the sheet, modal over the parent, until the user closes it
// (Escape does). The parent's window is untouched.
void showReviewSheetPreview(QWidget *parent, const ReviewSheetPage &page);
