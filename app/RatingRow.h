#pragma once
// One row of the EPR grid: a caption-less panel of six radio buttons for the ratings 5, 4, 3,
// 2, 1 and N/A of one performance report, exclusive within the row.

#include "points/points.h"

#include <QWidget>

class QButtonGroup;
class QRadioButton;

class RatingRow : public QWidget
{
    Q_OBJECT

public:
    // letter names the row ('A' for the most recent report); description is spoken with it
    // (", most recent"); the buttons are named letter + rating, 0 standing for N/A.
    RatingRow(QChar letter, const QString &description, QWidget *parent);

    // The chosen rating; NotRated when N/A or nothing is chosen.
    tallix::EprRating rating() const;

    QRadioButton *button(int rating) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QButtonGroup *m_group;
};
