// Setting up and restoring the curses screen.
#include "terminal/curses_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "terminal/key_decoder.h"
#include "terminal/signals.h"

namespace pickadoro {
namespace {

// A lone Esc must reach the program well within 50 ms.
constexpr int kEscDelayMs = 25;

// Teaches curses the keys that terminals send besides what their entry names.
void TeachKeys() {
  for (const KeyBinding& binding : ExtraKeyBindings()) {
    const char* sequence = binding.sequence.c_str();
    if (binding.scope == KeyBinding::Scope::kAlways || key_defined(sequence) == 0) {
      define_key(sequence, binding.code);
    }
  }
}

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

// Why newterm found no terminal description: no descriptor or memory left to
// read one, or none for that name.
std::string NoTerminalReason(const char* term, int error) {
  if (error == EMFILE || error == ENFILE || error == ENOMEM) {
    return std::string("cannot read the description of the terminal type \"") + term +
           "\": " + std::strerror(error);
  }
  return std::string("unknown terminal type \"") + term + "\"";
}

}  // namespace

CursesSession::CursesSession() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    throw std::runtime_error("TERM is not set, so the terminal type is unknown");
  }
  if (std::strcmp(term, "dumb") == 0) {
    throw std::runtime_error("the terminal type \"dumb\" cannot show a full screen");
  }

  std::setlocale(LC_ALL, "");
  // Numbers are read and written the same way whatever the locale.
  std::setlocale(LC_NUMERIC, "C");
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;

  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMs);
  // The terminal's own size counts, whatever LINES and COLUMNS say.
  use_env(FALSE);
  use_tioctl(TRUE);
  termios shell_modes{};
  const bool have_shell_modes = tcgetattr(STDIN_FILENO, &shell_modes) == 0;
  // newterm, unlike initscr, reports an unknown terminal instead of ending the process.
  errno = 0;
  screen_ = newterm(nullptr, stdout, stdin);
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
    throw std::runtime_error(NoTerminalReason(term, error));
  }
  set_term(screen_);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Keypad mode on: curses decodes the keys, and the terminal is asked for its
  // application modes, in which the cursor keys send what the entry names. Keys
  // sent in the other modes (before the terminal takes them, or by a terminal
  // that never does) are decoded all the same.
  keypad(stdscr, TRUE);
  TeachKeys();
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Ctrl-S and Ctrl-Q are keys here, not flow control: a Ctrl-S would freeze the
  // screen and, at its next write, the program with it, deaf even to SIGTERM.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();  // curses takes these modes back after a stop
  }
  curs_set(0);
  if (have_shell_modes) {
    PrepareTerminalRestore(STDOUT_FILENO, RestoreEscapes(), STDIN_FILENO, shell_modes);
  }
}

CursesSession::~CursesSession() {
  // Forgotten only once endwin has given the terminal back: a signal that ends
  // the program meanwhile still restores it.
  endwin();
  ForgetTerminalRestore();
  delscreen(screen_);
}

void CursesSession::Leave() { endwin(); }

void CursesSession::FollowSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      is_term_resized(size.ws_row, size.ws_col)) {
    resizeterm(size.ws_row, size.ws_col);
  }
}

}  // namespace pickadoro
