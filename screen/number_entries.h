// Number entries: the two-character texts that picks, draws and personal numbers are strings of.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"
#include "screen/board.h"

namespace pickadoro {

// The two characters of n (1 to 80): " 7", "42".
std::string NumberEntry(int n);

// How many whole two-character groups entries holds.
std::size_t EntryCount(std::string_view entries);
// The group at index i (from 0): characters 2i and 2i + 1.
std::string_view EntryAt(std::string_view entries, std::size_t i);

// Whether entry equals one of the two-character groups at offsets 0, 2, 4, ...
// of entries; two characters that straddle a group boundary never match.
bool HasEntry(std::string_view entries, std::string_view entry);

// Draws numbers from 1 to 80, the generator reseeded from the time of day
// before each, until one whose entry entries does not hold yet; appends that
// entry and returns the number.
int DrawNewNumber(Console& console, std::string& entries);

}  // namespace pickadoro
