#include "widgets/DateEd97.h"

#include "points/errors.h"
#include "widgets/CalPop.h"
#include "widgets/Pictures.h"
#include "widgets/RegionalSettings.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using tallix::DateValue;

TNameList::TNameList(int count, int maxLength, QString (*regionalName)(const QLocale &, int),
                     QObject *parent)
    : QObject(parent)
    , m_maxLength(maxLength)
{
    const QLocale locale = QLocale::system();
    for (int index = 1; index <= count; ++index)
        m_names.append(regionalName(locale, index).left(maxLength));
}

QString TNameList::name(int index) const
{
    return index >= 1 && index <= count() ? m_names.at(index - 1) : QString();
}

void TNameList::setName(int index, const QString &name)
{
    if (index >= 1 && index <= count())
        m_names[index - 1] = name.left(m_maxLength);
}

TDayName::TDayName(QObject *parent)
    : TNameList(7, MaxLength, regionalDayName, parent)
{
}

TMonthName::TMonthName(QObject *parent)
    : TNameList(12, MaxLength, regionalMonthName, parent)
{
}

namespace {

// Set while a field takes the focus back, so that the control that held it for a moment
// does not take it back in turn (two fields with bad texts would otherwise fight forever).
bool takingFocusBack = false;

// The focus goes to or comes from another window (the popup, a message box, another program,
// the menu), not from one control of this window to another: the field is neither left nor
// entered, as the design's exit and enter events come only for moves between controls.
bool changesWindow(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || reason == Qt::MenuBarFocusReason;
}

bool isBlockedShortcut(const QKeyEvent *event)
{
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Undo);
}

std::u16string_view utf16(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()),
            static_cast<std::size_t>(text.size())};
}

// A key as the rules of the field read it.
tallix::FieldKeyPress fieldKeyPress(const QKeyEvent *event)
{
    using tallix::FieldKey;
    tallix::FieldKeyPress press;
    press.control = event->modifiers() & Qt::ControlModifier;
    press.alt = event->modifiers() & Qt::AltModifier;
    press.shift = event->modifiers() & Qt::ShiftModifier;
    press.clipboardOrUndo = isBlockedShortcut(event);
    switch (event->key()) {
    case Qt::Key_Backspace:
        press.key = FieldKey::Backspace;
        break;
    case Qt::Key_Delete:
        press.key = FieldKey::Delete;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press.key = FieldKey::Enter;
        break;
    case Qt::Key_Escape:
        press.key = FieldKey::Escape;
        break;
    case Qt::Key_Left:
        press.key = FieldKey::Left;
        break;
    case Qt::Key_Right:
        press.key = FieldKey::Right;
        break;
    case Qt::Key_Up:
        press.key = FieldKey::Up;
        break;
    case Qt::Key_Down:
        press.key = FieldKey::Down;
        break;
    case Qt::Key_PageUp:
        press.key = FieldKey::PageUp;
        break;
    case Qt::Key_PageDown:
        press.key = FieldKey::PageDown;
        break;
    default: {
        // The space bar is a character also where Alt leaves it no text.
        const QString text = event->key() == Qt::Key_Space && event->text().isEmpty()
            ? QStringLiteral(" ")
            : event->text();
        if (!text.isEmpty()) {
            press.key = FieldKey::Character;
            press.typed = text.toStdU16String();
        }
        break;
    }
    }
    return press;
}

} // namespace

