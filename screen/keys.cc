// Keys that several screens read alike.
#include "screen/keys.h"

#include "console/pc_keys.h"

namespace pickadoro {

bool IsUp(std::string_view key) { return key == keys::kUp || key == "8"; }

bool IsDown(std::string_view key) { return key == keys::kDown || key == "2"; }

bool IsExitKey(std::string_view key) { return key == keys::kEsc || key == "q" || key == "Q"; }

}  // namespace pickadoro
