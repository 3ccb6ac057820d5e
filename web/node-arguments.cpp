/*
 * Recovers the raw bytes of the arguments by reading the process's command line, splitting it at
 * its NUL bytes and pairing its last entries with argv. A failed read, too few entries or a single
 * mismatch gives back the copy of argv whole, so decoded and raw arguments are not mixed.
 */
#include "web/node-arguments.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace tallix {

namespace {

// The whole file, or nothing when it cannot be read.
bool readFile(const char *name, std::string &text)
{
    const int fd = ::open(name, O_RDONLY);
    if (fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal came before any data; the text read so far stays valid, so the read is simply
        // repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            ok = count == 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return ok;
}

} // namespace

std::vector<std::string> nodeArguments(int argc, char **argv)
{
    std::vector<std::string> given(argv, argv + argc);
    std::string cmdline;
    if (argc < 2 || !readFile("/proc/self/cmdline", cmdline))
        return given;
    std::vector<std::string> entries;
    for (std::size_t at = 0; at < cmdline.size();) {
        std::size_t end = cmdline.find('\0', at);
        if (end == std::string::npos)
            end = cmdline.size();
        entries.emplace_back(cmdline, at, end - at);
        // Stepping over the NUL keeps empty arguments in place: "a\0\0b\0" gives "a", "" and "b",
        // and the closing NUL adds no entry.
        at = end + 1;
    }
    const std::size_t count = static_cast<std::size_t>(argc - 1);
    if (entries.size() < count + 1)
        return given;
    // Each entry must be the argument itself, or one that Node has had to mend.
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::vector<std::string> raw {given[0]};
    for (std::size_t i = 0; i < count; ++i) {
        // Counted from the end, past whatever precedes the arguments: with 5 entries and argc 3, i
        // = 0 reads entries[3].
        const std::string &entry = entries[entries.size() - count + i];
        const std::string &decoded = given[i + 1];
        if (entry != decoded && decoded.find(kReplacement) == std::string::npos)
            return given;
        raw.push_back(entry);
    }
    return raw;
}

} // namespace tallix
