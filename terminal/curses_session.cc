// Setting up and restoring the curses screen.
#include "terminal/curses_session.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "terminal/key_decoder.h"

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
  // newterm, unlike initscr, reports an unknown terminal instead of ending the process.
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    throw std::runtime_error(std::string("unknown terminal type \"") + term + "\"");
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
}

CursesSession::~CursesSession() {
  endwin();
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
