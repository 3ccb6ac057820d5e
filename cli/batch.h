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
// Dates are read under the process-wide date settings, which the caller sets.

#include "points/points.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallix {

// One input line, without its line end, to one output line, without its line end. Never
// throws for any input (a malformed line gives an error line of its own).
std::string processBatchLine(std::string_view line);

// "\\" for a backslash, "\t" for a tab, "\n" for a newline; everything else as it is.
std::string escapeBatchText(std::string_view text);

// The inverse of escapeBatchText; empty when a backslash starts no known escape.
std::optional<std::string> unescapeBatchText(std::string_view text);

// Ten digits 0 to 5, row A first; empty for anything else.
std::optional<std::array<EprRating, 10>> parseRatings(std::string_view digits);

} // namespace tallix
