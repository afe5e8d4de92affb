// Music strings: octave, length, pause and note letters, turned into timed notes.
#pragma once

#include <string_view>
#include <vector>

namespace pickadoro {

struct Note {
  double frequency = 0;  // 0 for a pause
  double length = 0;     // seconds the note occupies
  double sounding = 0;   // seconds it sounds (7/8 of the length); 0 for a pause
};

// Octave and length carry over from one tune to the next.
struct MusicState {
  int octave = 4;
  int length = 4;
};

std::vector<Note> ParseMusic(std::string_view music, MusicState& state);

}  // namespace pickadoro
