// Number entries and the drawing of a number not held yet.
#include "screen/number_entries.h"

#include <cmath>

#include "console/number_format.h"

namespace pickadoro {

// Numbers become fixed-width entries joined without separators, so counting, lookup and the
// duplicate check of a draw all step through one string by twos.
std::string NumberEntry(int n) {
  std::string text = NumberText(n);
  // Drops the sign blank before two digits: " 42" gives "42", while " 7" stays whole.
  return text.substr(text.size() - 2);
}

std::size_t EntryCount(std::string_view entries) { return entries.size() / 2; }

std::string_view EntryAt(std::string_view entries, std::size_t i) {
  return entries.substr(2 * i, 2);
}

bool HasEntry(std::string_view entries, std::string_view entry) {
  for (std::size_t i = 0; i < EntryCount(entries); ++i) {
    if (EntryAt(entries, i) == entry) return true;
  }
  return false;
}

int DrawNewNumber(Console& console, std::string& entries) {
  for (;;) {
    console.Reseed(static_cast<double>(console.TimeOfDay()));
    const int n = static_cast<int>(std::floor(console.RandomFraction() * kHighestNumber)) + 1;
    const std::string entry = NumberEntry(n);
    // A repeat is drawn again, so at least one number must still be missing from entries, or the
    // loop never ends.
    if (HasEntry(entries, entry)) continue;
    entries += entry;
    return n;
  }
}

}  // namespace pickadoro
