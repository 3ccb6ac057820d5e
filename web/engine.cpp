// The engine's entry points for the web page: one computation in the batch form of
// tallix-points (the same line in, the same line out), and the date functions that the page's
// calendar is built on. Texts cross as UTF-8 with their lengths, so that any byte, NUL
// included, reaches the engine as the desktop passes it. A returned text stays valid until
// the next call that returns one.

#include "cli/batch.h"
#include "points/dates.h"
#include "points/design.h"
#include "points/errors.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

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
