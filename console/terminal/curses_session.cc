// Setting up and restoring the curses screen.
#include "console/terminal/curses_session.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace pickadoro {
namespace {

// A lone Esc must reach the program well within 50 ms.
constexpr int kEscDelayMs = 25;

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
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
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
