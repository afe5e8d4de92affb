// Bad win chart files through the real program: each ends in the chart as far as it goes or in
// the failure message, within bounded time and memory, and the terminal is given back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pty_terminal.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace pickadoro::e2e {
namespace {

namespace fs = std::filesystem;
using pickadoro::testing::ReadAll;
using pickadoro::testing::TempFolder;

#ifdef PICKADORO_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The most resident memory the program may ever use, whatever the chart.
constexpr long kMemoryLimitKiB = 16L * 1024;
// For the cases that read a gigabyte or a million items.
constexpr std::chrono::milliseconds kLongBound = kSanitized ? 300s : 90s;

constexpr int kPageColumn = 15;
constexpr int kLineLength = 53;
const std::string kBlankLine(kLineLength, ' ');
const std::string kHint = "Press Esc or Q to exit.";
const std::string kHitAnyKey = "Hit any key to return to system";
const std::string kNotFound = "File not found";
const std::string kPastEnd = "Input past end";
const std::string kTooLarge = "File too large";
// The most the program reads of a chart.
constexpr std::uint64_t kReadBound = std::uint64_t{16} << 20;
// Exit statuses of a sanitizer report, apart from any status the program gives.
constexpr int kSanitizerReport = 86;
constexpr int kLeakReport = 87;

// The real chart: one quoted item of 53 characters per line, lines ending in CR LF.
const std::vector<std::string>& ChartLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    const std::string text = ReadAll(PICKADORO_CHART);
    for (std::size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos;
         pos = end + 2) {
      out.push_back(text.substr(pos + 1, end - pos - 2));
    }
    return out;
  }();
  return lines;
}

std::string Quoted(std::size_t from, std::size_t to, const std::string& line_end = "\r\n") {
  std::string out;
  for (std::size_t k = from; k < to; ++k) out += '"' + ChartLines()[k] + '"' + line_end;
  return out;
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// What the item of a gigabyte repeats; no quotes in it.
std::string Pattern() {
  std::string out;
  while (out.size() < 65536) out += "The item that never ends goes on and on, 0123456789. ";
  out.resize(65536);
  return out;
}

long PeakMemoryKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// One quoted item of `size` bytes, most of it a hole: the pattern, zeros (which
// the reader drops) and the pattern again before the closing quote.
void WriteSparseItem(const fs::path& path, std::uint64_t size) {
  const std::string pattern = Pattern();
  const std::string head = '"' + pattern;
  const std::string tail = pattern + "\"\r\n";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  const auto tail_at = static_cast<off_t>(size - tail.size());
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), tail_at), static_cast<ssize_t>(tail.size()));
  close(fd);
}

enum class Wc { kFile, kMissing, kDirectory, kSparse };

struct BadChart {
  std::string name;
  Wc wc = Wc::kFile;
  std::function<std::string()> bytes;  // the file's contents (kFile only)
  std::string failure;                 // the message expected; empty when the chart shows
  // Page rows and the text from column 15 on; computed when the case runs.
  std::function<std::vector<std::pair<int, std::string>>()> rows;
  bool long_running = false;
  std::uint64_t sparse_size = 0;  // the sparse item's size (kSparse only)
};

void PrintTo(const BadChart& chart, std::ostream* out) { *out << chart.name; }

std::vector<std::pair<int, std::string>> NoRows() { return {}; }

std::vector<std::pair<int, std::string>> BlankPage() { return {{6, kBlankLine}, {19, kBlankLine}}; }