TDateEdit97::TDateEdit97(QWidget *parent)
    : QLineEdit(parent)
    , m_dayNames(new TDayName(this))
    , m_monthNames(new TMonthName(this))
    , m_colorValidDate(0, 0, 255)
    , m_colorArrow(0, 0, 0)
    , m_colorDates(0, 0, 0)
    , m_colorTitle(0, 0, 128)
{
    m_dayNames->setObjectName(QStringLiteral("DayNames"));
    m_monthNames->setObjectName(QStringLiteral("MonthNames"));
    makeClearButton();
    m_popupButton = makeButton(QStringLiteral("PopupButton"), tr("Open calendar"));
    m_popupButton->setIcon(
        Pictures::transparentPicture(QString::fromLatin1(Pictures::PopupButton)));
    connect(m_popupButton, &QToolButton::clicked, this, &TDateEdit97::popupAction);
    // A caret or selection that the program sets after the entering stays, as it would had
    // the part been selected at once.
    const auto keepCaret = [this] { m_enteredPartPending = false; };
    connect(this, &QLineEdit::cursorPositionChanged, this, keepCaret);
    connect(this, &QLineEdit::selectionChanged, this, keepCaret);
    // Only digits and the separator can be typed; an input method could commit anything.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        m_focusWatch = connect(app, &QApplication::focusChanged, this,
                               [this](QWidget *, QWidget *now) { focusMoved(now); });
}

TDateEdit97::~TDateEdit97()
{
    // The children go after this destructor and may move the focus as they go.
    disconnect(m_focusWatch);
}

QToolButton *TDateEdit97::makeButton(const QString &objectName, const QString &accessibleName)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    // A click on a button must not take the focus from the field (that would run the check
    // on leaving it).
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(false);
    button->show();
    return button;
}

void TDateEdit97::makeClearButton()
{
    m_clearButton = makeButton(QStringLiteral("ClearButton"), tr("Clear date"));
    m_clearButton->setIcon(
        Pictures::transparentPicture(QString::fromLatin1(Pictures::ClearButton)));
    connect(m_clearButton, &QToolButton::clicked, this, &TDateEdit97::clearAction);
}

QRect TDateEdit97::clientRect() const
{
    if (!hasFrame())
        return rect();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    return rect().adjusted(frame, frame, -frame, -frame);
}

void TDateEdit97::layoutButtons()
{
    const QRect client = clientRect();
    const int cw = client.width();
    const int ch = client.height();
    m_popupButton->setGeometry(client.x() + cw - ch, client.y(), ch, ch);
    m_popupButton->update();
    if (m_clearButton) {
        m_clearButton->setGeometry(client.x() + cw - 2 * ch, client.y(), ch, ch);
        m_clearButton->update();
    }
}

void TDateEdit97::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    layoutButtons();
}

void TDateEdit97::setButtonDateStyle(TDateBtnStyle style)
{
    if (style == m_buttonDateStyle)
        return;
    m_buttonDateStyle = style;
    const char *picture = style == btsDropDown ? Pictures::DropDownArrow : Pictures::PopupButton;
    m_popupButton->setIcon(Pictures::transparentPicture(QString::fromLatin1(picture)));
}

void TDateEdit97::setCanClear(bool canClear)
{
    if (canClear == m_canClear)
        return;
    m_canClear = canClear;
    if (canClear) {
        makeClearButton();
        layoutButtons();
    } else {
        delete m_clearButton;
        m_clearButton = nullptr;
    }
    repaint();
}

void TDateEdit97::setStartOfWeek(TDayOfWeek day)
{
    // The grid cannot be built from another first weekday.
    if (day >= 1 && day <= 7)
        m_startOfWeek = day;
}

void TDateEdit97::loaded()
{
    if (m_popup)
        return;
    m_popup = new TfrmCalPop(this);
    m_popup->hide();
    connect(m_popup, &TfrmCalPop::dateChosen, this, &TDateEdit97::setDate);
}

bool TDateEdit97::popupButtonContains(QPoint globalPos) const
{
    return m_popupButton->isVisible()
        && m_popupButton->rect().contains(m_popupButton->mapFromGlobal(globalPos));
}

