// The batch-line reader of tallix-points against an expectation worked out here from the line
// format alone: nine tab-separated fields, "\\", "\t" and "\n" in the eight texts, ten digits
// 0 to 5; then what ComputePoints gives for those texts, or the error line with the whole
// message. The escaping of the batch library is held against the format as well.

#include "fuzz/fuzz_support.h"

#include "cli/batch.h"
#include "points/dates.h"
#include "points/errors.h"
#include "points/points.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

using namespace tallix;
using tallix::fuzz::quoted;

namespace {

// The count of fields is the number of tabs plus one: an empty line gives one empty field, and a
// tab at the end gives an empty last field. The views point into the line and are valid only as
// long as its bytes are.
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

std::string escaped(std::string_view text)
{
    std::string out;
    // The one-character std::string makes the whole conditional a std::string, so a zero byte is
    // kept as a character.
    for (const char c : text)
        out += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Taking the second character here keeps it from starting an escape of its own: two
        // backslashes and a t read as a backslash and a t, not as a tab. A backslash at the end
        // gets '\0', which the next test refuses.
        const char next = i + 1 < text.size() ? text[++i] : '\0';
        if (next != '\\' && next != 't' && next != 'n')
            return std::nullopt;
        out += next == 't' ? '\t' : next == 'n' ? '\n' : '\\';
    }
    return out;
}

std::string errorLine(std::string_view message)
{
    // Escaping keeps a tab or line break in the message from splitting the output line.
    return "error\t" + escaped(message);
}

// The output line the reader must give for the line.
std::string expectedOutput(std::string_view line)
{
    const std::vector<std::string_view> fields = splitTabs(line);
    // The order of the checks matters, as a line with several faults must give the first one's
    // message: field count, then escapes from left to right, then ratings, then the computation.
    if (fields.size() > 9)
        return errorLine("more than 9 tab-separated fields");
    if (fields.size() < 9)
        return errorLine("expected 9 tab-separated fields, found " + std::to_string(fields.size()));
    PointsInput in;
    std::string *const texts[] = {&in.CycleText, &in.ServiceText, &in.RankText, &in.GradeText,
                                  &in.MsmText,   &in.CmText,      &in.AmText,   &in.CutoffText};
    for (std::size_t i = 0; i < 8; ++i) {
        std::optional<std::string> text = unescaped(fields[i]);
        if (!text)
            return errorLine("field " + std::to_string(i + 1)
                             + " has a backslash that is not followed by a backslash, t or n");
        *texts[i] = *text;
    }
    const std::string_view ratings = fields[8];
    // The ratings are taken raw, without unescaping, and the length is settled before the loop
    // indexes ten characters.
    if (ratings.size() != 10)
        return errorLine("the ratings must be ten digits from 0 to 5");
    for (std::size_t i = 0; i < 10; ++i) {
        if (ratings[i] < '0' || ratings[i] > '5')
            return errorLine("the ratings must be ten digits from 0 to 5");
        in.Ratings[i] = static_cast<EprRating>(ratings[i] - '0');
    }
    try {
        // The engine itself supplies the expected texts, so wrong arithmetic is left to
        // compute_fuzzer.cpp, which has its own reference.
        const PointsResult r = ComputePoints(in);
        return r.EprText + '\t' + r.DecText + '\t' + r.TisText + '\t' + r.TigText + '\t'
            + r.TotalText + '\t' + r.PointsNeededText + '\t' + r.NeededPerTestText;
    } catch (const Error &e) {
        return errorLine(e.message());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char *>(data), size);
    ScopedDateSettings settings(DateSettings {"mm/dd/yyyy", '/'});
    // Years of 99 or less take the clock's century, so a fixed clock keeps an input's result
    // repeatable.
    ScopedLocalClock clock([] { return CivilDate {2026, 12, 22}; });

    const std::string out = processBatchLine(line, dateSettings());
    FUZZ_CHECK(out == expectedOutput(line), quoted(line) + " gave " + quoted(out));

    const std::string escapedLine = escapeBatchText(line);
    FUZZ_CHECK(escapedLine == escaped(line), quoted(line) + " escaped as " + quoted(escapedLine));
    const std::optional<std::string> back = unescapeBatchText(escapedLine);
    FUZZ_CHECK(back && *back == line, quoted(line));
    // The raw line can hold bad escapes, which escaped text never does; two empty optionals
    // compare equal, so refusals must agree too.
    FUZZ_CHECK(unescapeBatchText(line) == unescaped(line), quoted(line) + " unescaped wrongly");
    return 0;
}
