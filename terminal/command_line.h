// The command line: --help and --version, answered before the terminal is touched.
#pragma once

#include <cstdio>
#include <optional>

namespace pickadoro {

// The game takes no arguments. The first --help or --version (up to a "--")
// prints its text to out; the result is then the program's exit status, 1 when
// the text could not be written. Without either the result is empty and the
// game starts: every other argument is ignored.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out);

}  // namespace pickadoro
