#include "app/ReviewSheet.h"

#include "app/Design.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

QString fromEngine(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The title is half again as large as the body; headings are the body in bold.
constexpr qreal TitleScale = 1.5;

} // namespace

ReviewSheetPage::ReviewSheetPage(std::vector<tallix::SheetItem> items)
    : m_items(std::move(items))
{
}

QFont ReviewSheetPage::bodyFont()
{
    QFont font = scalableWindowFont();
    // Black on white on every screen too: no coloured fringes of subpixel smoothing.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

QString ReviewSheetPage::text() const
{
    QStringList lines;
    for (const std::string &line : tallix::ReviewSheetLines(m_items))
        lines << fromEngine(line);
    return lines.join(QLatin1Char('\n'));
}

QRectF ReviewSheetPage::printableArea(QPrinter *printer)
{
    // A painter's origin on a printer is the top left of the printable area, within the margins.
    const QRect printable = printer->pageLayout().paintRectPixels(printer->resolution());
    return QRectF(QPointF(0, 0), QSizeF(printable.size()));
}

qreal ReviewSheetPage::scaleOn(QPrinter *printer) const
{
    const QRectF area = printableArea(printer);
    const qreal height = layout(printer, nullptr, area.width());
    return height > area.height() ? area.height() / height : 1.0;
}

void ReviewSheetPage::paint(QPrinter *printer) const
{
    QPainter painter(printer);
    paint(&painter, printableArea(printer));
}

void ReviewSheetPage::paint(QPainter *painter, const QRectF &area) const
{
    const qreal height = layout(painter->device(), nullptr, area.width());
    const qreal scale = height > area.height() ? area.height() / height : 1.0;
    painter->save();
    painter->translate(area.topLeft());
    painter->scale(scale, scale);
    layout(painter->device(), painter, area.width() / scale);
    painter->restore();
}

qreal ReviewSheetPage::layout(QPaintDevice *device, QPainter *painter, qreal width) const
{
    using Kind = tallix::SheetItemKind;
    const bool draw = painter != nullptr;
    const QFont body = bodyFont();
    QFont bold = body;
    bold.setBold(true);
    QFont title = bold;
    title.setPointSizeF(body.pointSizeF() * TitleScale);
    const QFontMetricsF bodyMetrics(body, device);
    const QFontMetricsF boldMetrics(bold, device);
    const QFontMetricsF titleMetrics(title, device);
    const qreal line = bodyMetrics.lineSpacing();
    const qreal indent = bodyMetrics.horizontalAdvance(QStringLiteral("MM"));
    const qreal gap = bodyMetrics.horizontalAdvance(QStringLiteral("MMM"));

    // One width for every column of figures: the widest figure or column caption of a row that
    // has more than one, and room between them.
    qreal column = 0;
    for (const tallix::SheetItem &item : m_items) {
        if (item.Kind != Kind::Columns && item.Figures.size() < 2)
            continue;
        const QFontMetricsF &metrics = item.Kind == Kind::Columns ? boldMetrics : bodyMetrics;
        for (const std::string &figure : item.Figures)
            column = std::max(column, metrics.horizontalAdvance(fromEngine(figure)));
    }
    column += gap;

    if (draw)
        painter->setPen(Qt::black);
    qreal y = 0;
    std::size_t columns = 0; // of the section, from its Columns item
    const auto text = [&](const QFont &font, qreal x, qreal baseline, const QString &s) {
        if (!draw)
            return;
        painter->setFont(font);
        painter->drawText(QPointF(x, baseline), s);
    };
    // A caption at the indent and its figures right-aligned, the last at the right edge; a
    // single figure as wide as the caption leaves room for, elided beyond that, as is a long
    // caption.
    const auto row = [&](const tallix::SheetItem &item, const QFont &font) {
        const QFontMetricsF metrics(font, device);
        const qreal baseline = y + metrics.ascent();
        const std::size_t count = item.Figures.size();
        const std::size_t positions = std::max(columns, count);
        qreal figuresLeft = width;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t position = positions - count + i;
            const qreal right = width - static_cast<qreal>(positions - 1 - position) * column;
            QString figure = fromEngine(item.Figures[i]);
            if (count == 1) {
                const qreal caption = metrics.horizontalAdvance(fromEngine(item.Caption));
                const qreal room = std::max(width - indent - caption - gap, width / 2);
                figure = metrics.elidedText(figure, Qt::ElideRight, room);
            }
            const qreal left = right - metrics.horizontalAdvance(figure);
            figuresLeft = std::min(figuresLeft, left);
            text(font, left, baseline, figure);
        }
        const QString caption = metrics.elidedText(fromEngine(item.Caption), Qt::ElideRight,
                                                   std::max(figuresLeft - gap - indent, 0.0));
        text(font, indent, baseline, caption);
        y += metrics.lineSpacing();
    };

    for (const tallix::SheetItem &item : m_items) {
        switch (item.Kind) {
        case Kind::Title:
            text(title, 0, y + titleMetrics.ascent(), fromEngine(item.Caption));
            y += titleMetrics.lineSpacing() + line / 4;
            break;
        case Kind::Date:
            row(item, body);
            break;
        case Kind::Heading: {
            y += line / 2;
            text(bold, 0, y + boldMetrics.ascent(), fromEngine(item.Caption));
            y += boldMetrics.lineSpacing();
            // A hairline under the heading, across the page.
            if (draw)
                painter->drawLine(QPointF(0, y), QPointF(width, y));
            y += line / 4;
            columns = 0;
            break;
        }
        case Kind::Columns:
            columns = item.Figures.size();
            row(item, bold);
            break;
        case Kind::Figure:
            row(item, body);
            break;
        case Kind::Note: {
            y += line / 2;
            const QRectF box(0, y, width, 10 * line);
            const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
            const QString note = fromEngine(item.Caption);
            const QRectF used = bodyMetrics.boundingRect(box, flags, note);
            if (draw) {
                painter->setFont(body);
                painter->drawText(box, flags, note);
            }
            y += used.height();
            break;
        }
        }
    }
    return y;
}

void showReviewSheetPreview(QWidget *parent, const ReviewSheetPage &page)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("ReviewSheetPreview"));
    preview.setWindowTitle(QObject::tr("Review Sheet"));
    // The page is a picture; a screen reader reads the sheet from here.
    preview.setAccessibleName(QObject::tr("Review Sheet"));
    preview.setAccessibleDescription(page.text());
    // The tool bar's buttons (print, page setup, zoom, the pages) take the focus by Tab, so that
    // the keyboard reaches each of them, and Ctrl+P prints; Escape closes the preview, as in every
    // dialog.
    for (QToolButton *button : preview.findChildren<QToolButton *>())
        button->setFocusPolicy(Qt::TabFocus);
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction *action : preview.findChildren<QAction *>()) {
        if (action->text() == print)
            action->setShortcut(QKeySequence::Print);
    }
    // Wide enough for the whole tool bar, whose buttons would otherwise hide behind its
    // extension button, and most of the screen's height, so that the page reads at once.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QToolBar *tools = preview.findChild<QToolBar *>();
        const int width = tools ? tools->sizeHint().width() + tools->sizeHint().height() : 0;
        preview.resize(std::min(std::max(width, preview.sizeHint().width()), available.width()),
                       available.height() * 9 / 10);
    }
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&page](QPrinter *target) { page.paint(target); });
    preview.exec();
}
