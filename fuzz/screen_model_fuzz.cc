// Fuzzes the console's screen model with any sequence of calls and arguments, in range or not.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/console.h"
#include "fuzz_platform.h"

namespace {

using namespace pickadoro;

// Takes the input from the front; zeros once it runs out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ == size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Small values most of the time, so in-range arguments are common; any int16 otherwise.
  int Argument() {
    std::uint8_t kind = Byte();
    // Both ends probe a limit as well: 0 lies just before row 1 and 32 just past the highest
    // foreground, 31. Kind 69 gives 69 % 34 - 1 = 0.
    if (kind < 200) return kind % 34 - 1;  // -1 (kKeep) to 32
    return static_cast<std::int16_t>(Byte() | Byte() << 8);
  }
  std::string Text() {
    // At most 255 characters, enough to run over three 80-column rows. The text is cut short when
    // the input ends, not padded with zeros.
    std::size_t length = Byte();
    std::string text;
    while (length-- > 0 && !empty()) text.push_back(static_cast<char>(Byte()));
    return text;
  }
  double Number() {
    std::uint64_t bits = 0;
    // The first byte ends up highest: 3F F0 and six zero bytes give 1.0. Any bit pattern can come
    // out, NaN and infinities included.
    for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Called after each operation, so a value out of range is caught at the call that left it, before
// a later one can replace it.
void CheckState(const Console& console) {
  PICKADORO_FUZZ_CHECK(console.cursor_row() >= 1 && console.cursor_row() <= kRows);
  // Column 81 is the state past the row's end.
  PICKADORO_FUZZ_CHECK(console.cursor_col() >= 1 && console.cursor_col() <= kColumns + 1);
  PICKADORO_FUZZ_CHECK(console.CursorRow() >= 1 && console.CursorRow() <= kRows);
  PICKADORO_FUZZ_CHECK(console.foreground() >= 0 && console.foreground() <= 31);
  PICKADORO_FUZZ_CHECK(console.background() >= 0 && console.background() <= 15);
  PICKADORO_FUZZ_CHECK(console.viewport_top() >= 1);
  PICKADORO_FUZZ_CHECK(console.viewport_top() <= console.viewport_bottom());
  PICKADORO_FUZZ_CHECK(console.viewport_bottom() <= kRows);
}

// CheckState sees only the current colours; this reads those stored in the cells, once all
// operations are done.
void CheckCells(const ScreenBuffer& screen) {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      PICKADORO_FUZZ_CHECK(screen.at(row, col).fg <= 31 && screen.at(row, col).bg <= 15);
    }
  }
}

// Rows outside the viewport, which only a write that starts there may change.
bool SameOutsideViewport(const Console& console, const ScreenBuffer& before) {
  // The viewport is read now, not from the time of the copy, so the operation in between must not
  // change it.
  for (int row = 1; row <= kRows; ++row) {
    if (row >= console.viewport_top() && row <= console.viewport_bottom()) continue;
    for (int col = 1; col <= kColumns; ++col) {
      if (!(console.screen().at(row, col) == before.at(row, col))) return false;
    }
  }
  return true;
}

bool InViewport(const Console& console) {
  return console.cursor_row() >= console.viewport_top() &&
         console.cursor_row() <= console.viewport_bottom();
}

void Write(Console& console, const std::string& text, LineEnd end) {
  // The copy, the position and the inside test must come before WriteText, which moves the cursor
  // and changes cells.
  const ScreenBuffer before = console.screen();
  const bool inside = InViewport(console);
  const int row = console.cursor_row();
  const int col = console.cursor_col();
  console.WriteText(text, end);
  if (inside) {
    PICKADORO_FUZZ_CHECK(InViewport(console));
    PICKADORO_FUZZ_CHECK(SameOutsideViewport(console, before));
  }
  // A text without line ends that fits the row lands where the cursor stood.
  const bool fits = col <= kColumns && text.size() <= static_cast<std::size_t>(81 - col);
  // From column 75 six characters fit, filling 75 to 80 and leaving the cursor at 81, still on the
  // same row. Only '\r' is ruled out, so every other byte, '\n' included, must land in a cell as
  // it is.
  if (end == LineEnd::kNo && fits && text.find('\r') == std::string::npos) {
    PICKADORO_FUZZ_CHECK(console.cursor_row() == row);
    PICKADORO_FUZZ_CHECK(console.cursor_col() == col + static_cast<int>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Cell& cell = console.screen().at(row, col + static_cast<int>(i));
      PICKADORO_FUZZ_CHECK(cell.code == static_cast<std::uint8_t>(text[i]));
      PICKADORO_FUZZ_CHECK(cell.fg == console.foreground() && cell.bg == console.background());
    }
  }
}

}  // namespace

