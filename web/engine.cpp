// The engine's entry points for the web page: one computation in the batch form of
// tallix-points (the same line in, the same line out), the review sheet of the same case, its
// escaping, the error box's text, the results' order and captions, the date functions, and the
// rules of date entry that the desktop field and popup run (points/dateentry.h), so that the
// page computes none of them. Texts cross as UTF-8 with their lengths, so that any byte, NUL
// included, reaches the engine as the desktop passes it; a date field's text crosses as UTF-16,
// in which the page counts its caret. A returned text stays valid until the next call that
// returns one.

#include "cli/batch.h"
#include "points/dateentry.h"
#include "points/dates.h"
#include "points/design.h"
#include "points/errors.h"
#include "points/sheet.h"
#include "points/whatif.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

std::string g_result;

const char *keep(std::string text)
{
    g_result = std::move(text);
    return g_result.c_str();
}

constexpr double kNoDate = std::numeric_limits<double>::quiet_NaN();

// The popups' month models and the fields' parts, each named by its index.
std::deque<tallix::MonthModel> g_calendars;
std::deque<tallix::DateFieldParts> g_fields;
tallix::TextSelection g_selection;

tallix::MonthModel &calendar(int handle)
{
    return g_calendars.at(static_cast<std::size_t>(handle));
}

tallix::DateFieldParts &field(int handle)
{
    return g_fields.at(static_cast<std::size_t>(handle));
}

std::u16string_view utf16(const char16_t *text, std::size_t size)
{
    return {text, size};
}

// The page's key names (KeyboardEvent.key) as the rules read the keys.
tallix::CalendarKey calendarKeyOf(std::u16string_view key)
{
    using tallix::CalendarKey;
    static const std::pair<std::u16string_view, CalendarKey> keys[] = {
        {u"Enter", CalendarKey::Enter},        {u"Escape", CalendarKey::Escape},
        {u"PageUp", CalendarKey::PageUp},      {u"PageDown", CalendarKey::PageDown},
        {u"End", CalendarKey::End},            {u"Home", CalendarKey::Home},
        {u"ArrowLeft", CalendarKey::Left},     {u"ArrowRight", CalendarKey::Right},
        {u"ArrowUp", CalendarKey::Up},         {u"ArrowDown", CalendarKey::Down},
    };
    for (const auto &[name, k] : keys) {
        if (name == key)
            return k;
    }
    return CalendarKey::Other;
}

// One character, a surrogate pair included.
bool isOneCharacter(std::u16string_view key)
{
    return key.size() == 1 || (key.size() == 2 && key[0] >= 0xD800 && key[0] < 0xDC00);
}

tallix::FieldKeyPress fieldKeyOf(std::u16string_view key, bool control, bool alt, bool shift)
{
    using tallix::FieldKey;
    tallix::FieldKeyPress press;
    press.control = control;
    press.alt = alt;
    press.shift = shift;
    // The clipboard and undo keys that are no control characters: Shift+Insert pastes,
    // Shift+Delete cuts, Ctrl+Insert copies, and the keyboards' own keys.
    press.clipboardOrUndo = ((shift || control) && key == u"Insert") || (shift && key == u"Delete")
        || key == u"Paste" || key == u"Cut" || key == u"Copy" || key == u"Undo" || key == u"Redo";
    static const std::pair<std::u16string_view, FieldKey> keys[] = {
        {u"Backspace", FieldKey::Backspace}, {u"Delete", FieldKey::Delete},
        {u"Enter", FieldKey::Enter},         {u"Escape", FieldKey::Escape},
        {u"ArrowLeft", FieldKey::Left},      {u"ArrowRight", FieldKey::Right},
        {u"ArrowUp", FieldKey::Up},          {u"ArrowDown", FieldKey::Down},
        {u"PageUp", FieldKey::PageUp},       {u"PageDown", FieldKey::PageDown},
    };
    for (const auto &[name, k] : keys) {
        if (name == key) {
            press.key = k;
            return press;
        }
    }
    if (isOneCharacter(key)) {
        press.key = FieldKey::Character;
        press.typed = key;
    }
    return press;
}

int actionCode(tallix::FieldKeyAction action)
{
    return static_cast<int>(action);
}

