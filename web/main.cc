// The page's program: the web platform, the console and the main menu, started anew after each end.
#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "console/console.h"
#include "menu/main_menu.h"
#include "web/web_platform.h"

namespace {

constexpr std::string_view kStartAgain = "Press any key to start Pickadoro again.";

// What stays on the page after the program ended: its last screen with one line
// under the cursor inviting a key, shown until that key comes.
void WaitToStartAgain(pickadoro::WebPlatform& platform, const pickadoro::Console& console,
                      std::string_view reason) {
  pickadoro::ScreenBuffer screen = console.screen();
  int row = console.CursorRow();
  auto write_line = [&](std::string_view text) {
    for (int col = 1; col <= pickadoro::kColumns; ++col) {
      std::size_t i = static_cast<std::size_t>(col - 1);
      unsigned char code = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
      screen.at(row, col) = pickadoro::Cell{code, 7, 0};
    }
    row = std::min(row + 1, pickadoro::kRows);
  };
  if (!reason.empty()) write_line(reason);
  write_line(kStartAgain);
  platform.Present(screen);
  while (platform.ReadKey().empty()) platform.Idle(pickadoro::IdleKind::kUntilInput);
}

}  // namespace

int main() {
  pickadoro::WebPlatform platform;
  for (;;) {
    // A new console for each start, as a new process has in the terminal.
    pickadoro::Console console(platform);
    // The current folder first, as in the terminal; the page's own copy of the chart after it.
    console.SetFileSearchPath({".", "/pickadoro"});
    std::string failure;
    try {
      pickadoro::MainMenu(console);
    } catch (const pickadoro::ProgramExit&) {
    } catch (const std::exception& error) {
      failure = std::string("pickadoro: ") + error.what();
    } catch (...) {
      failure = "pickadoro: unexpected failure";
    }
    platform.StopSound();
    // Keys typed ahead were the ended program's; starting again waits for a new one.
    while (!platform.ReadKey().empty()) {
    }
    WaitToStartAgain(platform, console, failure);
  }
}
