#pragma once
// Extended: the engine's one real type, the 80-bit x87 extended format
// (sign, 15-bit exponent with bias 16383, 64-bit significand with an explicit integer bit).
//
// Every operation rounds to nearest with ties to even, as the x87 unit does in its
// default mode (64-bit precision). Underflow quietly gives a denormal or zero. Overflow,
// division by zero and invalid operations throw instead of producing an infinity or a
// NaN; an operand that already is infinite (only the power-of-ten scaling makes one)
// passes through as the x87 unit passes it. All error rules live here, so that another
// implementation of the same format can stand in on processors without it.
//
//   Extended::fromInt(1) / Extended::fromInt(3)  ->  bits 3FFD AAAAAAAAAAAAAAAB
//   Extended::fromBits(0x7FFE, ~0ull) * 2        ->  throws FloatOverflowError
//
// Two implementations give the same bits for every operation:
// - HardwareExtended (extended_hardware.h), the x87 unit through long double, chosen on
//   x86-64, where long double is this format;
// - SoftwareExtended (extended_software.h), integer arithmetic only, chosen everywhere
//   else, and on x86-64 too when the build defines TALLIX_SOFT_EXTENDED (CMake option of
//   the same name).
//
// The interface of both:
//   fromBits(signAndExponent, significand), signAndExponent(), significand(), signBit(),
//   identical(other): the raw 80 bits; identical() compares all of them (+0 and -0 differ).
//   fromInt(int64) and fromDouble(double): exact. infinity(negative).
//   isZero(), isFinite(), isInfinite(), isNaN().
//   unary -: flips the sign bit, never fails.
//   + - * / (and +=, -=, *=, /=): rounded; throw FloatOverflowError, FloatZeroDivideError
//     (finite non-zero by zero) or FloatInvalidOpError (0/0, inf/inf, inf - inf, 0 * inf,
//     a NaN operand).
//   <=> (std::partial_ordering) and ==, so also != < <= > >=: numeric, +0 equals -0, a NaN
//     is unordered.
//   roundToInteger(): nearest whole number, ties to even (FRNDINT); infinities stay; a NaN
//     throws FloatInvalidOpError.
//   toInt64(): nearest whole number, ties to even (FISTP); a NaN, an infinity or a value
//     outside the int64 range throws FloatInvalidOpError.
//   toDouble(): nearest double, ties to even; a finite value beyond the double range throws
//     FloatOverflowError.
//   exponent2(): e with 2^e <= |x| < 2^(e+1), for a finite non-zero x (denormals included).

#include "points/errors.h"

#include <cfloat>

#if defined(TALLIX_SOFT_EXTENDED) || !defined(__x86_64__) || LDBL_MANT_DIG != 64                   \
    || LDBL_MAX_EXP != 16384
#include "points/extended_software.h"
namespace tallix {
using Extended = SoftwareExtended;
inline constexpr bool kExtendedInSoftware = true;
} // namespace tallix
#else
#include "points/extended_hardware.h"
namespace tallix {
using Extended = HardwareExtended;
inline constexpr bool kExtendedInSoftware = false;
} // namespace tallix
#endif
