// The number format and NumberValue's grammar.
#include "console/number_format.h"

#include <gtest/gtest.h>

namespace pickadoro {
namespace {

// Zero and positive values carry a blank where a minus would stand, so 7 gives " 7" but -5 gives
// "-5".
TEST(NumberText, HasTheSignPositionAndNoTrailingBlank) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{7, " 7"},  {42, " 42"},       {500, " 500"},       {0, " 0"},
               {-5, "-5"}, {50000, " 50000"}, {-123456, "-123456"}};
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// Leading tabs, line feeds and blanks are skipped, but a carriage return ends the scan, so "\r5"
// gives 0. An exponent without digits is dropped: "1e+" is 1. A bare & reads octal: "&17" is 8 + 7
// = 15, while "&8" has no octal digit and gives 0.
TEST(NumberValue, ReadsTheLongestNumberAtTheStart) {
  const struct {
    // A std::string with an explicit length keeps the NUL bytes some rows hold; a plain C string
    // would end at them.
    std::string text;
    double value;
  } cases[] = {
      {"15", 15},       {std::string("5\r"), 5},
      {"05", 5},        {" 5", 5},
      {"\t\n 12", 12},  {std::string("1\0H", 3), 1},
      {"16", 16},       {"00", 0},
      {"ab", 0},        {std::string("\0H5", 3), 0},
      {"\r5", 0},       {"", 0},
      {"-3.5x", -3.5},  {"+7", 7},
      {".5", 0.5},      {"1e3", 1000},
      {"2D2", 200},     {"1E", 1},
      {"1e+", 1},       {"&H1f", 31},
      {"&hFFz", 255},   {"&O17", 15},
      {"&17", 15},      {"&8", 0},
      {"-", 0},         {".", 0},
      {"12:05:33", 12}, {"1e999", 1.7976931348623157e308},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NumberValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace pickadoro
