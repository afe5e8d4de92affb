// Screen pictures for tests: the legend of colour codes, the comparison and its side-by-side
// report.
#include "support/pictures.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

#include "console/cp437.h"

namespace pickadoro::testing {
namespace {

// Turns a screen buffer into rows of text and compares them with literal pictures. MapRow walks
// the cells of a row and asks a small function for one character each; the text, colour,
// foreground, background and blink rows differ only in that function. MatchesPicture first checks
// the shape of the expected rows, then compares, and builds its report only on failure.
constexpr int kAnyForeground = -1;

struct Code {
  char code;
  int fg;  // with the blink bit, or kAnyForeground for a blank
  int bg;
};

// The legend of pictures.h, in the same order.
constexpr Code kLegend[] = {
    {'.', kAnyForeground, 1},
    {',', kAnyForeground, 0},
    {'=', 6, 15},
    {'#', 0, 15},
    {'+', 7, 15},
    {'t', 0, 7},
    {'w', 0, 11},
    {'W', 15, 11},
    {'H', 15, 13},
    {'Y', 14, 11},
    {'R', 12, 11},
    {'S', 26, 11},
    {'y', 14, 1},
    {'b', 15, 1},
    {'c', 11, 1},
    {'A', 26, 1},
    {'g', 15, 2},
    {'h', 0, 13},
    {'M', 12, 13},
    {'m', 12, 7},
    {'*', 28, 7},
    {'x', 14, 7},
    {'d', 7, 0},
};

// Blanks try the background-only entries first, so a blank of colour 14 on 1 gives '.', not 'y'. A
// blank on another background falls through to the exact pairs: 0 on 11 gives 'w'.
char ColorCode(const Cell& cell) {
  if (cell.code == ' ') {
    for (const Code& c : kLegend) {
      if (c.fg == kAnyForeground && c.bg == cell.bg) return c.code;
    }
  }
  for (const Code& c : kLegend) {
    if (c.fg == cell.fg && c.bg == cell.bg) return c.code;
  }
  return '?';
}

template <typename F>
std::string MapRow(const ScreenBuffer& screen, int row, int from, int to, F f) {
  std::string out;
  for (int c = from; c <= to; ++c) out += f(screen.at(row, c));
  return out;
}

char Hex(int v) { return "0123456789ABCDEF"[v & 15]; }

// Glyphs in a UTF-8 text: every byte that does not continue a character.
int Glyphs(const std::string& text) {
  int count = 0;
  // Continuation bytes have the form 10xxxxxx. "╔" is E2 95 94 in UTF-8, and only E2 is counted.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// Both pictures, one row a line, a mark before each row that differs.
void SideBySide(std::ostream& out, const char* what, const PictureRows& want,
                const PictureRows& got) {
  out << "\n" << what << ": expected on the left, the screen on the right\n";
  for (std::size_t i = 0; i < got.size(); ++i) {
    const std::string expected = i < want.size() ? want[i] : std::string();
    const bool same = expected == got[i];
    // Padding goes by glyphs, since a box-drawing character takes several bytes but one column.
    // The max keeps an overlong row from turning a negative count into a huge size.
    out << (same ? "   " : "-> ") << (i + 1 < 10 ? " " : "") << i + 1 << " |" << expected
        << std::string(static_cast<std::size_t>(std::max(0, kColumns - Glyphs(expected))), ' ')
        << "| |" << got[i] << "|\n";
  }
}

// The rows as C++ string literals, ready to paste into a test.
void Literal(std::ostream& out, const PictureRows& rows) {
  for (const std::string& row : rows) {
    out << "      \"";
    // A bare quote or backslash would end or alter the pasted literal.
    for (char c : row) out << (c == '"' || c == '\\' ? "\\" : "") << c;
    out << "\",\n";
  }
}

// Why the rows cannot be a picture, or "".
std::string Malformed(const PictureRows& rows) {
  if (rows.size() != static_cast<std::size_t>(kRows)) {
    return std::to_string(rows.size()) + " rows instead of " + std::to_string(kRows);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (Glyphs(rows[i]) != kColumns) {
      return "row " + std::to_string(i + 1) + " has " + std::to_string(Glyphs(rows[i])) +
             " cells instead of " + std::to_string(kColumns);
    }
  }
  return "";
}

}  // namespace

PictureRows TextPicture(const ScreenBuffer& screen) {
  PictureRows rows;
  for (int r = 1; r <= kRows; ++r) rows.push_back(RowText(screen, r));
  return rows;
}

PictureRows ColorPicture(const ScreenBuffer& screen) {
  PictureRows rows;
  for (int r = 1; r <= kRows; ++r) rows.push_back(MapRow(screen, r, 1, kColumns, ColorCode));
  return rows;
}

::testing::AssertionResult MatchesPicture(const ScreenBuffer& screen, const PictureRows& text,
                                          const PictureRows& colors) {
  const PictureRows got_text = TextPicture(screen);
  // Without expected colours this stays empty, so the comparison of colours below holds trivially
  // and text alone decides.
  const PictureRows got_colors = colors.empty() ? PictureRows{} : ColorPicture(screen);
  std::ostringstream out;
  // Looping over addresses lets the body tell which picture it holds, for the skip and for the
  // wording of the message.
  for (const PictureRows* rows : {&text, &colors}) {
    if (rows == &colors && colors.empty()) continue;
    const std::string wrong = Malformed(*rows);
    if (!wrong.empty()) {
      out << "the expected " << (rows == &text ? "text" : "colours") << " picture has " << wrong
          << "; the screen's text and colours as literals:\n";
      Literal(out, got_text);
      out << "\n";
      // Printed even when no colours were passed, so that a new picture can be pasted complete
      // from one failed run.
      Literal(out, ColorPicture(screen));
      return ::testing::AssertionFailure() << out.str();
    }
  }
  if (got_text == text && got_colors == colors) return ::testing::AssertionSuccess();
  out << "the screen differs from its picture";
  SideBySide(out, "Text", text, got_text);
  if (!colors.empty())
    SideBySide(out, "Colours (legend in support/pictures.h)", colors, got_colors);
  return ::testing::AssertionFailure() << out.str();
}

std::string RowText(const ScreenBuffer& screen, int row, int from, int to) {
  // MapRow collects raw code page 437 bytes, one per cell; the conversion comes after, because a
  // glyph may need several UTF-8 bytes.
  return Cp437ToUtf8(
      MapRow(screen, row, from, to, [](const Cell& cell) { return static_cast<char>(cell.code); }));
}

std::string ForegroundRow(const ScreenBuffer& screen, int row, int from, int to) {
  // Colour 26 is 10 with the blink bit: it shows as 'A' here and as 'B' in BlinkRow.
  return MapRow(screen, row, from, to, [](const Cell& cell) { return Hex(cell.fg & 15); });
}

std::string BackgroundRow(const ScreenBuffer& screen, int row, int from, int to) {
  return MapRow(screen, row, from, to, [](const Cell& cell) { return Hex(cell.bg); });
}

std::string BlinkRow(const ScreenBuffer& screen, int row, int from, int to) {
  return MapRow(screen, row, from, to, [](const Cell& cell) { return cell.fg >= 16 ? 'B' : '.'; });
}

}  // namespace pickadoro::testing
