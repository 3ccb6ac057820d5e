#pragma once
// TDateEdit97: a single-line field for one calendar date, with a popup button that opens a
// month calendar (TfrmCalPop) and an optional clear button inside its right end.
//
// Settings are Qt properties with the names of the design. A window that holds a field
// constructs it, applies its settings through the setters and then calls loaded(), which
// stands for "loading completes" and creates the hidden popup. A field never completed that
// way creates its popup on first use.

#include "points/dateentry.h"
#include "points/dates.h"

#include <QColor>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <optional>

class QLocale;
class QToolButton;
class TfrmCalPop;

// A weekday name: at most 2 characters (longer values are cut).
using TDay = QString;
// A month name: at most 15 characters (longer values are cut).
using TMonth = QString;
// A weekday: 1 = Monday ... 7 = Sunday.
using TDayOfWeek = int;

// A fixed number of names, each cut to a maximum length: the base of the two name holders.
class TNameList : public QObject
{
    Q_OBJECT

public:
    // index 1 .. count(); an empty text outside that range, where writing does nothing.
    QString name(int index) const;
    void setName(int index, const QString &name);
    int count() const { return static_cast<int>(m_names.size()); }

protected:
    // Filled with regionalName(QLocale::system(), index) for every index.
    TNameList(int count, int maxLength, QString (*regionalName)(const QLocale &, int),
              QObject *parent);

private:
    QStringList m_names;
    int m_maxLength;
};

// The seven weekday names that the popup shows, Monday first. Constructed with the first two
// characters of the system locale's abbreviated names ("Mo" ... "Su" where it gives none).
class TDayName : public TNameList
{
    Q_OBJECT
    Q_PROPERTY(QString Monday READ Monday WRITE setMonday)
    Q_PROPERTY(QString Tuesday READ Tuesday WRITE setTuesday)
    Q_PROPERTY(QString Wednesday READ Wednesday WRITE setWednesday)
    Q_PROPERTY(QString Thursday READ Thursday WRITE setThursday)
    Q_PROPERTY(QString Friday READ Friday WRITE setFriday)
    Q_PROPERTY(QString Saturday READ Saturday WRITE setSaturday)
    Q_PROPERTY(QString Sunday READ Sunday WRITE setSunday)

public:
    static constexpr int MaxLength = 2;

    explicit TDayName(QObject *parent = nullptr);

    TDay Monday() const { return name(1); }
    TDay Tuesday() const { return name(2); }
    TDay Wednesday() const { return name(3); }
    TDay Thursday() const { return name(4); }
    TDay Friday() const { return name(5); }
    TDay Saturday() const { return name(6); }
    TDay Sunday() const { return name(7); }
    void setMonday(const QString &name) { setName(1, name); }
    void setTuesday(const QString &name) { setName(2, name); }
    void setWednesday(const QString &name) { setName(3, name); }
    void setThursday(const QString &name) { setName(4, name); }
    void setFriday(const QString &name) { setName(5, name); }
    void setSaturday(const QString &name) { setName(6, name); }
    void setSunday(const QString &name) { setName(7, name); }
};

// The twelve month names that the popup shows, January first. Constructed with the system
// locale's full names cut to 15 characters ("January" ... where it gives none).
class TMonthName : public TNameList
{
    Q_OBJECT
    Q_PROPERTY(QString January READ January WRITE setJanuary)
    Q_PROPERTY(QString February READ February WRITE setFebruary)
    Q_PROPERTY(QString March READ March WRITE setMarch)
    Q_PROPERTY(QString April READ April WRITE setApril)
    Q_PROPERTY(QString May READ May WRITE setMay)
    Q_PROPERTY(QString June READ June WRITE setJune)
    Q_PROPERTY(QString July READ July WRITE setJuly)
    Q_PROPERTY(QString August READ August WRITE setAugust)
    Q_PROPERTY(QString September READ September WRITE setSeptember)
    Q_PROPERTY(QString October READ October WRITE setOctober)
    Q_PROPERTY(QString November READ November WRITE setNovember)
    Q_PROPERTY(QString December READ December WRITE setDecember)

public:
    static constexpr int MaxLength = 15;

    explicit TMonthName(QObject *parent = nullptr);

