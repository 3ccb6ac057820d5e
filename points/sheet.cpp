/*
 * Turns the working of a finished computation into an ordered list of captioned items, and that
 * list into plain lines of text. ReviewSheet passes one collector to the add functions in turn;
 * they append their headings and figures to it, and the finished list is then moved out. The
 * scores arrive ready in PointsWorking and are only formatted here; the one sum made from them is
 * a cross-check in whole cents on their printed texts. A separate path compares the computed input
 * with the one now on show and puts a note near the top when they differ. Nothing is kept between
 * calls, so the order of the items depends only on the order of the add calls.
 */
#include "points/sheet.h"

#include "points/design.h"
#include "points/numbers.h"
#include "points/rules.h"
#include "points/text.h"

#include <cstdint>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace tallix {

namespace {

// Ratings, weights, month counts and rounded values all pass through one wide integer type; an
// EprRating converts without a cast because it is an unscoped enum.
std::string number(std::int64_t n)
{
    return std::to_string(n);
}

// A points text as the sheet shows it: without the blank that the exponent form puts before a
// positive value (' 1.7E+0038'), which after the caption's colon would make two.
std::string shown(std::string text)
{
    // For an empty or all-blank text the search yields npos, and erasing npos characters clears
    // the text, so no special case is needed.
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// A count or a sum as read and stored: its digits when it is a whole number of a size that
// a person types, else two decimals as FormatPoints writes them ('1.50').
std::string countText(Extended x)
{
    // The limit of 10^15 lies far inside the range of int64, so toInt64 is reached only with a
    // value that fits. The isFinite test comes first and keeps infinities and NaN away from the
    // comparisons and the rounding; they go to FormatPoints instead. A count of 3 gives '3', while
    // 1.5 differs from its rounded value and gives '1.50'.
    const Extended limit = Extended::fromInt(1'000'000'000'000'000);
    if (x.isFinite() && x > -limit && x < limit && x.roundToInteger() == x)
        return number(x.toInt64());
    return shown(FormatPoints(x));
}

// A text as typed, every control character shown as '?' so that the item keeps one line.
std::string typed(const std::string &text)
{
    std::string shown = text;
    for (char &c : shown) {
        // Where plain char is signed, a byte of 0x80 or more is negative and would pass the test
        // for being below 0x20. The cast keeps such bytes, as in UTF-8 text, as they were typed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return shown;
}

std::string rowLetter(int row)
{
    // The row is the index into PointsInput::Ratings, 0 to 9, so row 1 gives 'B' and row 9 gives
    // 'J'.
    return std::string(1, static_cast<char>('A' + row));
}

std::string rowCaption(int row)
{
    if (row == 0)
        return "A (most recent)";
    if (row == 9)
        return "J (oldest)";
    return rowLetter(row);
}

std::string monthYear(const CivilDate &date)
{
    // "05/2000": two digits of the month, four of the year (written out by hand: the web
    // edition would link the whole of printf for it).
    const auto digits = [](unsigned value, std::size_t width) {
        // A month of 5 becomes '05'. The width is compared before subtracting because the sizes
        // are unsigned: a text longer than the width would otherwise wrap to a huge count of
        // zeros. Such a text is kept whole.
        std::string text = std::to_string(value);
        return std::string(text.size() < width ? width - text.size() : 0, '0') + text;
    };
    return Concat({digits(date.Month, 2), "/", digits(date.Year, 4)});
}

std::string counted(bool yes)
{
    return yes ? "counted" : "not counted";
}

std::string reached(bool yes)
{
    return yes ? "reached" : "not reached";
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string> &parts)
{
    // An empty list gives an empty text. The separator is chosen before each part from the second
    // on, so two parts are joined by 'and' alone.
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

// A figure in whole cents, read from the fixed form of FormatPoints ('-12.34'); nothing for
// the exponent form, INF and NAN, or more digits than the sum of four of them can hold.
using Cents = std::int64_t;
// '-12.34' loses its sign, the point is found at index 2, the digits 1, 2, 3, 4 build up 1234, and
// the result is -1234. An empty optional means that the text can't be compared in cents; it is not
// an error.
std::optional<Cents> centsOf(std::string_view text)
{
    constexpr std::size_t kMaxDigits = 17; // 10^17 < 2^57: four of them add up well below 2^63
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    // Requires at least one digit before the point and exactly two characters after it. Since
    // point counts the digits before it, point + 2 is the number of all digits, which is what the
    // limit of 17 bounds.
    if (point == std::string_view::npos || point == 0 || point + 3 != text.size()
        || point + 2 > kMaxDigits)
        return std::nullopt;
    Cents cents = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == point)
            continue;
        // Also rejects a second point and the leading blank of the exponent form, as only the
        // first point is skipped.
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        cents = cents * 10 + (text[i] - '0');
    }
    return negative ? -cents : cents;
}

// Cents as FormatPoints writes a figure in the fixed form.
std::string centsText(Cents cents)
{
    const bool negative = cents < 0;
    // Negating can't overflow: the argument is a sum of four figures of at most 17 digits each.
    if (negative)
        cents = -cents;
    std::string digits;
    // Digits come out lowest first and are put in front. The loop runs on until there are three,
    // so that a digit stands before the point: 5 becomes '005' and then '0.05', and 0 becomes
    // '0.00'.
    for (; cents > 0 || digits.size() < 3; cents /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(cents % 10)));
    digits.insert(digits.size() - 2, ".");
    return (negative ? "-" : "") + digits;
}

// Collects the items in the order in which they are added, which is the order of the finished
// sheet. take() moves the list out, so it has to be the last call.
class Sheet
{
public:
    void add(SheetItemKind kind, std::string caption, std::vector<std::string> figures = {})
    {
        m_items.push_back(SheetItem {kind, std::move(caption), std::move(figures)});
    }
    void heading(std::string caption) { add(SheetItemKind::Heading, std::move(caption)); }
    void figure(std::string caption, std::string figure)
    {
        add(SheetItemKind::Figure, std::move(caption), {std::move(figure)});
    }
    std::vector<SheetItem> take() { return std::move(m_items); }

private:
    std::vector<SheetItem> m_items;
};

void addInputs(Sheet &sheet, const PointsInput &input)
{
    sheet.heading("Inputs as typed");
    sheet.figure("End of cycle", typed(input.CycleText));
    sheet.figure("Date of service", typed(input.ServiceText));
    sheet.figure("Date of rank", typed(input.RankText));
    sheet.figure("Current pay grade, E-", typed(input.GradeText));
    sheet.figure("5-point medals (# of MSM)", typed(input.MsmText));
    sheet.figure("3-point medals (# of CM)", typed(input.CmText));
    sheet.figure("1-point medals (# of AM)", typed(input.AmText));
    sheet.figure("Estimated cutoff", typed(input.CutoffText));
    // One entry for each row, rated or not, so that the position tells the row: a 5 in row A,
    // nothing in row B and a 4 in row C begin '5 N/A 4'.
    std::string ratings;
    for (const EprRating rating : input.Ratings) {
        if (!ratings.empty())
            ratings += ' ';
        ratings += rating == NotRated ? std::string("N/A") : number(rating);
    }
    sheet.figure("EPR ratings, A (most recent) to J (oldest)", ratings);
}

// The bounds come from kHighestGradeAtSixth, so with 7 the texts read 'grades up to E-7' and
// 'grades E-8 and above'.
std::string gradeRange(bool aboveSeven)
{
    return aboveSeven ? Concat({"grades E-", number(kHighestGradeAtSixth + 1), " and above"})
                      : Concat({"grades up to E-", number(kHighestGradeAtSixth)});
}

// Lays out both time scores, since they share the same steps: whole months, part month, cap, rate.
// The service flag must match the TimeWorking passed, as it alone picks the captions and the
// part-month lines. The grade is read from working only for service; time in grade has one cap and
// one rate.
void addTime(Sheet &sheet, const TimeWorking &time, bool service, const PointsWorking &working)
{
    sheet.heading(service ? "Time in service (TIS)" : "Time in grade (TIG)");
    sheet.figure(service ? "Date of service" : "Date of rank", time.FromText);
    sheet.figure("End of cycle (its day plays no part)", time.CycleText);
    const std::string cycleMonth = monthYear(time.Cycle);
    sheet.figure(
        Concat({"Whole months, ", monthYear(time.From), " counted to ", cycleMonth, " not counted"}),
        number(time.WholeMonths));
    if (service) {
        // February counts 28 days in every year, which only its line says.
        const std::string february = time.Cycle.Month == 2
            ? Concat({" (February counts ", number(kFebruaryDays), " days in every year)"})
            : std::string();
        // Writes the subtraction out so that it can be checked by hand: a cycle month of 31 days
        // and service from the 20th show '31 - 20 = 11', which is not more than 14, so the part
        // month is not counted.
        sheet.figure(
            Concat({"Days in the cycle month, ", cycleMonth, february, ", less the day of service"}),
            Concat({number(time.DaysInCycleMonth), " - ", number(time.From.Day), " = ",
                    number(time.PartMonthFigure)}));
        sheet.figure(Concat({"Part month, counted when more than ", number(kPartMonthDays)}),
                     counted(time.PartMonth));
    } else {
        sheet.figure("Day of rank", number(time.PartMonthFigure));
        // For rank the figure is the day itself, so 'more than 14' is worded as 'from the 15th
        // on'. The 'th' is fixed text and fits only while kPartMonthDays + 1 takes that ending.
        sheet.figure(Concat({"Part month, counted from the ", number(kPartMonthDays + 1), "th on"}),
                     counted(time.PartMonth));
    }
    sheet.figure("Months with the part month", number(time.MonthsBeforeCap));
    // For time in grade both later parts are empty and the caption ends after 'months'.
    sheet.figure(Concat({"Cap of ", number(time.CapMonths), " months",
                         service ? " for " : "",
                         service ? gradeRange(working.GradeAboveSeven) : std::string()}),
                 reached(time.CapReached));
    sheet.figure("Months counted", number(time.Months));
    sheet.figure(service ? Concat({"Points a month, grade ", number(working.Grade)})
                         : std::string("Points a month"),
                 Concat({"1/", number(time.RateDivisor)}));
    sheet.figure(service ? "TIS points" : "TIG points", shown(time.Text));
}

// For a text that is only partly a number, why its figure is what it is: the digits read up to
// the first character that does not fit a number, taken as one whole number ('1.5x' counts 15).
void addReadInPart(Sheet &sheet, const std::string &field, const std::string &text, Extended value)
{
    // A text that is a number throughout explains itself and gets no line. Otherwise value must be
    // the figure that was read from this same text, because the line presents it as the outcome.
    if (IsNumberText(text))
        return;
    sheet.figure(Concat({field, ": '", typed(text),
                         "' is only partly a number, so the digits up to the first character "
                         "that does not fit count as one whole number"}),
                 countText(value));
}

void addDecorations(Sheet &sheet, const PointsInput &input, const DecorationsWorking &dec)
{
    // Tied by index to dec.Medals and to kTexts below: all three run MSM, CM, AM. A change of
    // order in one has to be made in the others, or counts appear under the wrong medal.
    static constexpr const char *kKinds[3]
        = {"5-point medals (MSM)", "3-point medals (CM)", "1-point medals (AM)"};
    sheet.heading("Decorations (Dec)");
    sheet.add(SheetItemKind::Columns, "Medals", {"Count", "Points each", "Points"});
    for (std::size_t kind = 0; kind < dec.Medals.size(); ++kind) {
        const MedalWorking &medal = dec.Medals[kind];
        sheet.add(SheetItemKind::Figure, kKinds[kind],
                  {countText(medal.Count), number(medal.Weight), countText(medal.Points)});
    }
    static constexpr std::string PointsInput::*kTexts[3]
        = {&PointsInput::MsmText, &PointsInput::CmText, &PointsInput::AmText};
    // A loop of its own, so that the explanations follow the complete table instead of splitting
    // its rows. The subscript binds before '.*', so the member pointer is picked first and then
    // applied to input.
    for (std::size_t kind = 0; kind < dec.Medals.size(); ++kind)
        addReadInPart(sheet, kKinds[kind], input.*kTexts[kind], dec.Medals[kind].Count);
    sheet.figure("Sum", countText(dec.Sum));
    sheet.figure(Concat({"Cap of ", number(dec.CapPoints), " points"}), reached(dec.CapReached));
    sheet.figure("Dec points", shown(dec.Text));
}

void addReports(Sheet &sheet, const ReportsWorking &reports)
{
    sheet.heading("Performance reports (EPR)");
    // Column captions without rows under them would be pointless, so they are left out when no
    // report is rated.
    if (!reports.Rated.empty()) {
        sheet.add(SheetItemKind::Columns, "Report",
                  {"Rating", "Weight", Concat({"Rating times ", number(kPointsPerRating)}), "Weighted"});
    }
    for (const ReportWorking &report : reports.Rated) {
        // A rating of 4 in row B reads 4, 45, 108, 4860: 4 times 27 is 108, and 108 times the
        // weight 45 is 4860.
        sheet.add(SheetItemKind::Figure, rowCaption(report.Row),
                  {number(report.Rating), number(report.Weight), number(report.RatingPoints),
                   number(report.Entry)});
    }
    std::string notRated;
    for (const int row : reports.NotRated)
        notRated += (notRated.empty() ? "" : ", ") + rowLetter(row);
    sheet.figure("Not rated (left out)", notRated.empty() ? "none" : notRated);
    // With no rated report there are no weights to divide by, so the sum lines are left out and
    // only the resulting points are shown.
    if (reports.Rated.empty()) {
        sheet.figure("EPR points, no report rated", shown(reports.Text));
        return;
    }
    sheet.figure("Sum of the weighted points", countText(reports.Sum));
    sheet.figure("Sum of the weights", countText(reports.Weight));
    sheet.figure("EPR points, the sum divided by the weights", shown(reports.Text));
}

void addTotal(Sheet &sheet, const PointsWorking &working)
{
    const PointsResult &r = working.Result;
    sheet.heading("Total and points needed");
    sheet.figure("TIS", shown(r.TisText));
    sheet.figure("TIG", shown(r.TigText));
    sheet.figure("Dec", shown(r.DecText));
    sheet.figure("EPR", shown(r.EprText));
    sheet.figure("Your Total", shown(r.TotalText));
    // Placed straight after the total that it explains. An empty line means either that the
    // printed scores add up or that they can't be compared in cents.
    if (const std::string differs = SumDiffersLine(r); !differs.empty())
        sheet.add(SheetItemKind::Note, differs);
    // Two texts share a name here: working.CutoffText is the cutoff as it was read,
    // working.Input.CutoffText is what was typed. The second decides whether the explanation below
    // is needed.
    sheet.figure("Cutoff read", shown(working.CutoffText));
    addReadInPart(sheet, "Estimated cutoff", working.Input.CutoffText, working.Cutoff);
    sheet.figure("Points Needed, the cutoff less the total", shown(r.PointsNeededText));
    sheet.figure("Needed/Test, half the points needed", shown(r.NeededPerTestText));
}

} // namespace

// The Title and the optional Date have to stay at the front, because the overload with shownNow
// finds the place for its note by skipping them.
std::vector<SheetItem> ReviewSheet(const PointsWorking &working, std::string_view computedOn)
{
    Sheet sheet;
    sheet.add(SheetItemKind::Title, kSheetTitle);
    if (!computedOn.empty())
        sheet.add(SheetItemKind::Date, "Computed on", {std::string(computedOn)});
    addInputs(sheet, working.Input);
    addTime(sheet, working.Tis, true, working);
    addTime(sheet, working.Tig, false, working);
    addDecorations(sheet, working.Input, working.Decorations);
    addReports(sheet, working.Reports);
    addTotal(sheet, working);
    if (LaterRulesApply(working.Tis.Cycle.Year))
        sheet.add(SheetItemKind::Note, kLaterRulesLine);
    sheet.add(SheetItemKind::Note, kSheetNote);
    return sheet.take();
}

std::vector<SheetItem> ReviewSheet(const PointsWorking &working, std::string_view computedOn,
                                   const PointsInput &shownNow)
{
    std::vector<SheetItem> sheet = ReviewSheet(working, computedOn);
    if (std::optional<SheetItem> stale = StaleSheetNote(working.Input, shownNow)) {
        auto at = sheet.begin();
        // Stops at the first item that is neither Title nor Date, so the note lands before the
        // inputs whether or not a date was given.
        while (at != sheet.end()
               && (at->Kind == SheetItemKind::Title || at->Kind == SheetItemKind::Date))
            ++at;
        sheet.insert(at, std::move(*stale));
    }
    return sheet;
}

std::vector<std::string> ChangedFields(const PointsInput &computed, const PointsInput &shownNow)
{
    // Gathers pointers, not copies, in the order of kInputCaptions, since the loop below pairs
    // them by index. A caption added there needs its member added here as well: an array entry
    // without an initializer is null, and the loop dereferences each one.
    const auto texts = [](const PointsInput &input) {
        return std::array<const std::string *, kInputCaptions.size()> {
            &input.CycleText, &input.ServiceText, &input.RankText, &input.GradeText,
            &input.MsmText,   &input.CmText,      &input.AmText,   &input.CutoffText};
    };
    const auto before = texts(computed);
    const auto now = texts(shownNow);
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Compares the characters as typed, not the values, so '1' and '01' count as a change.
        if (*before[i] != *now[i])
            fields.emplace_back(kInputCaptions[i]);
    }
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < computed.Ratings.size(); ++row) {
        if (computed.Ratings[row] != shownNow.Ratings[row])
            rows.push_back(rowLetter(static_cast<int>(row)));
    }
    // The ratings follow the text fields as a single entry, so that the row letters are listed
    // within it and don't mix with the field names in the note.
    if (rows.size() == 1)
        fields.push_back(Concat({"EPR rating of row ", rows[0]}));
    else if (!rows.empty())
        fields.push_back(Concat({"EPR ratings of rows ", listed(rows)}));
    return fields;
}

