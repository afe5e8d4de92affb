// Screen pictures for tests.
#include "support/pictures.h"

#include "console/cp437.h"

namespace pickadoro::testing {
namespace {

template <typename F>
std::string MapRow(const ScreenBuffer& screen, int row, int from, int to, F f) {
  std::string out;
  for (int c = from; c <= to; ++c) out += f(screen.at(row, c));
  return out;
}

char Hex(int v) { return "0123456789ABCDEF"[v & 15]; }

}  // namespace

std::string RowText(const ScreenBuffer& screen, int row, int from, int to) {
  return Cp437ToUtf8(
      MapRow(screen, row, from, to, [](const Cell& cell) { return static_cast<char>(cell.code); }));
}

std::vector<std::string> Picture(const ScreenBuffer& screen, int first, int last, int from,
                                 int to) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r) rows.push_back(RowText(screen, r, from, to));
  return rows;
}

std::string ForegroundRow(const ScreenBuffer& screen, int row, int from, int to) {
  return MapRow(screen, row, from, to, [](const Cell& cell) { return Hex(cell.fg & 15); });
}

std::string BackgroundRow(const ScreenBuffer& screen, int row, int from, int to) {
  return MapRow(screen, row, from, to, [](const Cell& cell) { return Hex(cell.bg); });
}

std::string BlinkRow(const ScreenBuffer& screen, int row, int from, int to) {
  return MapRow(screen, row, from, to, [](const Cell& cell) { return cell.fg >= 16 ? 'B' : '.'; });
}

}  // namespace pickadoro::testing
