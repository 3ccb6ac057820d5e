// The engine's speed: ComputePoints on the first worked example and on hostile texts, and
// the two conversions at its heart, ParseNumberText and FormatPoints.

#include "points/dates.h"
#include "points/design.h"
#include "points/errors.h"
#include "points/numbers.h"
#include "points/points.h"
#include "points/real48.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tallix;

// The main window's settings with the default separator.
const DateSettings kSettings = designDateSettings('/');

// The window's defaults.
PointsInput firstWorkedExample()
{
    return defaultInput(kSettings);
}

void BM_ComputePoints_FirstExample(benchmark::State &state)
{
    // Built once outside the loop, so that only ComputePoints is timed. DoNotOptimize keeps the
    // compiler from dropping a result that nobody reads.
    const PointsInput input = firstWorkedExample();
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputePoints(input, kSettings));
}
BENCHMARK(BM_ComputePoints_FirstExample);

void BM_ComputePoints_SecondExample(benchmark::State &state)
{
    const PointsInput input {
        "03/31/2001",
        "06/20/1985",
        "09/15/1998",
        "6",
        "1",
        "2",
        "3",
        "299.75",
        {EprRating(5), EprRating(5), EprRating(4), EprRating(5), EprRating(3)}};
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputePoints(input, kSettings));
}
BENCHMARK(BM_ComputePoints_SecondExample);

// Each hostile input ends in an error or a figure; the loop measures what it costs to get
// there.
template<class Change> void runHostile(benchmark::State &state, Change change)
{
    // Starts from the window's defaults, so each benchmark changes only the fields it is about and
    // the others stay ordinary.
    PointsInput input = firstWorkedExample();
    change(input);
    for (auto _ : state) {
        // The try block is inside the loop: an error ends one iteration, not the benchmark, and
        // the cost of throwing and catching it is part of the figure.
        try {
            benchmark::DoNotOptimize(ComputePoints(input, kSettings));
        } catch (const Error &error) {
            benchmark::DoNotOptimize(error.message().data());
        }
    }
}

void BM_ComputePoints_MillionCharacterDate(benchmark::State &state)
{
    runHostile(state, [](PointsInput &i) { i.CycleText = std::string(1000000, '1'); });
}
BENCHMARK(BM_ComputePoints_MillionCharacterDate);

void BM_ComputePoints_MillionBlankMedalText(benchmark::State &state)
{
    // The only digit comes after all the blanks, so its value cannot be reached without passing a
    // million characters.
    runHostile(state, [](PointsInput &i) { i.MsmText = std::string(1000000, ' ') + "1"; });
}
BENCHMARK(BM_ComputePoints_MillionBlankMedalText);

void BM_ComputePoints_TenThousandDigitCutoff(benchmark::State &state)
{
    runHostile(state, [](PointsInput &i) { i.CutoffText = std::string(10000, '9'); });
}
BENCHMARK(BM_ComputePoints_TenThousandDigitCutoff);

void BM_ComputePoints_HundredDigitExponent(benchmark::State &state)
{
    // The exponent has a hundred digits, far more than a 64-bit integer can hold, while the whole
    // text is only 103 characters long.
    runHostile(state, [](PointsInput &i) { i.CutoffText = std::string("1e-").append(100, '9'); });
}
BENCHMARK(BM_ComputePoints_HundredDigitExponent);

void BM_ComputePoints_DateAfterTheCycle(benchmark::State &state)
{
    // The two dates lie at opposite ends of the four-digit years and in reverse order, the service
    // date 9998 years after the cycle.
    runHostile(state, [](PointsInput &i) {
        i.CycleText = "01/01/0001";
        i.ServiceText = "12/31/9999";
    });
}
BENCHMARK(BM_ComputePoints_DateAfterTheCycle);

void BM_ParseNumberText(benchmark::State &state, const char *text)
{
    // The string is made before the loop, so that copying the characters is not counted as
    // parsing.
    const std::string copy = text;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseNumberText(copy));
}
BENCHMARK_CAPTURE(BM_ParseNumberText, cutoff, "299.75");
BENCHMARK_CAPTURE(BM_ParseNumberText, empty, "");
BENCHMARK_CAPTURE(BM_ParseNumberText, exponent, "-1.7e38");

void BM_FormatPoints(benchmark::State &state, const char *text)
{
    // Parsing and the passage through Real48 happen once, before the timing. FormatPoints thus
    // gets a value as it comes back from that storage, and only the formatting is measured.
    const Extended value = Real48::store(ParseNumberText(text)).load();
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatPoints(value));
}
BENCHMARK_CAPTURE(BM_FormatPoints, score, "124.875");
BENCHMARK_CAPTURE(BM_FormatPoints, zero, "0");
BENCHMARK_CAPTURE(BM_FormatPoints, exponentForm, "1.7e38");

} // namespace

BENCHMARK_MAIN();
