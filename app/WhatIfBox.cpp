#include "app/WhatIfBox.h"

#include "app/Design.h"
#include "app/WindowStates.h"
#include "widgets/accessibility/Accessibility.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString fromEngine(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

// The room around the box's parts and between them, in designed pixels.
constexpr int Margin = 8;
constexpr int Spacing = 6;

QLabel *addText(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TfrmWhatIf::TfrmWhatIf(const tallix::WhatIfAnswer &answer, QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmWhatIf"));
    setWindowTitle(tr("What If"));
    setFont(windowFont());

    m_lblAnswer = addText("lblAnswer", fromEngine(answer.Sentence), this);
    m_lblRules = addText("lblRules", fromEngine(answer.RulesLine), this);
    m_lblRules->setVisible(!answer.RulesLine.empty());

    m_rows = new QTableWidget(this);
    m_rows->setObjectName(QStringLiteral("WhatIfRows"));
    m_rows->setAccessibleName(QString::fromUtf8(tallix::kWhatIfSectionCaption));
    fillTable(answer);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaled(Margin), scaled(Margin), scaled(Margin), scaled(Margin));
    layout->setSpacing(scaled(Spacing));
    layout->addWidget(m_lblAnswer);
    layout->addWidget(m_lblRules);
    layout->addWidget(m_rows);
    for (const tallix::WhatIfCap &cap : answer.Caps) {
        QLabel *line
            = addText(cap.Score == "TIS" ? "lblTisCap" : "lblTigCap",
                      fromEngine(cap.Caption) + QStringLiteral(": ") + fromEngine(cap.Text), this);
        layout->addWidget(line);
    }
    m_cmdOK = new QPushButton(tr("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_cmdOK, 0, Qt::AlignRight);

    fitTable();
    showUncomputedRows(answer);
    // The texts wrap at the table's width, each as tall as its lines.
    const int width = m_rows->width();
    for (QLabel *label : findChildren<QLabel *>()) {
        label->setFixedWidth(width);
        label->setFixedHeight(label->heightForWidth(width));
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A box of one size that its window waits for: never maximized, full screen or minimized,
    // whatever the title bar or the window manager's keys ask.
    WindowStates::keep(this,
                       WindowStates::Refuse::Maximized | WindowStates::Refuse::FullScreen
                           | WindowStates::Refuse::Minimized);
}

TfrmWhatIf::~TfrmWhatIf() = default;

QString TfrmWhatIf::spokenCell(const QString &caption, const QString &text)
{
    return caption.isEmpty() ? text : caption + QLatin1Char(' ') + text;
}

void TfrmWhatIf::fillTable(const tallix::WhatIfAnswer &answer)
{
    const int columns = static_cast<int>(tallix::kWhatIfColumns.size());
    m_rows->setColumnCount(columns);
    m_rows->setRowCount(static_cast<int>(answer.Rows.size()));
    QStringList captions;
    for (const char *caption : tallix::kWhatIfColumns)
        captions << QString::fromUtf8(caption);
    m_rows->setHorizontalHeaderLabels(captions);
    m_rows->verticalHeader()->hide();
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for OK; the arrows move among the rows and cells.
    m_rows->setTabKeyNavigation(false);
    m_rows->setWordWrap(false);
    m_rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    for (int r = 0; r < m_rows->rowCount(); ++r) {
        const tallix::WhatIfRow &row = answer.Rows[static_cast<std::size_t>(r)];
        const QString note = fromEngine(row.Note);
        // The label, the seven figures and the change of the total, in the columns' order.
        QStringList texts {fromEngine(row.Label)};
        if (row.Computed) {
            const tallix::PointsResult &result = row.Result;
            for (const std::string *text :
                 {&result.TisText, &result.TigText, &result.DecText, &result.EprText,
                  &result.TotalText, &result.PointsNeededText, &result.NeededPerTestText,
                  &row.TotalChangeText})
                texts << fromEngine(*text);
        }
        for (int c = 0; c < columns; ++c) {
            auto *cell = new QTableWidgetItem;
            if (c == 0) {
                cell->setText(texts.front());
                // A row's note is heard with its change, and shown in its tip.
                cell->setData(Qt::AccessibleTextRole,
                              note.isEmpty() ? texts.front()
                                             : texts.front() + QStringLiteral(", ") + note);
                cell->setToolTip(note);
            } else if (c < texts.size()) {
                cell->setText(texts.at(c));
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                cell->setData(Qt::AccessibleTextRole, spokenCell(captions.at(c), texts.at(c)));
            }
            m_rows->setItem(r, c, cell);
        }
    }
    m_rows->setCurrentCell(0, 0);
    Accessibility::reportCurrentItemOnFocus(m_rows);
}

void TfrmWhatIf::showUncomputedRows(const tallix::WhatIfAnswer &answer)
{
    // A row without figures (the next cycle out of the date range) says why across them; its
    // note is set once the columns have their widths, which it would otherwise widen.
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        const tallix::WhatIfRow &row = answer.Rows[static_cast<std::size_t>(r)];
        if (row.Computed)
            continue;
        m_rows->setSpan(r, 1, 1, m_rows->columnCount() - 1);
        QTableWidgetItem *cell = m_rows->item(r, 1);
        cell->setText(fromEngine(row.Note));
        cell->setData(Qt::AccessibleTextRole, fromEngine(row.Note));
    }
}

void TfrmWhatIf::fitTable()
{
    m_rows->resizeColumnsToContents();
    m_rows->resizeRowsToContents();
    QHeaderView *header = m_rows->horizontalHeader();
    // Captions and figures have room to spare on both sides.
    const int padding = m_rows->fontMetrics().horizontalAdvance(QStringLiteral("MM"));
    for (int c = 0; c < m_rows->columnCount(); ++c)
        m_rows->setColumnWidth(c, m_rows->columnWidth(c) + padding);
    const int frame = 2 * m_rows->frameWidth();
    m_rows->setFixedSize(header->length() + frame,
                         header->sizeHint().height() + m_rows->verticalHeader()->length() + frame);
}

void TfrmWhatIf::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        if (m_owner)
            WindowStates::setTransientParent(this, m_owner);
        if (!m_placed && m_owner) {
            m_placed = true;
            // At its final size: the layout fixes it once activated.
            layout()->activate();
            // Centred on its window where the window system lets the program place it.
            move(m_owner->frameGeometry().center() - rect().center());
        }
    }
    QDialog::setVisible(visible);
    if (visible)
        m_rows->setFocus();
}
