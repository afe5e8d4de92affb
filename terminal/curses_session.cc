// Setting up and restoring the curses screen, and sending its output on to the terminal.
#include "terminal/curses_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
// term.h names every capability as a macro; these two would take over plain words.
#undef lines
#undef columns

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/screen_buffer.h"
#include "terminal/key_decoder.h"
#include "terminal/signals.h"

namespace pickadoro {
namespace {

using Clock = std::chrono::steady_clock;

// How long a way out, or a stop, waits for the terminal to take what is on its way.
constexpr std::chrono::milliseconds kGiveBackWait{100};
// The stack curses needs to read a terminal's description, with room for the game's own calls.
constexpr rlim_t kStackNeeded = rlim_t{256} << 10;

// A capability without its padding marks ("$<5>"), which only tputs understands.
std::string WithoutPadding(std::string_view sequence) {
  std::string text;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    if (sequence.compare(i, 2, "$<") == 0) {
      std::size_t end = sequence.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    text.push_back(sequence[i]);
  }
  return text;
}

// What endwin sends, as plain bytes for a signal handler to write: attributes
// and colours off, the cursor shown, the keypad's normal mode, the shell's screen.
std::string RestoreEscapes() {
  std::string text;
  for (const char* capability : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    const char* sequence = tigetstr(capability);
    if (sequence == nullptr || reinterpret_cast<std::intptr_t>(sequence) == -1) continue;
    text += WithoutPadding(sequence);
  }
  return text;
}

// Why newterm found no terminal description it can use: no descriptor or memory left to
// read one, a hardcopy terminal, or none for that name.
std::string NoTerminalReason(const char* term, int error, int description_fd) {
  if (error == EMFILE || error == ENFILE || error == ENOMEM) {
    return std::string("cannot read the description of the terminal type \"") + term +
           "\": " + std::strerror(error);
  }
  // setupterm tells a description it found but refuses (a hardcopy terminal) from none.
  int found = 0;
  if (setupterm(term, description_fd, &found) != OK && found == 1) {
    return std::string("the terminal type \"") + term +
           "\" is a hardcopy terminal, which cannot show a full screen";
  }
  return std::string("unknown terminal type \"") + term + "\"";
}

// The stack limit is raised where it is too small for curses; where it cannot be, the
// program says so instead of dying inside curses.
void EnsureStack() {
  rlimit stack{};
  if (getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY ||
      stack.rlim_cur >= kStackNeeded) {
    return;
  }
  if (stack.rlim_max == RLIM_INFINITY || stack.rlim_max >= kStackNeeded) {
    stack.rlim_cur = kStackNeeded;
    if (setrlimit(RLIMIT_STACK, &stack) == 0) return;
  }
  throw std::runtime_error("the stack size limit of " + std::to_string(stack.rlim_cur >> 10) +
                           " KiB (ulimit -s) is too small: the game needs " +
                           std::to_string(kStackNeeded >> 10) + " KiB");
}

// The files curses looks in for a terminal type's description, in its order: $TERMINFO,
// ~/.terminfo, the folders of $TERMINFO_DIRS (an empty one standing for the system's), the
// system's; in each, under the name's first letter and under its code in hex.
std::vector<std::string> DescriptionFiles(const std::string& term) {
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> folders;
  if (const char* folder = std::getenv("TERMINFO"); folder != nullptr && *folder != '\0') {
    folders.emplace_back(folder);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folders.push_back(std::string(home) + "/.terminfo");
  }
  if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr) {
    std::string_view rest = list;
    for (;;) {
      std::string_view folder = rest.substr(0, rest.find(':'));
      if (folder.empty()) {
        folders.insert(folders.end(), system.begin(), system.end());
      } else {
        folders.emplace_back(folder);
      }
      if (folder.size() == rest.size()) break;
      rest.remove_prefix(folder.size() + 1);
    }
  }
  folders.insert(folders.end(), system.begin(), system.end());
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    for (const std::string& letter : {std::string(1, term[0]), std::string(hex)}) {
      files.push_back((std::filesystem::path(folder) / letter / term).string());
    }
  }
  return files;
}

