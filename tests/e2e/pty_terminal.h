// Runs a program in a pseudo-terminal and decodes its output with a terminal emulator (libvterm).
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pickadoro::e2e {

using namespace std::chrono_literals;

// Every wait is bounded, so a broken program fails a test instead of hanging it;
// the sanitizer build runs several times slower and gets a longer bound.
#if PICKADORO_E2E_SANITIZED
inline constexpr std::chrono::milliseconds kBound = 10s;
#else
inline constexpr std::chrono::milliseconds kBound = 5s;
#endif

struct LaunchOptions {
  std::string program;
  std::vector<std::string> arguments;
  int rows = 25;
  int columns = 80;
  // The size the terminal reports to the program, where it is not the emulator's: 0 for a
  // terminal that knows none (a serial line), or more than the emulator holds.
  int reported_rows = -1;
  int reported_columns = -1;
  // The terminal's open file left non-blocking (O_NONBLOCK) by whoever started the program.
  bool nonblocking = false;
  // The program's whole environment.
  std::vector<std::pair<std::string, std::string>> environment = {{"TERM", "xterm-256color"},
                                                                  {"LANG", "C.UTF-8"}};
  std::string directory;  // where it starts; empty for the current directory
  // How it runs: as a job a small shell started in the foreground (as from a
  // login shell, so Ctrl-Z can stop it), or as the terminal's session leader.
  enum class Start { kAsJob, kAsSessionLeader } start = Start::kAsJob;
};

// One cell as the emulator shows it. Colours are palette indices in the
// terminal's (ANSI) order, 1 red and 4 blue; -1 is the terminal's default colour.
struct ShownCell {
  std::string text;  // UTF-8; " " for an empty cell
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

// The text of /proc/PID/stat: the process id, its command name in parentheses, then its state
// and the other fields; empty when the process is gone.
std::string ReadProcessStat(pid_t pid);

class PtyTerminal {
 public:
  explicit PtyTerminal(const LaunchOptions& options);
  // Kills the program if it still runs.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Bytes as typed on the keyboard.
  void Send(std::string_view bytes);
  // A key as the emulator encodes it in its current modes (cursor keys follow the program's keypad
  // mode).
  void SendKey(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  // The bytes SendKey would send, for typing several keys in one write.
  std::string KeyBytes(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);

  // A terminal that stops taking output: while reading is stopped nothing of the program's
  // output is read (not even by WaitFor or WaitExit), so once the terminal's queue is full the
  // program's writes find no room.
  void StopReading() { reading_ = false; }
  void ResumeReading() { reading_ = true; }
  // Output suspended on the program's side, as tcflow(TCOOFF) from outside does: its writes
  // find no room at all.
  void StopOutput();
  void StartOutput();
  // Every byte the program wrote that the emulator has taken, as it came.
  const std::string& output() const { return output_; }
  // The user and system CPU time the program has used so far.
  std::chrono::milliseconds CpuTime() const;

  // Reads the program's output until done() holds or the bound passes; whether it holds.
  // done() is looked at again at least every few milliseconds, so it may also
  // watch what shows in no output (the process state).
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound = kBound);
  bool WaitForText(int row, int col, std::string_view text,
                   std::chrono::milliseconds bound = kBound);

  // Rows and columns count from 1.
  ShownCell Cell(int row, int col) const;
  std::string Text(int row, int col, int count) const;
  std::string Row(int row) const { return Text(row, 1, columns_); }
  // The whole screen, one line per row, for failure messages.
  std::string Dump() const;
  // How many bytes of output the emulator has taken so far, and when the last came.
  std::size_t bytes_received() const { return bytes_received_; }
  std::chrono::steady_clock::time_point last_output() const { return last_output_; }
  bool alternate_screen() const { return alternate_screen_; }
  bool cursor_visible() const { return cursor_visible_; }

  void Signal(int signal);
  // The shell that started the program as a job makes its own process group the terminal's
  // foreground, as a launcher may while the program runs: the program is in the background
  // now. Whether that holds within the bound.
  bool TakeTerminalFromTheProgram();
  // Whether the program is stopped (Ctrl-Z, SIGSTOP).
  bool Stopped() const;
  // The exit status once the program ends within the bound (256 + signal when a
  // signal killed it); nothing if it still runs.
  std::optional<int> WaitExit(std::chrono::milliseconds bound = kBound);
  // A new window size: the emulator follows and the program gets SIGWINCH.
  void Resize(int rows, int columns);
  // The terminal modes before the program started, and now.
  const termios& initial_modes() const { return initial_modes_; }
  termios Modes() const;
  // Sets the terminal's modes, as a shell does when it takes the terminal back from a stopped job.
  void SetModes(const termios& modes);
  // Closes the terminal's master side: the program's terminal hangs up.
  void HangUp();

  pid_t pid() const { return program_; }

 private:
  // Feeds whatever output is ready to the emulator; false once the output has ended.
  bool Drain();
  static void OnEmulatorOutput(const char* bytes, size_t length, void* user);
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);

  int master_ = -1;
  pid_t child_ = -1;  // the shell, or the program itself when it leads the session
  pid_t program_ = -1;
  int pidfd_ = -1;
  std::optional<int> status_;
  bool output_ended_ = false;
  bool reading_ = true;
  std::string output_;
  std::size_t bytes_received_ = 0;
  std::chrono::steady_clock::time_point last_output_;
  int rows_;
  int columns_;
  termios initial_modes_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
  std::string* captured_keys_ = nullptr;  // set while KeyBytes encodes
};

// The modes a program must give back: input, output, control and local flags,
// and the read settings. Empty when they are the same, else what differs.
std::string DifferentModes(const termios& before, const termios& after);

}  // namespace pickadoro::e2e
