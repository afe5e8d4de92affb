// The pseudo-terminal harness: forkpty-style start, output decoded by libvterm, bounded waits.
#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pickadoro::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// How long a wait sleeps at most before it looks at its condition again.
constexpr int kRecheckMs = 10;

// A deadline already passed gives 0, and so does one less than a millisecond away, because the
// cast cuts off the fraction. Callers take 0 as time being up.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Encodes one code point in one to four bytes, with the high bits in the lead byte and six bits in
// each byte after it. U+00E9 takes the second branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six
// bits 0x29 give 0xA9.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// libvterm flags a default colour separately from its type, so that test comes first; otherwise a
// default would be reported as an index or as RGB.
int ColorIndex(const VTermColor& color, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return -2;  // a direct RGB colour, which this program never sets
}

// Blocked and ignored signals survive both fork and execve, so without this the program would
// inherit whatever the test runner or the job shell had set. For SIGKILL and SIGSTOP signal() just
// fails.
void ResetSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
}

// Runs only in a forked child, so failures leave through _exit, which skips the parent's exit
// handlers and buffered output. WaitExit then shows 126 for a directory that cannot be entered and
// 127 for a program that cannot be run.
[[noreturn]] void ExecProgram(const LaunchOptions& options) {
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
  std::vector<std::string> env_text;
  for (const auto& [name, value] : options.environment) {
    env_text.push_back(name);
    env_text.back().append("=").append(value);
  }
  // Pointers are taken only once env_text is complete: a growing vector moves its strings and
  // would leave earlier pointers dangling. The arguments below follow the same order.
  std::vector<char*> env;
  env.reserve(env_text.size() + 1);
  for (std::string& entry : env_text) env.push_back(entry.data());
  env.push_back(nullptr);
  std::vector<std::string> arg_text{options.program};
  arg_text.insert(arg_text.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  argv.reserve(arg_text.size() + 1);
  for (std::string& arg : arg_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The path is used as it stands, with no PATH search, and also serves as argv[0]. The call
  // returns only when it fails.
  execve(options.program.c_str(), argv.data(), env.data());
  _exit(127);
}

// Runs in the job shell, possibly in the middle of its waitpid loop, which tests errno; hence the
// save and restore. The shell ignores SIGTTOU, so it can take the terminal even from the
// background.
extern "C" void TakeTheTerminal(int /*signal*/) {
  const int saved = errno;
  tcsetpgrp(STDIN_FILENO, getpgrp());
  errno = saved;
}

// What a job-control shell does for a foreground job: the program in a process
// group of its own that owns the terminal, the shell waiting and passing on how
// it ended. The shell ignores the terminal's signals, hang-up included, so only
// the program sees them. SIGUSR1 has it take the terminal for its own group.
[[noreturn]] void RunAsJob(const LaunchOptions& options, int report) {
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTTOU, SIGTTIN, SIGHUP}) signal(s, SIG_IGN);
  // Installed before the program's pid is reported. The constructor waits for that report, so a
  // later SIGUSR1 from TakeTerminalFromTheProgram cannot meet the default action and kill the
  // shell.
  signal(SIGUSR1, TakeTheTerminal);
  pid_t program = fork();
  if (program < 0) _exit(126);
  if (program == 0) {
    close(report);
    // Parent and child both set the group, so it exists whichever of them runs first.
    setpgid(0, 0);
    // A background group that calls this gets SIGTTOU, which would stop it by default, so
    // ResetSignals must come afterwards.
    tcsetpgrp(STDIN_FILENO, getpid());  // SIGTTOU is still ignored here
    ResetSignals();
    ExecProgram(options);
  }
  setpgid(program, program);
  // Unblocks the constructor, which from then on aims signals and process queries at the program
  // instead of the shell.
  [[maybe_unused]] ssize_t n = write(report, &program, sizeof program);
  close(report);
  int status = 0;
  // Without WUNTRACED a program that is merely stopped does not end this wait, so the shell stays
  // while the job is suspended.
  while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  // The shell dies of the signal that killed the program, so its own parent sees the same ending:
  // a program killed by SIGTERM (15) makes WaitExit return 256 + 15 = 271.
  int signal_number = WIFSIGNALED(status) ? WTERMSIG(status) : SIGABRT;
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  _exit(255);
}

}  // namespace

