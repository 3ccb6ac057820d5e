// The batch-line reader of tallix-points: any line gives exactly one output line, either the
// seven texts or "error" and a message, and a well-formed case gives what ComputePoints gives
// for the same unescaped texts. Escaping and unescaping are inverses.

#include "fuzz/fuzz_support.h"

#include "cli/batch.h"
#include "points/dates.h"
#include "points/points.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

using namespace tallix;
using tallix::fuzz::quoted;

namespace {

std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

// What the line must give, worked out from the pieces the reader is built of; nothing when the
// line is malformed (then only the form of the error line is checked).
std::optional<std::string> expectedOutput(std::string_view line)
{
    const std::vector<std::string_view> fields = splitTabs(line);
    if (fields.size() != 9)
        return std::nullopt;
    PointsInput in;
    std::string *const texts[] = {&in.CycleText, &in.ServiceText, &in.RankText, &in.GradeText,
                                  &in.MsmText,   &in.CmText,      &in.AmText,   &in.CutoffText};
    for (std::size_t i = 0; i < 8; ++i) {
        std::optional<std::string> text = unescapeBatchText(fields[i]);
        if (!text)
            return std::nullopt;
        *texts[i] = *text;
    }
    const auto ratings = parseRatings(fields[8]);
    if (!ratings)
        return std::nullopt;
    in.Ratings = *ratings;
    try {
        const PointsResult r = ComputePoints(in);
        return r.EprText + '\t' + r.DecText + '\t' + r.TisText + '\t' + r.TigText + '\t'
            + r.TotalText + '\t' + r.PointsNeededText + '\t' + r.NeededPerTestText;
    } catch (const std::exception &e) {
        return "error\t" + escapeBatchText(e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char *>(data), size);
    ScopedDateSettings settings(DateSettings {"mm/dd/yyyy", '/'});
    ScopedLocalClock clock([] { return CivilDate {2026, 12, 22}; });

    const std::string out = processBatchLine(line);
    FUZZ_CHECK(out.find('\n') == std::string::npos, quoted(line) + " gave " + quoted(out));
    if (out.rfind("error\t", 0) == 0) {
        const std::optional<std::string> message = unescapeBatchText(out.substr(6));
        FUZZ_CHECK(message && !message->empty(), quoted(line) + " gave " + quoted(out));
    } else {
        const std::vector<std::string_view> texts = splitTabs(out);
        FUZZ_CHECK(texts.size() == 7, quoted(line) + " gave " + quoted(out));
        for (const std::string_view text : texts)
            FUZZ_CHECK(tallix::fuzz::isPointsText(text), quoted(line) + " gave " + quoted(out));
    }
    if (const std::optional<std::string> expected = expectedOutput(line))
        FUZZ_CHECK(out == *expected, quoted(line) + " gave " + quoted(out));

    const std::optional<std::string> back = unescapeBatchText(escapeBatchText(line));
    FUZZ_CHECK(back && *back == line, quoted(line));
    return 0;
}
