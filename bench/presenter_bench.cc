// Benchmarks of the terminal presenter: curses updates of the screen buffer, sent to a file.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "bench_platform.h"
#include "console/console.h"
#include "menu/main_menu.h"
#include "screen/board.h"
#include "screen/draw_window.h"
#include "terminal/presenter.h"

namespace pickadoro::bench {
namespace {

// A curses screen of 80x25 on xterm-256color that writes to an unlinked file,
// so a benchmark can tell how many bytes the terminal would have received.
class FileTerminal {
 public:
  FileTerminal() {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    if (out_ == nullptr || in_ == nullptr) throw std::runtime_error("no file for the terminal");
    screen_ = newterm("xterm-256color", out_, in_);
    if (screen_ == nullptr) throw std::runtime_error("no xterm-256color terminal description");
    set_term(screen_);
    curs_set(0);
  }
  ~FileTerminal() {
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
  }
  FileTerminal(const FileTerminal&) = delete;
  FileTerminal& operator=(const FileTerminal&) = delete;

  long bytes() const {
    struct stat info {};
    fstat(fileno(out_), &info);
    return static_cast<long>(info.st_size);
  }

 private:
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
};

// The menu as the program first shows it, with the given number of highlight moves made.
ScreenBuffer MenuScreen(int moves) {
  BenchPlatform platform;
  Console console(platform);
  DrawBoard(console);
  DrawWindow(console, 9, 21, 16, 55, 0, 11);
  const char* const entries[] = {"  Learn to Pickadoro   ", "      Pickadoro        ",
                                 "Pick real Keno numbers ", "        EXIT           "};
  for (int row = 11; row <= 14; ++row) {
    console.SetColors(15, row == 11 ? 13 : 11);
    console.MoveCursor(row, 27);
    console.WriteText(entries[row - 11], LineEnd::kYes);
  }
  console.SetColors(15, 11);
  console.MoveCursor(11, 1);
  for (int i = 0; i < moves; ++i) MenuDown(console);
  return console.screen();
}

// The board while picking, the board cursor on number n (1 to 80).
ScreenBuffer PickingScreen(int n) {
  BenchPlatform platform;
  Console console(platform);
  DrawBoard(console);
  CellPosition cell = BoardCell(n);
  console.SetColors(0, 13);
  console.MoveCursor(cell.row, cell.col);
  console.WriteText("    ");
  console.MoveCursor(cell.row, cell.col);
  console.WriteNumber(n);
  return console.screen();
}

// The board with the picker's first window over it: most rows differ from the menu.
ScreenBuffer PickerScreen() {
  BenchPlatform platform;
  Console console(platform);
  console.SetColors(0, 1);
  console.ClearScreen();
  DrawWindow(console, 6, 11, 15, 66, 0, 11);
  return console.screen();
}

// Presents the two screens in turn; reports the bytes each update sends.
void PresentInTurn(benchmark::State& state, const ScreenBuffer& a, const ScreenBuffer& b) {
  FileTerminal terminal;
  Presenter presenter(GlyphSet::kUnicode);
  presenter.Present(a);
  long before = terminal.bytes();
  std::int64_t updates = 0;
  while (state.KeepRunning()) {
    presenter.Present(updates % 2 == 0 ? b : a);
    ++updates;
  }
  state.counters["bytes_per_update"] =
      benchmark::Counter(static_cast<double>(terminal.bytes() - before) /
                         static_cast<double>(std::max<std::int64_t>(updates, 1)));
}

void BM_PresentMenuMove(benchmark::State& state) {
  PresentInTurn(state, MenuScreen(0), MenuScreen(1));
}
BENCHMARK(BM_PresentMenuMove);

void BM_PresentBoardMove(benchmark::State& state) {
  PresentInTurn(state, PickingScreen(1), PickingScreen(2));
}
BENCHMARK(BM_PresentBoardMove);

void BM_PresentUnchanged(benchmark::State& state) {
  ScreenBuffer menu = MenuScreen(0);
  PresentInTurn(state, menu, menu);
}
BENCHMARK(BM_PresentUnchanged);

void BM_PresentWholeScreen(benchmark::State& state) {
  PresentInTurn(state, MenuScreen(0), PickerScreen());
}
BENCHMARK(BM_PresentWholeScreen);

}  // namespace
}  // namespace pickadoro::bench

BENCHMARK_MAIN();
