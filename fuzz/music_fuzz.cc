// Fuzzes the music string parser and the tune timeline behind PlayTune.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/music.h"
#include "fuzz_platform.h"

namespace {

bool ValidState(const pickadoro::MusicState& state) {
  return state.octave >= 0 && state.octave <= 6 && state.length >= 1 && state.length <= 64;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool SameNotes(const std::vector<pickadoro::Note>& a, const std::vector<pickadoro::Note>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].frequency != b[i].frequency || a[i].length != b[i].length ||
        a[i].sounding != b[i].sounding) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pickadoro;
  if (size < 2) return 0;
  // The state a previous tune may have left: any octave and length the strings can set.
  const MusicState start{data[0] % 7, data[1] % 64 + 1};
  const std::string_view music(reinterpret_cast<const char*>(data + 2), size - 2);

  MusicState state = start;
  const std::vector<Note> notes = ParseMusic(music, state);
  PICKADORO_FUZZ_CHECK(ValidState(state));
  PICKADORO_FUZZ_CHECK(notes.size() <= music.size());
  for (const Note& note : notes) {
    // Lengths 1 to 64 at 120 quarter notes a minute: 2 s down to 1/32 s.
    PICKADORO_FUZZ_CHECK(note.length >= 2.0 / 64 && note.length <= 2.0);
    if (note.frequency == 0) {
      PICKADORO_FUZZ_CHECK(note.sounding == 0);
    } else {
      // Octave 0 C to octave 6 B.
      PICKADORO_FUZZ_CHECK(note.frequency >= 4186.0 / 64 && note.frequency <= 7902.0);
      PICKADORO_FUZZ_CHECK(note.sounding == note.length * 7 / 8);
    }
  }
  // Letters count in either case.
  MusicState lower_state = start;
  PICKADORO_FUZZ_CHECK(SameNotes(ParseMusic(Lower(music), lower_state), notes));
  PICKADORO_FUZZ_CHECK(lower_state.octave == state.octave && lower_state.length == state.length);

  // The same string through the tone timeline, twice so the second queues behind the first.
  fuzz::FuzzPlatform platform;
  Console console(platform);
  console.PlayTune(music);
  console.PlayTune(music);
  // Which letters sound does not depend on the octave and length the console starts from.
  int sounding_notes = 0;
  for (const Note& note : notes) sounding_notes += note.frequency > 0 ? 1 : 0;
  PICKADORO_FUZZ_CHECK(platform.tones().size() == 2 * static_cast<std::size_t>(sounding_notes));
  return 0;
}
