// The colours the lists share (the main menu, the stake list, the count list): the highlight is a
// background held on the cursor's row.
#pragma once

#include "console/palette.h"

namespace pickadoro {

// The background of the highlighted entry, and of every other entry.
inline constexpr Color kHighlight = Color::kLightMagenta;
inline constexpr Color kNormal = Color::kLightCyan;

}  // namespace pickadoro
