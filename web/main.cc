// The page's program: the web platform, the console and the main menu, started anew after each end.
#include <algorithm>
#include <string>
#include <string_view>

#include "menu/run_program.h"
#include "web/web_platform.h"

namespace {

constexpr std::string_view kStartAgain = "Press any key to start Pickadoro again.";

// What stays on the page after the program ended: its last screen with one line
// under the cursor inviting a key, shown until that key comes.
void WaitToStartAgain(pickadoro::WebPlatform& platform, const pickadoro::ProgramEnd& end) {
  pickadoro::ScreenBuffer screen = end.screen;
  int row = end.cursor_row;
  auto write_line = [&](std::string_view text) {
    for (int col = 1; col <= pickadoro::kColumns; ++col) {
      std::size_t i = static_cast<std::size_t>(col - 1);
      unsigned char code = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
      screen.at(row, col) = pickadoro::Cell{code, 7, 0};
    }
    row = std::min(row + 1, pickadoro::kRows);
  };
  // A breakdown says what happened; the program's own ways out have said it on screen.
  if (end.broke_down) write_line("pickadoro: " + end.report);
  write_line(kStartAgain);
  pickadoro::ScreenNote note;
  note.screen = pickadoro::ScreenKind::kStartAgain;
  note.waits = pickadoro::WaitsFor::kAnyKey;
  platform.Describe(note);
  platform.Present(screen);
  while (platform.ReadKey().empty()) platform.Idle(pickadoro::IdleKind::kUntilInput);
}

}  // namespace

int main() {
  pickadoro::WebPlatform platform;
  for (;;) {
    // A new console for each start, as a new process has in the terminal.
    const pickadoro::ProgramEnd end = pickadoro::RunProgram(platform);
    platform.StopSound();
    // Keys typed ahead were the ended program's; starting again waits for a new one.
    while (!platform.ReadKey().empty()) {
    }
    WaitToStartAgain(platform, end);
  }
}