// Curses opens a terminal's description as a file and waits there for a pipe's writer or a
// device's data: the first description found must be a regular file.
void CheckDescription(const std::string& term) {
  if (term.find('/') != std::string::npos) return;  // curses takes no path as a name
  for (const std::string& file : DescriptionFiles(term)) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    if (S_ISREG(info.st_mode)) return;
    std::string reason = "the description of the terminal type \"" + term + "\", ";
    reason += file;
    reason += ", is not a regular file";
    throw std::runtime_error(reason);
  }
}

// The terminal's size as the program takes it: what it reports, and a size it does not know
// (0 rows or columns: a serial line, a pseudo-terminal nobody sized) as the screen's own.
TerminalSize ReportedSize(int fd) {
  winsize reported{};
  if (ioctl(fd, TIOCGWINSZ, &reported) != 0 || reported.ws_row == 0 || reported.ws_col == 0) {
    return {kRows, kColumns};
  }
  return {reported.ws_row, reported.ws_col};
}

TerminalSize CursesSize(TerminalSize size) {
  return {std::min(size.lines, kMaxCursesLines), std::min(size.columns, kMaxCursesColumns)};
}

// Curses writes into a file, so it asks the terminal nothing: it takes its size from LINES
// and COLUMNS, also when it looks again after a stop.
void TellCursesTheSize(TerminalSize size) {
  setenv("LINES", std::to_string(size.lines).c_str(), 1);
  setenv("COLUMNS", std::to_string(size.columns).c_str(), 1);
}

// The program's modes, made from the shell's: cbreak as curses sets it (keys as they come, so
// that Ctrl-C and Ctrl-Z stay signals); no echo, Enter as a carriage return, line feeds without a
// carriage return, as curses sets up a terminal it writes to; and no flow control, so that Ctrl-S
// and Ctrl-Q are keys: a Ctrl-S would freeze the screen.
termios ProgramModes(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  modes.c_lflag |= ISIG;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  return modes;
}

// Whether two sets of modes are the same for the terminal: its flags and control characters.
// Flow control is left out: it is turned off and on again to resume a stopped output
// (ResumeOutput), or on from outside to stop it, and neither makes the modes another's.
bool SameModes(const termios& a, const termios& b) {
  constexpr auto kFlowControl = static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  return (a.c_iflag & ~kFlowControl) == (b.c_iflag & ~kFlowControl) && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Sets the shell's modes where the terminal is still in the program's. Modes that someone set
// since are theirs to keep: another game on the same terminal that ended first and gave back the
// shell's (this one took its modes for the shell's), or a shell that took the terminal before
// the program gave it back. Safe in a signal handler.
void GiveModesBack(const termios& shell, const termios& program) {
  termios now{};
  if (tcgetattr(STDIN_FILENO, &now) == 0 && SameModes(now, program)) {
    tcsetattr(STDIN_FILENO, TCSANOW, &shell);
  }
}

// The session's restore as plain data, for a signal handler: written by the session's thread
// only, the flag set last.
struct CrashRestore {
  char farewell[1024];
  std::size_t farewell_length = 0;
  int fd = -1;
  termios shell_modes{};
  termios program_modes{};
  bool have_modes = false;
  volatile std::sig_atomic_t armed = 0;  // a session holds the terminal
  volatile std::sig_atomic_t cut = 0;    // the terminal stands inside a cut escape sequence
};
CrashRestore g_crash;

}  // namespace

void RestoreTerminalAtCrash() {
  if (g_crash.armed == 0) return;
  g_crash.armed = 0;
  const int saved = errno;
  const auto length = static_cast<ssize_t>(g_crash.farewell_length);
  // A terminal inside a cut sequence, or one that no longer takes output, has its queue
  // dropped and the sequence ended first.
  if (g_crash.cut != 0 ||
      WriteWithoutWaiting(g_crash.fd, g_crash.farewell, g_crash.farewell_length) != length) {
    WriteOverStalledOutput(g_crash.fd, g_crash.farewell, g_crash.farewell_length);
  }
  if (g_crash.have_modes) GiveModesBack(g_crash.shell_modes, g_crash.program_modes);
  errno = saved;
}

