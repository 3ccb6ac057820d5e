// SoftwareExtended against the x87 unit itself (HardwareExtended): every operation on
// seeded operands aimed at ties, cancellations, the denormal and overflow boundaries and
// the special encodings, with identical bits and identical errors required.
//
// TALLIX_EXTENDED_DIFF_COUNT sets the number of operations per operation kind (default
// one million); TALLIX_EXTENDED_DIFF_SEED changes the seed.

#include "points/extended_hardware.h"
#include "points/tests/extended_operands.h"
#include "points/extended_software.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <limits>

namespace tallix::test {
namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the reference needs the x87 80-bit long double");

std::uint64_t fromEnvironment(const char *name, std::uint64_t fallback)
{
    const char *text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

class ExtendedDifferential : public ::testing::TestWithParam<Op>
{
};

TEST_P(ExtendedDifferential, softwareGivesTheBitsAndErrorsOfTheX87Unit)
{
    const Op op = GetParam();
    const std::uint64_t count = fromEnvironment("TALLIX_EXTENDED_DIFF_COUNT", 1000000);
    const std::uint64_t seed
        = fromEnvironment("TALLIX_EXTENDED_DIFF_SEED", 20261222) + static_cast<unsigned>(op);
    OperandSource source(seed);
    std::uint64_t mismatches = 0;
    std::uint64_t errors = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < count; ++i) {
        Bits a, b;
        source.operands(op, a, b);
        const Outcome hardware = apply<HardwareExtended>(op, a, b);
        const Outcome software = apply<SoftwareExtended>(op, a, b);
        errors += hardware.fault != Fault::None ? 1 : 0;
        if (hardware == software)
            continue;
        if (++mismatches <= 10) {
            ADD_FAILURE() << describe(op) << " of " << describe(a) << " and " << describe(b)
                          << "\n  x87:      " << describe(hardware)
                          << "\n  software: " << describe(software);
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(mismatches, 0u) << "of " << count << " operations";
    RecordProperty("operations", std::to_string(count));
    std::printf("%s: %llu operations (%llu errors) in %.2f s, %llu mismatches\n",
                describe(op).c_str(), static_cast<unsigned long long>(count),
                static_cast<unsigned long long>(errors), elapsed.count(),
                static_cast<unsigned long long>(mismatches));
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, ExtendedDifferential,
                         ::testing::Values(Op::Add, Op::Subtract, Op::Multiply, Op::Divide,
                                           Op::Compare, Op::RoundToInteger, Op::ToInt64,
                                           Op::ToDouble, Op::FromDouble, Op::FromInt, Op::Exponent2,
                                           Op::Classify),
                         [](const ::testing::TestParamInfo<Op> &info) {
                             return describe(info.param);
                         });

// The operand source must reach the cases it is there for; a generator that lost them
// would let the comparison above pass on easy operands only.
TEST(ExtendedDifferentialOperands, reachTiesDenormalsOverflowAndErrors)
{
    OperandSource source(7);
    int ties = 0, denormalResults = 0, overflows = 0, invalids = 0, zeroDivides = 0;
    for (int i = 0; i < 200000; ++i) {
        const Op op = i % 2 == 0 ? Op::Add : (i % 4 == 1 ? Op::Multiply : Op::Divide);
        Bits a, b;
        source.operands(op, a, b);
        const Outcome o = apply<HardwareExtended>(op, a, b);
        overflows += o.fault == Fault::Overflow ? 1 : 0;
        invalids += o.fault == Fault::Invalid ? 1 : 0;
        zeroDivides += o.fault == Fault::ZeroDivide ? 1 : 0;
        if (o.fault == Fault::None && (o.high & 0x7FFF) == 0 && o.low != 0)
            ++denormalResults;
        if (op == Op::Add && o.fault == Fault::None) {
            // A tie: the smaller addend is exactly half an ulp of the larger.
            const auto ea = a.signAndExponent & 0x7FFF, eb = b.signAndExponent & 0x7FFF;
            const int gap = ea > eb ? ea - eb : eb - ea;
            const std::uint64_t smaller = ea > eb ? b.significand : a.significand;
            if (gap == 64 && smaller == 0x8000000000000000ull)
                ++ties;
        }
    }
    EXPECT_GT(ties, 100);
    EXPECT_GT(denormalResults, 1000);
    EXPECT_GT(overflows, 1000);
    EXPECT_GT(invalids, 100);
    EXPECT_GT(zeroDivides, 100);
}

} // namespace
} // namespace tallix::test
