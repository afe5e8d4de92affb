// The 80x25 text screen as plain data: a code page 437 code and a colour pair per cell.
#pragma once

#include <array>
#include <cstdint>

namespace pickadoro {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t fg = 7;  // 0-15, plus 16 for blinking
  std::uint8_t bg = 0;  // 0-15; only the value mod 8 shows
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenBuffer {
 public:
  // Rows and columns count from 1, as everywhere in the program.
  Cell& at(int row, int col) { return cells_[Index(row, col)]; }
  const Cell& at(int row, int col) const { return cells_[Index(row, col)]; }
  friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;

 private:
  static constexpr std::size_t Index(int row, int col) {
    return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(col - 1);
  }
  std::array<Cell, static_cast<std::size_t>(kRows) * kColumns> cells_{};
};

}  // namespace pickadoro