CursesSession::CursesSession() {
  const char* term = CheckTerminal();
  SetLocale();
  // The size is the program's to say: the terminal's own, whatever LINES and COLUMNS said,
  // an unknown one as 80x25 (never the description's), and no more than curses needs.
  size_ = ReportedSize(STDOUT_FILENO);
  TellCursesTheSize(CursesSize(size_));
  use_env(TRUE);
  use_tioctl(FALSE);
  have_modes_ = tcgetattr(STDIN_FILENO, &shell_modes_) == 0;
  OpenOutputFile();
  StartCurses(term);
  TakeModes();
  SetScreenOptions();
  farewell_ = RestoreEscapes();
  // A descriptor of the restore's own, made now: the audio thread, which puts standard output
  // on /dev/null in a descriptor table of its own copied later, still reaches the terminal
  // through it when it crashes.
  crash_fd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  held_ = true;
  ArmCrashRestore();
  SendOutput();
}

const char* CursesSession::CheckTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  // In a session of its own (setsid, su without --pty), the game would get none of the
  // terminal's Ctrl-C and Ctrl-Z, and share its keys with the shell it was started from.
  if (tcgetpgrp(STDIN_FILENO) < 0) {
    throw std::runtime_error(
        "standard input is not the game's controlling terminal: run it from the terminal's "
        "shell, or with su --pty or setsid -c");
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    throw std::runtime_error("TERM is not set, so the terminal type is unknown");
  }
  if (std::strcmp(term, "dumb") == 0) {
    throw std::runtime_error("the terminal type \"dumb\" cannot show a full screen");
  }
  EnsureStack();
  CheckDescription(term);
  return term;
}

