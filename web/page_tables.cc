// Prints, as one JSON object, the program's tables the page is built from, from the program's
// own sources: the screen's size and its blank cell, the 256 code points of code page 437 (the
// console font keeps exactly these characters), the PC key table (each name with its text's bytes),
// the palette, and the screens' facts the page reads their cells with (where the board's numbers
// stand, the colours that mean something, which the page's icon is drawn in too); what a screen
// means comes with it as its note. tables_module.py turns it into the page's module.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "console/cp437.h"
#include "console/palette.h"
#include "console/pc_keys.h"
#include "console/screen_buffer.h"
#include "screen/facts.h"

namespace pickadoro {
namespace {

// A JSON string: the facts' texts are ASCII, but nothing here relies on it.
void PrintString(std::string_view text) {
  std::printf("\"");
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      std::printf("\\%c", c);
    } else if (byte < 0x20 || byte >= 0x7F) {
      std::printf("\\u%04X", static_cast<unsigned>(Cp437ToUnicode(byte)));
    } else {
      std::printf("%c", c);
    }
  }
  std::printf("\"");
}

void PrintCodePoints() {
  std::printf("  \"codePoints\": [");
  for (int code = 0; code < 256; ++code) {
    std::printf("%s%u", code == 0 ? "" : ", ",
                static_cast<unsigned>(Cp437ToUnicode(static_cast<std::uint8_t>(code))));
  }
  std::printf("],\n");
}

void PrintKeys() {
  std::printf("  \"keyTable\": {");
  const char* comma = "";
  for (const keys::PcKey& key : keys::kPcKeys) {
    std::printf("%s\n    ", comma);
    PrintString(key.name);
    std::printf(": [");
    const char* separator = "";
    for (char byte : key.text) {
      std::printf("%s%u", separator, static_cast<unsigned>(static_cast<unsigned char>(byte)));
      separator = ", ";
    }
    std::printf("]");
    comma = ",";
  }
  std::printf("\n  },\n");
}

void PrintPalette() {
  std::printf("  \"palette\": [");
  for (std::size_t i = 0; i < kPaletteRgb.size(); ++i) {
    std::printf("%s\"#%06x\"", i == 0 ? "" : ", ", static_cast<unsigned>(kPaletteRgb[i]));
  }
  std::printf("],\n");
}

int Number(Color color) { return static_cast<int>(color); }

void PrintBoard() {
  std::printf("  \"board\": {\n    \"numbers\": %d,\n    \"drawn\": %d,\n    \"cellWidth\": %d,\n",
              kHighestNumber, kDrawnNumbers, kBoardCellWidth);
  std::printf("    \"cells\": [");
  for (int n = 1; n <= kHighestNumber; ++n) {
    const CellPosition cell = BoardCell(n);
    std::printf("%s[%d, %d]", n == 1 ? "" : ", ", cell.row, cell.col);
  }
  std::printf("]\n  },\n");
}

void PrintColours() {
  const struct {
    const char* role;
    int number;
  } roles[] = {
      {"screen", Number(kScreenBackground)},
      {"window", Number(kWindowBackground)},
      {"board", Number(kBoardBackground)},
      {"marked", Number(kMarked)},
      {"hit", kHit.number()},
      {"miss", Number(kMiss)},
      {"highlight", Number(kHighlight)},
      {"normal", Number(kNormal)},
      {"chartLine", Number(kChartLine)},
      {"clock", Number(kClock)},
      {"echo", Number(kEcho)},
  };
  std::printf("  \"colours\": {");
  const char* comma = "";
  for (const auto& role : roles) {
    std::printf("%s\n    \"%s\": %d", comma, role.role, role.number);
    comma = ",";
  }
  std::printf("\n  }\n");
}

}  // namespace
}  // namespace pickadoro

int main() {
  using pickadoro::kColumns, pickadoro::kRows;
  const pickadoro::Cell blank;
  std::printf("{\n  \"rows\": %d,\n  \"columns\": %d,\n  \"blankCell\": [%u, %u, %u],\n", kRows,
              kColumns, blank.code, blank.fg, blank.bg);
  pickadoro::PrintCodePoints();
  pickadoro::PrintKeys();
  pickadoro::PrintPalette();
  pickadoro::PrintBoard();
  pickadoro::PrintColours();
  std::printf("}\n");
  return 0;
}
