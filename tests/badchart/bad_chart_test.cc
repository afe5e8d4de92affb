// Bad win chart files through the real program: each ends in the chart as far as it goes or in
// the failure message, within bounded time and memory, and the terminal is given back.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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
#include <thread>
#include <utility>
#include <vector>

#include "pty_terminal.h"
#include "support/temp_folder.h"

namespace pickadoro::e2e {
namespace {

namespace fs = std::filesystem;
using pickadoro::testing::TempFolder;
using Clock = std::chrono::steady_clock;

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
// Exit statuses of a sanitizer report, apart from any status the program gives.
constexpr int kSanitizerReport = 86;
constexpr int kLeakReport = 87;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// Streams one quoted item of a gigabyte into the FIFO once the program opens it
// for reading. Every wait is bounded and looks at the stop flag, so a program
// that never reads cannot hang the test.
class FifoWriter {
 public:
  // A gigabyte; the sanitizers read a sixteenth of it, which crosses as many code paths.
  static constexpr std::uint64_t kItemBytes = std::uint64_t{1} << (kSanitized ? 26 : 30);

  explicit FifoWriter(const fs::path& path) : thread_([this, path] { Run(path); }) {}
  ~FifoWriter() {
    stop_ = true;
    thread_.join();
  }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;
  std::uint64_t written() const { return written_; }

 private:
  void Run(const fs::path& path) {
    const Clock::time_point deadline = Clock::now() + kLongBound;
    int fd = -1;
    // Opening a FIFO without a reader fails at once (ENXIO) when it must not block.
    while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
      if (errno != ENXIO || stop_ || Clock::now() > deadline) return;
      pollfd none{-1, 0, 0};
      poll(&none, 1, 5);
    }
    const std::string pattern = Pattern();
    std::string head = "\"";
    std::uint64_t left = kItemBytes;
    std::string tail = "\"\r\n";
    while (!stop_ && Clock::now() < deadline && (left > 0 || !tail.empty())) {
      std::string_view chunk = !head.empty() ? std::string_view(head)
                               : left > 0    ? std::string_view(pattern).substr(
                                                   0, std::min<std::uint64_t>(left, pattern.size()))
                                          : std::string_view(tail);
      ssize_t n = write(fd, chunk.data(), chunk.size());
      if (n < 0 && errno == EAGAIN) {
        pollfd out{fd, POLLOUT, 0};
        poll(&out, 1, 100);
        continue;
      }
      if (n <= 0) break;  // the reader has gone
      const auto sent = static_cast<std::size_t>(n);
      if (!head.empty()) {
        head.erase(0, sent);
      } else if (left > 0) {
        left -= sent;
        written_ += sent;
      } else {
        tail.erase(0, sent);
      }
    }
    close(fd);
  }

  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> written_{0};
  std::thread thread_;
};

enum class Wc { kFile, kMissing, kDirectory, kFifo };

struct BadChart {
  std::string name;
  Wc wc = Wc::kFile;
  std::function<std::string()> bytes;  // the file's contents (kFile only)
  std::string failure;                 // the message expected; empty when the chart shows
  // Page rows and the text from column 15 on; computed when the case runs.
  std::function<std::vector<std::pair<int, std::string>>()> rows;
  bool long_running = false;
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
      {"OneItemOfAGigabyteThroughAFifo", Wc::kFifo, nullptr, "",
       [] {
         return std::vector<std::pair<int, std::string>>{{6, Pattern().substr(0, kLineLength)},
                                                         {7, kBlankLine}};
       },
       true},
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
  if (c.wc == Wc::kFifo) {
    ASSERT_EQ(mkfifo(wc.c_str(), 0600), 0);
  }
  // Declared before the terminal, so the program is gone before the writer is joined.
  std::optional<FifoWriter> writer;
  if (c.wc == Wc::kFifo) writer.emplace(wc);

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
    if (writer) {
      EXPECT_EQ(writer->written(), FifoWriter::kItemBytes);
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