void TDateEdit97::hideSelectionHighlight(bool hide)
{
    // The selection itself stays; only its colours become those of plain text.
    if (hide == m_paletteBeforeLeaving.has_value())
        return;
    if (hide) {
        m_paletteBeforeLeaving = testAttribute(Qt::WA_SetPalette) ? palette() : QPalette();
        QPalette plain = *m_paletteBeforeLeaving;
        const QPalette shown = palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            plain.setColor(group, QPalette::Highlight, shown.color(group, QPalette::Base));
            plain.setColor(group, QPalette::HighlightedText, shown.color(group, QPalette::Text));
        }
        setPalette(plain);
    } else {
        // An empty palette inherits the window's again.
        setPalette(*m_paletteBeforeLeaving);
        m_paletteBeforeLeaving.reset();
    }
}

void TDateEdit97::setDate(DateValue date)
{
    if (date == m_date)
        return;
    m_date = date;
    setText(date == 0 ? QString() : QString::fromStdString(tallix::FormatDateText(date)));
    // After the text: writing the text clears the flag.
    setModified(true);
    emit OnDateChange(this);
}

bool TDateEdit97::IsMarkedDate(DateValue date) const
{
    return std::find(m_markedDates.cbegin(), m_markedDates.cend(), date) != m_markedDates.cend();
}

void TDateEdit97::addMarkedDate(DateValue date)
{
    m_markedDates.append(date);
}

void TDateEdit97::removeMarkedDate(DateValue date)
{
    m_markedDates.removeAll(date);
}

void TDateEdit97::clearMarkedDates()
{
    m_markedDates.clear();
}

void TDateEdit97::popupAction()
{
    loaded(); // a field made without completing its loading gets its popup now
    if (m_popup->isVisible()) {
        m_popup->hide();
    } else {
        // Showing the popup takes the focus from the field (as a popup: the field lets it go)
        // and with it the caret and the selection highlight.
        m_popup->show();
        m_popup->raise();
    }
    update();
}

void TDateEdit97::clearAction()
{
    m_date = 0;
    setText(QString());
}

bool TDateEdit97::event(QEvent *event)
{
    // Let the blocked shortcuts reach keyPressEvent, where they are dropped, rather than an
    // action of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isBlockedShortcut(key)) {
            key->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TDateEdit97::keyPressEvent(QKeyEvent *event)
{
    // A key typed before the entering has run its course acts on the part, as it would have.
    selectEnteredPart();
    const char delimiter = tallix::dateSettings().DateDelimiter;
    switch (tallix::dateFieldKeyAction(fieldKeyPress(event), delimiter)) {
    case tallix::FieldKeyAction::OpenPopup:
        popupAction();
        return;
    case tallix::FieldKeyAction::Edit:
        QLineEdit::keyPressEvent(event);
        return;
    case tallix::FieldKeyAction::NextPart:
        if (m_parts.typeSeparator(utf16(text()), delimiter))
            SelectPart();
        break;
    case tallix::FieldKeyAction::MoveCaret:
        setCursorPosition(
            tallix::arrowCaret(utf16(text()), cursorPosition(), event->key() == Qt::Key_Right));
        break;
    case tallix::FieldKeyAction::Discard:
        break;
    }
    event->accept();
}

void TDateEdit97::mousePressEvent(QMouseEvent *event)
{
    // The press places the caret, and the release selects the part that holds it.
    m_enteredPartPending = false;
    QLineEdit::mousePressEvent(event);
}

void TDateEdit97::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    PartAtCaret();
    SelectPart();
}

void TDateEdit97::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    const bool returning = m_leftForAnotherWindow && changesWindow(reason);
    m_leftForAnotherWindow = false;
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason) {
        // The edit would select the whole text first, and a screen reader would announce
        // that selection before the part's: straight to the part instead.
        QFocusEvent plain(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
    } else {
        QLineEdit::focusInEvent(event);
    }
    hideSelectionHighlight(false);
    // The focus given back by the popup or another window keeps the part the user selected,
    // or selects the month part still due from the entering.
    if (returning) {
        if (m_enteredPartPending)
            QMetaObject::invokeMethod(this, &TDateEdit97::selectEnteredPart, Qt::QueuedConnection);
        return;
    }
    m_parts.enter(utf16(text()), tallix::dateSettings().DateDelimiter);
    // Selected once the toolkit has told assistive technology of the focus, which it does
    // when this handler returns: a screen reader presents the field, then its selected part.
    // Reported before, the selection is read as news of a field not yet presented.
    m_enteredPartPending = true;
    QMetaObject::invokeMethod(this, &TDateEdit97::selectEnteredPart, Qt::QueuedConnection);
}

