// The program as installed and packaged: its command line, the installed tree,
// the manual page's tables against the payout table, and the Debian package.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/payout_table.h"
#include "pty_terminal.h"
#include "support/files.h"
#include "support/temp_folder.h"

// POSIX leaves this declaration to the program. It stands outside the namespaces so that it names
// the C library's variable, which RunProgram hands on to let the child inherit the environment.
extern char** environ;

namespace pickadoro {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::TempFolder;

// A status of -1 means that the program could not be started; no exit status or signal gives that
// value. The field out stays empty when the output went to a path chosen by the caller.
struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Runs a program with standard input from /dev/null, its output to files read back after it
// ends; out_path, when given, receives standard output instead.
Outcome RunProgram(const std::vector<std::string>& arguments, const std::string& out_path = "") {
  TempFolder folder;
  // Output goes to files and not to pipes, so a child that writes a lot can't block while the
  // parent sits in waitpid.
  std::string out = out_path.empty() ? (folder.path() / "out").string() : out_path;
  std::string err = (folder.path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child and set up descriptors 0, 1 and 2. None of them is a terminal,
  // which the command line tests rely on.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The pointers lead into the strings of arguments, which must stay unchanged until the spawn.
  // The cast is there for the parameter type of posix_spawnp, which does not modify the strings,
  // and the list has to end with a null pointer.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  Outcome run;
  // The variant with p looks up a name without a slash in PATH, which is how groff, sh or dpkg-deb
  // are found.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // The files are read after this wait, when the child has written all it will.
    waitpid(pid, &status, 0);
    // A child ended by signal 11 gives 128 + 11 = 139, the way a shell reports it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (out_path.empty()) run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

// Splits at runs of white space. A blank line gives an empty list, and the manual page tests use
// that as their test for blank lines.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Turns "19,000" into "19000", the form that std::to_string gives. The text is taken by value, so
// the caller's copy keeps its commas.
std::string WithoutCommas(std::string text) {
  std::erase(text, ',');
  return text;
}

// --- the command line ---

struct CommandLineCase {
  // Without the program's own name, which the test puts in front.
  std::vector<std::string> arguments;
  // Only the beginning of the output is compared, so later lines may change freely.
  std::string starts_with;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// Standard input is /dev/null and standard output a file here, so a case passes only if the option
// is answered before the check for a terminal.
TEST_P(CommandLine, AnswersOnStandardOutputWithoutATerminal) {
  std::vector<std::string> arguments{PICKADORO_BINARY};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  Outcome run = RunProgram(arguments);
  EXPECT_EQ(run.status, 0);
  // When the output is shorter than the expected beginning, substr gives what there is and the
  // comparison fails without an exception.
  EXPECT_EQ(run.out.substr(0, GetParam().starts_with.size()), GetParam().starts_with) << run.out;
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(CommandLineCase{{"--version"}, "pickadoro " PICKADORO_VERSION "\n"},
                      CommandLineCase{{"--help"}, "Usage: pickadoro [OPTION]\n"},
                      // The first of the two counts, wherever it stands.
                      CommandLineCase{{"--help", "--version"}, "Usage: pickadoro"},
                      CommandLineCase{{"extra", "--version", "--help"},
                                      "pickadoro " PICKADORO_VERSION}));

TEST(CommandLineText, VersionNamesTheLicenceAndHelpNamesBothOptionsAndTheManual) {
  std::string version = RunProgram({PICKADORO_BINARY, "--version"}).out;
  // Cuts out the first line with its newline. If there is no newline, npos + 1 wraps to 0 and the
  // empty string fails the comparison.
  EXPECT_EQ(version.substr(0, version.find('\n') + 1), "pickadoro " PICKADORO_VERSION "\n");
  EXPECT_NE(version.find("Copyright (c) 2026 The Pickadoro authors\n"), std::string::npos);
  EXPECT_NE(version.find("MIT License"), std::string::npos) << version;
  std::string help = RunProgram({PICKADORO_BINARY, "--help"}).out;
  for (const char* part : {"--help", "--version", "wc.dat", "man 6 pickadoro"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

// On Linux each write to /dev/full fails as if the disk were full. Buffered output may meet that
// error only when it is flushed, so the program has to look at the result of the flush before it
// chooses its exit status.
TEST(CommandLineText, AWriteErrorFails) {
  Outcome run = RunProgram({PICKADORO_BINARY, "--help"}, "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "pickadoro: write error\n");
}

// Reaching the terminal message proves that the arguments were passed over and the game was
// started. The cases cover an unknown long option, short forms, an option with a value attached,
// and an option after "--".
TEST(CommandLineText, OtherArgumentsStartTheGameWhichNeedsATerminal) {
  // After "--" an option is an ordinary, ignored argument.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--frobnicate"}, {"-h"}, {"--help=yes", "-V"}, {"--", "--help"}}) {
    std::vector<std::string> command{PICKADORO_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Outcome run = RunProgram(command);
    EXPECT_EQ(run.status, 1) << arguments[0];
    EXPECT_EQ(run.out, "") << arguments[0];
    EXPECT_EQ(run.err, "pickadoro: standard input and output must be a terminal\n") << arguments[0];
  }
}

// The counterpart of the test above: the same kind of arguments with a pseudo-terminal in place of
// the files. "level 3" is one argument with a space in it.
TEST(CommandLineText, AnIgnoredArgumentPlaysTheGame) {
  e2e::LaunchOptions options;
  options.program = PICKADORO_BINARY;
  options.arguments = {"--frobnicate", "level 3"};
  e2e::PtyTerminal terminal(options);
  // The menu must be up before the key is sent. The text is the 23 columns of the highlighted
  // entry, spaces included.
  ASSERT_TRUE(terminal.WaitForText(11, 27, "  Learn to Pickadoro   ")) << terminal.Dump();
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
}

// --- the installed tree ---

const fs::path kPrefix = INSTALL_PREFIX;

// The first item of the chart file, without its quotes.
std::string FirstChartLine(const fs::path& chart) {
  std::string text = ReadAll(chart);
  std::size_t open = text.find('"');
  // If there is no first quote, open + 1 wraps to 0 and this search finds nothing either. In the
  // text "abc" with its quotes, open is 0 and close is 4, so the result is the 3 characters from
  // position 1.
  std::size_t close = text.find('"', open + 1);
  if (open == std::string::npos || close == std::string::npos) return "";
  return text.substr(open + 1, close - open - 1);
}

// Starts the program from a folder without a chart and checks that the chart viewer shows
// the first line of the given chart.
void ExpectChartFoundBesideTheProgram(const fs::path& program, const fs::path& chart) {
  std::string line = FirstChartLine(chart);
  // FirstChartLine returns an empty string when it finds no quoted item. Asking for the full 53
  // characters stops here, before an empty text could be searched for on the screen. A failed
  // ASSERT leaves only this function, and that is why it returns void.
  ASSERT_EQ(line.size(), 53u) << chart;
  // With no chart in the current folder or beside the program, the line on the screen has to come
  // from the shared data folder.
  TempFolder elsewhere;  // no wc.dat here, nor beside the program
  ASSERT_FALSE(fs::exists(program.parent_path() / "wc.dat"));
  e2e::LaunchOptions options;
  options.program = program.string();
  options.directory = elsewhere.folder();
  e2e::PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitForText(11, 27, "  Learn to Pickadoro   ")) << terminal.Dump();
  // Enter opens the rules, any key leads on to the chart, Esc goes back to the menu and q ends the
  // program. Each key waits for the screen it belongs to, so a slow start can't send it to the
  // wrong one.
  terminal.Send("\r");
  ASSERT_TRUE(terminal.WaitForText(18, 18, "Press any key to see the winnings chart."))
      << terminal.Dump();
  terminal.Send(" ");
  EXPECT_TRUE(terminal.WaitForText(6, 15, line)) << terminal.Dump();
  terminal.Send("\x1b");
  ASSERT_TRUE(terminal.WaitForText(11, 27, "  Learn to Pickadoro   ")) << terminal.Dump();
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
}

TEST(InstalledProgram, HoldsTheProgramChartManualPageAndLicence) {
  EXPECT_TRUE(fs::is_regular_file(kPrefix / "bin/pickadoro"));
  EXPECT_TRUE(fs::is_regular_file(kPrefix / "share/pickadoro/wc.dat"));
  // The page may be installed compressed or plain; either one will do.
  EXPECT_TRUE(fs::is_regular_file(kPrefix / "share/man/man6/pickadoro.6.gz") ||
              fs::is_regular_file(kPrefix / "share/man/man6/pickadoro.6"));
  EXPECT_NE(ReadAll(kPrefix / "share/doc/pickadoro/copyright").find("License: Expat"),
            std::string::npos);
}

TEST(InstalledProgram, FindsTheChartInItsDataFolderFromAnotherDirectory) {
  ExpectChartFoundBesideTheProgram(kPrefix / "bin/pickadoro", kPrefix / "share/pickadoro/wc.dat");
}

// --- the manual page ---

std::string RenderedPage() {
  // Plain text: no overstriking for bold or underline, one long page.
  return RunProgram({"groff", "-t", "-man", "-Tascii", "-rcR=1", "-P-cbou", MAN_PAGE}).out;
}

// The lines of the section from its heading up to the next heading.
std::vector<std::string> Section(const std::string& page, const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // The rendered page indents its text and starts headings in the first column. A blank line is
    // no heading, and other lines that start in the first column, such as the page's footer, end a
    // section as well.
    bool is_heading = !line.empty() && line[0] != ' ';
    if (is_heading) inside = line == heading;
    // Blank lines are kept, because the test for blank lines in the tables looks for them. The
    // heading itself is left out.
    if (inside && !is_heading) lines.push_back(line);
  }
  return lines;
}

// The rows of a section's table below its rule, as words.
std::vector<std::vector<std::string>> TableRows(const std::vector<std::string>& section) {
  // Lines above the rule, such as the column titles, are dropped. Below it each line with words
  // counts as a row up to the end of the section, so text placed after a table would be taken for
  // rows.
  std::vector<std::vector<std::string>> rows;
  bool below_rule = false;
  for (const std::string& line : section) {
    std::vector<std::string> words = Words(line);
    // A rule is a single word made of dashes alone. The size is tested first, so words[0] exists.
    if (words.size() == 1 && words[0].find_first_not_of('-') == std::string::npos) {
      below_rule = true;
    } else if (below_rule && !words.empty()) {
      rows.push_back(words);
    }
  }
  return rows;
}

TEST(ManualPage, RendersWithoutWarnings) {
  for (const char* device : {"-Tutf8", "-Tascii"}) {
    // -ww turns on all of groff's warnings and -z suppresses the page itself, so what is left to
    // see is the exit status and the messages on standard error.
    Outcome run = RunProgram({"groff", "-t", "-man", device, "-ww", "-z", MAN_PAGE});
    EXPECT_EQ(run.status, 0) << device;
    EXPECT_EQ(run.err, "") << device;
  }
}

TEST(ManualPage, TablesHaveNoBlankLinesAtAnyWidth) {
  // man shows a page 78 characters wide in an 80-column terminal.
  for (const char* width : {"-rLL=78n", "-rLL=100n", "-rLL=65n"}) {
    // The same rendering as RenderedPage with a line length added. It is one long page, so no page
    // break can put blank lines into a table.
    std::string page =
        RunProgram({"groff", "-t", "-man", "-Tascii", "-rcR=1", width, "-P-cbou", MAN_PAGE}).out;
    for (const char* heading : {"PAYOUT TABLE", "ODDS AND RETURN"}) {
      std::vector<std::string> lines = Section(page, heading);
      while (!lines.empty() && Words(lines.back()).empty()) lines.pop_back();
      // Starts at the rule, so blank lines between the heading and the table don't count. The ones
      // after the table were removed above.
      auto rule = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("-----") != std::string::npos;
      });
      ASSERT_NE(rule, lines.end()) << heading;
      // The rule itself is not blank, so a failure comes at a later line and line - 1 in its
      // message is still inside the list.
      for (auto line = rule; line != lines.end(); ++line) {
        EXPECT_FALSE(Words(*line).empty())
            << width << ", " << heading << ", after: " << *(line - 1);
      }
    }
  }
}

TEST(ManualPage, PayoutRowsEqualTheProgramTable) {
  // (spots, catch) -> "multiplier odds", as the page shows them.
  std::map<std::pair<int, int>, std::string> shown;
  // A row of four words names its spot count, and rows of three words below it belong to the same
  // count. The start value 0 is no real count: a first row without its spots would be filed under
  // 0 and upset the size check below.
  int spots = 0;
  for (const std::vector<std::string>& row : TableRows(Section(RenderedPage(), "PAYOUT TABLE"))) {
    ASSERT_TRUE(row.size() == 3 || row.size() == 4) << ::testing::PrintToString(row);
    if (row.size() == 4) spots = std::stoi(row[0]);
    // Skips the spot count where there is one: 4 - 3 = 1, or 3 - 3 = 0. The three words from there
    // on are catch, multiplier and odds.
    std::size_t at = row.size() - 3;
    // Only the multiplier loses its commas, as it is compared with a number from the program. The
    // odds stay as printed.
    shown[{spots, std::stoi(row[at])}] = WithoutCommas(row[at + 1]) + " " + row[at + 2];
  }
  std::size_t paying = 0;
  for (int s = 1; s <= kMaxSpots; ++s) {
    for (int k = 0; k <= s; ++k) {
      // A catch that pays nothing must be missing from the page, not shown as 0. Catches start at
      // 0, so a prize for catching none is covered too.
      if (Multiplier(s, k) == 0) {
        EXPECT_EQ(shown.count({s, k}), 0u) << s << " spots, " << k << " caught";
        continue;
      }
      ++paying;
      auto cell = shown.find({s, k});
      ASSERT_NE(cell, shown.end()) << s << " spots, " << k << " caught";
      EXPECT_EQ(cell->second.substr(0, cell->second.find(' ')), std::to_string(Multiplier(s, k)))
          << s << " spots, " << k << " caught";
    }
  }
  // The loop finds missing and wrong rows; this finds surplus ones, such as a catch above the spot
  // count. It has to come before the lookups below, because the map's [] adds an entry for a key
  // it doesn't have.
  EXPECT_EQ(shown.size(), paying);
  // Odds as published for Keno with 20 of 80 drawn.
  EXPECT_EQ(shown[std::make_pair(1, 1)], "3 4.00");
  // C(80,10) / C(20,10) is about 8,911,711.2. The key is written with make_pair because the
  // preprocessor would split a braced pair at its comma into two macro arguments.
  EXPECT_EQ(shown[std::make_pair(10, 10)], "19000 8,911,711");
  EXPECT_EQ(shown[std::make_pair(15, 15)], "25000 428,010,179,098");
}

TEST(ManualPage, ReturnsPerStakeDifferOnlyWhereTheCapCuts) {
  std::vector<std::vector<std::string>> rows =
      TableRows(Section(RenderedPage(), "ODDS AND RETURN"));
  // Has to stop the test when it fails, since the loop uses s - 1 as an index into the rows.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kMaxSpots));
  for (int s = 1; s <= kMaxSpots; ++s) {
    const std::vector<std::string>& row = rows[static_cast<std::size_t>(s - 1)];
    ASSERT_EQ(row.size(), 5u) << s;
    EXPECT_EQ(row[0], std::to_string(s));
    // std::stod stops at the percent sign, so "75.00%" reads as 75.
    double stake1 = std::stod(row[2]);
    double stake10 = std::stod(row[4]);
    // Below the first capped spot count the three returns must be the same text. From there on the
    // last must be lower than the first, and the one between them is not checked.
    if (s < kFirstCappedSpotCount) {
      EXPECT_EQ(row[2], row[3]) << s;
      EXPECT_EQ(row[2], row[4]) << s;
    } else {
      EXPECT_LT(stake10, stake1) << s;
    }
  }
  // 1 spot: 3 x 1/4. 2 spots: 12 x C(20,2)/C(80,2).
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "4.00", "75.00%", "75.00%", "75.00%"}));
  // 12 x 190 / 3160 = 0.72152, shown as 72.15%.
  EXPECT_EQ(rows[1][2], "72.15%");
}

// --- the Debian package ---

// The first of the two packages built from copies of the tree in different folders.
fs::path Package() { return fs::path(PACKAGE_DIR) / "first.deb"; }

TEST(DebianPackage, IsTheSameByteForByteFromTwoFolders) {
  ASSERT_TRUE(fs::is_regular_file(Package()));
  fs::path second = fs::path(PACKAGE_DIR) / "second.deb";
  // Comparing with EXPECT_EQ would print the bytes of both packages on a failure. This prints the
  // first difference and the two listings instead.
  if (ReadAll(Package()) != ReadAll(second)) {
    // Which member differs, and for the program where: its build ID, or the files' times.
    ADD_FAILURE() << RunProgram({"cmp", Package().string(), second.string()}).out
                  << RunProgram({"dpkg-deb", "--contents", Package().string()}).out
                  << RunProgram({"dpkg-deb", "--contents", second.string()}).out;
  }
}

TEST(DebianPackage, HoldsTheProgramInGamesWithItsChartManualPageAndCopyright) {
  Outcome listing = RunProgram({"dpkg-deb", "--contents", Package().string()});
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::vector<std::string> files;
  std::istringstream in(listing.out);
  for (std::string line; std::getline(in, line);) {
    // Each line of the listing starts with the file type, d for a folder, and ends with the path.
    // Folders are left out.
    if (!line.empty() && line[0] != 'd') files.push_back(Words(line).back());
  }
  // The whole list is compared in the order of the archive, so an added, missing or moved file
  // fails.
  EXPECT_EQ(files,
            (std::vector<std::string>{
                "./usr/games/pickadoro", "./usr/share/doc/pickadoro/changelog.Debian.gz",
                "./usr/share/doc/pickadoro/changelog.gz", "./usr/share/doc/pickadoro/copyright",
                "./usr/share/lintian/overrides/pickadoro", "./usr/share/man/man6/pickadoro.6.gz",
                "./usr/share/pickadoro/wc.dat"}));
}

// Extracting needs no installation. It keeps the layout under usr, so the program has to find its
// data relative to its own place, here from games instead of bin.
TEST(DebianPackage, ProgramInGamesFindsTheChartInShare) {
  TempFolder root;
  Outcome unpacked = RunProgram({"dpkg-deb", "--extract", Package().string(), root.folder()});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  ExpectChartFoundBesideTheProgram(root.path() / "usr/games/pickadoro",
                                   root.path() / "usr/share/pickadoro/wc.dat");
}

TEST(DebianPackage, ProgramIsBuiltWithDebiansHardening) {
  TempFolder root;
  ASSERT_EQ(RunProgram({"dpkg-deb", "--extract", Package().string(), root.folder()}).status, 0);
  std::string program = (root.path() / "usr/games/pickadoro").string();
  std::string dynamic = RunProgram({"readelf", "--dynamic", program}).out;
  // With immediate binding the loader resolves all symbols at the start, which lets it make the
  // whole RELRO region checked below read-only.
  EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos) << dynamic;  // bind-now
  EXPECT_NE(dynamic.find("PIE"), std::string::npos) << dynamic;
  EXPECT_NE(RunProgram({"readelf", "--program-headers", program}).out.find("GNU_RELRO"),
            std::string::npos);
  // Without --wide, readelf may shorten long symbol names and the searches below could miss them.
  std::string symbols = RunProgram({"readelf", "--dyn-syms", "--wide", program}).out;
  EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos);  // the stack protector
  // The @ comes before a symbol's version, so this matches names that end in _chk, as in
  // __printf_chk, and not __stack_chk_fail.
  EXPECT_NE(symbols.find("_chk@"), std::string::npos) << symbols;  // fortified functions
}

