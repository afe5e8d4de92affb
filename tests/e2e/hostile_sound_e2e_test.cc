// Hostile sound set-ups through the real program: ALSA configurations nested
// deeper than a stack, including /dev/zero, including themselves. The first
// tone tries the set-up; the program and whatever it starts stay within bounds
// of processor time, memory and descriptors (watched from outside, in /proc),
// the game goes on, and q ends it with the terminal given back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "program_screens.h"
#include "pty_terminal.h"
#include "support/temp_folder.h"

namespace pickadoro::e2e {
namespace {

namespace fs = std::filesystem;
using pickadoro::testing::TempFolder;

// One process as /proc/<pid>/stat shows it.
struct ProcessState {
  pid_t parent = 0;
  double cpu_seconds = 0;  // its own, and that of the children it has waited for
  long resident_kib = 0;
};

std::optional<ProcessState> ReadState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return std::nullopt;  // the process ended between the open and the read
  }
  std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(name_end + 1));
  std::vector<std::string> fields{std::istream_iterator<std::string>(rest),
                                  std::istream_iterator<std::string>()};
  // Numbered as in proc(5): the state, after the name, is field 3.
  auto field = [&](int number) { return std::stol(fields.at(number - 3)); };
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  ProcessState state;
  state.parent = static_cast<pid_t>(field(4));
  state.cpu_seconds = static_cast<double>(field(14) + field(15) + field(16) + field(17)) / ticks;
  state.resident_kib = field(24) * (sysconf(_SC_PAGESIZE) / 1024);
  return state;
}

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    pid_t other = std::stoi(name);
    if (auto state = ReadState(other); state && state->parent == pid) children.push_back(other);
  }
  return children;
}

// The most descriptors open in one of the process's descriptor tables (a thread may have its own).
int DescriptorsOf(pid_t pid) {
  int most = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::error_code listing;
    auto fds = fs::directory_iterator(task.path() / "fd", listing);
    if (!listing) {
      most = std::max(most, static_cast<int>(std::distance(fds, fs::directory_iterator())));
    }
  }
  return most;
}

// What the program and its children used from the start of a watch.
struct Usage {
  double cpu_seconds = 0;  // the program's own and its children's
  long growth_kib = 0;     // the program's resident memory beyond its size at the start
  long child_kib = 0;      // the most a child held beyond the program's size at the start
  int descriptors = 0;     // the most open in one table of the program or of a child
};

void PrintTo(const Usage& usage, std::ostream* out) {
  *out << usage.cpu_seconds << " s of processor time, " << usage.growth_kib
       << " KiB grown, a child " << usage.child_kib << " KiB beyond, " << usage.descriptors
       << " descriptors";
}

// Watches the program for `span` and until it has no child left; nothing if it
// still had one at the end of the harness's bound.
std::optional<Usage> Watch(PtyTerminal& terminal, std::chrono::milliseconds span) {
  const pid_t program = terminal.pid();
  const std::optional<ProcessState> start = ReadState(program);
  if (!start) return std::nullopt;
  const auto began = std::chrono::steady_clock::now();
  Usage usage;
  bool settled = terminal.WaitFor([&] {
    std::optional<ProcessState> now = ReadState(program);
    if (!now) return false;
    usage.cpu_seconds = now->cpu_seconds - start->cpu_seconds;
    usage.growth_kib = std::max(usage.growth_kib, now->resident_kib - start->resident_kib);
    usage.descriptors = std::max(usage.descriptors, DescriptorsOf(program));
    std::vector<pid_t> children = ChildrenOf(program);
    for (pid_t child : children) {
      if (auto state = ReadState(child)) {
        usage.child_kib = std::max(usage.child_kib, state->resident_kib - start->resident_kib);
      }
      usage.descriptors = std::max(usage.descriptors, DescriptorsOf(child));
    }
    return children.empty() && std::chrono::steady_clock::now() - began >= span;
  });
  if (!settled) return std::nullopt;
  return usage;
}

// The set-up's bounds: its processor time in a small fraction of a second, and
// far from the memory and descriptors a set-up reading without end takes.
constexpr double kMostCpuSeconds = 0.6;
constexpr long kMostKib = 64L * 1024;
constexpr int kMostDescriptors = 64;

struct HostileSetUp {
  const char* name;
  enum class Kind { kNestedTooDeep, kIncludesDevZero, kIncludesItself } kind;
};
void PrintTo(const HostileSetUp& setup, std::ostream* out) { *out << setup.name; }

class HostileSoundSetUp : public ::testing::TestWithParam<HostileSetUp> {};

TEST_P(HostileSoundSetUp, CostsLittleAndTheGameGoesOn) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  LaunchOptions options = Program();
  const fs::path config = folder.path() / "asound.conf";
  switch (GetParam().kind) {
    case HostileSetUp::Kind::kNestedTooDeep: {
      // 300 KB: far below any limit on a file's size, far deeper than a stack.
      constexpr std::size_t kDepth = 100000;
      std::string text;
      for (std::size_t i = 0; i < kDepth; ++i) text += "a{";
      text.append(kDepth, '}');
      folder.Write("asound.conf", text);
      options.environment.emplace_back("ALSA_CONFIG_PATH", config.string());
      break;
    }
    case HostileSetUp::Kind::kIncludesDevZero:
      // Read from the user's own file, through the system's configuration.
      folder.Write(".asoundrc", "</dev/zero>\n");
      options.environment.emplace_back("HOME", folder.folder());
      break;
    case HostileSetUp::Kind::kIncludesItself:
      folder.Write("asound.conf", "<" + config.string() + ">\n");
      options.environment.emplace_back("ALSA_CONFIG_PATH", config.string());
      break;
  }
  PtyTerminal terminal(options);
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();

  terminal.Send("x");  // the error tone: the speaker tries the set-up
  std::optional<Usage> usage = Watch(terminal, std::chrono::milliseconds(1500));
  ASSERT_TRUE(usage) << "the program ended, or a child of it still runs";
  EXPECT_LE(usage->cpu_seconds, kMostCpuSeconds) << ::testing::PrintToString(*usage);
  EXPECT_LE(usage->growth_kib, kMostKib) << ::testing::PrintToString(*usage);
  EXPECT_LE(usage->child_kib, kMostKib) << ::testing::PrintToString(*usage);
  EXPECT_LE(usage->descriptors, kMostDescriptors) << ::testing::PrintToString(*usage);

  // The game never waited on its sound.
  terminal.SendKey(VTERM_KEY_DOWN);
  EXPECT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, HostileSoundSetUp,
    ::testing::Values(HostileSetUp{"NestedTooDeep", HostileSetUp::Kind::kNestedTooDeep},
                      HostileSetUp{"IncludesDevZero", HostileSetUp::Kind::kIncludesDevZero},
                      HostileSetUp{"IncludesItself", HostileSetUp::Kind::kIncludesItself}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace pickadoro::e2e
