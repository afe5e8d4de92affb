// Numbers written and read, and random values after reseeds, printed one a line: the
// native build and the browser build of the console must print the same.
#include <cstdio>
#include <string>

#include "console/number_format.h"
#include "console/random.h"

// Feeds fixed inputs through number formatting, number parsing and the random generator, and
// prints each result beside its input. Doubles are printed with %.17g, enough digits to tell any
// two finite values apart, so a difference in the last bit shows up when two outputs are compared.
int main() {
  const double values[] = {
      0,   7,       -5,     500,  50000,   123456789,         1e15, 1e20, -1e300, 0.5, -3.25,
      0.1, 1.0 / 3, 2e-310, 1e-5, 6.02e23, 4503599627370497.0};
  for (double value : values)
    std::printf("NumberText %.17g -> [%s]\n", value, pickadoro::NumberText(value).c_str());
  const char* texts[] = {"15",
                         " -3.5x",
                         "+7",
                         ".5",
                         "1e3",
                         "2D2",
                         "1E",
                         "1e+",
                         "&H1f",
                         "&O17",
                         "&17",
                         "1e999",
                         "-1e999",
                         "1e-999",
                         "2e-310",
                         "0.1",
                         "123456789012345678901234567890",
                         "9.999999999999999e22"};
  for (const char* text : texts)
    std::printf("NumberValue [%s] -> %.17g\n", text, pickadoro::NumberValue(text));
  pickadoro::Random random(20261224);
  // One generator goes through these seeds in turn, so their order is part of the expected output.
  // 43200.5 stands twice in a row to show what reseeding with the same value yields.
  const double seeds[] = {0, 43200.5, 43200.5, -1, 86399.99};
  for (double seed : seeds) {
    random.Reseed(seed);
    double first = random.Fraction();
    double second = random.Fraction();
    std::printf("Reseed %.17g -> %.17g %.17g\n", seed, first, second);
  }
  return 0;
}
