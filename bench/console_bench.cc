// Microbenchmarks of the console model's hot paths: writing, the board, presenting.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_platform.h"
#include "console/console.h"
#include "menu/main_menu.h"
#include "screen/board.h"
#include "screen/draw_window.h"
#include "screen/wait.h"

namespace pickadoro::bench {
namespace {

constexpr std::string_view kMenuEntry = "      Pickadoro        ";

// A 23-character menu entry at its place, as every highlight move writes two of them.
void BM_WriteTextEntry(benchmark::State& state) {
  BenchPlatform platform;
  Console console(platform);
  while (state.KeepRunning()) {
    console.MoveCursor(12, 27);
    console.WriteText(kMenuEntry, LineEnd::kYes);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kMenuEntry.size()));
}
BENCHMARK(BM_WriteTextEntry);

// A full row with a line end on the viewport's bottom row: every write scrolls 24 rows.
void BM_WriteTextScrolling(benchmark::State& state) {
  BenchPlatform platform;
  Console console(platform);
  const std::string row(kColumns, 'x');
  console.SetViewport(1, 25);
  while (state.KeepRunning()) {
    console.MoveCursor(25, 1);
    console.WriteText(row, LineEnd::kYes);
  }
  state.SetItemsProcessed(state.iterations() * kColumns);
}
BENCHMARK(BM_WriteTextScrolling);

void BM_WriteNumber(benchmark::State& state) {
  BenchPlatform platform;
  Console console(platform);
  double value = 0;
  while (state.KeepRunning()) {
    console.MoveCursor(11, 70);
    console.WriteNumber(value);
    value = value < 50000 ? value + 7 : 0;
  }
}
BENCHMARK(BM_WriteNumber);

void BM_DrawBoard(benchmark::State& state) {
  BenchPlatform platform;
  Console console(platform);
  while (state.KeepRunning()) DrawBoard(console);
}
BENCHMARK(BM_DrawBoard);

void BM_DrawWindowMenu(benchmark::State& state) {
  BenchPlatform platform;
  Console console(platform);
  while (state.KeepRunning())
    DrawWindow(console, {9, 21, 16, 55}, Color::kBlack, Color::kLightCyan);
}
BENCHMARK(BM_DrawWindowMenu);

// The whole menu screen as the menu builds it, then shown: the board, the window, the entries.
void BM_MenuScreenPresented(benchmark::State& state) {
  BenchPlatform platform;
  Console console(platform);
  while (state.KeepRunning()) {
    console.ClearScreen();
    DrawBoard(console);
    DrawWindow(console, {9, 21, 16, 55}, Color::kBlack, Color::kLightCyan);
    console.SetColors(15, 13);
    for (int row = 11; row <= 14; ++row) {
      console.MoveCursor(row, 27);
      console.WriteText(kMenuEntry, LineEnd::kYes);
    }
    console.MoveCursor(11, 1);
    benchmark::DoNotOptimize(console.PollKey());
  }
}
BENCHMARK(BM_MenuScreenPresented);

// One highlight move and the empty poll that shows it.
void BM_MenuMovePresented(benchmark::State& state) {
  BenchPlatform platform;
  Console console(platform);
  console.MoveCursor(11, 1);
  while (state.KeepRunning()) {
    MenuDown(console);
    benchmark::DoNotOptimize(console.PollKey());
  }
  state.counters["presents"] = benchmark::Counter(static_cast<double>(platform.presents()),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MenuMovePresented);

// An empty poll with nothing changed: the cost of each turn of a waiting loop in the model.
void BM_PollKeyUnchanged(benchmark::State& state) {
  BenchPlatform platform;
  Console console(platform);
  benchmark::DoNotOptimize(console.PollKey());
  while (state.KeepRunning()) benchmark::DoNotOptimize(console.PollKey());
  state.counters["presents"] = benchmark::Counter(static_cast<double>(platform.presents()),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PollKeyUnchanged);

// One turn of a clock-watching loop: a poll and a read of the time of day.
void BM_ClockLoopTurn(benchmark::State& state) {
  BenchPlatform platform;
  Console console(platform);
  while (state.KeepRunning()) {
    benchmark::DoNotOptimize(console.PollKey());
    benchmark::DoNotOptimize(console.TimeOfDay());
  }
}
BENCHMARK(BM_ClockLoopTurn);

}  // namespace
}  // namespace pickadoro::bench

BENCHMARK_MAIN();
