// The Y/N prompts that end a round ("Play Again?", "Same Bet?") and the clock line they keep up to
// date.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace pickadoro {

// The answer to a Y/N prompt.
enum class Answer { kYes, kNo };

// The clock line ("MM-DD-YYYY h:MM AM", the hour with its sign blank) at row 3,
// column 29, in 11 on 1, with three blanks after it that wipe a longer earlier
// line; ends with a line end.
void WriteClockLine(Console& console);

// Polls until "Y", "y", "N" or "n" and returns the answer. After every poll,
// once more than 5 seconds have passed since the count started, the clock line
// is written anew and 15 on 1 is left current. Every other key goes to
// on_other_key (which may refuse it, scroll, write the prompt again) and starts
// the 5-second count again.
Answer AskYesNo(Console& console, const std::function<void(const std::string& key)>& on_other_key);

}  // namespace pickadoro
