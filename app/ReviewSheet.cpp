#include "app/ReviewSheet.h"

#include "app/Design.h"
#include "widgets/accessibility/Accessibility.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

QString fromEngine(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The title is half again as large as the body; headings are the body in bold.
constexpr qreal TitleScale = 1.5;

// The most lines that one text wraps into: a 200-character text takes three or four beside its
// caption, while one of the 10,000 characters that the fields hold would fill pages.
constexpr int TextLines = 8;
constexpr int NoteLines = 20;

// The text in lines no wider than width, broken between words where it has blanks and anywhere
// else; beyond the last line allowed the text ends in an ellipsis.
QStringList wrappedText(const QString &text, const QFont &font, QPaintDevice *device, qreal width,
                        int maxLines = TextLines)
{
    if (text.isEmpty())
        return {QString()};
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines) {
            const QFontMetricsF metrics(font, device);
            lines.last() = metrics.elidedText(text.mid(line.textStart() - lines.last().size()),
                                              Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    for (QString &line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return lines;
}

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

QRectF ReviewSheetPage::printableArea(QPrinter *printer)
{
    // A painter's origin on a printer is the top left of the printable area, within the
    // printer's margins; the sheet keeps its own margins from the paper's edges besides, which
    // printers do not clip.
    const QPageLayout page = printer->pageLayout();
    const int resolution = printer->resolution();
    const QRect printable = page.paintRectPixels(resolution);
    const qreal margin = SheetMarginMillimetres / 25.4 * resolution;
    const QRectF sheet
        = QRectF(page.fullRectPixels(resolution)).adjusted(margin, margin, -margin, -margin);
    return sheet.intersected(QRectF(printable)).translated(-QPointF(printable.topLeft()));
}

void ReviewSheetPage::setSheetMargins(QPrinter *printer)
{
    printer->setPageMargins(QMarginsF(SheetMarginMillimetres, SheetMarginMillimetres,
                                      SheetMarginMillimetres, SheetMarginMillimetres),
                            QPageLayout::Millimeter);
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
    // Lines of text one under the other from the top of the item, each at its own left edge;
    // returns how many there were.
    const auto lines = [&](const QFont &font, const QStringList &texts,
                           const std::function<qreal(const QString &)> &left) {
        const QFontMetricsF metrics(font, device);
        qreal baseline = y + metrics.ascent();
        for (const QString &s : texts) {
            text(font, left(s), baseline, s);
            baseline += metrics.lineSpacing();
        }
        return texts.size();
    };
    // A caption at the indent and its figures right-aligned, the last at the right edge. A
    // caption or a single figure too long for its room wraps onto the lines below, the figure
    // in a column of its own from where the caption ends, or from the middle of the page.
    const auto row = [&](const tallix::SheetItem &item, const QFont &font) {
        const QFontMetricsF metrics(font, device);
        const std::size_t count = item.Figures.size();
        const std::size_t positions = std::max(columns, count);
        const QString caption = fromEngine(item.Caption);
        const qreal captionWidth = metrics.horizontalAdvance(caption);
        qsizetype height = 1;
        qreal figuresLeft = width;
        if (count == 1) {
            const QString figure = fromEngine(item.Figures.front());
            const qreal figureWidth = metrics.horizontalAdvance(figure);
            const qreal captionEnd = indent + captionWidth + gap;
            if (captionEnd + figureWidth <= width) {
                figuresLeft = width - figureWidth;
                text(font, figuresLeft, y + metrics.ascent(), figure);
            } else {
                figuresLeft = std::min(captionEnd, width / 2);
                const QStringList parts = wrappedText(figure, font, device, width - figuresLeft);
                height = lines(font, parts, [&](const QString &s) {
                    // One line stays right-aligned, as every other figure is.
                    return parts.size() == 1 ? width - metrics.horizontalAdvance(s) : figuresLeft;
                });
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t position = positions - count + i;
                const qreal right = width - static_cast<qreal>(positions - 1 - position) * column;
                const QString figure = fromEngine(item.Figures[i]);
                const qreal left = right - metrics.horizontalAdvance(figure);
                figuresLeft = std::min(figuresLeft, left);
                text(font, left, y + metrics.ascent(), figure);
            }
        }
        const qreal captionRoom
            = std::max(figuresLeft - gap - indent, metrics.horizontalAdvance(QLatin1Char('M')));
        const QStringList captionLines = captionWidth <= captionRoom
            ? QStringList {caption}
            : wrappedText(caption, font, device, captionRoom);
        height
            = std::max(height, lines(font, captionLines, [&](const QString &) { return indent; }));
        y += static_cast<qreal>(height) * metrics.lineSpacing();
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
            const QStringList noteLines
                = wrappedText(fromEngine(item.Caption), body, device, width, NoteLines);
            y += static_cast<qreal>(lines(body, noteLines, [](const QString &) { return 0.0; }))
                * line;
            break;
        }
        }
    }
    return y;
}

QStringList ReviewSheetPage::lines() const
{
    QStringList lines;
    for (const std::string &line : tallix::ReviewSheetLines(m_items))
        lines << fromEngine(line).trimmed();
    return lines;
}

bool ReviewSheetPage::isHeadingLine(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return false;
    const tallix::SheetItemKind kind = m_items[static_cast<std::size_t>(index)].Kind;
    return kind == tallix::SheetItemKind::Title || kind == tallix::SheetItemKind::Heading;
}

namespace {

// The sheet's lines beside the page, one item each, in the order of the page: the arrow keys
// read them one at a time, and a screen reader's review reads them where the page is a picture.
QListWidget *addSheetLines(QPrintPreviewDialog *preview, const ReviewSheetPage &page)
{
    auto *window = preview->findChild<QMainWindow *>();
    auto *lines = new QListWidget;
    lines->setObjectName(QStringLiteral("SheetLines"));
    lines->setAccessibleName(QObject::tr("Lines of the sheet"));
    lines->setWordWrap(true);
    lines->setTextElideMode(Qt::ElideNone);
    lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lines->setFocusPolicy(Qt::StrongFocus);
    QFont bold = lines->font();
    bold.setBold(true);
    const QStringList texts = page.lines();
    for (int i = 0; i < texts.size(); ++i) {
        auto *item = new QListWidgetItem(texts.at(i), lines);
        if (page.isHeadingLine(i))
            item->setFont(bold);
    }
    lines->setCurrentRow(0);
    Accessibility::reportCurrentItemOnFocus(lines);
    const int width = lines->fontMetrics().horizontalAdvance(QString(48, QLatin1Char('n')));
    lines->setMinimumWidth(width);
    if (window) {
        auto *dock = new QDockWidget(QObject::tr("Lines of the sheet"), window);
        dock->setObjectName(QStringLiteral("SheetLinesDock"));
        dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        // No title bar: a screen reader would say the list's name twice.
        dock->setTitleBarWidget(new QWidget(dock));
        dock->setWidget(lines);
        window->addDockWidget(Qt::RightDockWidgetArea, dock);
    } else {
        lines->setParent(preview);
    }
    return lines;
}

// Names every control of the preview that the keyboard reaches, by its tool tip where it has
// one: the toolkit leaves the page's view, the zoom box and the page number without a name.
void nameFocusStops(QPrintPreviewDialog *preview)
{
    for (QWidget *control : preview->findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->accessibleName().isEmpty())
            continue;
        // A combo box is read by its text alone ("55.9%"): the zoom box is left to the mouse,
        // the tool bar's zoom buttons and fits serving the keyboard.
        if (qobject_cast<QComboBox *>(control)
            || qobject_cast<QComboBox *>(control->parentWidget())) {
            control->setFocusPolicy(Qt::ClickFocus);
            continue;
        }
        QString name = control->toolTip();
        if (name.isEmpty() && qobject_cast<QGraphicsView *>(control))
            name = QObject::tr("Page of the sheet");
        else if (name.isEmpty() && qobject_cast<QLineEdit *>(control))
            name = QObject::tr("Page number");
        control->setAccessibleName(name);
    }
}

} // namespace