// The items of a list that the page lays out, one a line: each a kind, then its texts,
// tab-separated and escaped as the batch line's texts; no line end after the last, as after a
// batch result.
class Items
{
public:
    Items &item(std::string_view kind)
    {
        if (!m_text.empty())
            m_text += '\n';
        m_text += kind;
        return *this;
    }
    Items &text(std::string_view text)
    {
        m_text += '\t';
        m_text += tallix::escapeBatchText(text);
        return *this;
    }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

// The items that build() writes of the case of a batch line; or "error" and the message where
// the batch line or the computation refuses the case.
const char *caseItems(std::string_view line, void (*build)(const tallix::PointsInput &, Items &))
{
    std::variant<tallix::PointsInput, std::string> parsed = tallix::parseBatchCase(line);
    std::string message;
    if (const std::string *refused = std::get_if<std::string>(&parsed)) {
        message = *refused;
    } else {
        Items items;
        try {
            build(std::get<tallix::PointsInput>(parsed), items);
            return keep(items.take());
        } catch (const tallix::Error &error) {
            message = error.message();
        } catch (const std::exception &error) {
            message = error.what();
        }
    }
    return keep(Items().item("error").text(message).take());
}

// The popup's areas and hit rules, in its own pixels, for the window's font: the page draws
// the popup at these sizes, scaled.
const tallix::CalendarGeometry &pageGeometry()
{
    static const tallix::CalendarGeometry geometry(tallix::CalendarMetrics::fromCharacterSize(
        tallix::kDesignCharacterWidth, tallix::kDesignCharacterHeight));
    return geometry;
}

tallix::PixelRect g_area;

} // namespace

