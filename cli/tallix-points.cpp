// tallix-points: the points engine on the command line, one case from options or many cases
// from standard input (--batch). Exit 0 on success, 1 when the case fails (single mode) or
// the output cannot be written, 2 for a wrong command line.

#include "cli/batch.h"
#include "points/dates.h"
#include "points/errors.h"
#include "points/points.h"

#include <array>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kHelp = R"(Usage: tallix-points [OPTION]...
       tallix-points --batch [--delimiter C]

Computes the promotion points of one case, as the Compute button of the Tallix Computer
window does, and prints the seven figures one a line with the window's captions.

Options (each text as the window's field would hold it; the defaults are the window's):
  --cycle T        end of the promotion cycle, a date     (default "05/01/2000")
  --service T      date of service                        (default "02/01/1989")
  --rank T         date of rank                           (default "12/01/1996")
  --grade T        current pay grade, the number after E- (default "5")
  --msm T          number of 5-point medals               (default empty)
  --cm T           number of 3-point medals               (default empty)
  --am T           number of 1-point medals               (default empty)
  --cutoff T       estimated cutoff score                 (default empty)
  --ratings D      ten digits 0 to 5, the ratings of the reports A (most recent)
                   to J; 0 is not rated                   (default 0000000000)
  --delimiter C    the date separator, one character      (default "/")
  --batch          read many cases from standard input, see below
  --help           show this text
Options may also be written --name=value. Dates are month/day/year ("mm/dd/yyyy").

Batch mode reads one case a line: nine tab-separated fields, the cycle, service, rank,
grade, msm, cm, am and cutoff texts and the ten rating digits. In the texts \\, \t and \n
stand for a backslash, a tab and a newline. For each case it writes one line: the seven
texts EPR, Dec, TIS, TIG, total, points needed and needed per test, tab-separated, or
"error", a tab and the message (escaped the same way). A malformed line gets an error
line too, and the run goes on.

Exit status: 0 on success; 1 when the case cannot be computed (the message goes to standard
error) or the output cannot be written; 2 for a wrong command line.
)";

struct CommandLine
{
    tallix::PointsInput input;
    char delimiter = '/';
    bool batch = false;
    bool help = false;
    bool caseOption = false; // any option of single mode
};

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

CommandLine parseCommandLine(int argc, char **argv)
{
    CommandLine line;
    line.input.CycleText = "05/01/2000";
    line.input.ServiceText = "02/01/1989";
    line.input.RankText = "12/01/1996";
    line.input.GradeText = "5";

    struct TextOption
    {
        std::string_view name;
        std::string tallix::PointsInput::*field;
    };
    static constexpr TextOption kTextOptions[] = {
        {"--cycle", &tallix::PointsInput::CycleText},
        {"--service", &tallix::PointsInput::ServiceText},
        {"--rank", &tallix::PointsInput::RankText},
        {"--grade", &tallix::PointsInput::GradeText},
        {"--msm", &tallix::PointsInput::MsmText},
        {"--cm", &tallix::PointsInput::CmText},
        {"--am", &tallix::PointsInput::AmText},
        {"--cutoff", &tallix::PointsInput::CutoffText},
    };

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            continue;
        }
        if (arg == "--batch") {
            line.batch = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (const std::size_t equals = arg.find('=');
            arg.starts_with("--") && equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const auto takeValue = [&]() -> std::string_view {
            if (value)
                return *value;
            if (i + 1 >= argc)
                throw UsageError("option " + std::string(name) + " needs a value");
            return argv[++i];
        };

        bool known = false;
        for (const TextOption &option : kTextOptions) {
            if (name == option.name) {
                line.input.*option.field = std::string(takeValue());
                line.caseOption = known = true;
                break;
            }
        }
        if (known)
            continue;
        if (name == "--ratings") {
            const std::string_view digits = takeValue();
            const std::optional<std::array<tallix::EprRating, 10>> ratings
                = tallix::parseRatings(digits);
            if (!ratings)
                throw UsageError("--ratings needs ten digits from 0 to 5, row A first");
            line.input.Ratings = *ratings;
            line.caseOption = true;
        } else if (name == "--delimiter") {
            const std::string_view delimiter = takeValue();
            if (delimiter.size() != 1)
                throw UsageError("--delimiter needs exactly one character");
            line.delimiter = delimiter[0];
        } else if (arg.starts_with("-")) {
            throw UsageError("unknown option " + std::string(name));
        } else {
            throw UsageError("unexpected argument '" + std::string(arg) + "'");
        }
    }
    if (line.batch && line.caseOption)
        throw UsageError("--batch takes its cases from standard input, not from options");
    return line;
}

int runSingle(const tallix::PointsInput &input)
{
    tallix::PointsResult r;
    try {
        r = tallix::ComputePoints(input);
    } catch (const tallix::Error &error) {
        std::cerr << error.message() << '\n';
        return kExitFailure;
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return kExitFailure;
    }
    std::cout << "EPR: " << r.EprText << '\n'
              << "Dec: " << r.DecText << '\n'
              << "TIS: " << r.TisText << '\n'
              << "TIG: " << r.TigText << '\n'
              << "Your Total: " << r.TotalText << '\n'
              << "Points Needed: " << r.PointsNeededText << '\n'
              << "Needed/Test: " << r.NeededPerTestText << '\n';
    std::cout.flush();
    return std::cout ? 0 : kExitFailure;
}

int runBatch()
{
    std::string line;
    std::string out;
    while (std::getline(std::cin, line)) {
        // Lines may end in CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out += tallix::processBatchLine(line);
        out += '\n';
        if (out.size() >= (1u << 16)) {
            std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    }
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    std::cout.flush();
    return std::cout ? 0 : kExitFailure;
}

} // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    CommandLine line;
    try {
        line = parseCommandLine(argc, argv);
    } catch (const UsageError &error) {
        std::cerr << "tallix-points: " << error.message() << "\n"
                  << "Try 'tallix-points --help' for more information.\n";
        return kExitUsage;
    }
    if (line.help) {
        std::cout << kHelp;
        std::cout.flush();
        return std::cout ? 0 : kExitFailure;
    }
    // As the main window does: month, day, year whatever the regional settings say.
    tallix::dateSettings().DatePattern = "mm/dd/yyyy";
    tallix::dateSettings().DateDelimiter = line.delimiter;
    return line.batch ? runBatch() : runSingle(line.input);
}