// Keeps two sizes apart: the emulator has rows_ by columns_, while the kernel is told the reported
// size if that is not negative. With reported_rows 0 the program is told 0 rows though the
// emulator still has 25.
PtyTerminal::PtyTerminal(const LaunchOptions& options)
    : rows_(options.rows), columns_(options.columns) {
  winsize size{};
  size.ws_row =
      static_cast<unsigned short>(options.reported_rows >= 0 ? options.reported_rows : rows_);
  size.ws_col = static_cast<unsigned short>(options.reported_columns >= 0 ? options.reported_columns
                                                                          : columns_);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // Read before the fork, so the program cannot have changed anything yet.
  tcgetattr(slave, &initial_modes_);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    close(master_);
    close(report[0]);
    ResetSignals();
    // Starts a new session with this terminal as its controlling one and as descriptors 0 to 2.
    // The child's pid thereby becomes its process group id as well, which
    // TakeTerminalFromTheProgram relies on.
    if (login_tty(slave) != 0) _exit(126);
    // The flag belongs to the open file that descriptors 0 to 2 share, so setting it on one covers
    // all three.
    if (options.nonblocking)
      fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    if (options.start == LaunchOptions::Start::kAsJob) RunAsJob(options, report[1]);
    ExecProgram(options);
  }
  // While the parent held a copy, reading the master would never report the end of output.
  // Likewise, with its write end of the pipe closed, the read below ends even if the shell dies
  // without reporting.
  close(slave);
  close(report[1]);
  program_ = child_;
  if (options.start == LaunchOptions::Start::kAsJob) {
    pid_t program = -1;
    if (read(report[0], &program, sizeof program) == static_cast<ssize_t>(sizeof program)) {
      program_ = program;
    }
  }
  close(report[0]);
  // Drain reads until EAGAIN and would hang here on a blocking descriptor once the output ran dry.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Becomes readable when the child ends, which lets WaitExit sleep without polling. Where the
  // kernel lacks the call this is -1 and WaitExit falls back to short sleeps.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, child_, 0));

  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, OnEmulatorOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm keeps the pointer to this table, so it is a member and must live as long as the
  // emulator.
  callbacks_.settermprop = OnTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
  // Once status_ is set the child has been reaped and its pid may belong to another process, so
  // nothing is killed. Otherwise both pids are killed, since ending the shell alone could leave
  // the program running.
  if (!status_ && child_ > 0) {
    kill(program_, SIGKILL);
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
  }
  if (pidfd_ >= 0) close(pidfd_);
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

// Gets the encoded keys and also the emulator's own answers to queries in the program's output.
// Both go to the program as typed input unless KeyBytes is collecting.
void PtyTerminal::OnEmulatorOutput(const char* bytes, size_t length, void* user) {
  auto* self = static_cast<PtyTerminal*>(user);
  if (self->captured_keys_ != nullptr) {
    self->captured_keys_->append(bytes, length);
  } else {
    self->Send(std::string_view(bytes, length));
  }
}

int PtyTerminal::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<PtyTerminal*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) self->alternate_screen_ = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
  return 1;
}

// Writes may be partial, so the loop goes on with what is left. After HangUp, or on an error other
// than EAGAIN and EINTR, the remaining bytes are dropped.
void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      // The program is not reading: take its output meanwhile so neither side blocks.
      Drain();
      pollfd out{master_, POLLOUT, 0};
      poll(&out, 1, 100);
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

void PtyTerminal::SendKey(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(vt_, key, modifiers);
}

// The emulator calls back before vterm_keyboard_key returns, so the pointer to the local string is
// cleared while the string still exists.
std::string PtyTerminal::KeyBytes(VTermKey key, VTermModifier modifiers) {
  std::string bytes;
  captured_keys_ = &bytes;
  vterm_keyboard_key(vt_, key, modifiers);
  captured_keys_ = nullptr;
  return bytes;
}

bool PtyTerminal::Drain() {
  if (master_ < 0) return false;
  // Leaves the output in the kernel's queue but still tells callers whether more may come, so
  // WaitFor keeps waiting.
  if (!reading_) return !output_ended_;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      last_output_ = Clock::now();
      vterm_input_write(vt_, buffer, static_cast<size_t>(n));
      output_.append(buffer, static_cast<size_t>(n));
      bytes_received_ += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    output_ended_ = true;  // EIO: every copy of the terminal's other side is closed
    return false;
  }
}

// Output is taken before each look, so done() sees the latest screen. It is tried at least once
// even with a bound of 0, and once more after the output has ended.
bool PtyTerminal::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  Clock::time_point deadline = Clock::now() + bound;
  for (;;) {
    bool more = Drain();
    if (done()) return true;
    int left = MillisecondsLeft(deadline);
    if (left == 0 || !more) return false;
    // poll skips a negative descriptor, so with reading stopped this is a plain sleep instead of a
    // busy loop on unread output.
    pollfd in{reading_ ? master_ : -1, POLLIN, 0};
    poll(&in, 1, std::min(left, kRecheckMs));
  }
}

bool PtyTerminal::WaitForText(int row, int col, std::string_view text,
                              std::chrono::milliseconds bound) {
  // The text is compared cell by cell, so its length in cells is its length in code points.
  int cells = 0;
  for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
  return WaitFor([&] { return Text(row, col, cells) == text; }, bound);
}

// Takes positions from 1 where libvterm counts from 0. A cell may hold a base character and
// combining marks, ended by a zero.
ShownCell PtyTerminal::Cell(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  ShownCell shown;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(shown.text, cell.chars[i]);
  }
  if (shown.text.empty()) shown.text = " ";
  shown.foreground = ColorIndex(cell.fg, true);
  shown.background = ColorIndex(cell.bg, false);
  shown.bold = cell.attrs.bold != 0;
  shown.blink = cell.attrs.blink != 0;
  shown.reverse = cell.attrs.reverse != 0;
  shown.underline = cell.attrs.underline != 0;
  return shown;
}

