/*
 * Checks batch mode at three levels: the escaping and rating helpers alone, one line through
 * processBatchLine, and whole runs through runBatch. The first two compare texts with fixed
 * expectations, mostly from tables. For whole runs, ScriptedRun plays both input and output, so a
 * test decides how the bytes are cut into reads and when a read or write fails, then looks at the
 * writes and the number of reads. The tables are built from one line of defaults, whose length of
 * 49 bytes the tests of the line limit depend on.
 */
#include "cli/batch.h"
#include "points/dates.h"
#include "points/design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tallix {
namespace {

// Gives each test the month/day/year settings with a slash and a fixed local date, so that the
// results cannot depend on the day the tests run.
class BatchLines : public ::testing::Test
{
protected:
    const DateSettings m_settings = designDateSettings('/');
    ScopedLocalClock m_clock {[] { return CivilDate {2026, 12, 22}; }};
};

// Puts a tab before a field only when the line already holds something, so the first field must
// not be empty, or its tab would be lost. Empty fields further on keep theirs.
std::string join(const std::vector<std::string> &fields)
{
    std::string line;
    for (const std::string &field : fields)
        line += (line.empty() ? "" : "\t") + field;
    return line;
}

// The fields of a line in their order, and the window's defaults in them.
enum Field : std::size_t { kCycle, kService, kRank, kGrade, kMsm, kCm, kAm, kCutoff, kRatings };
// Written out by hand rather than taken from the engine, so a changed default does not silently
// change what is tested. The tables below are built from it and have to stay after it, since
// constants in one file are initialised in order.
const std::vector<std::string> kDefaultFields {
    "05/01/2000", "02/01/1989", "12/01/1996", "5", "", "", "", "", "0000000000"};
const std::string kDefaults = join(kDefaultFields);

// The defaults' line with one field's text replaced.
std::string defaultsWith(Field field, const std::string &text)
{
    // Works on a copy, so rows do not affect one another. The text goes in as it stands, so a tab
    // or backslash meant as data must already be escaped.
    std::vector<std::string> fields = kDefaultFields;
    fields.at(field) = text;
    return join(fields);
}

struct Row
{
    const char *label;
    std::string line;
    std::string expected;
};

// In the second example the medals give 5 + 2 * 3 + 3 = 14.00 and the scores add up to 121.50 +
// 14.00 + 31.50 + 15.50 = 182.50. The cutoff of 299.75 leaves 117.25 points, and half of that,
// 58.625, is shown as 58.63. For the defaults the empty cutoff counts as 0, so the points needed
// are the total with a minus sign.
const Row kRows[] = {
    {"the window's defaults", kDefaults, "0.00\t0.00\t22.67\t20.50\t43.17\t-43.17\t-21.58"},
    {"second worked example",
     join({"03/31/2001", "06/20/1985", "09/15/1998", "6", "1", "2", "3", "299.75", "5545300000"}),
     "121.50\t14.00\t31.50\t15.50\t182.50\t117.25\t58.63"},
    {"fifth worked example",
     join({"03/31/2001", "06/20/1985", "09/15/1998", "6", "", "", "", "250.01", "1100000000"}),
     "27.00\t0.00\t31.50\t15.50\t74.00\t176.01\t88.01"},
    {"an escaped tab reaches the engine and comes back escaped",
     defaultsWith(kService, "a\\tb"),
     "error\t'a\\tb' is not a valid date"},
    {"escaped backslash and newline",
     defaultsWith(kCycle, "\\\\\\n"),
     "error\t'\\\\\\n' is not a valid date"},
    {"a NUL inside a grade text: the message holds the whole text",
     defaultsWith(kGrade, std::string("5\0E", 3)),
     "error\t'" + std::string("5\0E", 3) + "' is not a valid integer value"},
    {"a grade error",
     defaultsWith(kGrade, "E5"),
     "error\t'E5' is not a valid integer value"},
    {"a date after the cycle",
     defaultsWith(kService, "06/20/2001"),
     "error\tDate of service '06/20/2001' is after the end of the cycle"},
    {"an overflow",
     defaultsWith(kMsm, "1e38"),
     "error\tFloating point overflow"},
    {"the empty line", "", "error\texpected 9 tab-separated fields, found 1"},
    {"eight fields", join({"05/01/2000", "02/01/1989", "12/01/1996", "5", "", "", "", ""}),
     "error\texpected 9 tab-separated fields, found 8"},
    {"ten fields", kDefaults + "\t", "error\tmore than 9 tab-separated fields"},
    {"a million tabs", std::string(1000000, '\t'), "error\tmore than 9 tab-separated fields"},
    {"nine ratings",
     defaultsWith(kRatings, "000000000"),
     "error\tthe ratings must be ten digits from 0 to 5"},
    {"a rating of 6",
     defaultsWith(kRatings, "0000060000"),
     "error\tthe ratings must be ten digits from 0 to 5"},
    {"an unknown escape",
     defaultsWith(kGrade, "\\x"),
     "error\tfield 4 has a backslash that is not followed by a backslash, t or n"},
    {"a backslash at the end of a field",
     defaultsWith(kCutoff, "1\\"),
     "error\tfield 8 has a backslash that is not followed by a backslash, t or n"},
    {"a million-character date",
     defaultsWith(kCycle, std::string(1000000, '1')),
     "error\tThe text of 'End of Cycle (MM/DD/YYYY)' is longer than 10000 characters"},
    {"a cutoff one character over the longest text read",
     defaultsWith(kCutoff, std::string(10001, '0')),
     "error\tThe text of 'Appox Cutoff' is longer than 10000 characters"},
};

TEST_F(BatchLines, table)
{
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(processBatchLine(row.line, m_settings), row.expected);
    }
}

