// tallix-points: the points engine on the command line, one case from options (its seven
// figures, with --explain its review sheet, with --what-if what would change its figures) or
// many cases from standard input (--batch). Exit 0
// on success, 1 when the case fails (single mode) or the input cannot be read or the output
// written, 2 for a wrong command line.
//
// Standard input and output go through plain read and write, which every target has (also
// WebAssembly under Node), so that each failure is seen where it happens and named by errno.

#include "cli/batch.h"
#include "cli/version.h"
#include "points/dates.h"
#include "points/design.h"
#include "points/errors.h"
#include "points/explain.h"
#include "points/points.h"
#include "points/sheet.h"
#include "points/whatif.h"

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include "web/node-arguments.h"
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The separator of single and batch mode when none is given.
constexpr char kDefaultDelimiter = '/';

// The help, its design facts filled in by helpText().
constexpr std::string_view kHelpTemplate = R"(Usage: tallix-points [OPTION]...
       tallix-points --explain [OPTION]...
       tallix-points --what-if [OPTION]...
       tallix-points --batch [--delimiter C]

Computes the promotion points of one case, as the Compute button of the Tallix Computer
window does, and prints the seven figures one a line with the window's captions. With
--explain it prints the review sheet of the case instead: the inputs as typed, then for
each score the dates, months, part month, rate, cap or medals and reports that made it,
the total and the points needed, one item a line, as the window's Review Sheet shows them.
With --what-if it prints what would change the figures, as the window's What If box shows
it: one line for each change (one more MSM, CM or AM; the next report rated 5, 4, 3, 2 or
1, which becomes report A while the others move one report down and J's drops out; the
next cycle, ending a year later), then the months until the TIS and TIG caps, then the
one sentence that names the first change that reaches the cutoff, or that none does.

These are the rules of the weighted promotion system as they stood before the 2015
changes; the official rules of a cycle ending in 2015 or later differ, and for such a
cycle --explain and --what-if say how.

Options (each text as the window's field would hold it; the defaults are the window's):
  --cycle T        end of the promotion cycle, a date     (default {cycle})
  --service T      date of service                        (default {service})
  --rank T         date of rank                           (default {rank})
  --grade T        current pay grade, the number after E- (default {grade})
  --msm T          number of 5-point medals               (default {msm})
  --cm T           number of 3-point medals               (default {cm})
  --am T           number of 1-point medals               (default {am})
  --cutoff T       estimated cutoff score                 (default {cutoff})
  --ratings D      ten digits 0 to 5, the ratings of the reports A (most recent)
                   to J; 0 is not rated                   (default {ratings})
  --delimiter C    the date separator (one byte, no blank or digit) (default {delimiter})
  --explain        print the review sheet of the case instead of the seven figures
  --what-if        print what would change the figures instead, see below
  --batch          read many cases from standard input, see below
  --help           show this text
  --version        show the version
Options with a value may also be written --name=value. Dates are month/day/year
("{pattern}") with the date separator between the numbers; the default dates are
written with it too (--delimiter . gives {dotted}). A character of more than one byte,
such as a UTF-8 middle dot, cannot be the separator, nor can a blank, since blanks
around the numbers of a date are skipped, nor a digit, which runs into them.

Each text may hold at most {text limit} characters (a UTF-8 character or a stray byte
counts one), as in the window; a longer one is refused with "The text of 'CAPTION' is
longer than {text limit} characters", CAPTION being the window's caption of the field
(such as '# of MSM'), in every mode.

