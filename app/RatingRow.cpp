#include "app/RatingRow.h"

#include "app/Design.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

// The buttons from left to right: the ratings 5 down to 1, then N/A (0).
constexpr int Ratings[] = {5, 4, 3, 2, 1, 0};
constexpr int ButtonCount = 6;
constexpr int ButtonStep = 24;
constexpr int ButtonSize = 17;

// A rating button without a caption: its whole square takes the click, not only the circle
// drawn in it.
class RatingButton : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace

RatingRow::RatingRow(QChar letter, const QString &description, QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    const QString row = tr("Report %1%2").arg(letter).arg(description);
    setAccessibleName(row);
    for (int column = 0; column < ButtonCount; ++column) {
        const int rating = Ratings[column];
        auto *button = new RatingButton(this);
        button->setObjectName(QString(letter) + QString::number(rating));
        button->setAccessibleName(rating == 0 ? tr("%1: N/A").arg(row)
                                              : tr("%1: rating %2").arg(row).arg(rating));
        place(button, column * ButtonStep, 0, ButtonSize, ButtonSize);
        // Tab reaches a row at its chosen button; the group hands the tab stop on to whichever
        // button gets chosen. A row with nothing chosen is reached at its first button, which
        // the design skips, leaving no way to rate a report from the keyboard; reaching it
        // chooses nothing, Space or an arrow does.
        button->setFocusPolicy(column == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        button->installEventFilter(this);
        m_group->addButton(button, rating);
    }
}

tallix::EprRating RatingRow::rating() const
{
    const int chosen = m_group->checkedId();
    return chosen > 0 ? static_cast<tallix::EprRating>(chosen) : tallix::NotRated;
}

QRadioButton *RatingRow::button(int rating) const
{
    return static_cast<QRadioButton *>(m_group->button(rating));
}

bool RatingRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // The arrow keys go round the row and choose the button they reach, in either
    // direction and from the ends too.
    int step = 0;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = ButtonCount - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    const QList<QAbstractButton *> buttons = m_group->buttons();
    const auto at = buttons.indexOf(static_cast<QAbstractButton *>(watched));
    if (at < 0)
        return false;
    QAbstractButton *next = buttons.at((at + step) % ButtonCount);
    next->setFocus(step == 1 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    next->click();
    return true;
}