TEST(DebianPackage, LintianFindsNoErrorOrWarning) {
  // command is built into the shell, hence the detour through sh. Without lintian the test counts
  // as skipped, not as failed.
  if (RunProgram({"sh", "-c", "command -v lintian"}).status != 0) {
    GTEST_SKIP() << "lintian is not installed (tools/setup installs it)";
  }
  Outcome run = RunProgram({"lintian", "--info", "--fail-on", "error,warning", Package().string()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    // Goes over the same findings as the exit status, but names each error or warning in the
    // failure message.
    EXPECT_FALSE(line.starts_with("E:") || line.starts_with("W:")) << line;
  }
}

TEST(DebianPackage, DependsOnTheRuntimeLibrariesAndOnlyRecommendsSound) {
  fs::path deb = Package();
  auto field = [&](const char* name) {
    std::string value = RunProgram({"dpkg-deb", "--field", deb.string(), name}).out;
    // Removes the newline that dpkg-deb prints at the end. For empty output npos + 1 wraps to 0
    // and the result is empty.
    return value.substr(0, value.find_last_not_of('\n') + 1);
  };
  EXPECT_EQ(field("Package"), "pickadoro");
  // The -1 is the Debian revision, which follows the program's own version.
  EXPECT_EQ(field("Version"), PICKADORO_VERSION "-1");
  EXPECT_EQ(field("Section"), "games");
  EXPECT_EQ(field("Recommends"), "libasound2");
  std::string depends = field("Depends");
  // Names are searched for as parts of the text, because an entry may carry a version condition
  // such as (>= 2.34) after its name.
  for (const char* library : {"libc6", "libgcc-s1", "libncursesw6", "libstdc++6", "libtinfo6"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
  // The shorter name also catches variants of the sound library's package. With a hard dependency
  // the game could not be installed without it.
  EXPECT_EQ(depends.find("libasound"), std::string::npos) << depends;
}

}  // namespace
}  // namespace pickadoro
