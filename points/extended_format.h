#pragma once
// The layout of the 80-bit x87 extended format, shared by its implementations.

#include <cstdint>

namespace tallix {

struct ExtendedFormat
{
    static constexpr int kExponentBias = 16383;
    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint16_t kExponentMask = 0x7FFF;
    static constexpr std::uint64_t kIntegerBit = 0x8000000000000000ull;
};

} // namespace tallix
