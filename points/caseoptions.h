#pragma once
// The two values that set a case up besides its eight texts, the ten ratings and the date
// separator, as every front end that takes them by name reads them and refuses them, in the
// same words: tallix-points' options and the page's link. NAME is the value's name as that
// front end writes it ("--ratings" on the command line, "ratings" in a link):
//
//   ratingsProblem("--ratings", "55")  ->  "--ratings needs ten digits from 0 to 5, row A first"
//   delimiterProblem("delimiter", "ab") ->  "delimiter needs one character of one byte; 'ab' has 2 bytes"

#include "points/points.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallix {

// Ten digits 0 to 5, row A first; empty for anything else.
std::optional<std::array<EprRating, 10>> parseRatings(std::string_view digits);

// Why the digits are no ratings; empty when parseRatings takes them.
std::string ratingsProblem(std::string_view name, std::string_view digits);

// Why the text cannot be the date separator; empty when it can. It must be one byte, the
// unit of the date texts, and neither the blank that the date reader skips around the numbers
// nor a digit, which would run into them: with either, no date could be read.
std::string delimiterProblem(std::string_view name, std::string_view text);

} // namespace tallix
