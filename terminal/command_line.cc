// The answers to --help and --version.
#include "terminal/command_line.h"

#include <cstring>

namespace pickadoro {
namespace {

// Scans the arguments in order and lets the first request it knows pick one of two fixed texts;
// the printing's exit status travels back in the optional, so a 0 for success stays distinct from
// no request at all.
constexpr const char* kHelp =
    "Usage: pickadoro [OPTION]\n"
    "Play Keno full-screen in the terminal: stake up to 10 dollars a round, mark\n"
    "1 to 15 of the numbers 1 to 80 and watch 20 of them drawn. The game takes no\n"
    "arguments; it needs a terminal of at least 80 columns and 25 rows.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "The win chart wc.dat is read from the current directory, else from the\n"
    "program's own folder, else from ../share/pickadoro relative to that folder.\n"
    "The keys of every screen are in the manual: man 6 pickadoro\n";

// PICKADORO_VERSION must be a string literal, since it is joined to its neighbours at compile
// time.
constexpr const char* kVersion =
    "pickadoro " PICKADORO_VERSION
    "\n"
    "Copyright (c) 2026 The Pickadoro authors\n"
    "MIT License: free to use, copy, change and share; there is no warranty.\n";

int Print(std::FILE* out, const char* text) {
  std::fputs(text, out);
  // fputs may only fill the buffer, so a full disk can first show at the flush; ferror also
  // catches a failure that fputs met earlier.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fputs("pickadoro: write error\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out) {
  for (int i = 1; i < argc; ++i) {
    // Tested first, so "-- --help" prints nothing and yields the empty result.
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0) return Print(out, kHelp);
    if (std::strcmp(argv[i], "--version") == 0) return Print(out, kVersion);
  }
  return std::nullopt;
}

}  // namespace pickadoro