// Cut off at the right edge: ten cells from column 78 of 80 give only three, so a longer expected
// text cannot match there.
std::string PtyTerminal::Text(int row, int col, int count) const {
  std::string text;
  for (int c = col; c < col + count && c <= columns_; ++c) text += Cell(row, c).text;
  return text;
}

std::string PtyTerminal::Dump() const {
  std::string dump;
  for (int row = 1; row <= rows_; ++row) dump += Row(row) + "\n";
  return dump;
}

void PtyTerminal::Signal(int signal) { kill(program_, signal); }

bool PtyTerminal::TakeTerminalFromTheProgram() {
  if (child_ == program_) return false;
  kill(child_, SIGUSR1);
  // On Linux the master side tells the foreground group of the program's side.
  return WaitFor([&] { return tcgetpgrp(master_) == child_; });
}

namespace {

// The program's side of the terminal, opened anew.
int OpenProgramSide(int master) {
  const char* name = ptsname(master);
  return name == nullptr ? -1 : open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

// The suspension belongs to the terminal and not to this descriptor, so it outlasts the close
// while the program keeps its side open.
void FlowControl(int master, int action) {
  int side = OpenProgramSide(master);
  if (side < 0) throw std::runtime_error("cannot open the program's side of the terminal");
  tcflow(side, action);
  close(side);
}

}  // namespace

std::string ReadProcessStat(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[1024];
  ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

void PtyTerminal::StopOutput() { FlowControl(master_, TCOOFF); }

void PtyTerminal::StartOutput() { FlowControl(master_, TCOON); }

std::chrono::milliseconds PtyTerminal::CpuTime() const {
  // utime and stime are fields 14 and 15 of /proc/PID/stat, counted from the state (field 3)
  // after the parenthesised command name.
  const std::string stat = ReadProcessStat(program_);
  // The last parenthesis is sought because a command name may itself contain spaces and
  // parentheses. Each turn of the loop then moves to the space before the field it counts.
  std::size_t at = stat.rfind(')');
  long ticks = 0;
  for (int field = 3; field <= 15 && at != std::string::npos; ++field) {
    at = stat.find(' ', at + 1);
    if (field >= 14 && at != std::string::npos)
      ticks += std::strtol(stat.c_str() + at + 1, nullptr, 10);
  }
  // With 100 ticks a second, 25 ticks give 250 ms. A process that is gone gives 0.
  return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

bool PtyTerminal::Stopped() const {
  // The state is the field after the parenthesised command name in /proc/PID/stat.
  const std::string stat = ReadProcessStat(program_);
  std::size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}

// Output is read on every turn, as a program blocked on a full terminal could not end. The status
// is kept, so a later call returns it without waiting for a child already reaped.
std::optional<int> PtyTerminal::WaitExit(std::chrono::milliseconds bound) {
  Clock::time_point deadline = Clock::now() + bound;
  while (!status_) {
    Drain();
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
      break;
    }
    int left = MillisecondsLeft(deadline);
    if (left == 0) break;
    // Woken by the program's output or its end; without a pidfd, look again every 10 ms.
    pollfd fds[2] = {{pidfd_, POLLIN, 0}, {output_ended_ || !reading_ ? -1 : master_, POLLIN, 0}};
    poll(fds, 2, pidfd_ >= 0 ? left : std::min(left, 10));
  }
  // Takes what the program wrote just before it ended.
  Drain();
  return status_;
}

void PtyTerminal::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // The emulator changes before the kernel is told, so a redraw set off by SIGWINCH meets the new
  // size.
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

termios PtyTerminal::Modes() const {
  termios modes{};
  tcgetattr(master_, &modes);  // on Linux, the modes of the terminal's program side
  return modes;
}

void PtyTerminal::SetModes(const termios& modes) { tcsetattr(master_, TCSANOW, &modes); }

// The child closed its copy and the descriptor is close-on-exec, so this close hangs the terminal
// up. The -1 makes later Send and Drain calls do nothing.
void PtyTerminal::HangUp() {
  close(master_);
  master_ = -1;
  output_ended_ = true;
}

// Of the control characters only VMIN and VTIME are compared. A change of VMIN from 1 to 0 reads
// "VMIN 1 -> 0; ".
std::string DifferentModes(const termios& before, const termios& after) {
  std::string differs;
  auto compare = [&](const char* name, unsigned long a, unsigned long b) {
    if (a != b)
      differs += std::string(name) + " " + std::to_string(a) + " -> " + std::to_string(b) + "; ";
  };
  compare("iflag", before.c_iflag, after.c_iflag);
  compare("oflag", before.c_oflag, after.c_oflag);
  compare("cflag", before.c_cflag, after.c_cflag);
  compare("lflag", before.c_lflag, after.c_lflag);
  compare("VMIN", before.c_cc[VMIN], after.c_cc[VMIN]);
  compare("VTIME", before.c_cc[VTIME], after.c_cc[VTIME]);
  return differs;
}

}  // namespace pickadoro::e2e
