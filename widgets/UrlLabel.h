#pragma once
// A text label that acts as a hyperlink: blue and underlined when new, a pointing-hand cursor,
// the active colour while the left button is held on it, opens its link on click and offers a
// popup menu whose single item "Copy" puts the caption on the clipboard.
//
// It is a tab stop as well, so that the keyboard reaches what the mouse does: Enter or Space
// opens the link, the menu key or Shift+F10 opens the menu. Assistive technology sees a link
// named by the caption, with the link's target as its description.

#include <QColor>
#include <QLabel>
#include <QPoint>
#include <QString>

class QMenu;

class TUrlLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE setURL)
    Q_PROPERTY(QColor ActiveColor READ ActiveColor WRITE setActiveColor)

public:
    // The fingertip of the HAND cursor picture (pictures/HAND.xpm), where a click lands.
    static constexpr QPoint HandHotSpot {5, 0};

    explicit TUrlLabel(QWidget *parent = nullptr);
    ~TUrlLabel() override;

    // The link to open; when it is blank (only codes 0 to 32) the caption is the link.
    QString URL() const { return m_url; }
    void setURL(const QString &url) { m_url = url; }

    // The text colour while the left button is held on the label; purple when new.
    QColor ActiveColor() const { return m_activeColor; }
    void setActiveColor(QColor color) { m_activeColor = color; }

    // The link that a click opens: the URL as stored unless it is blank, else the caption.
    QString link() const;

    // Puts the caption (not the URL) on the clipboard.
    void CopyClick();

    QMenu *popupMenu() const { return m_popup; }

signals:
    // The label's own click event, fired before the link is opened.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // Fires clicked() and then opens the link, if it is not blank.
    virtual void click();

private:
    friend class UrlLabelAccessible;

    enum class MenuOpenedBy { Mouse, Keyboard };
    void showPopupMenu(QPoint globalPos, MenuOpenedBy openedBy);
    QColor textColor() const;
    void setTextColor(QColor color);

    QString m_url;
    QColor m_savedColor;
    QColor m_activeColor;
    QMenu *m_popup = nullptr;
    bool m_leftDown = false;
};
