// Whole-process measurement: runs the built program in a pseudo-terminal, drives it with
// keys and prints its idle CPU, terminal bytes, key latency, start-up time and peak memory.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_buffer.h"
#include "pty_terminal.h"

namespace pickadoro::measure {
namespace {

using Clock = std::chrono::steady_clock;

// An update is over when the program has sent nothing for this long.
constexpr double kQuietSeconds = 0.05;

constexpr std::string_view kEnter = "\r";

constexpr std::string_view kLastMenuEntry = "        EXIT           ";
// The last board number; the title strip lies under the menu window.
constexpr std::string_view kLastNumber = " 80 ";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU time of every thread of the process, from the scheduler's own accounting
// (nanoseconds on the CPU), which resolves far below the clock ticks of utime/stime.
std::uint64_t CpuNanoseconds(pid_t pid) {
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) throw std::runtime_error("cannot read " + tasks);
  std::uint64_t total = 0;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    std::uint64_t on_cpu = 0;
    if (stat >> on_cpu) total += on_cpu;
  }
  closedir(dir);
  return total;
}

// How many times the program's main thread has been put on a CPU (the third
// field of its schedstat): once for each wake-up from a sleep, and for each
// time it was preempted and resumed.
std::uint64_t MainThreadRuns(pid_t pid) {
  std::string id = std::to_string(pid);
  std::ifstream stat("/proc/" + id + "/task/" + id + "/schedstat");
  std::uint64_t on_cpu = 0;
  std::uint64_t waiting = 0;
  std::uint64_t runs = 0;
  if (!(stat >> on_cpu >> waiting >> runs)) throw std::runtime_error("cannot read schedstat");
  return runs;
}

// A field of /proc/PID/status in KiB, e.g. VmHWM (the peak resident set).
long StatusKiB(pid_t pid, std::string_view field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size(), field) == 0 && line.size() > field.size() &&
        line[field.size()] == ':') {
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
  }
  throw std::runtime_error("no " + std::string(field) + " in /proc status");
}

// The program in the real-terminal suite's pseudo-terminal, with what the measurement reads off it.
class Session {
 public:
  // 'environment' holds NAME=value settings added to the program's environment.
  Session(const std::string& path, const std::vector<std::string>& environment)
      : started_(Clock::now()), terminal_(Options(path, environment)) {}

  pid_t pid() const { return terminal_.pid(); }
  Clock::time_point started() const { return started_; }
  std::size_t total_bytes() const { return terminal_.bytes_received(); }
  Clock::time_point last_byte() const { return terminal_.last_output(); }

  void Send(std::string_view bytes) { terminal_.Send(bytes); }
  // A key as the terminal sends it in the modes the program set.
  std::string Key(VTermKey key) { return terminal_.KeyBytes(key); }

