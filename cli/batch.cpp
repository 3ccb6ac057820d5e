#include "cli/batch.h"

#include "points/design.h"
#include "points/errors.h"

#include <exception>
#include <vector>

namespace tallix {

namespace {

constexpr std::size_t kFields = 9;
// Also the index of the ratings field, which follows the eight texts.
constexpr std::size_t kTextFields = 8;
// The size of one read: large enough that the calls cost nothing beside the computing.
constexpr std::size_t kReadPiece = std::size_t {64} << 10;

std::string errorLine(std::string_view message)
{
    // The message may quote input; escaping keeps a tab or newline in it from splitting the result
    // line.
    return "error\t" + escapeBatchText(message);
}

// Cuts the input into lines and answers each, holding at most the limit of one line.
class LineSplitter
{
public:
    LineSplitter(const DateSettings &settings, std::size_t limit)
        : m_settings(settings)
        , m_limit(limit)
    {
    }

    void feed(std::string_view piece, std::string &out)
    {
        // Each turn uses up one newline. With "ab" held and the piece "c\nd\ne", it answers "abc"
        // from m_line, then "d" straight from the piece, and holds "e".
        for (;;) {
            const std::size_t newline = piece.find('\n');
            if (newline == std::string_view::npos) {
                hold(piece, out);
                return;
            }
            const std::string_view end = piece.substr(0, newline);
            // An oversized line fails this test too, so that hold() reports it.
            if (m_line.empty() && !m_skipping && end.size() <= m_limit) {
                answer(end, out); // the whole line lies in this piece: no copy
            } else {
                hold(end, out);
                // When skipping, the error line is already in the output; answering as well would
                // give two results for one line.
                if (!m_skipping)
                    answer(m_line, out);
            }
            m_line.clear();
            m_skipping = false;
            piece.remove_prefix(newline + 1);
        }
    }

    // The end of the input.
    void finish(std::string &out)
    {
        // Empty after a final newline or a line already reported as too long. Answering then would
        // add an error line that matches no input line.
        if (!m_line.empty())
            answer(m_line, out);
        m_line.clear();
    }

private:
    // Adds to the current line; past the limit, reports the line once and drops what it held.
    void hold(std::string_view part, std::string &out)
    {
        if (m_skipping)
            return;
        // Held bytes never exceed the limit, so the subtraction cannot wrap, as a sum of sizes
        // might. With a limit of 10 and 7 held, 3 more fit and 4 do not.
        if (part.size() > m_limit - m_line.size()) {
            out += errorLine("the line is longer than " + std::to_string(m_limit) + " bytes");
            out += '\n';
            m_skipping = true;
            std::string().swap(m_line); // and its memory
            return;
        }
        m_line += part;
    }

    void answer(std::string_view line, std::string &out) const
    {
        // One CR at most is dropped, and only here, so it still counts towards the limit.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out += processBatchLine(line, m_settings);
        out += '\n';
    }

    // A reference: the settings must outlive the splitter.
    const DateSettings &m_settings;
    std::size_t m_limit;
    std::string m_line;
    bool m_skipping = false; // the rest of a line longer than the limit
};

} // namespace

std::string escapeBatchText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        // The backslash must be escaped too, or a typed backslash and t would read back as a tab.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::optional<std::string> unescapeBatchText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the escaped character; a backslash at the very end has none.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::variant<PointsInput, std::string> parseBatchCase(std::string_view line)
{
    // Split at tabs; counting stops at ten fields, enough to say the count is wrong, so that a
    // line of a million tabs costs no more than one of ten.
    std::array<std::string_view, kFields> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // With no tab left, npos as the length takes the rest. After a trailing tab, start equals
        // the line's size, which gives an empty last field.
        if (count < kFields)
            fields[count] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
        ++count;
        if (tab == std::string_view::npos)
            break;
        if (count > kFields)
            break;
        start = tab + 1;
    }
    if (count != kFields)
        return count > kFields ? "more than 9 tab-separated fields"
                               : "expected 9 tab-separated fields, found " + std::to_string(count);

    PointsInput input;
    // The order must match the field order of the line, since the index alone links the two.
    std::string *const targets[kTextFields]
        = {&input.CycleText, &input.ServiceText, &input.RankText, &input.GradeText,
           &input.MsmText,   &input.CmText,      &input.AmText,   &input.CutoffText};
    // Unescaping comes after the split, so an escaped tab stays inside its field.
    for (std::size_t i = 0; i < kTextFields; ++i) {
        std::optional<std::string> text = unescapeBatchText(fields[i]);
        if (!text)
            return "field " + std::to_string(i + 1)
                + " has a backslash that is not followed by a backslash, t or n";
        *targets[i] = std::move(*text);
    }
    // The ratings are read raw, so an escape there is an error.
    const std::optional<std::array<EprRating, 10>> ratings = parseRatings(fields[kTextFields]);
    if (!ratings)
        return "the ratings must be ten digits from 0 to 5";
    input.Ratings = *ratings;
    return input;
}

std::string processBatchLine(std::string_view line, const DateSettings &settings)
{
    std::variant<PointsInput, std::string> parsed = parseBatchCase(line);
    if (const std::string *message = std::get_if<std::string>(&parsed))
        return errorLine(*message);
    const PointsInput &input = std::get<PointsInput>(parsed);

    try {
        const PointsResult r = ComputePoints(input, settings);
        std::string out;
        out.reserve(64);
        for (const std::string_view text : Texts(r)) {
            if (!out.empty())
                out += '\t';
            out += text;
        }
        return out;
    } catch (const Error &error) {
        return errorLine(error.message());
    } catch (const std::exception &error) {
        // Any other failure is reported alike, so that one bad case never ends the run.
        return errorLine(error.what());
    }
}

BatchEnd runBatch(const BatchRead &read, const BatchWrite &write, const DateSettings &settings,
                  std::size_t lineLimit)
{
    LineSplitter lines(settings, lineLimit);
    std::vector<char> piece(kReadPiece);
    std::string out;
    for (;;) {
        const std::optional<std::size_t> count = read(piece);
        if (!count)
            return BatchEnd::ReadFailed; // everything answered so far is written already
        if (*count == 0)
            lines.finish(out);
        else
            lines.feed(std::string_view(piece.data(), *count), out);
        // Nothing to write when the piece ended no line. The write stands before the end test
        // below, or the answer to a last line without a newline would be lost.
        if (!out.empty() && !write(out))
            return BatchEnd::WriteFailed;
        if (*count == 0)
            return BatchEnd::AllRead;
        out.clear();
    }
}

} // namespace tallix