A --what-if line holds tab-separated fields: the change ("One more MSM", "Next report
rated 5", "Next cycle, 03/31/2002"), the seven figures TIS, TIG, Dec, EPR, total, points
needed and needed per test, the change of the total and of the points needed against the
case as entered ("+5.00", "-5.00"), and a note where the change has one ("the decorations
cap of 25 points holds"); the next cycle beyond 9999 gives its label and that note only.
Then one line for each cap, its caption and the months to go ("reached" once reached); for
a cycle ending in 2015 or later, or whose next cycle does, the line on the later rules;
last, the sentence. A backslash, tab or newline in a field is written as in batch mode
(\\, \t, \n).

Batch mode reads one case a line: nine tab-separated fields, the cycle, service, rank,
grade, msm, cm, am and cutoff texts and the ten rating digits. In the texts \\, \t and \n
stand for a backslash, a tab and a newline. For each case it writes one line: the seven
texts EPR, Dec, TIS, TIG, total, points needed and needed per test, tab-separated, or
"error", a tab and the message (escaped the same way). A malformed line gets an error
line too, and the run goes on. A line may hold at most {limit MiB} MiB ({limit} bytes) before
its newline; a longer one gets the error line "the line is longer than {limit} bytes"
and the rest of it is skipped.

Exit status (single mode, --explain and --what-if alike): 0 on success; 1 when the case
cannot be computed (the message goes to standard error), the input cannot be read or the
output cannot be written (a message on standard error names the cause; the lines answered
until then stay written); 2 for a wrong command line.
)";

// Ties an option's name to the member of PointsInput that its value fills. The index of an entry
// in kTextOptions is also its index in CommandLine::texts, which is how parseCommandLine and
// caseInput agree on which text is which.
struct TextOption
{
    // Holds the two leading dashes, as the parser compares it whole. helpText cuts them off to
    // form a placeholder, so "--cycle" gives "{cycle}".
    std::string_view name;
    std::string tallix::PointsInput::*field;
};
// A new entry here is parsed, stored and copied into the case with no further code. The help
// template still needs its own line with the matching placeholder, because helpText only replaces
// placeholders that the template holds.
constexpr TextOption kTextOptions[] = {
    {"--cycle", &tallix::PointsInput::CycleText}, {"--service", &tallix::PointsInput::ServiceText},
    {"--rank", &tallix::PointsInput::RankText},   {"--grade", &tallix::PointsInput::GradeText},
    {"--msm", &tallix::PointsInput::MsmText},     {"--cm", &tallix::PointsInput::CmText},
    {"--am", &tallix::PointsInput::AmText},       {"--cutoff", &tallix::PointsInput::CutoffText},
};

// Adds the rating's numeric value to '0', so it relies on the ratings having the values 0 to 5: a
// rating of 5 gives '5'. The result has the form that --ratings takes, row A first.
std::string ratingDigits(const std::array<tallix::EprRating, 10> &ratings)
{
    std::string digits;
    for (const tallix::EprRating rating : ratings)
        digits += static_cast<char>('0' + rating);
    return digits;
}

// Takes the defaults and limits from the engine's own constants and functions, so that the help
// follows when they change. It first collects pairs of placeholder and text, then replaces each
// placeholder wherever the template holds it.
std::string helpText()
{
    // The defaults are shown with the default separator even when --delimiter is given along with
    // --help; the {dotted} entry below shows what another separator does to them.
    const tallix::PointsInput defaults
        = tallix::defaultInput(tallix::designDateSettings(kDefaultDelimiter));
    std::vector<std::pair<std::string, std::string>> fills;
    for (const TextOption &option : kTextOptions) {
        const std::string &text = defaults.*option.field;
        // A default that is an empty text is shown as the word "empty", since "(default )" would
        // look like a slip.
        fills.emplace_back("{" + std::string(option.name.substr(2)) + "}",
                           text.empty() ? "empty" : text);
    }
    fills.emplace_back("{ratings}", ratingDigits(defaults.Ratings));
    fills.emplace_back("{delimiter}", std::string(1, kDefaultDelimiter));
    fills.emplace_back("{pattern}", tallix::kDesignDatePattern);
    // The same default cycle date written with a point instead of a slash, as the example for
    // --delimiter in the help.
    fills.emplace_back(
        "{dotted}",
        tallix::designedDateText(tallix::kDefaultCycleDate, tallix::designDateSettings('.')));
    fills.emplace_back("{text limit}", std::to_string(tallix::kMaxInputTextLength));
    // Shifting right by 20 bits divides by 1048576, so 16777216 bytes are shown as 16. A limit
    // that is no whole number of MiB would be rounded down here, while {limit} still gives the
    // exact bytes.
    fills.emplace_back("{limit MiB}", std::to_string(tallix::kBatchLineLimit >> 20));
    fills.emplace_back("{limit}", std::to_string(tallix::kBatchLineLimit));

    std::string help(kHelpTemplate);
    for (const auto &[placeholder, text] : fills) {
        // The search goes on behind the inserted text, not at its start, so a text that held its
        // own placeholder could not keep the loop going for ever. A placeholder may occur more
        // than once, as {limit} does.
        for (std::size_t at = help.find(placeholder); at != std::string::npos;
             at = help.find(placeholder, at + text.size()))
            help.replace(at, placeholder.size(), text);
    }
    return help;
}

// What the user gave, before any default is applied. An optional without a value means that the
// option was absent; "--msm=" stores an empty text, which counts as given and replaces the
// default.
struct CommandLine
{
    // The texts of kTextOptions and the ratings that the command line gives.
    std::array<std::optional<std::string>, std::size(kTextOptions)> texts;
    // Has a value only after parseRatings has accepted the digits, so caseInput can copy it
    // without a check of its own.
    std::optional<std::array<tallix::EprRating, 10>> ratings;
    char delimiter = kDefaultDelimiter;
    bool batch = false;
    bool explain = false;
    bool whatIf = false;
    bool help = false;
    bool version = false;
};

// Carries a wrong command line from parseCommandLine or dateDelimiter up to main, which turns it
// into exit status 2. It does not derive from std::exception, so a handler has to name this type
// to catch it.
class UsageError
{
public:
    explicit UsageError(std::string message)
        : m_message(std::move(message))
    {
    }
    const std::string &message() const { return m_message; }

private:
    std::string m_message;
};

// Writes all of the text to the file descriptor; false, with errno set, when it cannot.
bool writeAll(int fd, std::string_view text)
{
    // One write may take only a part of the text, for example into a pipe, so the loop goes on
    // with the rest until nothing is left. An empty text succeeds without any call.
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // A signal came before any byte was written; the text is unchanged, so the same call is
        // simply made again.
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes ends the loop too, since trying again might never make progress. Such
        // a return need not set errno, which is why callers that report the cause set it to 0
        // beforehand.
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// "tallix-points: WHAT: CAUSE" on standard error, the cause from errno; exit status 1.
int fail(std::string_view what, int error)
{
    // The message is put together first and handed over as one text. Whether standard error takes
    // it is not checked: the exit status reports the failure either way.
    std::string message = "tallix-points: ";
    message += what;
    message += ": ";
    message += error != 0 ? std::strerror(error) : "unknown error";
    message += '\n';
    writeAll(STDERR_FILENO, message);
    return kExitFailure;
}

// Writes a whole output (WHAT names it in the message): exit status 0, or 1 with the cause.
int writeOutput(std::string_view text, std::string_view what)
{
    // Clears what an earlier call may have left in errno, so that fail names the cause of this
    // write or says "unknown error", but not an old cause.
    errno = 0;
    return writeAll(STDOUT_FILENO, text) ? 0 : fail("cannot write " + std::string(what), errno);
}

// The separator must be one byte, the engine's unit, and neither the blank that the date
// reader skips around the numbers nor a digit, which would run into them: with either, no date
// could be read.
char dateDelimiter(std::string_view text)
{
    // Counts bytes, not characters: a UTF-8 middle dot has 2 and is refused, and so is the empty
    // value of "--delimiter=", with 0.
    if (text.size() != 1)
        throw UsageError("--delimiter needs one character of one byte; '" + std::string(text)
                         + "' has " + std::to_string(text.size()) + " bytes");
    if (text[0] == ' ')
        throw UsageError("--delimiter cannot be a blank: blanks around the numbers of a date "
                         "are skipped, so no date could be read");
    // With the separator 0, the date 05/01/2000 would be written 0500102000, a single run of
    // digits in which no number ends.
    if (text[0] >= '0' && text[0] <= '9')
        throw UsageError("--delimiter cannot be a digit: it would run into the numbers of a "
                         "date, so no date could be read");
    return text[0];
}

// Goes through the arguments once, left to right, and throws UsageError at the first one it cannot
// take. When an option with a value is repeated, the last value wins. Which options exclude each
// other is checked after the loop, so their order on the command line does not matter; those
// checks come before main looks at --help, so "--help --batch --explain" is still a usage error.
CommandLine parseCommandLine(int argc, char **argv)
{
    CommandLine line;
    // A switch without a value: its name and the member of CommandLine it sets. Two names may set
    // the same member, as --help and -h do.
    struct FlagOption
    {
        std::string_view name;
        bool CommandLine::*flag;
    };
    static constexpr FlagOption kFlagOptions[] = {
        {"--batch", &CommandLine::batch},     {"--explain", &CommandLine::explain},
        {"--what-if", &CommandLine::whatIf},
        {"--help", &CommandLine::help},       {"-h", &CommandLine::help},
        {"--version", &CommandLine::version},
    };

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view name = arg;
        std::optional<std::string_view> value;
        // Only the first equals sign splits the argument, so "--cutoff=a=b" has the value "a=b".
        // Arguments with a single dash are not split: "-h=x" stays whole and ends as an unknown
        // option.
        if (const std::size_t equals = arg.find('=');
            arg.starts_with("--") && equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        // Gives the text behind the equals sign or else the next argument, moving i on so that the
        // loop does not read that argument as an option. The next argument is taken as it is, even
        // with a leading dash: "--grade -5" gives "-5". Call it once at most for an option, and
        // only after the name has matched.
        const auto takeValue = [&]() -> std::string_view {
            if (value)
                return *value;
            if (i + 1 >= argc)
                throw UsageError("option " + std::string(name) + " needs a value");
            return argv[++i];
        };

        bool known = false;
        for (const FlagOption &option : kFlagOptions) {
            if (name == option.name) {
                // A switch is on or absent, so "--batch=no" is refused rather than taken as on.
                if (value)
                    throw UsageError("option " + std::string(name) + " takes no value");
                line.*option.flag = known = true;
                break;
            }
        }
        // The test of known skips this table after a switch has matched and also ends the loop at
        // the first match, before a second call of takeValue could use up another argument.
        for (std::size_t t = 0; !known && t < std::size(kTextOptions); ++t) {
            if (name == kTextOptions[t].name) {
                line.texts[t] = std::string(takeValue());
                known = true;
            }
        }
        if (known)
            continue;
        if (name == "--ratings") {
            line.ratings = tallix::parseRatings(takeValue());
            if (!line.ratings)
                throw UsageError("--ratings needs ten digits from 0 to 5, row A first");
        } else if (name == "--delimiter") {
            line.delimiter = dateDelimiter(takeValue());
        } else if (arg.starts_with("-")) {
            // The arguments left here match no table. One with a leading dash is named without its
            // value; the rest are quoted whole, since the program takes no plain arguments.
            throw UsageError("unknown option " + std::string(name));
        } else {
            throw UsageError("unexpected argument '" + std::string(arg) + "'");
        }
    }
    // True when an option describes a case, even with an empty value. --delimiter is left out on
    // purpose: batch mode uses it to read the dates of its lines.
    const bool caseOption = line.ratings
        || std::any_of(line.texts.begin(), line.texts.end(),
                       [](const std::optional<std::string> &text) { return text.has_value(); });
    if (line.batch && caseOption)
        throw UsageError("--batch takes its cases from standard input, not from options");
    if (line.batch && line.explain)
        throw UsageError("--explain shows one case, from options; it cannot be used with --batch");
    if (line.batch && line.whatIf)
        throw UsageError("--what-if shows one case, from options; it cannot be used with --batch");
    if (line.explain && line.whatIf)
        throw UsageError("--what-if and --explain print different things; give one of them");
    return line;
}

// The window's defaults, its dates written as the window writes them (with the separator),
// and over them what the command line gives.
tallix::PointsInput caseInput(const CommandLine &line, const tallix::DateSettings &settings)
{
    // The defaults must be written with the separator in use, because the same settings read them
    // again: under a point, "05/01/2000" is not a valid date, and a case with no date options
    // would fail.
    tallix::PointsInput input = tallix::defaultInput(settings);
    for (std::size_t t = 0; t < line.texts.size(); ++t) {
        if (line.texts[t])
            input.*kTextOptions[t].field = *line.texts[t];
    }
    if (line.ratings)
        input.Ratings = *line.ratings;
    return input;
}

// Runs the computation; on failure writes its message on standard error.
template<class F> bool computeCase(F &&compute)
{
    // The callable stores its result in a variable of the caller, which may be used only after
    // true is returned. Handlers are tried in order, so an engine error is reported by its
    // message() before the general handler is considered. Exceptions of other types pass through.
    try {
        compute();
        return true;
    } catch (const tallix::Error &error) {
        writeAll(STDERR_FILENO, error.message() + '\n');
    } catch (const std::exception &error) {
        writeAll(STDERR_FILENO, std::string(error.what()) + '\n');
    }
    return false;
}

// Collects the seven lines before writing anything, so a case that fails leaves standard output
// empty and has its message on standard error alone.
int runSingle(const tallix::PointsInput &input, const tallix::DateSettings &settings)
{
    tallix::PointsResult r;
    if (!computeCase([&] { r = tallix::ComputePoints(input, settings); }))
        return kExitFailure;
    // The window's captions of the seven texts, in their order.
    const auto texts = tallix::Texts(r);
    // Captions and texts are paired by index below. A different number of them stops the build,
    // but a different order would not, so the two must be changed together.
    static_assert(tallix::kResults.size() == texts.size());
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out += tallix::kResults[i].Caption;
        out += ' ';
        out += texts[i];
        out += '\n';
    }
    return writeOutput(out, "the results");
}

// The review sheet, one item a line. It carries no date, so that the same case prints the same
// sheet on every day and machine.
int runExplain(const tallix::PointsInput &input, const tallix::DateSettings &settings)
{
    tallix::PointsWorking working;
    if (!computeCase([&] { working = tallix::ExplainPoints(input, settings); }))
        return kExitFailure;
    std::string out;
    for (const std::string &line : tallix::ReviewSheetLines(working)) {
        out += line;
        out += '\n';
    }
    return writeOutput(out, "the review sheet");
}

// What would change the figures: the rows, the caps, the later rules where they apply, and
// the sentence last, one a line.
int runWhatIf(const tallix::PointsInput &input, const tallix::DateSettings &settings)
{
    tallix::WhatIfAnswer answer;
    if (!computeCase([&] { answer = tallix::WhatIfPoints(input, settings); }))
        return kExitFailure;
    std::string out;
    // Joins the fields with tabs between them and none after the last, so a line of one field,
    // such as the sentence, has no tab.
    const auto addLine = [&out](const std::vector<std::string> &fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += '\t';
            // Escaped as batch results are, so that a tab or a line end in a date written
            // with an odd separator cannot split a field.
            out += tallix::escapeBatchText(fields[i]);
        }
        out += '\n';
    };
    for (const tallix::WhatIfRow &row : answer.Rows)
        addLine(tallix::WhatIfRowTexts(row));
    for (const tallix::WhatIfCap &cap : answer.Caps)
        addLine({cap.Caption, cap.Text});
    // The line is empty when there is nothing to say about the later rules. Without this test an
    // empty line would stand before the sentence.
    if (!answer.RulesLine.empty())
        addLine({answer.RulesLine});
    addLine({answer.Sentence});
    return writeOutput(out, "the what-if rows");
}

