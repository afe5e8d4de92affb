// The presenter: glyphs, colour pairs and the changed-cell update of the curses screen.
#include "terminal/presenter.h"

#include <curses.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "console/cp437.h"
#include "terminal/colors.h"
#include "terminal/curses_session.h"

namespace pickadoro {

ScreenPlace PlaceScreen(int lines, int columns) {
  ScreenPlace place;
  place.fits = lines >= kRows && columns >= kColumns;
  if (place.fits) {
    place.top = (lines - kRows) / 2;
    place.left = (columns - kColumns) / 2;
  }
  return place;
}

Presenter::Presenter(CursesSession& session)
    : Presenter(session.utf8() ? GlyphSet::kUnicode : GlyphSet::kAscii) {
  session_ = &session;
}

Presenter::Presenter(GlyphSet glyphs) {
  for (int code = 0; code < 256; ++code) {
    auto c = static_cast<std::uint8_t>(code);
    wchar_t glyph = static_cast<wchar_t>(Cp437ToUnicode(c));
    // A glyph the terminal would not show in exactly one column falls back to ASCII.
    if (glyphs == GlyphSet::kAscii || wcwidth(glyph) != 1) {
      glyph = static_cast<wchar_t>(static_cast<unsigned char>(Cp437ToAscii(c)));
    }
    glyphs_[static_cast<std::size_t>(code)] = glyph;
  }
  if (has_colors()) {
    start_color();
    use_default_colors();  // the area around the screen keeps the terminal's own colours
    colors_ = COLORS;
  }
  place_ = PlaceScreen(LINES, COLS);
}

short Presenter::PairFor(short foreground, short background) {
  short& pair = pairs_[static_cast<std::size_t>(foreground * 8 + background)];
  if (pair == 0 && next_pair_ < COLOR_PAIRS) {
    init_pair(next_pair_, foreground, background);
    pair = next_pair_++;
  }
  return pair;  // 0 (the terminal's colours) once the terminal has no pairs left
}

void Presenter::DrawCell(int row, int col, const Cell& cell) {
  CursesStyle style = StyleFor(cell.fg, cell.bg, colors_);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.reverse) attrs |= A_REVERSE;
  if (style.underline) attrs |= A_UNDERLINE;
  short pair = colors_ > 0 ? PairFor(style.foreground, style.background) : 0;
  wchar_t text[2] = {glyphs_[cell.code], L'\0'};
  cchar_t shown;
  setcchar(&shown, text, attrs, pair, nullptr);
  // The bottom right corner of the terminal reports ERR (the cursor cannot move
  // past it) after the cell is set.
  mvwadd_wch(stdscr, place_.top + row - 1, place_.left + col - 1, &shown);
}

void Presenter::DrawNotice() {
  werase(stdscr);
  // The terminal's own size, of which curses may have only a part.
  const TerminalSize shown = session_ != nullptr ? session_->size() : TerminalSize{LINES, COLS};
  char needs[64];
  std::snprintf(needs, sizeof needs, "Pickadoro needs at least %dx%d.", kColumns, kRows);
  char size[64];
  std::snprintf(size, sizeof size, "This one is %dx%d.", shown.columns, shown.lines);
  const char* lines[] = {"The terminal is too small.", needs, size};
  int first = LINES / 2 - 1;
  for (int i = 0; i < 3; ++i) {
    int length = static_cast<int>(std::strlen(lines[i]));
    int left = length < COLS ? (COLS - length) / 2 : 0;
    mvwaddnstr(stdscr, first + i, left, lines[i], COLS);
  }
  wnoutrefresh(stdscr);
  Update();
  notice_shown_ = true;
}

void Presenter::Update() {
  if (session_ != nullptr) {
    session_->Update();
  } else {
    doupdate();
  }
}

void Presenter::Present(const ScreenBuffer& screen) {
  latest_ = screen;
  have_latest_ = true;
  if (session_ != nullptr) {
    session_->SendOutput();
    latest_waits_ = session_->OutputBusy();
    if (latest_waits_) return;
  }
  if (!place_.fits) {
    if (!notice_shown_) DrawNotice();
    return;
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      const Cell& cell = screen.at(row, col);
      if (!shown_valid_ || !(cell == shown_.at(row, col))) DrawCell(row, col, cell);
    }
  }
  shown_ = screen;
  shown_valid_ = true;
  wnoutrefresh(stdscr);
  Update();
}

pollfd Presenter::OutputWait(int& timeout_ms) {
  if (session_ == nullptr) return {-1, 0, 0};
  return session_->OutputWait(timeout_ms);
}

void Presenter::ContinueOutput(const pollfd& waited) {
  if (session_ == nullptr) return;
  session_->ContinueOutput(waited);
  if (latest_waits_ && !session_->OutputBusy()) Present(latest_);
}

void Presenter::Repaint() {
  place_ = PlaceScreen(LINES, COLS);
  shown_valid_ = false;
  notice_shown_ = false;
  werase(stdscr);
  clearok(curscr, TRUE);
  if (have_latest_) {
    Present(latest_);
  } else {
    wnoutrefresh(stdscr);
    Update();
  }
}

}  // namespace pickadoro
