// Fuzzes NumberValue and NumberText: any text reads as a finite number, and the prefix rules hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/number_format.h"
#include "fuzz_platform.h"

namespace {

// Equal values, zeros of either sign alike.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool StartsNumber(std::string_view text) {
  return !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.');
}

// Whether the number at the start has no exponent and no digit other than 0
// before its point, so it lies within -1 to 1 (a long fraction may round to 1).
bool BelowOne(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t\n");
  if (i == std::string_view::npos || text[i] == '&') return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (text[i++] != '0') return false;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9';) ++i;
  }
  const char next = i < text.size() ? text[i] : ' ';
  return next != 'e' && next != 'E' && next != 'd' && next != 'D';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pickadoro::NumberText;
  using pickadoro::NumberValue;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = NumberValue(text);
  // Out-of-range numbers saturate in every base, so the program never meets an infinity.
  PICKADORO_FUZZ_CHECK(std::isfinite(value));
  // Only the longest number at the start counts: a character that cannot
  // continue any number changes nothing, nor do more leading blanks.
  PICKADORO_FUZZ_CHECK(Same(NumberValue(text + "x"), value));
  PICKADORO_FUZZ_CHECK(Same(NumberValue(" \t\n" + text), value));
  if (BelowOne(text)) PICKADORO_FUZZ_CHECK(value >= -1 && value <= 1);
  if (StartsNumber(text)) PICKADORO_FUZZ_CHECK(Same(NumberValue("-" + text), -value));
  // The number format reads back as the same value.
  const std::string shown = NumberText(value);
  PICKADORO_FUZZ_CHECK(shown.size() >= 2 && (shown[0] == ' ' || shown[0] == '-'));
  PICKADORO_FUZZ_CHECK(Same(NumberValue(shown), value));
  return 0;
}
