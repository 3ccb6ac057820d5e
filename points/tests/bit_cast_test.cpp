#include "points/bit_cast.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace tallix {
namespace {

struct Pair
{
    std::uint32_t low;
    std::uint32_t high;
};

// The fallback is checked here too, where the standard library has std::bit_cast, so that a
// build without it relies on tested code.
TEST(BitCast, theFallbackGivesTheObjectRepresentation)
{
    EXPECT_EQ(memcpyBitCast<std::uint64_t>(1.0), 0x3FF0000000000000ull);
    EXPECT_EQ(memcpyBitCast<std::uint64_t>(-0.0), 0x8000000000000000ull);
    EXPECT_EQ(memcpyBitCast<double>(0x4039000000000000ull), 25.0);
    EXPECT_EQ(memcpyBitCast<std::uint32_t>(1.5f), 0x3FC00000u);
    const Pair pair = memcpyBitCast<Pair>(0x0123456789ABCDEFull);
    const bool little = memcpyBitCast<std::array<std::uint8_t, 4>>(std::uint32_t {1})[0] == 1;
    EXPECT_EQ(little ? pair.low : pair.high, 0x89ABCDEFu);
    EXPECT_EQ(little ? pair.high : pair.low, 0x01234567u);
    EXPECT_EQ(bit_cast<std::uint64_t>(1.0), 0x3FF0000000000000ull);
    EXPECT_EQ(bit_cast<double>(0x4039000000000000ull), 25.0);
}

} // namespace
} // namespace tallix
