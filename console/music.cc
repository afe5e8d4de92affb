// Music strings to timed notes.
#include "console/music.h"

#include <algorithm>
#include <cmath>

namespace pickadoro {
namespace {

// Octave 6, C to B; each octave below halves them.
constexpr double kOctaveSix[7] = {4186, 4699, 5274, 5588, 6272, 7040, 7902};
constexpr int kNoteIndex[7] = {5, 6, 0, 1, 2, 3, 4};  // A..G -> C-based index

// Tempo 120 quarter notes a minute: a whole note lasts 2 seconds.
double LengthSeconds(int n) { return 2.0 / n; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::vector<Note> ParseMusic(std::string_view music, MusicState& state) {
  std::vector<Note> notes;
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < music.size() && music[i] == ' ') ++i;
  };
  // A number after a command letter; -1 when there is none.
  auto number = [&]() -> long {
    skip_blanks();
    long value = -1;
    while (i < music.size() && music[i] >= '0' && music[i] <= '9') {
      value = std::min<long>((value < 0 ? 0 : value) * 10 + (music[i] - '0'), 100000);
      ++i;
    }
    return value;
  };
  while (i < music.size()) {
    char c = Upper(music[i++]);
    if (c == 'O') {
      long n = number();
      if (n >= 0 && n <= 6) state.octave = static_cast<int>(n);
    } else if (c == 'L') {
      long n = number();
      if (n >= 1 && n <= 64) state.length = static_cast<int>(n);
    } else if (c == 'P') {
      long n = number();
      if (n >= 1 && n <= 64) notes.push_back({0, LengthSeconds(static_cast<int>(n)), 0});
    } else if (c >= 'A' && c <= 'G') {
      double frequency = kOctaveSix[kNoteIndex[c - 'A']] / std::ldexp(1.0, 6 - state.octave);
      double length = LengthSeconds(state.length);
      notes.push_back({frequency, length, length * 7 / 8});
    }
    // Blanks and anything outside the program's subset are ignored.
  }
  return notes;
}

}  // namespace pickadoro