    TMonth January() const { return name(1); }
    TMonth February() const { return name(2); }
    TMonth March() const { return name(3); }
    TMonth April() const { return name(4); }
    TMonth May() const { return name(5); }
    TMonth June() const { return name(6); }
    TMonth July() const { return name(7); }
    TMonth August() const { return name(8); }
    TMonth September() const { return name(9); }
    TMonth October() const { return name(10); }
    TMonth November() const { return name(11); }
    TMonth December() const { return name(12); }
    void setJanuary(const QString &name) { setName(1, name); }
    void setFebruary(const QString &name) { setName(2, name); }
    void setMarch(const QString &name) { setName(3, name); }
    void setApril(const QString &name) { setName(4, name); }
    void setMay(const QString &name) { setName(5, name); }
    void setJune(const QString &name) { setName(6, name); }
    void setJuly(const QString &name) { setName(7, name); }
    void setAugust(const QString &name) { setName(8, name); }
    void setSeptember(const QString &name) { setName(9, name); }
    void setOctober(const QString &name) { setName(10, name); }
    void setNovember(const QString &name) { setName(11, name); }
    void setDecember(const QString &name) { setName(12, name); }
};

class TDateEdit97 : public QLineEdit
{
    Q_OBJECT
    // The settings start as the constructor sets them (ColorValidDate: blue); nothing here
    // writes a stored design, so no declared defaults are kept beside them.
    Q_PROPERTY(TDateBtnStyle ButtonDateStyle READ ButtonDateStyle WRITE setButtonDateStyle
                   DESIGNABLE true STORED true)
    Q_PROPERTY(bool CanClear READ CanClear WRITE setCanClear DESIGNABLE true STORED true)
    Q_PROPERTY(TDayName *DayNames READ DayNames CONSTANT DESIGNABLE true STORED true)
    Q_PROPERTY(TMonthName *MonthNames READ MonthNames CONSTANT DESIGNABLE true STORED true)
    Q_PROPERTY(int StartOfWeek READ StartOfWeek WRITE setStartOfWeek DESIGNABLE true STORED true)
    Q_PROPERTY(QColor ColorValidDate READ ColorValidDate WRITE setColorValidDate
                   DESIGNABLE true STORED true)
    Q_PROPERTY(QColor ColorArrow READ ColorArrow WRITE setColorArrow DESIGNABLE true STORED true)
    Q_PROPERTY(QColor ColorDates READ ColorDates WRITE setColorDates DESIGNABLE true STORED true)
    Q_PROPERTY(QColor ColorTitle READ ColorTitle WRITE setColorTitle DESIGNABLE true STORED true)

public:
    // Which picture the popup button shows; the behaviour is the same for both.
    enum TDateBtnStyle { btsDropDown = 0, btsCalendar = 1 };
    Q_ENUM(TDateBtnStyle)

    explicit TDateEdit97(QWidget *parent = nullptr);
    ~TDateEdit97() override;

    TDateBtnStyle ButtonDateStyle() const { return m_buttonDateStyle; }
    // Swaps the popup button's picture when the value changes.
    void setButtonDateStyle(TDateBtnStyle style);

    bool CanClear() const { return m_canClear; }
    // Creates (and lays out) or destroys the clear button when the value changes.
    void setCanClear(bool canClear);

    TDayName *DayNames() const { return m_dayNames; }
    TMonthName *MonthNames() const { return m_monthNames; }

    // The popup's first column, 1 = Monday ... 7 = Sunday; read when the popup is next shown.
    // Values outside 1..7 are ignored.
    TDayOfWeek StartOfWeek() const { return m_startOfWeek; }
    void setStartOfWeek(TDayOfWeek day);

    // Colours of the popup, read each time it paints: marked days, the step arrows, the day
    // numbers, the title and weekday names.
    QColor ColorValidDate() const { return m_colorValidDate; }
    void setColorValidDate(QColor color) { m_colorValidDate = color; }
    QColor ColorArrow() const { return m_colorArrow; }
    void setColorArrow(QColor color) { m_colorArrow = color; }
    QColor ColorDates() const { return m_colorDates; }
    void setColorDates(QColor color) { m_colorDates = color; }
    QColor ColorTitle() const { return m_colorTitle; }
    void setColorTitle(QColor color) { m_colorTitle = color; }