void TDateEdit97::selectEnteredPart()
{
    if (!m_enteredPartPending)
        return;
    // A window (a stop box) that took the focus before the part was selected gives it back to
    // a field that still selects it.
    if (!hasFocus()) {
        m_enteredPartPending = m_leftForAnotherWindow;
        return;
    }
    m_enteredPartPending = false;
    SelectPart();
}

void TDateEdit97::focusOutEvent(QFocusEvent *event)
{
    // The field keeps its selection when the focus leaves and only stops showing it, as the
    // edit control of the design does. The edit would drop it, and a screen reader would say
    // "Text unselected." of a field the user has just left.
    // (The popup's own reason keeps it too, and tells the edit that editing goes on there.)
    QFocusEvent keepingSelection(event->type(),
                                 event->reason() == Qt::PopupFocusReason
                                     ? Qt::PopupFocusReason
                                     : Qt::ActiveWindowFocusReason);
    QLineEdit::focusOutEvent(&keepingSelection);
    hideSelectionHighlight(true);
    m_holdsFocusTakenBack = false;
    if (changesWindow(event->reason())) {
        m_leftForAnotherWindow = true;
        return;
    }
    checkOnLeaving();
}

void TDateEdit97::checkOnLeaving()
{
    const QString current = text();
    if (current.isEmpty()) {
        m_date = 0;
        return;
    }
    try {
        m_date = tallix::ParseDateText(current.toStdString());
    } catch (const tallix::ConversionError &) {
        // No message: the focus comes back so that the text can be corrected.
        if (!takingFocusBack) {
            m_owedFocus = true;
            QTimer::singleShot(0, this, &TDateEdit97::takeFocusBack);
        }
    }
}

void TDateEdit97::focusMoved(QWidget *now)
{
    if (now == this) {
        m_owedFocus = false;
        return;
    }
    // A menu bar holds the focus only while its menus are used from the keyboard.
    if (!now || now->window() != window() || now->focusPolicy() == Qt::NoFocus || !isVisible()
        || !isEnabled())
        return;
    // The window came back to another control than this one: a press on a button that takes
    // the focus only once its click (and the stop box that the click showed) is over, or a
    // focus moved while the window was inactive. The field was left all the same.
    if (m_leftForAnotherWindow) {
        m_leftForAnotherWindow = false;
        checkOnLeaving();
    } else if (m_owedFocus) {
        QTimer::singleShot(0, this, &TDateEdit97::takeFocusBack);
    }
}

void TDateEdit97::takeFocusBack()
{
    // Only while the focus stays in this window on another control; else it waits until the
    // window is active again and its focus moves.
    QWidget *focus = QApplication::focusWidget();
    if (!m_owedFocus || !focus || focus == this || focus->window() != window() || !isVisible()
        || !isEnabled() || !window()->isActiveWindow())
        return;
    m_owedFocus = false;
    {
        const QScopedValueRollback<bool> taking(takingFocusBack, true);
        setFocus(Qt::OtherFocusReason);
    }
    if (hasFocus()) {
        m_holdsFocusTakenBack = true;
        emit focusTakenBack();
    }
}

void TDateEdit97::PartAtCaret()
{
    const int caret = hasSelectedText() ? static_cast<int>(selectionEnd()) : cursorPosition();
    m_parts.PartAtCaret(utf16(text()), caret, tallix::dateSettings().DateDelimiter);
}

void TDateEdit97::SelectPart()
{
    const tallix::TextSelection part = m_parts.SelectPart(static_cast<std::size_t>(text().size()));
    // A negative length leaves the caret at anchor + length, before the anchor.
    setSelection(part.anchor, part.caret - part.anchor);
}
