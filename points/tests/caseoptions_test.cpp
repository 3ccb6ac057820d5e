// The refusals of the ratings and the date separator, whose words tallix-points and the page
// both show.

#include "points/caseoptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs two checks of typed text, one for the ratings and one for the date separator, over tables
// of values and compares each refusal word for word. Both tables share this row type, and the
// caller's name for the value goes in as the first argument and comes back as the first word of
// the message. For the ratings the parser runs on the same text, so that a row fails if the parser
// takes what the message refuses, or the other way round.
struct ProblemCase
{
    const char *label;
    const char *text;
    const char *problem; // empty: taken
};

class RatingsProblem : public testing::TestWithParam<ProblemCase>
{
};

TEST_P(RatingsProblem, namesTheValueAsTheFrontEndWritesIt)
{
    const ProblemCase &row = GetParam();
    EXPECT_EQ(tallix::ratingsProblem("ratings", row.text), row.problem);
    EXPECT_EQ(tallix::parseRatings(row.text).has_value(), std::string(row.problem).empty());
}

constexpr const char *kRatingsMessage = "ratings needs ten digits from 0 to 5, row A first";

// gtest builds the test names from the labels, so a label must be unique within its table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, RatingsProblem,
    testing::Values(ProblemCase {"tenValidDigits", "5432100005", ""},
                    ProblemCase {"twoDigits", "55", kRatingsMessage},
                    ProblemCase {"oneDigit", "5", kRatingsMessage},
                    ProblemCase {"tenDigitsWithASix", "6000000000", kRatingsMessage},
                    ProblemCase {"elevenDigits", "54321000055", kRatingsMessage},
                    ProblemCase {"empty", "", kRatingsMessage},
                    ProblemCase {"aBlankInside", "54321 0005", kRatingsMessage}),
    [](const testing::TestParamInfo<ProblemCase> &info) { return info.param.label; });

class DelimiterProblem : public testing::TestWithParam<ProblemCase>
{
};

TEST_P(DelimiterProblem, namesTheValueAsTheFrontEndWritesIt)
{
    const ProblemCase &row = GetParam();
    EXPECT_EQ(tallix::delimiterProblem("delimiter", row.text), row.problem);
}

// The length is counted in bytes: the middle dot is one character, but two bytes in UTF-8, and is
// refused like 'ab'.
INSTANTIATE_TEST_SUITE_P(
    Rows, DelimiterProblem,
    testing::Values(
        ProblemCase {"slash", "/", ""}, ProblemCase {"fullStop", ".", ""},
        ProblemCase {"twoBytes", "ab", "delimiter needs one character of one byte; 'ab' has 2 bytes"},
        ProblemCase {"empty", "", "delimiter needs one character of one byte; '' has 0 bytes"},
        ProblemCase {"middleDotOfTwoBytes", "\xC2\xB7",
                     "delimiter needs one character of one byte; '\xC2\xB7' has 2 bytes"},
        ProblemCase {"blank", " ",
                     "delimiter cannot be a blank: blanks around the numbers of a date are "
                     "skipped, so no date could be read"},
        ProblemCase {"digit", "1",
                     "delimiter cannot be a digit: it would run into the numbers of a date, so "
                     "no date could be read"}),
    [](const testing::TestParamInfo<ProblemCase> &info) { return info.param.label; });

} // namespace
