#pragma once
// tallix::bit_cast: std::bit_cast where the standard library has it, else the same
// reinterpretation through memcpy (not constexpr), for standard libraries without it.
//
//   tallix::bit_cast<std::uint64_t>(1.0) == 0x3FF0000000000000

#include <cstring>
#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace tallix {

// The constraints of std::bit_cast, and a To that can be made empty to copy into.
template<class To, class From>
concept MemcpyBitCastable = sizeof(To) == sizeof(From)
    && std::is_trivially_copyable_v<To> &&std::is_trivially_copyable_v<From>
        &&std::is_trivially_default_constructible_v<To>;

// The object representation of from as a To.
template<class To, class From>
requires MemcpyBitCastable<To, From> To memcpyBitCast(const From &from)
noexcept
{
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template<class To, class From>
requires MemcpyBitCastable<To, From> To bit_cast(const From &from)
noexcept
{
    return memcpyBitCast<To>(from);
}
#endif

} // namespace tallix