std::vector<BadChart> Cases() {
  return {
      {"Missing", Wc::kMissing, nullptr, kNotFound, NoRows},
      {"DirectoryNamedLikeTheChart", Wc::kDirectory, nullptr, kNotFound, NoRows},
      {"Empty", Wc::kFile, [] { return std::string(); }, "", BlankPage},
      {"OnlyBlanks", Wc::kFile, [] { return std::string(200, ' '); }, kPastEnd, NoRows},
      {"BlanksAfterTheLastLine", Wc::kFile, [] { return Quoted(0, 120) + "   \x1a"; }, kPastEnd,
       NoRows},
      {"Code26First", Wc::kFile, [] { return "\x1a" + Quoted(0, 120); }, "", BlankPage},
      {"NoLineEndsAtAll", Wc::kFile, [] { return Quoted(0, 120, ""); }, "",
       [] {
         return std::vector<std::pair<int, std::string>>{{6, ChartLines()[0]},
                                                         {19, ChartLines()[13]}};
       }},
      {"LineFeedsOnly", Wc::kFile, [] { return Quoted(0, 120, "\n"); }, "",
       [] {
         // After the first item a line feed does not end it: the rest is one
         // unquoted item up to the first comma, and so on.
         const std::string& second = ChartLines()[1];
         const std::size_t comma = second.find(',');
         EXPECT_NE(comma, std::string::npos) << "the chart's second line needs a comma";
         std::string rest = '"' + second.substr(0, comma);
         rest += (second.substr(comma + 1) + "\"\"" + ChartLines()[2]).substr(0, kLineLength);
         return std::vector<std::pair<int, std::string>>{{6, ChartLines()[0]},
                                                         {7, rest.substr(0, kLineLength)}};
       }},
      {"UnterminatedQuote", Wc::kFile,
       [] { return Quoted(0, 3) + '"' + ChartLines()[3] + "\r\n" + ChartLines()[4] + "\r\n"; }, "",
       [] {
         // The open item runs to the end of the file and gives its first 53 characters.
         return std::vector<std::pair<int, std::string>>{{9, ChartLines()[3]}, {10, kBlankLine}};
       }},
      {"BinaryNoise", Wc::kFile,
       [] {
         std::mt19937 random(20261223);
         std::string noise(std::size_t{256} * 1024, '\0');
         for (char& c : noise) {
           do {
             c = static_cast<char>(random() & 0xFF);
           } while (c == 26);  // which would end the file at once
         }
         noise.back() = 'x';  // and no blanks at the end, so the read does not fail
         return noise;
       },
       "", NoRows},
      {"FewerThan120Lines", Wc::kFile, [] { return Quoted(0, 10); }, "",
       [] {
         return std::vector<std::pair<int, std::string>>{
             {6, ChartLines()[0]}, {15, ChartLines()[9]}, {16, kBlankLine}};
       }},
      {"LinesShorterThan53", Wc::kFile,
       [] {
         std::string out;
         for (int k = 0; k < 120; ++k) out += "\"ab\"\r\n";
         return out;
       },
       "",
       [] {
         // 240 characters: four whole chart lines and 28 characters of a fifth.
         std::string chart;
         for (int k = 0; k < 120; ++k) chart += "ab";
         return std::vector<std::pair<int, std::string>>{
             {6, chart.substr(0, 53)},
             {7, chart.substr(53, 53)},
             {10, chart.substr(212) + std::string(25, ' ')},
             {11, kBlankLine}};
       }},
      {"OneItemUpToTheBoundInASparseFile", Wc::kSparse, nullptr, "",
       [] {
         return std::vector<std::pair<int, std::string>>{{6, Pattern().substr(0, kLineLength)},
                                                         {7, kBlankLine}};
       },
       false, kReadBound},
      // A file that goes on and on (growing, or a hole of a gigabyte) stops at the bound.
      {"OneItemOfAGigabyteInASparseFile", Wc::kSparse, nullptr, kTooLarge, NoRows, false,
       std::uint64_t{1} << 30},
      {"AMillionShortItems", Wc::kFile,
       [] {
         std::string out;
         out.reserve(3'000'000);
         for (int k = 0; k < 1'000'000; ++k) out += "a\r\n";
         return out;
       },
       "",
       [] {
         return std::vector<std::pair<int, std::string>>{{6, std::string(53, 'a')},
                                                         {19, std::string(53, 'a')}};
       },
       true},
  };
}

