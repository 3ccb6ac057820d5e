#pragma once
// The batch form of tallix-points: one case a line in, one result line out.
//
// A case is nine tab-separated fields: the cycle, service, rank, grade, MSM, CM, AM and
// cutoff texts, then ten digits 0 to 5, the ratings of rows A to J (0 = not rated). In the
// texts "\\", "\t" and "\n" stand for a backslash, a tab and a newline. The result is the
// seven texts EPR, Dec, TIS, TIG, total, points needed and needed per test, tab-separated,
// or "error", a tab and the message, escaped the same way:
//
//   05/01/2000  02/01/1989  12/01/1996  5  (4 empty)  0000000000
//     ->  0.00  0.00  22.67  20.50  43.17  -43.17  -21.58
//
// Dates are read under the date settings that the caller passes.
//
// runBatch reads the input in pieces and holds at most kBatchLineLimit bytes of one line, so
// memory stays bounded whatever the input: a longer line gets the error line
// "error<TAB>the line is longer than 16777216 bytes" and the rest of it is skipped unread.

#include "points/caseoptions.h"
#include "points/dates.h"
#include "points/points.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tallix {

// One input line, without its line end, to one output line, without its line end. Never
// throws for any input (a malformed line gives an error line of its own).
std::string processBatchLine(std::string_view line, const DateSettings &settings);

// The case of one input line, or the message (unescaped) of the error line that a malformed
// line gets.
std::variant<PointsInput, std::string> parseBatchCase(std::string_view line);

// "\\" for a backslash, "\t" for a tab, "\n" for a newline; everything else as it is.
std::string escapeBatchText(std::string_view text);

// The inverse of escapeBatchText; empty when a backslash starts no known escape.
std::optional<std::string> unescapeBatchText(std::string_view text);

// The most bytes of one input line, before its newline (16 MiB, far above any real case).
inline constexpr std::size_t kBatchLineLimit = std::size_t {16} << 20;

// Fills the buffer with the next bytes of the input and returns their count, 0 at the end of
// the input; nothing when the input cannot be read.
using BatchRead = std::function<std::optional<std::size_t>(std::span<char>)>;
// Writes all of the text; false when it cannot be written.
using BatchWrite = std::function<bool(std::string_view)>;

enum class BatchEnd { AllRead, ReadFailed, WriteFailed };

// Answers every line of the input with one output line, as processBatchLine does; a line may
// end in CR LF, and a last line without a newline is answered too. The results of each piece
// read are written before the next read, so they come as the lines arrive and a failed write
// ends the run at once. When a read fails, the lines answered until then are written first;
// an unfinished last line is then dropped.
BatchEnd runBatch(const BatchRead &read, const BatchWrite &write, const DateSettings &settings,
                  std::size_t lineLimit = kBatchLineLimit);

} // namespace tallix