// Each input starts with a new console, and each pass of the loop reads one selector byte, then
// any arguments the operation takes. An operation that outruns the input gets zeros, and the loop
// ends after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzPlatform platform;
  Console console(platform);
  Bytes in(data, size);
  while (!in.empty()) {
    switch (in.Byte() % 8) {
      case 0: {
        // Named locals fix the order in which the two values are read; two Argument() calls inside
        // one argument list could run in either order.
        const int fg = in.Argument();
        const int bg = in.Argument();
        const int old_fg = console.foreground();
        const int old_bg = console.background();
        console.SetColors(fg, bg);
        // A foreground from 0 to 31 must be taken even when the background is out of range: 12
        // with 20 still gives foreground 12. For values beyond the limits only CheckState's ranges
        // apply.
        PICKADORO_FUZZ_CHECK(console.foreground() == (fg == kKeep ? old_fg : fg) || fg < 0 ||
                             fg > 31);
        PICKADORO_FUZZ_CHECK(console.background() == (bg == kKeep ? old_bg : bg) || bg < 0 ||
                             bg > 15);
        break;
      }
      case 1: {
        const int row = in.Argument();
        const int col = in.Argument();
        const int old_row = console.cursor_row();
        console.MoveCursor(row, col);
        // Row and column are judged apart, so row 5 with column 300 must still move to row 5.
        if (row >= 1 && row <= kRows) PICKADORO_FUZZ_CHECK(console.cursor_row() == row);
        if (row == kKeep) PICKADORO_FUZZ_CHECK(console.cursor_row() == old_row);
        if (col >= 1 && col <= kColumns) PICKADORO_FUZZ_CHECK(console.cursor_col() == col);
        break;
      }
      case 2:
      case 3: {
        const LineEnd end = in.Byte() % 2 ? LineEnd::kYes : LineEnd::kNo;
        Write(console, in.Text(), end);
        break;
      }
      case 4: {
        const LineEnd end = in.Byte() % 2 ? LineEnd::kYes : LineEnd::kNo;
        const bool inside = InViewport(console);
        const ScreenBuffer before = console.screen();
        console.WriteNumber(in.Number(), end);
        if (inside) PICKADORO_FUZZ_CHECK(SameOutsideViewport(console, before));
        break;
      }
      case 5: {
        const ScreenBuffer before = console.screen();
        console.ClearScreen();
        PICKADORO_FUZZ_CHECK(console.cursor_row() == console.viewport_top());
        PICKADORO_FUZZ_CHECK(console.cursor_col() == 1);
        PICKADORO_FUZZ_CHECK(SameOutsideViewport(console, before));
        const Cell blank{' ', static_cast<std::uint8_t>(console.foreground()),
                         static_cast<std::uint8_t>(console.background())};
        for (int row = console.viewport_top(); row <= console.viewport_bottom(); ++row) {
          for (int col = 1; col <= kColumns; ++col) {
            PICKADORO_FUZZ_CHECK(console.screen().at(row, col) == blank);
          }
        }
        break;
      }
      case 6: {
        const int top = in.Argument();
        const int bottom = in.Argument();
        const ScreenBuffer before = console.screen();
        console.SetViewport(top, bottom);
        // Home position and untouched cells are required for every pair, refused ones included;
        // the new bounds only for a valid one, such as 5 and 5, a viewport of one row.
        PICKADORO_FUZZ_CHECK(console.cursor_row() == console.viewport_top());
        PICKADORO_FUZZ_CHECK(console.cursor_col() == 1);
        PICKADORO_FUZZ_CHECK(console.screen() == before);
        if (top >= 1 && top <= bottom && bottom <= kRows) {
          PICKADORO_FUZZ_CHECK(console.viewport_top() == top);
          PICKADORO_FUZZ_CHECK(console.viewport_bottom() == bottom);
        }
        break;
      }
      case 7: {
        // Past the row's end CursorRow looks ahead without scrolling.
        const int row = console.CursorRow();
        if (console.cursor_col() <= kColumns) PICKADORO_FUZZ_CHECK(row == console.cursor_row());
        break;
      }
    }
    CheckState(console);
  }
  CheckCells(console.screen());
  return 0;
}
