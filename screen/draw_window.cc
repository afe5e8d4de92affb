// The framed window.
#include "screen/draw_window.h"

#include <algorithm>
#include <string>

namespace pickadoro {
namespace {

// Draws a window from the outside in: corners with their margins, the horizontal lines, the blank
// interior rows, then a shadow below and to the right. Everything is painted over what is already
// there, so the backdrop has to be drawn first.
constexpr char kTopLeft = '\xC9';      // ╔
constexpr char kTopRight = '\xBB';     // ╗
constexpr char kBottomLeft = '\xC8';   // ╚
constexpr char kBottomRight = '\xBC';  // ╝
constexpr char kVertical = '\xBA';     // ║
constexpr char kHorizontal = '\xCD';   // ═
constexpr char kFullBlock = '\xDB';    // █

std::string Repeat(char c, int n) {
  // A negative count would turn into a huge size_t, so a frame too narrow for an interior gets an
  // empty string.
  return std::string(static_cast<std::size_t>(std::max(n, 0)), c);
}

}  // namespace

void DrawWindow(Console& console, const Rect& frame, Color foreground, Color background) {
  const auto [top, left, bottom, right] = frame;
  console.SetColors(foreground, background);

  const struct {
    int row, col;
    char code;
  } corners[] = {
      {top, left, kTopLeft},         {top, left - 1, ' '},        {top, right, kTopRight},
      {top, right + 1, ' '},         {bottom, left, kBottomLeft}, {bottom, left - 1, ' '},
      {bottom, right, kBottomRight}, {bottom, right + 1, ' '},
  };
  for (const auto& corner : corners) {
    console.MoveCursor(corner.row, corner.col);
    console.WriteText(std::string(1, corner.code), LineEnd::kYes);
  }

  // Columns strictly between the side lines: left 21 and right 55 give 33.
  const int inner = right - left - 1;
  for (int row : {top, bottom}) {
    console.MoveCursor(row, left + 1);
    console.WriteText(Repeat(kHorizontal, inner));
  }
  const std::string body = std::string(" ") + kVertical + Repeat(' ', inner) + kVertical + " ";
  for (int r = top + 1; r <= bottom - 1; ++r) {
    console.MoveCursor(r, left - 1);
    console.WriteText(body, LineEnd::kYes);
  }

  // The shadow shows only for windows whose last interior row (or, without
  // interior rows, whose top row) is row 6 or lower on the screen.
  const int last_row = bottom >= top + 2 ? bottom - 1 : top;
  // With top 3 and bottom 6 the last interior row is 5, so no shadow is drawn.
  if (last_row < 6) return;
  // The shadow uses the window's foreground colour and starts two columns in from the left margin.
  // The columns at right + 2 and right + 3 run down to this same row, which closes the corner.
  console.MoveCursor(bottom + 1, left + 1);
  console.WriteText(Repeat(kFullBlock, right - left + 1));
  for (int r = top + 1; r <= bottom + 1; ++r) {
    console.MoveCursor(r, right + 2);
    console.WriteText(std::string(1, kFullBlock));
    console.WriteText(std::string(1, kFullBlock), LineEnd::kYes);
  }
}

}  // namespace pickadoro