std::optional<SheetItem> StaleSheetNote(const PointsInput &computed, const PointsInput &shownNow)
{
    const std::vector<std::string> fields = ChangedFields(computed, shownNow);
    if (fields.empty())
        return std::nullopt;
    return SheetItem {SheetItemKind::Note,
                      Concat({"This is the sheet of the last computation. Changed since, and "
                              "not yet computed: ",
                              listed(fields), "."}),
                      {}};
}

// Adds the scores as a reader of the sheet would, from their printed texts. Whole cents make the
// comparison exact: 7046 + 300 + 158 + 800 is 8304, which differs from 8305, so the line is
// returned.
std::string SumDiffersLine(const PointsResult &result)
{
    const std::optional<Cents> tis = centsOf(result.TisText);
    const std::optional<Cents> tig = centsOf(result.TigText);
    const std::optional<Cents> dec = centsOf(result.DecText);
    const std::optional<Cents> epr = centsOf(result.EprText);
    const std::optional<Cents> total = centsOf(result.TotalText);
    // One text outside the fixed form is enough to drop the check, since a partial sum would say
    // nothing about the total.
    if (!tis || !tig || !dec || !epr || !total)
        return {};
    const Cents sum = *tis + *tig + *dec + *epr;
    if (sum == *total)
        return {};
    return Concat({"TIS + TIG + Dec + EPR as printed make ", centsText(sum), ", not ",
                   result.TotalText,
                   ": Your Total adds the unrounded scores, each of which is rounded to the cent "
                   "only where it is printed."});
}

std::vector<std::string> ReviewSheetLines(const std::vector<SheetItem> &sheet)
{
    std::vector<std::string> lines;
    lines.reserve(sheet.size());
    for (const SheetItem &item : sheet) {
        // These kinds are written as their caption alone; any figures they held would not appear.
        // Columns items take the path below like figures, giving '  Medals: Count, Points each,
        // Points'.
        if (item.Kind == SheetItemKind::Title || item.Kind == SheetItemKind::Heading
            || item.Kind == SheetItemKind::Note) {
            lines.push_back(item.Caption);
            continue;
        }
        std::string line = "  " + item.Caption + ":";
        // An empty text, as typed, leaves no blank at the end of its line.
        for (std::size_t i = 0; i < item.Figures.size(); ++i) {
            // The comma depends on the position only, so an empty figure among several still keeps
            // its place.
            if (i > 0)
                line += ",";
            if (!item.Figures[i].empty())
                line += " " + item.Figures[i];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Builds the sheet without a comparison input, so these lines never contain the note about changed
// fields.
std::vector<std::string> ReviewSheetLines(const PointsWorking &working, std::string_view computedOn)
{
    return ReviewSheetLines(ReviewSheet(working, computedOn));
}

} // namespace tallix