void showReviewSheetPreview(QWidget *parent, const ReviewSheetPage &page)
{
    QPrinter printer(QPrinter::HighResolution);
    ReviewSheetPage::setSheetMargins(&printer);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("ReviewSheetPreview"));
    preview.setWindowTitle(QObject::tr("Review Sheet"));
    preview.setAccessibleName(QObject::tr("Review Sheet"));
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
    QListWidget *lines = addSheetLines(&preview, page);
    nameFocusStops(&preview);
    // The lines come first, then the tool bar and the page.
    QWidget *previous = lines;
    for (QWidget *control : preview.findChildren<QToolBar *>()) {
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    // Wide enough for the whole tool bar, whose buttons would otherwise hide behind its
    // extension button, and the lines, and most of the screen's height, so that the page reads
    // at once.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QToolBar *tools = preview.findChild<QToolBar *>();
        const int width = tools ? tools->sizeHint().width() + tools->sizeHint().height() : 0;
        preview.resize(std::min(std::max(width, preview.sizeHint().width()) + lines->minimumWidth(),
                                available.width()),
                       available.height() * 9 / 10);
    }
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&page](QPrinter *target) { page.paint(target); });
    // The focus on the sheet's first line, once the dialog has set its own.
    QTimer::singleShot(0, lines, [lines] { lines->setFocus(Qt::OtherFocusReason); });
    preview.exec();
}
