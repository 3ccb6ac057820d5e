// The engine's entry points for the web page: one computation in the batch form of
// tallix-points (the same line in, the same line out), the review sheet of the same case, and
// the date functions that the page's calendar is built on. Texts cross as UTF-8 with their
// lengths, so that any byte, NUL included, reaches the engine as the desktop passes it. A
// returned text stays valid until the next call that returns one.

#include "cli/batch.h"
#include "points/dates.h"
#include "points/design.h"
#include "points/errors.h"
#include "points/sheet.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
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
    const auto errorLine = [](std::string_view message) {
        return keep("error\t" + tallix::escapeBatchText(message));
    };
    std::variant<tallix::PointsInput, std::string> parsed
        = tallix::parseBatchCase(std::string_view(line, size));
    if (const std::string *message = std::get_if<std::string>(&parsed))
        return errorLine(*message);
    std::vector<tallix::SheetItem> sheet;
    try {
        const tallix::PointsWorking working
            = tallix::ExplainPoints(std::get<tallix::PointsInput>(parsed), tallix::dateSettings());
        sheet = tallix::ReviewSheet(working, tallix::FormatDateText(tallix::TodayDate()));
    } catch (const tallix::Error &error) {
        return errorLine(error.message());
    } catch (const std::exception &error) {
        return errorLine(error.what());
    }
    const auto item = [](std::string_view kind, std::string_view caption,
                         const std::vector<std::string> &figures = {}) {
        std::string text = std::string(kind) + '\t' + tallix::escapeBatchText(caption);
        for (const std::string &figure : figures)
            text += '\t' + tallix::escapeBatchText(figure);
        return text + '\n';
    };
    std::string out = item("section", tallix::kSheetSectionCaption);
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
        out += item(kind, entry.Caption, entry.Figures);
    }
    out += item("link", tallix::kSheetCaseLinkCaption);
    out.pop_back(); // no line end after the last item, as after a batch result
    return keep(std::move(out));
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

// Year × 10000 + month × 100 + day; 0 before 1 January 0001.
EMSCRIPTEN_KEEPALIVE std::int32_t tallix_split_date(double date)
{
    const tallix::CivilDate civil = tallix::SplitDate(date);
    return civil.Year * 10000 + civil.Month * 100 + civil.Day;
}

// The days of a month, 1 to 12, in a year; 0 for another month.
EMSCRIPTEN_KEEPALIVE int tallix_days_in_month(int year, int month)
{
    return tallix::DaysInMonth(year, month);
}

// 1 = Sunday ... 7 = Saturday.
EMSCRIPTEN_KEEPALIVE int tallix_weekday(double date)
{
    return tallix::WeekdayOf(date);
}

EMSCRIPTEN_KEEPALIVE double tallix_today()
{
    return tallix::TodayDate();
}

} // extern "C"