void CursesSession::SetLocale() {
  std::setlocale(LC_ALL, "");
  // Numbers are read and written the same way whatever the locale.
  std::setlocale(LC_NUMERIC, "C");
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

void CursesSession::OpenOutputFile() {
  written_fd_ = memfd_create("pickadoro-screen", MFD_CLOEXEC);
  if (written_fd_ < 0) {
    throw std::runtime_error(std::string("cannot make the screen's output file: ") +
                             std::strerror(errno));
  }
  curses_fd_ = fcntl(written_fd_, F_DUPFD_CLOEXEC, 3);
  curses_out_ = curses_fd_ >= 0 ? fdopen(curses_fd_, "w") : nullptr;
  if (curses_out_ == nullptr) {
    const std::string failure =
        std::string("cannot make the screen's output file: ") + std::strerror(errno);
    if (curses_fd_ >= 0) close(curses_fd_);
    close(written_fd_);
    throw std::runtime_error(failure);
  }
}

void CursesSession::StartCurses(const char* term) {
  // newterm, unlike initscr, reports an unknown terminal instead of ending the process.
  errno = 0;
  screen_ = newterm(nullptr, curses_out_, stdin);
  if (screen_ == nullptr) {
    int error = errno;
    if (error != EMFILE && error != ENFILE && error != ENOMEM) {
      // errno may be stale; a descriptor tells whether any are left.
      int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (probe < 0) {
        error = errno;
      } else {
        close(probe);
      }
    }
    std::string reason = NoTerminalReason(term, error, curses_fd_);
    std::fclose(curses_out_);
    close(written_fd_);
    // A signal that ended the reading of the description ends the program by it.
    if (int signal = EndingSignal(); signal != 0) throw ProgramExit{128 + signal};
    throw std::runtime_error(reason);
  }
  set_term(screen_);
}

void CursesSession::TakeModes() {
  // Curses takes the terminal's modes as it finds them, and sets cbreak, which it keeps track
  // of; the rest of its set-up is done here.
  OnTheTerminal([] {
    def_shell_mode();
    def_prog_mode();
    cbreak();
    intrflush(stdscr, FALSE);
  });
  if (!have_modes_) return;
  program_modes_ = ProgramModes(shell_modes_);
  tcsetattr(STDIN_FILENO, TCSANOW, &program_modes_);
  OnTheTerminal([] {
    def_prog_mode();
    baudrate();
  });
}

void CursesSession::SetScreenOptions() {
  noecho();
  nonl();
  // Keypad mode on: the terminal is asked for its application modes, in which the cursor keys
  // send what the entry names. Keys sent in the other modes (before the terminal takes them, or
  // by a terminal that never does) are decoded all the same. Curses reads no key: the program
  // decodes them itself, by EntryKeys.
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // Bytes with the eighth bit set are characters, but the terminal's meta mode is left as it
  // is: what meta() would send is dropped. (delay_output(0) flushes curses' own buffer.)
  delay_output(0);
  output_.Add(TakeWritten());
  meta(stdscr, TRUE);
  delay_output(0);
  TakeWritten();
  curs_set(0);
}

CursesSession::~CursesSession() {
  // Disarmed only once the terminal is given back: a signal that ends the program meanwhile
  // still restores it. A session that has left (stopped, or continued in the background) gave
  // the terminal back then, or let it go to the one who has it: nothing more of ours goes to it.
  if (held_) {
    output_.Add(TakeWritten());
    endwin();
    GiveBack(TakeWritten());
  }
  DisarmCrashRestore();
  delscreen(screen_);
  std::fclose(curses_out_);
  close(written_fd_);
  if (crash_fd_ >= 0) close(crash_fd_);
}

void CursesSession::ArmCrashRestore() {
  g_crash.armed = 0;
  // The handler sees the copy whole once it sees the flag.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_crash.farewell_length = std::min(farewell_.size(), sizeof g_crash.farewell);
  std::memcpy(g_crash.farewell, farewell_.data(), g_crash.farewell_length);
  g_crash.fd = crash_fd_ >= 0 ? crash_fd_ : STDOUT_FILENO;
  g_crash.shell_modes = shell_modes_;
  g_crash.program_modes = program_modes_;
  g_crash.have_modes = have_modes_;
  g_crash.cut = output_.cut() ? 1 : 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_crash.armed = 1;
}

void CursesSession::DisarmCrashRestore() { g_crash.armed = 0; }

template <typename Call>
void CursesSession::OnTheTerminal(Call call) {
  if (dup2(STDOUT_FILENO, curses_fd_) < 0) return;
  call();
  dup2(written_fd_, curses_fd_);
}

std::string CursesSession::TakeWritten() {
  std::string written;
  const off_t end = lseek(written_fd_, 0, SEEK_CUR);
  if (end <= 0) return written;
  written.resize(static_cast<std::size_t>(end));
  const ssize_t read = pread(written_fd_, written.data(), written.size(), 0);
  written.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  lseek(written_fd_, 0, SEEK_SET);
  return written;
}

bool CursesSession::Push() {
  const bool moved = output_.Push();
  NoteCut();
  return moved;
}

// Updates end where their escape sequences end; one sent in part leaves the terminal inside one.
void CursesSession::NoteCut() const { g_crash.cut = output_.cut() ? 1 : 0; }

void CursesSession::SendOutput() {
  output_.Send(TakeWritten());
  NoteCut();
}

pollfd CursesSession::OutputWait(int& timeout_ms) {
  // Sent by the poll that follows: a terminal left alone for a moment is asked for room first.
  output_.Add(TakeWritten());
  return output_.Wait(timeout_ms);
}

void CursesSession::ContinueOutput(const pollfd& waited) {
  output_.Continue(waited);
  NoteCut();
}

// The restore on the normal path; RestoreTerminalAtCrash is its form for a signal handler.
void CursesSession::GiveBack(const std::string& farewell) {
  ForegroundCalls from_anywhere;
  output_.Add(farewell);
  const auto deadline = Clock::now() + kGiveBackWait;
  Push();
  // A terminal that says it has room and takes nothing is tried again after a pause, within the
  // bound: another writer may hold it for a moment (the shell printing the line of a job that
  // stopped), and a write that finds it held takes nothing though there is room.
  while (output_.busy()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    int timeout_ms = static_cast<int>(left.count());
    pollfd room = output_.Wait(timeout_ms);
    poll(&room, 1, timeout_ms);
    ContinueOutput(room);
  }
  if (output_.busy()) {
    // The terminal has stopped taking output: the screen it was to show goes, and the
    // farewell is written in its place, the terminal's output resumed first where it was
    // stopped; a terminal that is just not read takes it when it reads again.
    WriteOverStalledOutput(STDOUT_FILENO, farewell.data(), farewell.size());
  }
  output_.Clear();
  if (have_modes_) GiveModesBack(shell_modes_, program_modes_);
  held_ = false;
  // The shell has the terminal until it is taken back: a crash meanwhile must not restore it.
  DisarmCrashRestore();
  NoteCut();
}

void CursesSession::Leave() {
  if (!held_) return;
  output_.Add(TakeWritten());
  endwin();
  GiveBack(TakeWritten());
}

void CursesSession::LetGo() {
  if (!held_) return;
  DisarmCrashRestore();
  // Owed once the terminal is taken again, before the screen: the end of the escape sequence it
  // may stand in, and the farewell, since it may still be in the program's screen and modes
  // (kill -STOP gave the program no moment to give it back).
  owed_ = output_.cut() ? std::string(1, kCancel) : std::string();
  owed_ += farewell_;
  output_.Clear();
  NoteCut();
  // Curses leaves its screen as endwin does, into its own file: what it wrote goes nowhere.
  TakeWritten();
  endwin();
  TakeWritten();
  held_ = false;
}

void CursesSession::TakeBack() {
  ForegroundCalls from_anywhere;
  if (have_modes_) {
    // Modes that are not the program's are the shell's now: it may have changed them while it
    // had the terminal (stty), and they are the ones to give back.
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) == 0 && !SameModes(now, program_modes_)) {
      shell_modes_ = now;
      program_modes_ = ProgramModes(now);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &program_modes_);
  }
  // Nothing is on its way: curses has drawn nothing out since the terminal was let go.
  output_.Clear();
  output_.Add(owed_);
  owed_.clear();
  held_ = true;
  ArmCrashRestore();
  // The keypad's application mode goes in the same output as the screen (curses asks for it
  // again only where it reads keys itself, which it never does here).
  keypad(stdscr, TRUE);
}

