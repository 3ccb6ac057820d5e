// Writes a large, seeded set of cases for `tallix-points --batch` (see cli/gen-cases.h), one
// line each. The same seed gives the same bytes on every machine.
//
//   gen-cases COUNT [SEED]

#include "cli/gen-cases.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using tallix::CaseWriter;

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gen-cases COUNT [SEED]\n");
        return 2;
    }
    const unsigned long long count = std::strtoull(argv[1], nullptr, 10);
    const unsigned long long seed = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1;
    CaseWriter writer(seed);
    for (unsigned long long i = 0; i < count; ++i) {
        const std::string line = writer.line() + '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("gen-cases: cannot write the cases");
        return 1;
    }
    return 0;
}
