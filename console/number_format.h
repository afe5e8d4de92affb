// The console's number format and the reading of numbers from text.
#pragma once

#include <string>
#include <string_view>

namespace pickadoro {

// The sign position ("-" or a blank) and the digits: " 7", " 42", "-5".
std::string NumberText(double value);
// The value of the longest number at the start of the text after blanks, tabs
// and line feeds: decimal with point and exponent (E or D), "&H" hexadecimal,
// "&O" or "&" octal. No number gives 0.
double NumberValue(std::string_view text);

}  // namespace pickadoro
