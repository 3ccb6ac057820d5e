// ComputePoints on inputs cut from the fuzz data: it returns seven texts that are the figures
// written by FormatPoints, within the caps the rules set, or it raises one of the two errors
// with a message; nothing else, and always in bounded time.
//
// Data, one line each: ten ratings (each character taken modulo 6, so '0' to '5' read as
// themselves) followed by '.' to make '.' the date delimiter; then the cycle, service, rank,
// grade, MSM, CM, AM and cutoff texts. Missing lines are empty texts.

#include "fuzz/fuzz_support.h"

#include "points/dates.h"
#include "points/errors.h"
#include "points/numbers.h"
#include "points/points.h"

#include <cmath>
#include <string>

using namespace tallix;
using tallix::fuzz::quoted;

namespace {

std::string_view nextLine(std::string_view &data)
{
    const std::size_t end = data.find('\n');
    const std::string_view line = data.substr(0, end);
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    return line;
}

std::string describe(const PointsInput &in)
{
    std::string out;
    for (const auto r : in.Ratings)
        out += static_cast<char>('0' + r);
    for (const std::string *t : {&in.CycleText, &in.ServiceText, &in.RankText, &in.GradeText,
                                 &in.MsmText, &in.CmText, &in.AmText, &in.CutoffText})
        out += " " + quoted(*t);
    return out;
}

Extended half()
{
    return Extended::fromInt(1) / Extended::fromInt(2);
}

void checkResult(const PointsInput &in, const PointsResult &r)
{
    const std::string what = describe(in);
    const std::pair<const Extended *, const std::string *> figures[] = {
        {&r.EprPoints, &r.EprText},
        {&r.DecPoints, &r.DecText},
        {&r.TisPoints, &r.TisText},
        {&r.TigPoints, &r.TigText},
        {&r.TotalPoints, &r.TotalText},
        {&r.PointsNeeded, &r.PointsNeededText},
        {&r.NeededPerTest, &r.NeededPerTestText},
    };
    for (const auto &[figure, text] : figures) {
        FUZZ_CHECK(figure->isFinite(), what);
        FUZZ_CHECK(*text == FormatPoints(*figure), what + " gave " + quoted(*text));
        FUZZ_CHECK(tallix::fuzz::isPointsText(*text), what + " gave " + quoted(*text));
    }
    // The caps and the table: EPR is 0 or a weighted mean between 27 and 135, decorations at
    // most 25, TIG half a whole number of months up to 120, TIS at most 240 months at 1/6.
    FUZZ_CHECK(
        r.EprPoints.isZero()
            || (r.EprPoints >= Extended::fromInt(27) && r.EprPoints <= Extended::fromInt(135)),
        what + " EPR " + r.EprText);
    FUZZ_CHECK(r.DecPoints <= Extended::fromInt(25), what + " Dec " + r.DecText);
    FUZZ_CHECK(r.TigPoints <= Extended::fromInt(60), what + " TIG " + r.TigText);
    const Extended tigMonths = r.TigPoints + r.TigPoints;
    FUZZ_CHECK(tigMonths.roundToInteger() == tigMonths, what + " TIG " + r.TigText);
    FUZZ_CHECK(r.TisPoints <= Extended::fromDouble(40.000001), what + " TIS " + r.TisText);
    FUZZ_CHECK(r.NeededPerTest.identical(r.PointsNeeded * half()), what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    const std::string_view ratings = nextLine(rest);
    PointsInput in;
    for (std::size_t i = 0; i < in.Ratings.size() && i < ratings.size(); ++i)
        in.Ratings[i] = static_cast<EprRating>(static_cast<unsigned char>(ratings[i]) % 6);
    const char delimiter = ratings.size() > 10 && ratings[10] == '.' ? '.' : '/';
    for (std::string *t : {&in.CycleText, &in.ServiceText, &in.RankText, &in.GradeText, &in.MsmText,
                           &in.CmText, &in.AmText, &in.CutoffText})
        *t = std::string(nextLine(rest));

    ScopedDateSettings settings(DateSettings {"mm/dd/yyyy", delimiter});
    ScopedLocalClock clock([] { return CivilDate {2026, 12, 22}; });
    try {
        const PointsResult first = ComputePoints(in);
        checkResult(in, first);
        // Nothing carries over from one computation to the next.
        const PointsResult second = ComputePoints(in);
        FUZZ_CHECK(second.TotalText == first.TotalText && second.EprText == first.EprText
                       && second.NeededPerTestText == first.NeededPerTestText,
                   describe(in));
    } catch (const ConversionError &e) {
        FUZZ_CHECK(std::string_view(e.what()).size() > 0, describe(in));
    } catch (const FloatOverflowError &e) {
        FUZZ_CHECK(std::string(e.what()) == "Floating point overflow", describe(in));
    }
    return 0;
}
