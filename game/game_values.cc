// Number entries: the two-character texts that picks and draws are kept in.
#include "game/game_values.h"

#include "console/number_format.h"

namespace pickadoro {

std::string NumberEntry(int n) {
  std::string text = NumberText(n);
  return text.substr(text.size() - 2);
}

bool HasEntry(std::string_view entries, std::string_view entry) {
  for (std::size_t i = 0; i + 2 <= entries.size(); i += 2) {
    if (entries.substr(i, 2) == entry) return true;
  }
  return false;
}

}  // namespace pickadoro
