// The game's test rig: a console on a FakePlatform that snapshots the screen at every key, a
// fixture win chart, and readers for what the board shows.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/game_values.h"
#include "screen/board.h"
#include "support/fake_platform.h"
#include "support/files.h"
#include "support/pictures.h"

namespace pickadoro::testing {

inline constexpr std::uint64_t kGameSeed = 19941221;
inline constexpr double kErrorToneFrequency = 880;  // "O3l20af" opens on octave 3 A
inline constexpr double kHitFrequency = 392;        // "o2l16g"
inline constexpr double kMissFrequency = 196;       // "O1l40g"
inline constexpr double kWinToneTop = 587.33;       // the octave 3 D that ends the win tune

// Line k of the fixture chart: "LINE k" padded to 53 characters.
inline std::string FixtureLine(int k) {
  std::string line = "LINE " + std::to_string(k);
  line.resize(53, ' ');
  return line;
}

// The fixture wc.dat: 120 quoted lines ending in CR LF.
inline std::string FixtureChart() {
  std::vector<std::string> lines(120);
  for (int k = 0; k < 120; ++k) lines[static_cast<std::size_t>(k)] = FixtureLine(k);
  return QuotedLines(lines);
}

struct KeySnapshot {
  std::string key;
  double at;
  ScreenBuffer screen;  // the console's screen just before the key was taken
};

// A FakePlatform that keeps the console's screen at every key it hands out and
// can run a hook at every tone.
class RigPlatform : public FakePlatform {
 public:
  RigPlatform(LocalTime start, std::uint64_t seed) : FakePlatform(start, seed) {}
  void Watch(const Console* console) { console_ = console; }
  void OnTone(std::function<void(double frequency)> hook) { on_tone_ = std::move(hook); }
  const std::vector<KeySnapshot>& snapshots() const { return snapshots_; }

  std::string ReadKey() override {
    std::string key = FakePlatform::ReadKey();
    if (!key.empty() && console_ != nullptr) snapshots_.push_back({key, now(), console_->screen()});
    return key;
  }
  void PlayTone(double start, double frequency, double sounding) override {
    FakePlatform::PlayTone(start, frequency, sounding);
    if (on_tone_) on_tone_(frequency);
  }

 private:
  const Console* console_ = nullptr;
  std::function<void(double)> on_tone_;
  std::vector<KeySnapshot> snapshots_;
};

// Everything a game test needs; the seed is part of every failure message
// through SCOPED_TRACE in the tests that draw.
struct GameRig {
  explicit GameRig(LocalTime start = LocalTime{}, std::uint64_t seed = kGameSeed)
      : platform(start, seed) {
    platform.PutFile("wc.dat", FixtureChart());
    platform.Watch(&console);
    platform.set_budget(120);
  }

  // Runs the routine until it returns (true) or the script or budget runs out (false).
  bool Run(const std::function<void()>& routine) {
    try {
      routine();
    } catch (const OutOfScript&) {
      return false;
    }
    return true;
  }

  int Tones(double frequency) const {
    int count = 0;
    for (const ToneRecord& tone : platform.tones()) {
      if (tone.frequency > frequency - 0.5 && tone.frequency < frequency + 0.5) ++count;
    }
    return count;
  }
  int ErrorTones() const { return Tones(kErrorToneFrequency); }

  RigPlatform platform;
  Console console{platform};
  GameValues values;
};

// The four columns of number n's cell.
inline std::string CellText(const ScreenBuffer& screen, int n) {
  const CellPosition cell = BoardCell(n);
  return RowText(screen, cell.row, cell.col, cell.col + 3);
}

// Colours of the cell's first digit column: foreground, blink, background.
struct CellColors {
  int foreground;
  bool blinks;
  int background;
  friend bool operator==(const CellColors&, const CellColors&) = default;
};

inline CellColors ColorsOf(const ScreenBuffer& screen, int n) {
  const CellPosition cell = BoardCell(n);
  const Cell& c = screen.at(cell.row, cell.col + 1);
  return {c.fg & 15, (c.fg & 16) != 0, c.bg};
}

inline constexpr CellColors kHitColors{12, true, 7};
inline constexpr CellColors kMissColors{14, false, 7};
inline constexpr CellColors kMarkedColors{12, false, 7};
inline constexpr CellColors kPlainColors{0, false, 7};

// Numbers the draw lit (hits and misses), and the hits alone.
inline std::vector<int> LitNumbers(const ScreenBuffer& screen) {
  std::vector<int> lit;
  for (int n = 1; n <= 80; ++n) {
    const CellColors colors = ColorsOf(screen, n);
    if (colors == kHitColors || colors == kMissColors) lit.push_back(n);
  }
  return lit;
}

inline std::vector<int> HitNumbers(const ScreenBuffer& screen) {
  std::vector<int> hits;
  for (int n = 1; n <= 80; ++n) {
    if (ColorsOf(screen, n) == kHitColors) hits.push_back(n);
  }
  return hits;
}

inline std::string Entries(const std::vector<int>& numbers) {
  std::string entries;
  for (int n : numbers) entries += NumberEntry(n);
  return entries;
}

}  // namespace pickadoro::testing
