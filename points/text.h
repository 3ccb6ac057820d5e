#pragma once
// Texts made of pieces, in one allocation: the engine writes its sentences and labels so, which
// keeps each of them one call (the web edition pays for every temporary string in code size).

#include <initializer_list>
#include <string>
#include <string_view>

namespace tallix {

// The pieces one after the other: Concat({"One more ", "MSM"}) is "One more MSM".
std::string Concat(std::initializer_list<std::string_view> pieces);

} // namespace tallix
