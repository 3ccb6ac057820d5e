/*
 * Turns the text forms of the ratings and the date separator into values or into a sentence saying
 * why they are refused. ratingsProblem asks parseRatings itself, so the two cannot disagree on
 * what is accepted.
 */
#include "points/caseoptions.h"

#include <cstddef>

namespace tallix {

std::optional<std::array<EprRating, 10>> parseRatings(std::string_view digits)
{
    std::array<EprRating, 10> ratings {};
    if (digits.size() != ratings.size())
        return std::nullopt;
    for (std::size_t i = 0; i < ratings.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '5')
            return std::nullopt;
        // The check above leaves only '0' to '5', so the cast gets 0 to 5: '3' - '0' is 3.
        ratings[i] = static_cast<EprRating>(digits[i] - '0');
    }
    return ratings;
}

std::string ratingsProblem(std::string_view name, std::string_view digits)
{
    if (parseRatings(digits))
        return {};
    return std::string(name) + " needs ten digits from 0 to 5, row A first";
}

std::string delimiterProblem(std::string_view name, std::string_view text)
{
    // The size counts bytes, so a character of two UTF-8 bytes is refused too; after this check
    // text[0] exists.
    if (text.size() != 1)
        return std::string(name) + " needs one character of one byte; '" + std::string(text)
            + "' has " + std::to_string(text.size()) + " bytes";
    if (text[0] == ' ')
        return std::string(name)
            + " cannot be a blank: blanks around the numbers of a date are skipped, so no date "
              "could be read";
    if (text[0] >= '0' && text[0] <= '9')
        return std::string(name)
            + " cannot be a digit: it would run into the numbers of a date, so no date could "
              "be read";
    return {};
}

} // namespace tallix
