// The number format and the reading of numbers from text.
#include "console/number_format.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace pickadoro {
namespace {

std::string Digits(double magnitude) {
  char buffer[64];
  // Whole amounts (all the program uses) as plain digits; anything else in
  // the shortest form that reads back the same.
  if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(magnitude));
    return std::string(buffer, end);
  }
  // Floating-point to_chars is missing from some standard libraries the program
  // is built with; the fewest significant digits that read back the same serve.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, magnitude);
    if (std::strtod(buffer, nullptr) == magnitude) break;
  }
  return buffer;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Digits of the given base from text[i]; the value saturates rather than overflows.
double RadixValue(std::string_view text, std::size_t i, int base) {
  double value = 0;
  for (; i < text.size(); ++i) {
    char c = Upper(text[i]);
    int d = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
    if (d >= base) break;
    value = std::min(value * base + d, std::numeric_limits<double>::max());
  }
  return value;
}

// The power of ten of the first significant digit of a decimal number
// (sign, digits, point, fraction, "e", sign, digits) that has one.
long DecimalOrder(std::string_view number) {
  std::size_t i = number[0] == '+' || number[0] == '-' ? 1 : 0;
  long order = 0;
  bool significant = false;
  for (; i < number.size() && IsDigit(number[i]); ++i) {
    if (significant) {
      ++order;
    } else {
      significant = number[i] != '0';
    }
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigit(number[i]) && !significant; ++i) {
      --order;
      significant = number[i] != '0';
    }
    while (i < number.size() && IsDigit(number[i])) ++i;
  }
  long exponent = 0;
  bool negative = false;
  if (i < number.size() && number[i] == 'e') {
    ++i;
    negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
      exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000L);
    }
  }
  return order + (negative ? -exponent : exponent);
}

}  // namespace

std::string NumberText(double value) {
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : " Inf";
  // The sign first, the digits appended: inserting in front of the digits
  // makes g++ 12 warn (-Wrestrict) at -O3 about a copy it never makes.
  std::string text(1, value < 0 ? '-' : ' ');
  text += Digits(std::fabs(value));
  return text;
}

double NumberValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i < text.size() && text[i] == '&') {
    if (i + 1 < text.size() && Upper(text[i + 1]) == 'H') return RadixValue(text, i + 2, 16);
    if (i + 1 < text.size() && Upper(text[i + 1]) == 'O') return RadixValue(text, i + 2, 8);
    return RadixValue(text, i + 1, 8);
  }
  // The longest prefix of: sign, digits, point, fraction, exponent (E or D), sign, digits.
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool any_digit = false;
  while (i < text.size() && IsDigit(text[i])) number += text[i++], any_digit = true;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && IsDigit(text[i])) number += text[i++], any_digit = true;
  }
  if (!any_digit) return 0;
  if (i < text.size() && (Upper(text[i]) == 'E' || Upper(text[i]) == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool exponent_digit = false;
    while (j < text.size() && IsDigit(text[j])) exponent += text[j++], exponent_digit = true;
    if (exponent_digit) number += exponent;
  }
  // strtod rather than floating-point from_chars, which some standard libraries
  // lack; the program keeps the C numeric locale, so the point is always ".".
  errno = 0;
  double value = std::strtod(number.c_str(), nullptr);
  if (errno == ERANGE) {
    // Too large or too small for a double: the nearest representable value.
    bool negative = number[0] == '-';
    bool tiny = DecimalOrder(number) < 0;
    value = tiny ? 0.0 : std::numeric_limits<double>::max();
    if (negative) value = -value;
  }
  return value;
}

}  // namespace pickadoro
