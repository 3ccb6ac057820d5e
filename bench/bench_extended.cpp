// The price of the software extended type. Built twice from this file: bench_extended on
// the engine with the type the build chose (the x87 unit on x86-64), bench_extended_soft
// on the same engine sources compiled with SoftwareExtended (tallix_points_soft). Both
// run ComputePoints on the same inputs, so their figures compare directly; both also run
// the engine's mix of extended operations on each implementation side by side.

#include "points/dates.h"
#include "points/design.h"
#include "points/extended_software.h"
#include "points/points.h"

#if defined(__x86_64__)
#include "points/extended_hardware.h"
#endif

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using tallix::EprRating;
using tallix::PointsInput;

// The main window's settings with the default separator.
const tallix::DateSettings kSettings = tallix::designDateSettings('/');

const char *implementationName()
{
    return tallix::kExtendedInSoftware ? "software" : "hardware";
}

// The fifth worked example (the stored cutoff decides the last cent).
PointsInput fifthWorkedExample()
{
    PointsInput input {"03/31/2001", "06/20/1985", "09/15/1998", "6", "", "", "", "250.01", {}};
    input.Ratings[0] = static_cast<EprRating>(1);
    input.Ratings[1] = static_cast<EprRating>(1);
    return input;
}

// Long and extreme number texts: the accumulation and the scaling run long.
PointsInput hostileNumbers()
{
    PointsInput input = fifthWorkedExample();
    input.MsmText = "0.";
    input.MsmText.append(300, '0');
    input.MsmText += "1e302";
    input.CmText = "123456789012345678901234567890e-29";
    input.AmText = "1e-4000";
    input.CutoffText = "299.75000000000000000000000000000000000001";
    return input;
}

void ComputePointsWorkedExample(benchmark::State &state)
{
    const PointsInput input = fifthWorkedExample();
    for (auto _ : state)
        benchmark::DoNotOptimize(tallix::ComputePoints(input, kSettings));
    state.SetLabel(implementationName());
}
BENCHMARK(ComputePointsWorkedExample);

void ComputePointsHostileNumbers(benchmark::State &state)
{
    const PointsInput input = hostileNumbers();
    for (auto _ : state)
        benchmark::DoNotOptimize(tallix::ComputePoints(input, kSettings));
    state.SetLabel(implementationName());
}
BENCHMARK(ComputePointsHostileNumbers);

// The operations as the engine uses them: accumulating digits (v * 10 + d), scaling by
// powers of ten, dividing a sum by a weight, rounding to a whole number, comparing.
template<class T> void OperationMix(benchmark::State &state)
{
    const T ten = T::fromInt(10);
    const T power = T::fromInt(10000000000000000);
    const T weight = T::fromInt(40);
    const T limit = T::fromInt(16);
    std::int64_t digit = 0;
    for (auto _ : state) {
        T v = T::fromInt(digit);
        for (int i = 0; i < 8; ++i)
            v = v * ten + T::fromInt((digit + i) % 10);
        const T scaled = v / power;
        const T ratio = (scaled + weight) / weight;
        const T whole = (ratio * power).roundToInteger();
        benchmark::DoNotOptimize(whole);
        benchmark::DoNotOptimize(scaled < limit);
        digit = (digit + 7) % 1000;
    }
}
BENCHMARK(OperationMix<tallix::SoftwareExtended>)->Name("OperationMix/software");
#if defined(__x86_64__)
BENCHMARK(OperationMix<tallix::HardwareExtended>)->Name("OperationMix/hardware");
#endif

} // namespace

BENCHMARK_MAIN();
