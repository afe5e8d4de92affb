// The screen the fake platform holds after the main menu has taken a script of keys,
// printed as JSON for the browser tests to compare the page's grid with.
//
//   web_screen_dump [KEY...]          keys: Up Down Left Right Enter Esc, or the key itself;
//                                     @SECONDS presses the keys after it at that virtual time
//   web_screen_dump --cells [KEY...]  that screen as the page is handed it: code, colour and
//                                     background of each cell, row by row
//   web_screen_dump --note [KEY...]   the note that came with that screen, as the page is
//                                     handed it (JSON)
//   web_screen_dump --until SECONDS [--cells | --note] [KEY...]
//                                     the screen shown last before that virtual time, while
//                                     the program still runs
//   web_screen_dump --board           where each number of the board stands
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "menu/run_program.h"
#include "screen/board.h"
#include "support/fake_platform.h"
#include "support/files.h"

namespace {

std::string KeyText(const char* name) {
  static const std::map<std::string, std::string> kNamed = {
      {"Up", pickadoro::keys::kUp},       {"Down", pickadoro::keys::kDown},
      {"Left", pickadoro::keys::kLeft},   {"Right", pickadoro::keys::kRight},
      {"Enter", pickadoro::keys::kEnter}, {"Esc", pickadoro::keys::kEsc},
  };
  auto found = kNamed.find(name);
  return found != kNamed.end() ? found->second : std::string(name);
}

void PrintBoard() {
  std::printf("[");
  for (int n = 1; n <= 80; ++n) {
    pickadoro::CellPosition place = pickadoro::BoardCell(n);
    std::printf("%s[%d,%d]", n == 1 ? "" : ",", place.row, place.col);
  }
  std::printf("]\n");
}

// Each cell as [code point of its glyph, colour 0-15, background as shown (0-7), blinking].
void PrintScreen(const pickadoro::ScreenBuffer& screen) {
  std::printf("[");
  for (int row = 1; row <= pickadoro::kRows; ++row) {
    std::printf("%s[", row == 1 ? "" : ",\n");
    for (int col = 1; col <= pickadoro::kColumns; ++col) {
      const pickadoro::Cell& cell = screen.at(row, col);
      std::printf("%s[%u,%d,%d,%d]", col == 1 ? "" : ",",
                  static_cast<unsigned>(pickadoro::Cp437ToUnicode(cell.code)), cell.fg & 15,
                  cell.bg & 7, cell.fg >= 16 ? 1 : 0);
    }
    std::printf("]");
  }
  std::printf("]\n");
}

// Each cell's three bytes, row by row, as the browser platform presents them.
void PrintCells(const pickadoro::ScreenBuffer& screen) {
  std::printf("[");
  for (int row = 1; row <= pickadoro::kRows; ++row) {
    for (int col = 1; col <= pickadoro::kColumns; ++col) {
      const pickadoro::Cell& cell = screen.at(row, col);
      std::printf("%s%u,%u,%u", row == 1 && col == 1 ? "" : ",", cell.code, cell.fg, cell.bg);
    }
  }
  std::printf("]\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--board") == 0) {
    PrintBoard();
    return 0;
  }
  pickadoro::testing::FakePlatform platform;
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--until") == 0) {
    platform.set_budget(std::strtod(argv[i + 1], nullptr));
    i += 2;
  }
  const bool cells = i < argc && std::strcmp(argv[i], "--cells") == 0;
  if (cells) ++i;
  const bool note = !cells && i < argc && std::strcmp(argv[i], "--note") == 0;
  if (note) ++i;
  double at = -1;  // none: the key gap after the key before
  for (; i < argc; ++i) {
    if (argv[i][0] == '@' && argv[i][1] != '\0') {
      at = std::strtod(argv[i] + 1, nullptr);
      continue;
    }
    platform.PressKey(KeyText(argv[i]), at);
  }
  platform.PutFile("wc.dat", pickadoro::testing::ReadAll(PICKADORO_DATA_FOLDER "/wc.dat"));
  // Ends when the script has run out and the program waits for the next key, at the time
  // given (the virtual time's budget) or at its own end: the screen it showed last is the
  // page's to match.
  pickadoro::RunProgram(platform);
  if (note) {
    std::printf("%s\n", pickadoro::NoteJson(platform.last_note()).c_str());
  } else if (cells) {
    PrintCells(platform.last_presented());
  } else {
    PrintScreen(platform.last_presented());
  }
  return 0;
}
