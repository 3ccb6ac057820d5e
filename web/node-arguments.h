#pragma once

// The arguments of tallix-points under Node, as the bytes that the shell gave it.

#include <string>
#include <vector>

namespace tallix {

// Node hands a program its arguments decoded as UTF-8, a cut or stray sequence turned into
// U+FFFD, so that the limit on a text's characters would count other characters than the
// native program counts. The process's own command line (/proc/self/cmdline) still holds the
// bytes: its last argc - 1 entries are the program's arguments. Returns them with argv[0]
// first; argv's texts where that file cannot be read or does not match them.
std::vector<std::string> nodeArguments(int argc, char **argv);

} // namespace tallix