// Lends the engine's batch loop its input and output as two callables and turns the way the run
// ended into an exit status. A case that cannot be computed gets an error line in the output and
// does not change that status: a run that reads its input to the end returns 0.
int runBatch(const tallix::DateSettings &settings)
{
    // The callables can only report that they failed, so the cause is kept here until the run has
    // returned.
    int readError = 0;
    int writeError = 0;
    // Passes on what one read delivers, which may be less than the buffer holds. A count of 0 is
    // the end of the input; a failure has no value at all, so the two cannot be confused.
    const auto readInput = [&](std::span<char> buffer) -> std::optional<std::size_t> {
        for (;;) {
            const ssize_t count = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (count >= 0)
                return static_cast<std::size_t>(count);
            if (errno != EINTR) {
                // Saved at once, because later calls may change errno before the message is made.
                readError = errno;
                return std::nullopt;
            }
        }
    };
    const auto writeResults = [&](std::string_view text) {
        errno = 0;
        if (writeAll(STDOUT_FILENO, text))
            return true;
        writeError = errno;
        return false;
    };
    switch (tallix::runBatch(readInput, writeResults, settings)) {
    case tallix::BatchEnd::AllRead:
        return 0;
    case tallix::BatchEnd::ReadFailed:
        return fail("cannot read the cases", readError);
    case tallix::BatchEnd::WriteFailed:
        // Leaves the switch for the return below it, which also gives the function a result if the
        // value matched no case.
        break;
    }
    return fail("cannot write the results", writeError);
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __EMSCRIPTEN__
    // Under Node, the arguments as the shell gave them, not as Node decoded them.
    std::vector<std::string> arguments = tallix::nodeArguments(argc, argv);
    // Points into the strings of arguments, so that vector must stay unchanged and alive as long
    // as argv is used. argc is kept, which counts on nodeArguments giving one string for each
    // argument.
    std::vector<char *> pointers;
    for (std::string &argument : arguments)
        pointers.push_back(argument.data());
    // An argument list ends with a null pointer by the rules of the language, so the rebuilt one
    // does too.
    pointers.push_back(nullptr);
    argv = pointers.data();
#endif
    CommandLine line;
    try {
        line = parseCommandLine(argc, argv);
    } catch (const UsageError &error) {
        writeAll(STDERR_FILENO,
                 "tallix-points: " + error.message()
                     + "\nTry 'tallix-points --help' for more information.\n");
        return kExitUsage;
    }
    // Answered before any case is looked at, so the other options given need only parse. With both
    // --help and --version, the help is printed.
    if (line.help)
        return writeOutput(helpText(), "the help text");
    if (line.version)
        return writeOutput("tallix-points " TALLIX_VERSION "\n", "the version");
    // As the main window does: month, day, year whatever the regional settings say.
    const tallix::DateSettings settings = tallix::designDateSettings(line.delimiter);
    // Comes before caseInput, since a batch run has no use for a case made from options.
    if (line.batch)
        return runBatch(settings);
    const tallix::PointsInput input = caseInput(line, settings);
    if (line.whatIf)
        return runWhatIf(input, settings);
    return line.explain ? runExplain(input, settings) : runSingle(input, settings);
}