extern "C" {

// As the main window fixes them: month, day, year, with the separator of the browser's
// language.
EMSCRIPTEN_KEEPALIVE void tallix_set_delimiter(int delimiter)
{
    tallix::dateSettings() = tallix::designDateSettings(static_cast<char>(delimiter));
}

// The window's default texts, the eight fields tab-separated in the batch line's order and
// escaped as it escapes them, the dates written with the separator in force.
EMSCRIPTEN_KEEPALIVE const char *tallix_default_texts()
{
    const tallix::PointsInput input = tallix::defaultInput(tallix::dateSettings());
    std::string line;
    for (const std::string *text :
         {&input.CycleText, &input.ServiceText, &input.RankText, &input.GradeText, &input.MsmText,
          &input.CmText, &input.AmText, &input.CutoffText}) {
        if (text != &input.CycleText)
            line += '\t';
        line += tallix::escapeBatchText(*text);
    }
    return keep(std::move(line));
}

// A batch line (nine tab-separated fields) to its result line: seven texts, or "error" and
// the message.
EMSCRIPTEN_KEEPALIVE const char *tallix_compute(const char *line, std::size_t size)
{
    return keep(tallix::processBatchLine(std::string_view(line, size), tallix::dateSettings()));
}

// A batch line to the review sheet of its case, computed today, one item a line: the item's
// kind ("title", "date", "heading", "columns", "figure", "note"), its caption and its figures,
// tab-separated and escaped as the batch line's texts. The page's own words come first and
// last: "section" with the caption of the part of the page that shows the sheet, and "link"
// with the caption of the link to the case. A case that the batch line refuses, or that the
// computation refuses, gives "error" and the message, as tallix_compute does.
EMSCRIPTEN_KEEPALIVE const char *tallix_explain(const char *line, std::size_t size)
{
    return caseItems(std::string_view(line, size), [](const tallix::PointsInput &input, Items &items) {
        const tallix::PointsWorking working = tallix::ExplainPoints(input, tallix::dateSettings());
        const std::vector<tallix::SheetItem> sheet
            = tallix::ReviewSheet(working, tallix::FormatDateText(tallix::TodayDate()));
        items.item("section").text(tallix::kSheetSectionCaption);
        for (const tallix::SheetItem &entry : sheet) {
            const char *kind = "figure";
            switch (entry.Kind) {
            case tallix::SheetItemKind::Title:
                kind = "title";
                break;
            case tallix::SheetItemKind::Date:
                kind = "date";
                break;
            case tallix::SheetItemKind::Heading:
                kind = "heading";
                break;
            case tallix::SheetItemKind::Columns:
                kind = "columns";
                break;
            case tallix::SheetItemKind::Figure:
                kind = "figure";
                break;
            case tallix::SheetItemKind::Note:
                kind = "note";
                break;
            }
            items.item(kind).text(entry.Caption);
            for (const std::string &figure : entry.Figures)
                items.text(figure);
        }
        items.item("link").text(tallix::kSheetCaseLinkCaption);
    });
}

// A batch line to what would change the figures of its case (points/whatif.h), one item a
// line, tab-separated and escaped as tallix_explain's: "section" and the caption of the part of
// the page that shows it; "answer" and the sentence; "columns" and the captions of the table;
// for each change "row" and its label, seven figures and the change of the total, or its label
// and a note only where it is not computed, a computed row's note following as "rownote" and
// the note; "cap", the caption and the months to go, for each time cap; "rules" and the line of
// the later rules where it applies. A case that does not compute gives "error" and the message,
// as tallix_compute does.
EMSCRIPTEN_KEEPALIVE const char *tallix_what_if(const char *line, std::size_t size)
{
    return caseItems(std::string_view(line, size), [](const tallix::PointsInput &input, Items &items) {
        const tallix::WhatIfAnswer answer = tallix::WhatIfPoints(input, tallix::dateSettings());
        items.item("section").text(tallix::kWhatIfSectionCaption);
        items.item("answer").text(answer.Sentence);
        items.item("columns");
        for (const char *caption : tallix::kWhatIfColumns)
            items.text(caption);
        for (const tallix::WhatIfRow &row : answer.Rows) {
            items.item("row").text(row.Label);
            if (!row.Computed) {
                items.text(row.Note);
                continue;
            }
            // The seven figures in the columns' order, then the change of the total.
            const tallix::PointsResult &r = row.Result;
            for (const std::string *figure : {&r.TisText, &r.TigText, &r.DecText, &r.EprText,
                                              &r.TotalText, &r.PointsNeededText,
                                              &r.NeededPerTestText, &row.TotalChangeText})
                items.text(*figure);
            if (!row.Note.empty())
                items.item("rownote").text(row.Note);
        }
        for (const tallix::WhatIfCap &cap : answer.Caps)
            items.item("cap").text(cap.Caption).text(cap.Text);
        if (!answer.RulesLine.empty())
            items.item("rules").text(answer.RulesLine);
    });
}

// Two batch lines, the case computed and the case that the fields show now: the note that says
// which fields differ (points/sheet.h), or an empty text when none does or a line is malformed.
EMSCRIPTEN_KEEPALIVE const char *tallix_stale_note(const char *computed, std::size_t computedSize,
                                                   const char *shown, std::size_t shownSize)
{
    const auto computedCase = tallix::parseBatchCase(std::string_view(computed, computedSize));
    const auto shownCase = tallix::parseBatchCase(std::string_view(shown, shownSize));
    const auto *before = std::get_if<tallix::PointsInput>(&computedCase);
    const auto *now = std::get_if<tallix::PointsInput>(&shownCase);
    if (!before || !now)
        return keep({});
    const std::optional<tallix::SheetItem> note = tallix::StaleSheetNote(*before, *now);
    return keep(note ? note->Caption : std::string());
}

// The size in bytes of the text that the last call returned.
EMSCRIPTEN_KEEPALIVE std::size_t tallix_result_size()
{
    return g_result.size();
}

// NaN for a text that is no date.
EMSCRIPTEN_KEEPALIVE double tallix_parse_date(const char *text, std::size_t size)
{
    try {
        return tallix::ParseDateText(std::string_view(text, size));
    } catch (const tallix::ConversionError &) {
        return kNoDate;
    }
}

EMSCRIPTEN_KEEPALIVE const char *tallix_format_date(double date)
{
    return keep(tallix::FormatDateText(date));
}

// NaN outside 1 January 0001 to 31 December 9999.
EMSCRIPTEN_KEEPALIVE double tallix_make_date(int year, int month, int day)
{
    const auto fits = [](int n) { return n >= 0 && n <= 0xFFFF; };
    if (!fits(year) || !fits(month) || !fits(day))
        return kNoDate;
    try {
        return tallix::MakeDate(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                                static_cast<std::uint16_t>(day));
    } catch (const tallix::ConversionError &) {
        return kNoDate;
    }
}

EMSCRIPTEN_KEEPALIVE double tallix_today()
{
    return tallix::TodayDate();
}

// A text escaped for a batch line, and back (empty when a backslash starts no escape).
EMSCRIPTEN_KEEPALIVE const char *tallix_escape(const char *text, std::size_t size)
{
    return keep(tallix::escapeBatchText(std::string_view(text, size)));
}

EMSCRIPTEN_KEEPALIVE const char *tallix_unescape(const char *text, std::size_t size)
{
    return keep(tallix::unescapeBatchText(std::string_view(text, size)).value_or(std::string()));
}

// The error box's text of a message.
EMSCRIPTEN_KEEPALIVE const char *tallix_error_text(const char *message, std::size_t size)
{
    return keep(tallix::ErrorBoxText(std::string(message, size)));
}

// The results in the order of a computation's texts: the object name of the figure and the
// caption.
EMSCRIPTEN_KEEPALIVE const char *tallix_result_name(int index)
{
    return keep(tallix::kResults.at(static_cast<std::size_t>(index)).ValueName);
}

EMSCRIPTEN_KEEPALIVE const char *tallix_result_caption(int index)
{
    return keep(tallix::kResults.at(static_cast<std::size_t>(index)).Caption);
}

EMSCRIPTEN_KEEPALIVE int tallix_result_count()
{
    return static_cast<int>(tallix::kResults.size());
}

// The popup's names: months 1 to 12 in full, weekdays 1 (Monday) to 7 in two characters.
EMSCRIPTEN_KEEPALIVE const char *tallix_month_name(int month)
{
    return keep(std::string(tallix::kEnglishMonthNames.at(static_cast<std::size_t>(month - 1))));
}

EMSCRIPTEN_KEEPALIVE const char *tallix_day_name(int weekday)
{
    const std::size_t index = static_cast<std::size_t>(weekday - 1);
    return keep(std::string(tallix::kEnglishDayNames.at(index).substr(0, 2)));
}

// A popup's month model: a new one, started on a date with the first weekday.
EMSCRIPTEN_KEEPALIVE int tallix_calendar_new()
{
    g_calendars.emplace_back();
    return static_cast<int>(g_calendars.size() - 1);
}

EMSCRIPTEN_KEEPALIVE void tallix_calendar_start(int handle, double date, int startOfWeek)
{
    calendar(handle).start(date, startOfWeek);
}

// A key by its name: 0 does nothing, 1 writes the current day, 2 cancels, 3 has stepped.
EMSCRIPTEN_KEEPALIVE int tallix_calendar_key(int handle, const char16_t *key, std::size_t size)
{
    const tallix::CalendarCommand command
        = tallix::calendarCommand(calendarKeyOf(utf16(key, size)));
    if (command.kind == tallix::CalendarCommand::Kind::Step)
        calendar(handle).step(command.step);
    return static_cast<int>(command.kind);
}

// Moves the current day to a cell that holds a day; false for another cell.
EMSCRIPTEN_KEEPALIVE bool tallix_calendar_pick(int handle, int cell)
{
    tallix::MonthModel &model = calendar(handle);
    if (!model.holdsDay(cell))
        return false;
    model.MoveDate(cell - model.currentCell());
    return true;
}

EMSCRIPTEN_KEEPALIVE double tallix_calendar_date(int handle)
{
    return calendar(handle).currentDate();
}

EMSCRIPTEN_KEEPALIVE int tallix_calendar_year(int handle)
{
    return calendar(handle).year();
}

EMSCRIPTEN_KEEPALIVE int tallix_calendar_month(int handle)
{
    return calendar(handle).month();
}

EMSCRIPTEN_KEEPALIVE int tallix_calendar_current_cell(int handle)
{
    return calendar(handle).currentCell();
}

// A press at a point of the popup, in its own pixels: the buttons under it act as their keys,
// in their order, then a day under it becomes current. 0 did nothing, 1 has stepped, 2
// cancels, 3 has made a day current, which the pointer then moves until the release writes it.
EMSCRIPTEN_KEEPALIVE int tallix_calendar_press(int handle, int x, int y)
{
    return static_cast<int>(tallix::applyPress(calendar(handle), pageGeometry().press({x, y})));
}

// The cell under a point strictly inside the grid, -1 for none.
EMSCRIPTEN_KEEPALIVE int tallix_calendar_cell_at(int x, int y)
{
    return pageGeometry().CellAt({x, y});
}

// An area of the popup: 0 the whole popup, 1 the title, 2 a button (index 0 previous year,
// 1 previous month, 2 next month, 3 next year, 4 close), 3 the day name of column index, 4 the
// grid, 5 cell index. Its edges then come from tallix_area_edge (0 left, 1 top, 2 right, 3
// bottom; right and bottom just outside the area).
EMSCRIPTEN_KEEPALIVE void tallix_calendar_area(int kind, int index)
{
    const tallix::CalendarGeometry &g = pageGeometry();
    switch (kind) {
    case 0:
        g_area = {0, 0, g.metrics().windowWidth(), g.metrics().windowHeight()};
        break;
    case 1:
        g_area = g.titleRect();
        break;
    case 2:
        g_area = g.buttonRect(static_cast<tallix::CalendarButton>(std::clamp(index, 0, 4)));
        break;
    case 3:
        g_area = g.dayNameRect(index);
        break;
    case 4:
        g_area = g.gridRect();
        break;
    default:
        g_area = g.CellRect(index);
        break;
    }
}

EMSCRIPTEN_KEEPALIVE int tallix_area_edge(int edge)
{
    const int edges[] = {g_area.left, g_area.top, g_area.right, g_area.bottom};
    return edges[std::clamp(edge, 0, 3)];
}

// The day (1 to 31) of a cell, 0 for a blank one.
EMSCRIPTEN_KEEPALIVE int tallix_calendar_day_of_cell(int handle, int cell)
{
    return calendar(handle).dayOfCell(cell);
}

// The weekday (1 = Monday) above a column 1 to 7.
EMSCRIPTEN_KEEPALIVE int tallix_calendar_weekday_of_column(int handle, int column)
{
    return calendar(handle).weekdayOfColumn(column);
}

// A date field's parts: a new one.
EMSCRIPTEN_KEEPALIVE int tallix_field_new()
{
    g_fields.emplace_back();
    return static_cast<int>(g_fields.size() - 1);
}

// Entering the field: the first part.
EMSCRIPTEN_KEEPALIVE void tallix_field_enter(int handle, const char16_t *text, std::size_t size)
{
    field(handle).enter(utf16(text, size), tallix::dateSettings().DateDelimiter);
}

// A key pressed in the field, by its name, over the text it holds: 0 discards it, 1 leaves it
// to the edit, 2 has moved to the next part (tallix_field_select then gives it), 3 opens the
// calendar, 4 moves the caret where tallix_arrow_caret says.
EMSCRIPTEN_KEEPALIVE int tallix_field_key(int handle, const char16_t *key, std::size_t keySize,
                                          int modifiers, const char16_t *text, std::size_t size)
{
    const char delimiter = tallix::dateSettings().DateDelimiter;
    // 1 Ctrl, 2 Alt, 4 Shift.
    const tallix::FieldKeyPress press
        = fieldKeyOf(utf16(key, keySize), modifiers & 1, modifiers & 2, modifiers & 4);
    tallix::FieldKeyAction action = tallix::dateFieldKeyAction(press, delimiter);
    if (action == tallix::FieldKeyAction::NextPart
        && !field(handle).typeSeparator(utf16(text, size), delimiter))
        action = tallix::FieldKeyAction::Discard;
    return actionCode(action);
}

// The caret after a plain left or right arrow (right: 1) from the caret in a field's text.
EMSCRIPTEN_KEEPALIVE int tallix_arrow_caret(const char16_t *text, std::size_t size, int caret,
                                            int right)
{
    return tallix::arrowCaret(utf16(text, size), caret, right != 0);
}

// What a text typed into a date field does, apart from any field: as tallix_field_key.
EMSCRIPTEN_KEEPALIVE int tallix_text_action(const char16_t *typed, std::size_t size)
{
    const char delimiter = tallix::dateSettings().DateDelimiter;
    return actionCode(tallix::dateFieldTextAction(utf16(typed, size), delimiter));
}

// A text that arrives without a key, over the text the field holds: as tallix_field_key.
EMSCRIPTEN_KEEPALIVE int tallix_field_input(int handle, const char16_t *typed,
                                            std::size_t typedSize, const char16_t *text,
                                            std::size_t size)
{
    const char delimiter = tallix::dateSettings().DateDelimiter;
    tallix::FieldKeyAction action = tallix::dateFieldTextAction(utf16(typed, typedSize), delimiter);
    if (action == tallix::FieldKeyAction::NextPart
        && !field(handle).typeSeparator(utf16(text, size), delimiter))
        action = tallix::FieldKeyAction::Discard;
    return actionCode(action);
}

// A mouse release: the part that holds the caret.
EMSCRIPTEN_KEEPALIVE void tallix_field_part_at_caret(int handle, const char16_t *text,
                                                     std::size_t size, int caret)
{
    field(handle).PartAtCaret(utf16(text, size), caret, tallix::dateSettings().DateDelimiter);
}

// The current part as a selection of a text of the given length; the anchor and the caret
// then come from tallix_selection_anchor and tallix_selection_caret.
EMSCRIPTEN_KEEPALIVE void tallix_field_select(int handle, std::size_t length)
{
    g_selection = field(handle).SelectPart(length);
}

EMSCRIPTEN_KEEPALIVE int tallix_selection_anchor()
{
    return g_selection.anchor;
}

EMSCRIPTEN_KEEPALIVE int tallix_selection_caret()
{
    return g_selection.caret;
}


} // extern "C"