  // Reads what the program sends until the deadline or its first silence of
  // 'quiet' seconds after some output, whichever comes first. Returns the bytes read.
  std::size_t Read(Clock::time_point deadline, std::optional<double> quiet = std::nullopt) {
    const std::size_t before = total_bytes();
    auto silent = [&] {
      return quiet && total_bytes() > before && Seconds(Clock::now() - last_byte()) >= *quiet;
    };
    terminal_.WaitFor(silent,
                      std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
    return total_bytes() - before;
  }

  std::size_t ReadFor(double seconds) { return Read(After(seconds)); }

  // The end of an update: output that has started (within 'patience' seconds)
  // and then paused for the quiet time.
  std::size_t Settle(double patience = 2.0) { return Read(After(patience), kQuietSeconds); }

  bool Shows(std::string_view text) const {
    for (int row = 1; row <= kRows; ++row) {
      if (terminal_.Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Reads until the screen shows every text, then to the end of that update.
  void WaitFor(std::initializer_list<std::string_view> texts, double timeout = 10.0) {
    auto all_shown = [&] {
      return std::all_of(texts.begin(), texts.end(), [&](std::string_view t) { return Shows(t); });
    };
    if (!terminal_.WaitFor(all_shown, Milliseconds(timeout))) {
      throw std::runtime_error("the screen never showed \"" + std::string(*texts.begin()) + "\"\n" +
                               terminal_.Dump());
    }
    Settle();
  }

  // Waits for the program to end; its exit status, or -1 if it had to be killed.
  int Finish(double timeout = 5.0) {
    std::optional<int> status = terminal_.WaitExit(Milliseconds(timeout));
    if (!status) return -1;
    return *status >= 256 ? 128 + (*status - 256) : *status;  // killed by a signal
  }

 private:
  static Clock::time_point After(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
  static std::chrono::milliseconds Milliseconds(double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
  }

  // The program, run in its own folder (it finds its chart there), as the
  // leader of the terminal's session, with the caller's environment but the
  // terminal's type, a UTF-8 locale and no size settings.
  static e2e::LaunchOptions Options(const std::string& path,
                                    const std::vector<std::string>& environment) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) throw std::runtime_error("no program " + path);
    e2e::LaunchOptions options;
    options.program = resolved;
    options.directory = options.program.substr(0, options.program.find_last_of('/') + 1);
    options.rows = kRows;
    options.columns = kColumns;
    options.start = e2e::LaunchOptions::Start::kAsSessionLeader;
    options.environment.clear();
    std::vector<std::string> settings;
    for (char** entry = environ; *entry != nullptr; ++entry) settings.emplace_back(*entry);
    settings.insert(settings.end(), {"TERM=xterm-256color", "LC_ALL=C.UTF-8"});
    settings.insert(settings.end(), environment.begin(), environment.end());
    for (const std::string& setting : settings) {
      std::size_t equals = setting.find('=');
      if (equals == std::string::npos) continue;
      std::string name = setting.substr(0, equals);
      if (name == "LINES" || name == "COLUMNS") continue;
      std::erase_if(options.environment, [&](const auto& known) { return known.first == name; });
      options.environment.emplace_back(name, setting.substr(equals + 1));
    }
    return options;
  }

  Clock::time_point started_;
  e2e::PtyTerminal terminal_;
};

struct KeySample {
  std::size_t bytes = 0;
  double latency = 0;  // seconds from writing the key to the last byte of its update
};

// One key and the screen update it causes.
KeySample TimedKey(Session& session, std::string_view key) {
  Clock::time_point sent = Clock::now();
  session.Send(key);
  KeySample sample;
  sample.bytes = session.Settle();
  if (sample.bytes == 0) throw std::runtime_error("a key brought no screen update");
  sample.latency = Seconds(session.last_byte() - sent);
  return sample;
}

// Share of one core used while the program waits, from the scheduler's clock;
// and, when asked for, how often a second its main thread woke meanwhile.
double CpuShare(Session& session, double seconds, double* wakes_a_second = nullptr) {
  std::uint64_t cpu_before = CpuNanoseconds(session.pid());
  std::uint64_t runs_before = MainThreadRuns(session.pid());
  Clock::time_point before = Clock::now();
  session.ReadFor(seconds);
  std::uint64_t cpu_after = CpuNanoseconds(session.pid());
  std::uint64_t runs_after = MainThreadRuns(session.pid());
  double wall = Seconds(Clock::now() - before);
  if (wakes_a_second != nullptr)
    *wakes_a_second = static_cast<double>(runs_after - runs_before) / wall;
  return static_cast<double>(cpu_after - cpu_before) * 1e-9 / wall;
}

struct Figures {
  double cpu_menu = 0;
  double cpu_rules = 0;
  double cpu_chart = 0;
  double cpu_picker_end = 0;
  double cpu_play_again = 0;
  double wakes_play_again = 0;  // a second, the main thread
  double cpu_same_bet = 0;
  double cpu_wait_seconds = 0;
  double cpu_picker_drawing = 0;
  std::vector<KeySample> menu_moves;
  std::vector<KeySample> board_moves;
  std::size_t first_menu_bytes = 0;
  double startup = 0;
  long peak_rss_kib = 0;
  int exit_status = 0;
};

// The whole tour: menu, rules, chart, picker, and a game of two rounds.
Figures Run(const std::string& program, const std::vector<std::string>& environment,
            double wait_seconds, int menu_moves) {
  Figures figures;
  Session session(program, environment);

  session.WaitFor({kLastMenuEntry, kLastNumber});
  figures.startup = Seconds(session.last_byte() - session.started());
  figures.first_menu_bytes = session.total_bytes();

  figures.cpu_menu = CpuShare(session, wait_seconds);
  // A multiple of four moves brings the highlight back to the first entry.
  for (int i = 0; i < menu_moves; ++i) {
    figures.menu_moves.push_back(
        TimedKey(session, session.Key(i % 8 < 4 ? VTERM_KEY_DOWN : VTERM_KEY_UP)));
  }

  session.Send(kEnter);
  session.WaitFor({"Press any key to see the winnings chart."});
  figures.cpu_rules = CpuShare(session, wait_seconds);
  session.Send(" ");
  session.WaitFor({"Press Esc or Q to exit."});
  figures.cpu_chart = CpuShare(session, wait_seconds);
  session.Send("q");
  session.WaitFor({kLastMenuEntry});

  // The picker with 15 numbers: a second's wait before each, then its last page.
  session.Send("2");
  session.Settle();
  session.Send("2");
  session.Settle();
  session.Send(kEnter);
  session.WaitFor({"Enter how many numbers you wish to pick?"});
  session.Send("1");
  session.Settle();
  session.Send("5");
  session.Settle();
  figures.cpu_picker_drawing = CpuShare(session, std::min(wait_seconds, 14.0));
  session.WaitFor({"GOOD LUCK!!", "Press Esc or Q to exit."}, 30.0);
  figures.cpu_picker_end = CpuShare(session, wait_seconds);
  session.Send("q");
  session.WaitFor({kLastMenuEntry});

  // A game: the fast draw, a stake of 1, one number, after a tour of the board.
  session.Send("2");
  session.Settle();
  session.Send(kEnter);
  session.WaitFor({"Use your arrow keys to select how much money"});
  session.Send("F");
  session.Settle(0.3);
  session.Send(session.Key(VTERM_KEY_DOWN));
  session.Settle();
  session.Send(kEnter);
  session.WaitFor({"How many numbers to you wish to play?"});
  session.Send(kEnter);
  session.WaitFor({"highlght the number you wish to pick"});
  const std::pair<VTermKey, int> tour[] = {
      {VTERM_KEY_RIGHT, 9}, {VTERM_KEY_DOWN, 7}, {VTERM_KEY_LEFT, 9}, {VTERM_KEY_UP, 7}};
  for (int lap = 0; lap < 2; ++lap) {
    for (const auto& [key, times] : tour) {
      for (int i = 0; i < times; ++i) {
        figures.board_moves.push_back(TimedKey(session, session.Key(key)));
      }
    }
  }
  session.Send(kEnter);
  session.WaitFor({"Play Again?"}, 30.0);
  figures.cpu_play_again = CpuShare(session, wait_seconds, &figures.wakes_play_again);
  session.Send("y");
  session.WaitFor({"Same Bet?"});
  figures.cpu_same_bet = CpuShare(session, wait_seconds);
  session.Send("y");
  session.WaitFor({"Play Again?"}, 30.0);
  session.Send("n");
  session.WaitFor({"You are quitting with "});
  // The closing screen's 3-second wait, its last half second left out.
  figures.cpu_wait_seconds = CpuShare(session, 2.5);
  session.WaitFor({kLastMenuEntry}, 10.0);

  figures.peak_rss_kib = StatusKiB(session.pid(), "VmHWM");
  session.Send("q");
  figures.exit_status = session.Finish();
  return figures;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Nearest-rank percentile.
double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return 0;
  std::size_t rank =
      static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
  return values[std::max<std::size_t>(rank, 1) - 1];
}

std::vector<double> Latencies(const Figures& f) {
  std::vector<double> out;
  for (const auto* moves : {&f.menu_moves, &f.board_moves}) {
    for (const KeySample& s : *moves) out.push_back(s.latency);
  }
  return out;
}

std::size_t MaxBytes(const std::vector<KeySample>& moves) {
  std::size_t most = 0;
  for (const KeySample& s : moves) most = std::max(most, s.bytes);
  return most;
}

double MeanBytes(const std::vector<KeySample>& moves) {
  double sum = 0;
  for (const KeySample& s : moves) sum += static_cast<double>(s.bytes);
  return moves.empty() ? 0 : sum / static_cast<double>(moves.size());
}

std::string Format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string Percent(double share) {
  double percent = share * 100;
  return Format(percent < 0.1 ? "%.4f %%" : (percent < 10 ? "%.3f %%" : "%.1f %%"), percent);
}

struct Row {
  std::string figure;
  std::string goal;
  std::function<std::string(const Figures&)> show;
  std::function<bool(const Figures&)> passes;
};

std::vector<Row> Rows() {
  auto cpu = [](std::string figure, std::string goal, double limit, bool inclusive,
                double Figures::*field) {
    return Row{std::move(figure), std::move(goal),
               [field](const Figures& f) { return Percent(f.*field); },
               [field, limit, inclusive](const Figures& f) {
                 return inclusive ? f.*field <= limit : f.*field < limit;
               }};
  };
  auto bytes = [](std::string figure, std::string goal, std::size_t limit,
                  std::vector<KeySample> Figures::*field) {
    return Row{std::move(figure), std::move(goal),
               [field](const Figures& f) {
                 return std::to_string(MaxBytes(f.*field)) + " B (mean " +
                        Format("%.0f", MeanBytes(f.*field)) + ", " +
                        std::to_string((f.*field).size()) + " moves)";
               },
               [field, limit](const Figures& f) { return MaxBytes(f.*field) <= limit; }};
  };
  return {
      cpu("CPU waiting at the menu", "at most 0.01 %", 1e-4, true, &Figures::cpu_menu),
      cpu("CPU waiting at the rules page", "at most 0.01 %", 1e-4, true, &Figures::cpu_rules),
      cpu("CPU waiting in the chart viewer", "at most 0.01 %", 1e-4, true, &Figures::cpu_chart),
      cpu("CPU waiting at the picker's \"Press Esc or Q\"", "at most 0.01 %", 1e-4, true,
          &Figures::cpu_picker_end),
      cpu("CPU waiting at \"Play Again?\" (clock line)", "under 0.1 %", 1e-3, false,
          &Figures::cpu_play_again),
      Row{"Wake-ups of the program waiting at \"Play Again?\"", "at most 1 a second",
          [](const Figures& f) { return Format("%.2f a second", f.wakes_play_again); },
          [](const Figures& f) { return f.wakes_play_again <= 1; }},
      cpu("CPU waiting at \"Same Bet?\" (clock line)", "under 0.1 %", 1e-3, false,
          &Figures::cpu_same_bet),
      cpu("CPU during WaitSeconds (the closing screen's 3 s)", "under 0.1 %", 1e-3, false,
          &Figures::cpu_wait_seconds),
      cpu("CPU while the picker draws (1 s waits, a tone each)", "under 0.1 %", 1e-3, false,
          &Figures::cpu_picker_drawing),
      bytes("Terminal bytes, one menu highlight move (largest)", "at most 100 B", 100,
            &Figures::menu_moves),
      bytes("Terminal bytes, one board cursor move (largest)", "at most 60 B", 60,
            &Figures::board_moves),
      Row{"Terminal bytes, first complete menu screen", "under 12 KiB",
          [](const Figures& f) { return std::to_string(f.first_menu_bytes) + " B"; },
          [](const Figures& f) { return f.first_menu_bytes < std::size_t{12} * 1024; }},
      Row{"Key to finished update, median", "under 2 ms",
          [](const Figures& f) { return Format("%.2f ms", Median(Latencies(f)) * 1e3); },
          [](const Figures& f) { return Median(Latencies(f)) < 0.002; }},
      Row{"Key to finished update, 99th percentile", "under 10 ms",
          [](const Figures& f) { return Format("%.2f ms", Percentile(Latencies(f), 99) * 1e3); },
          [](const Figures& f) { return Percentile(Latencies(f), 99) < 0.010; }},
      Row{"Start to the complete menu", "under 30 ms",
          [](const Figures& f) { return Format("%.1f ms", f.startup * 1e3); },
          [](const Figures& f) { return f.startup < 0.030; }},
      Row{"Peak memory (VmHWM), whole game, sound on", "under 8 MiB",
          [](const Figures& f) {
            return Format("%.2f MiB", static_cast<double>(f.peak_rss_kib) / 1024.0);
          },
          [](const Figures& f) { return f.peak_rss_kib < 8L * 1024; }},
  };
}

// Each figure beside the goal it is held to (and the busy-polling twin's figure); the
// figures that miss their goal are named after the table.
void PrintTable(const Figures& figures, const std::optional<Figures>& busy) {
  std::printf("| Figure | Measured | Goal |%s\n", busy ? " Polling without pause |" : "");
  std::printf("|---|---|---|%s\n", busy ? "---|" : "");
  std::vector<std::string> missed;
  for (const Row& row : Rows()) {
    if (!row.passes(figures)) missed.push_back(row.figure);
    std::printf("| %s | %s | %s |", row.figure.c_str(), row.show(figures).c_str(),
                row.goal.c_str());
    if (busy) std::printf(" %s |", row.show(*busy).c_str());
    std::printf("\n");
  }
  if (figures.exit_status != 0) {
    std::printf("\nThe program ended with status %d after \"q\".\n", figures.exit_status);
  }
  if (missed.empty()) {
    std::printf("\nEvery figure is within its goal.\n");
  } else {
    std::printf("\nOutside the goal:");
    for (const std::string& figure : missed) std::printf(" %s;", figure.c_str());
    std::printf("\n");
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: measure [--seconds S] [--menu-moves N] [--system-sound] [--busy PROGRAM]\n"
               "               PROGRAM\n"
               "  Runs PROGRAM (and the PROGRAM built to poll without pause) in an 80x25\n"
               "  pseudo-terminal and prints the measured figures as a markdown table.\n"
               "  Sound plays to ALSA's null device unless --system-sound is given.\n");
  return 2;
}

// An ALSA configuration whose default device takes the samples and drops them,
// so the speaker runs as with a sound card on any machine. Removed at exit.
class NullSoundConfig {
 public:
  NullSoundConfig() {
    char name[] = "/tmp/measure-alsa-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("cannot write an ALSA configuration");
    const char text[] = "pcm.!default { type null }\n";
    bool written = write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
    close(fd);
    path_ = name;
    if (!written) throw std::runtime_error("cannot write an ALSA configuration");
  }
  ~NullSoundConfig() { unlink(path_.c_str()); }
  NullSoundConfig(const NullSoundConfig&) = delete;
  NullSoundConfig& operator=(const NullSoundConfig&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace
}  // namespace pickadoro::measure

int main(int argc, char** argv) {
  using namespace pickadoro::measure;
  std::string program;
  std::string busy_program;
  double seconds = 10;
  int menu_moves = 100;
  bool system_sound = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--menu-moves" && i + 1 < argc) {
      menu_moves = std::max(4, std::atoi(argv[++i]) / 4 * 4);
    } else if (arg == "--system-sound") {
      system_sound = true;
    } else if (arg == "--busy" && i + 1 < argc) {
      busy_program = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && program.empty()) {
      program = arg;
    } else {
      return Usage();
    }
  }
  if (program.empty() || seconds <= 0) return Usage();
  try {
    std::optional<NullSoundConfig> sound;
    std::vector<std::string> environment;
    if (!system_sound) {
      sound.emplace();
      environment.push_back("ALSA_CONFIG_PATH=" + sound->path());
    }
    std::fprintf(stderr, "measuring %s ...\n", program.c_str());
    Figures figures = Run(program, environment, seconds, menu_moves);
    std::optional<Figures> busy;
    if (!busy_program.empty()) {
      std::fprintf(stderr, "measuring %s ...\n", busy_program.c_str());
      busy = Run(busy_program, environment, seconds, menu_moves);
    }
    PrintTable(figures, busy);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "measure: %s\n", e.what());
    return 1;
  }
  return 0;
}