    // "Loading completes": creates the hidden popup (once).
    void loaded();

    // The field's date, 0 for none. Writing a different value sets the modified flag,
    // rewrites the text (empty for 0) and emits OnDateChange.
    tallix::DateValue Date() const { return m_date; }
    void setDate(tallix::DateValue date);

    // True when date is one of the marked dates (compared exactly).
    bool IsMarkedDate(tallix::DateValue date) const;
    // Marked dates are drawn in ColorValidDate by the popup.
    void addMarkedDate(tallix::DateValue date);
    void removeMarkedDate(tallix::DateValue date);
    void clearMarkedDates();

    // nullptr until loaded() or the first use of the popup button.
    TfrmCalPop *Popup() const { return m_popup; }

    // True when a point (screen coordinates) lies on the shown popup button.
    bool popupButtonContains(QPoint globalPos) const;

    // The area inside the field's frame, where the buttons sit (field coordinates).
    QRect clientRect() const;

    // True while the field holds the focus that it took back from a text that is no date,
    // until the focus leaves it.
    bool holdsFocusTakenBack() const { return m_holdsFocusTakenBack; }

    // 1 = month, 2 = day, 3 = year with "mm/dd/yyyy": the part that is selected.
    int CurrentPart() const { return m_parts.CurrentPart(); }
    // 1-based positions of the date separators in the text; 0 when not found.
    int FirstSeparator() const { return m_parts.FirstSeparator(); }
    int SecondSeparator() const { return m_parts.SecondSeparator(); }

signals:
    void OnDateChange(TDateEdit97 *sender);
    // The field took the focus back, as it does when it was left with a text that is no date.
    void focusTakenBack();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *makeButton(const QString &objectName, const QString &accessibleName);
    void makeClearButton();
    void layoutButtons();
    void popupAction();
    void clearAction();
    // The check on leaving: the date read from the text, or the focus owed back when the text
    // is no date.
    void checkOnLeaving();
    void takeFocusBack();
    // Another control of the window took the focus: the check runs for a field left while the
    // window was inactive, and a field still owed the focus takes it.
    void focusMoved(QWidget *now);
    // Without the focus (the popup open, another control or window active) the edit shows no
    // selection highlight.
    void hideSelectionHighlight(bool hide);

    // The month part selected on entering, unless a click or the program moved the caret
    // first; a key comes after it.
    void selectEnteredPart();

    void PartAtCaret();
    void SelectPart();

    TDateBtnStyle m_buttonDateStyle = btsCalendar;
    bool m_canClear = true;
    TDayName *m_dayNames = nullptr;
    TMonthName *m_monthNames = nullptr;
    TDayOfWeek m_startOfWeek = 1;
    QColor m_colorValidDate;
    QColor m_colorArrow;
    QColor m_colorDates;
    QColor m_colorTitle;

    tallix::DateValue m_date = 0;
    QToolButton *m_clearButton = nullptr;
    QToolButton *m_popupButton = nullptr;
    TfrmCalPop *m_popup = nullptr;
    QList<tallix::DateValue> m_markedDates;
    // CurrentPart and the separators, by the rules that the page shares.
    tallix::DateFieldParts m_parts;
    // The focus went to another window (the popup, a box, another program): when it comes
    // back from there, the selection stays as the user left it.
    bool m_leftForAnotherWindow = false;
    // The text is no date and the field was left for another control: the focus comes back as
    // soon as the window is active again (a box may have opened before it could).
    bool m_owedFocus = false;
    bool m_holdsFocusTakenBack = false;
    QMetaObject::Connection m_focusWatch;
    // Entered, with the month part not selected yet.
    bool m_enteredPartPending = false;
    // The palette set before the focus left and the highlight was hidden (empty: none of
    // the field's own).
    std::optional<QPalette> m_paletteBeforeLeaving;
};

// The style type and its values at namespace scope, as the rest of the program names them.
using TDateBtnStyle = TDateEdit97::TDateBtnStyle;
inline constexpr TDateBtnStyle btsDropDown = TDateEdit97::btsDropDown;
inline constexpr TDateBtnStyle btsCalendar = TDateEdit97::btsCalendar;
