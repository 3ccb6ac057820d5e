/*
 * Joins text pieces in two passes, measuring first and then appending.
 */
#include "points/text.h"

namespace tallix {

std::string Concat(std::initializer_list<std::string_view> pieces)
{
    std::size_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    std::string text;
    // With the full size reserved, no append below has to reallocate.
    text.reserve(size);
    for (const std::string_view piece : pieces)
        text += piece;
    return text;
}

} // namespace tallix