void CursesSession::Update() {
  if (!held_) {
    // Another has the terminal: the screen waits in curses until the program owns it again.
    if (!OwnsTerminal(STDIN_FILENO)) return;
    TakeBack();
  }
  doupdate();
  SendOutput();
}

std::vector<KeyBinding> CursesSession::EntryKeys() const {
  // Every key capability of the entry, the standard ones by their names and the entry's own
  // (kUP5, kxIN, ...) after them; the strings of either kind begin with k.
  std::vector<std::string> names;
  for (int i = 0; strnames[i] != nullptr; ++i) names.emplace_back(strnames[i]);
  const TERMTYPE& entry = cur_term->type;
  const int first_extended = entry.ext_Booleans + entry.ext_Numbers;
  for (int i = 0; i < entry.ext_Strings; ++i)
    names.emplace_back(entry.ext_Names[first_extended + i]);
  std::vector<KeyBinding> keys;
  for (const std::string& name : names) {
    if (name.empty() || name[0] != 'k') continue;
    const char* sequence = tigetstr(name.c_str());
    if (sequence == nullptr || reinterpret_cast<std::intptr_t>(sequence) == -1 ||
        *sequence == '\0') {
      continue;
    }
    keys.push_back({sequence, KeyCodeOfCapability(name)});
  }
  // A sequence two capabilities share is the key of the lower code.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const KeyBinding& a, const KeyBinding& b) { return a.code < b.code; });
  return keys;
}

void CursesSession::FollowSize() {
  size_ = ReportedSize(STDOUT_FILENO);
  const TerminalSize size = CursesSize(size_);
  if (is_term_resized(size.lines, size.columns)) {
    TellCursesTheSize(size);
    resizeterm(size.lines, size.columns);
  }
}

}  // namespace pickadoro