TEST(BatchEscapes, roundTripEveryByte)
{
    // The counter is an int because a char could not reach 256, and the loop would not end.
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    const std::string escaped = escapeBatchText(all);
    // A raw tab would split the field and a raw newline the line, so neither may be left after
    // escaping.
    EXPECT_EQ(escaped.find('\t'), std::string::npos);
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    EXPECT_EQ(unescapeBatchText(escaped), all);
    EXPECT_EQ(escapeBatchText("a\\b\tc\nd"), "a\\\\b\\tc\\nd");
    EXPECT_FALSE(unescapeBatchText("\\r"));
    EXPECT_FALSE(unescapeBatchText("\\"));
}

TEST(BatchRatings, tenDigitsFromZeroToFive)
{
    const auto ratings = parseRatings("5432100005");
    // Stops the test here on failure, since the lines below read the value.
    ASSERT_TRUE(ratings);
    EXPECT_EQ((*ratings)[0], 5);
    EXPECT_EQ((*ratings)[4], 1);
    EXPECT_EQ((*ratings)[5], NotRated);
    EXPECT_EQ((*ratings)[9], 5);
    // The first three have the wrong length (0, 9 and 11); the others have ten characters, one of
    // which is a letter, a digit above 5 or a blank.
    for (const char *bad :
         {"", "543210000", "54321000055", "543210000a", "5432100006", " 543210000"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseRatings(bad));
    }
}

// Batch runs over scripted input: the input in pieces of a given size, then its end or a failed
// read; every write recorded, or refused from a given call on.
class ScriptedRun
{
public:
    // SIZE_MAX as the piece size means as much as the buffer takes. A size of 0 would look like
    // the end of the input.
    ScriptedRun(std::string input, std::size_t pieceSize)
        : m_input(std::move(input))
        , m_pieceSize(pieceSize)
    {
    }

    bool failReadAtEnd = false;
    std::size_t refuseWritesFrom = SIZE_MAX; // the first call to refuse, counted from 0

    // Uses up the input, and the position is not set back, so an object serves for one run. Set
    // the two failure switches before the call.
    BatchEnd run(const DateSettings &settings, std::size_t lineLimit = kBatchLineLimit)
    {
        const BatchRead read = [this](std::span<char> buffer) -> std::optional<std::size_t> {
            ++reads;
            if (m_pos == m_input.size() && failReadAtEnd)
                return std::nullopt;
            // At the end of the input the smallest of the three is 0, which tells the run that
            // nothing more will come.
            const std::size_t count
                = std::min({buffer.size(), m_pieceSize, m_input.size() - m_pos});
            std::memcpy(buffer.data(), m_input.data() + m_pos, count);
            m_pos += count;
            return count;
        };
        const BatchWrite write = [this](std::string_view text) {
            // A refused write is not recorded, so the size stays the same and later calls are
            // refused as well.
            if (writes.size() >= refuseWritesFrom)
                return false;
            writes.emplace_back(text);
            return true;
        };
        return runBatch(read, write, settings, lineLimit);
    }

    std::string output() const
    {
        std::string all;
        for (const std::string &text : writes)
            all += text;
        return all;
    }

    std::size_t reads = 0;
    std::vector<std::string> writes;

private:
    std::string m_input;
    std::size_t m_pieceSize;
    std::size_t m_pos = 0;
};

const std::string kDefaultsResult = "0.00\t0.00\t22.67\t20.50\t43.17\t-43.17\t-21.58";
const std::string kTooLong = "error\tthe line is longer than 50 bytes";

TEST_F(BatchLines, readsDatesUnderTheSettingsPassed)
{
    // Puts other settings in force, with another order and separator, to show that those passed as
    // an argument are the ones used.
    const ScopedDateSettings elsewhere(DateSettings {"yyyy/mm/dd", '-'});
    EXPECT_EQ(processBatchLine(join({"05.01.2000", "02.01.1989", "12.01.1996", "5", "", "", "", "",
                                     "0000000000"}),
                               designDateSettings('.')),
              kDefaultsResult);
    EXPECT_EQ(processBatchLine(kDefaults, designDateSettings('.')),
              "error\t'05/01/2000' is not a valid date");
}

struct StreamRow
{
    const char *label;
    std::string input;
    std::string expected;
};

