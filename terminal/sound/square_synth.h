// The square-wave synthesizer: a schedule of tones rendered to 16-bit samples.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pickadoro {

// A tone on the schedule's clock, in seconds.
struct Tone {
  double start = 0;
  double frequency = 0;
  double sounding = 0;
};

// Renders tones as a small speaker would sound them: a square wave at a
// moderate level with a short linear ramp at each end of a note, so that
// neither the start nor the end of a note clicks. Samples are box-filtered
// (each one is the wave's mean over its own interval), which keeps the top
// octave in tune at this rate. Not thread-safe: its owner locks around it.
class SquareSynth {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr double kRamp = 0.0015;   // seconds, at each edge of a note
  static constexpr double kLevel = 6000.0;  // peak of a full-level tone, of 32767

  // Tones that do not sound (no length, no pitch, above half the rate) are dropped.
  void Add(const Tone& tone);
  // Silence from `time` on: later tones go, sounding ones fade out over one ramp.
  void CutAt(double time);
  // Forgets tones that have ended by `time`.
  void Forget(double time);
  void Clear();

  bool empty() const { return tones_.empty(); }
  // The start of the first tone on the schedule (only when not empty).
  double first_start() const;
  // Everything is silent from this time on.
  double end() const { return end_; }

  // Fills `out` with the samples numbered first_frame, first_frame + 1, ...
  // of a stream whose sample 0 begins at `origin`. Rendering a stream in
  // pieces gives the same samples as rendering it at once.
  void Render(double origin, std::int64_t first_frame, std::span<std::int16_t> out) const;

 private:
  std::vector<Tone> tones_;  // by start
  double end_ = -1e300;
};

}  // namespace pickadoro