class BadChartTest : public ::testing::TestWithParam<BadChart> {
 protected:
  static void SetUpTestSuite() { signal(SIGPIPE, SIG_IGN); }
};

// The row that shows the failure's last line, or 0.
int FailureRow(const PtyTerminal& terminal) {
  for (int row = 1; row <= 25; ++row) {
    if (terminal.Text(row, 1, static_cast<int>(kHitAnyKey.size())) == kHitAnyKey) return row;
  }
  return 0;
}

TEST_P(BadChartTest, EndsInTheChartOrTheFailureWithinBoundsAndRestoresTheTerminal) {
  const BadChart& c = GetParam();
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const fs::path wc = folder.path() / "wc.dat";
  std::string program = PICKADORO_BINARY;
  if (c.wc == Wc::kMissing || c.wc == Wc::kDirectory) {
    // A copy of the program in a folder without a chart, so the search beside
    // the program finds nothing either.
    fs::create_directory(folder.path() / "bin");
    program = (folder.path() / "bin" / "pickadoro").string();
    fs::copy_file(PICKADORO_BINARY, program);
  }
  if (c.wc == Wc::kDirectory) fs::create_directory(wc);
  if (c.wc == Wc::kFile) Write(wc, c.bytes());
  if (c.wc == Wc::kSparse) WriteSparseItem(wc, c.sparse_size);

  LaunchOptions options;
  options.program = program;
  options.directory = folder.path().string();
  if (kSanitized) {
    options.environment.emplace_back("ASAN_OPTIONS",
                                     "exitcode=" + std::to_string(kSanitizerReport));
    options.environment.emplace_back("UBSAN_OPTIONS",
                                     "exitcode=" + std::to_string(kSanitizerReport));
    options.environment.emplace_back("LSAN_OPTIONS", "exitcode=" + std::to_string(kLeakReport));
  }
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitForText(11, 27, "  Learn to Pickadoro   ")) << terminal.Dump();
  terminal.Send("\r");
  ASSERT_TRUE(terminal.WaitForText(18, 18, "Press any key to see the winnings chart."))
      << terminal.Dump();
  terminal.Send(" ");
  const auto bound = c.long_running ? kLongBound : kBound;
  ASSERT_TRUE(terminal.WaitFor(
      [&] { return terminal.Text(24, 28, 23) == kHint || FailureRow(terminal) != 0; }, bound))
      << terminal.Dump();
  const long peak = PeakMemoryKiB(terminal.pid());
  RecordProperty("peak_resident_kib", std::to_string(peak));

  const int failure_row = FailureRow(terminal);
  if (c.failure.empty()) {
    EXPECT_EQ(failure_row, 0) << terminal.Dump();
    EXPECT_EQ(terminal.Text(23, 25, 30), "Use your arrow keys to scroll.");
    for (const auto& [row, text] : c.rows()) {
      EXPECT_EQ(terminal.Text(row, kPageColumn, kLineLength), text) << "row " << row << "\n"
                                                                    << terminal.Dump();
    }
    terminal.Send("q");  // leaves the chart
    ASSERT_TRUE(terminal.WaitForText(11, 27, "  Learn to Pickadoro   ")) << terminal.Dump();
    terminal.Send("q");  // leaves the program
    EXPECT_EQ(terminal.WaitExit(), 0);
  } else {
    ASSERT_GT(failure_row, 1) << terminal.Dump();
    EXPECT_EQ(terminal.Text(failure_row - 1, 1, static_cast<int>(c.failure.size())), c.failure)
        << terminal.Dump();
    terminal.Send("x");
    std::optional<int> status = terminal.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    EXPECT_NE(*status, kSanitizerReport);
    EXPECT_NE(*status, kLeakReport);
  }
  ASSERT_GT(peak, 0);
  if (!kSanitized) {
    EXPECT_LT(peak, kMemoryLimitKiB) << "peak resident KiB";
  }
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
}

INSTANTIATE_TEST_SUITE_P(Charts, BadChartTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadChart>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace pickadoro::e2e