// With a limit of 50 bytes: the defaults' line has 49.
const StreamRow kStreamRows[] = {
    {"no input", "", ""},
    {"one empty line", "\n", "error\texpected 9 tab-separated fields, found 1\n"},
    {"lines ended by LF", kDefaults + "\nnot a case\n" + kDefaults + "\n",
     kDefaultsResult + "\nerror\texpected 9 tab-separated fields, found 1\n" + kDefaultsResult
         + "\n"},
    {"lines ended by CR LF", kDefaults + "\r\n\r\n",
     kDefaultsResult + "\nerror\texpected 9 tab-separated fields, found 1\n"},
    {"a last line without its newline", kDefaults + "\n" + kDefaults,
     kDefaultsResult + "\n" + kDefaultsResult + "\n"},
    {"a line at the limit", kDefaults + "\t\n", "error\tmore than 9 tab-separated fields\n"},
    {"a line one byte over the limit, then a case", kDefaults + "\t\t\n" + kDefaults + "\n",
     kTooLong + "\n" + kDefaultsResult + "\n"},
    {"a CR counts towards the limit", kDefaults + "\t\r\n", kTooLong + "\n"},
    {"a long line, a short one, a long one without its newline",
     std::string(1000, 'x') + "\n" + kDefaults + "\n" + std::string(1000, 'y'),
     kTooLong + "\n" + kDefaultsResult + "\n" + kTooLong + "\n"},
    {"a long line of tabs, then an empty line", std::string(51, '\t') + "\n\n",
     kTooLong + "\nerror\texpected 9 tab-separated fields, found 1\n"},
};

TEST_F(BatchLines, streamsInAnyPiecesGiveOneLineALine)
{
    // The rows count on this length: 41 characters and 8 tabs. One more tab makes 50 bytes, just
    // allowed; a second one, or a CR, makes 51.
    ASSERT_EQ(kDefaults.size(), 49u);
    for (const StreamRow &row : kStreamRows) {
        // Single bytes cut the input at every place, also between CR and LF; sevens cut across
        // line ends; the last size cuts only where the buffer is full.
        for (const std::size_t pieceSize : {std::size_t {1}, std::size_t {7}, SIZE_MAX}) {
            SCOPED_TRACE(std::string(row.label) + ", pieces of " + std::to_string(pieceSize));
            ScriptedRun run(row.input, pieceSize);
            EXPECT_EQ(run.run(m_settings, 50), BatchEnd::AllRead);
            EXPECT_EQ(run.output(), row.expected);
        }
    }
}

TEST_F(BatchLines, theLimitIsSixteenMebibytes)
{
    // 16 * 1048576 = 16777216, and the newline is not counted. The answer about the fields shows
    // that the line was still processed; one more byte gives the length error instead.
    ScriptedRun atLimit(std::string(16777216, '1') + "\n", SIZE_MAX);
    EXPECT_EQ(atLimit.run(m_settings), BatchEnd::AllRead);
    EXPECT_EQ(atLimit.output(), "error\texpected 9 tab-separated fields, found 1\n");
    ScriptedRun over(std::string(16777217, '1') + "\n", SIZE_MAX);
    EXPECT_EQ(over.run(m_settings), BatchEnd::AllRead);
    EXPECT_EQ(over.output(), "error\tthe line is longer than 16777216 bytes\n");
}

TEST_F(BatchLines, resultsAreWrittenBeforeTheNextRead)
{
    // The piece is one line with its newline, 50 bytes, so each of the first two reads brings one
    // full case. Results held back until the end would show up as a single write.
    ScriptedRun run(kDefaults + "\n" + kDefaults + "\n", kDefaults.size() + 1);
    EXPECT_EQ(run.run(m_settings), BatchEnd::AllRead);
    EXPECT_EQ(run.writes,
              (std::vector<std::string> {kDefaultsResult + "\n", kDefaultsResult + "\n"}));
}

TEST_F(BatchLines, aFailedReadKeepsTheAnsweredLinesAndDropsAnUnfinishedOne)
{
    // The third case has no newline when the read fails, so it may be only half a line and gets no
    // answer. At a normal end of input the same text would be answered.
    ScriptedRun run(kDefaults + "\nnot a case\n" + kDefaults, 5);
    run.failReadAtEnd = true;
    EXPECT_EQ(run.run(m_settings), BatchEnd::ReadFailed);
    EXPECT_EQ(run.output(),
              kDefaultsResult + "\nerror\texpected 9 tab-separated fields, found 1\n");
}

TEST_F(BatchLines, aFailedWriteEndsTheRunAtOnce)
{
    std::string cases;
    for (int i = 0; i < 100000; ++i)
        cases += kDefaults + "\n";
    for (const std::size_t refused : {std::size_t {0}, std::size_t {2}}) {
        SCOPED_TRACE("writes refused from call " + std::to_string(refused));
        ScriptedRun run(cases, 1000);
        run.refuseWritesFrom = refused;
        EXPECT_EQ(run.run(m_settings), BatchEnd::WriteFailed);
        // A piece of 1000 bytes holds 20 whole lines of 50, so each read leads to one write. With
        // call 2 refused, two writes succeed and the third read is the last, though thousands of
        // pieces are left.
        EXPECT_EQ(run.reads, refused + 1);
    }
}

} // namespace
} // namespace tallix
