// The square-wave synthesizer.
#include "terminal/sound/square_synth.h"

#include <algorithm>
#include <cmath>

namespace pickadoro {
namespace {

// The integral of a square wave of period 1 (+1 on the first half, -1 on the
// second) from 0 to x: a triangle between 0 and 1/2.
double SquareIntegral(double x) {
  // Subtracting the floor also folds a negative x into the period: x = 2.75 gives p = 0.75 and
  // returns 0.25.
  double p = x - std::floor(x);
  return p < 0.5 ? p : 1.0 - p;
}

double ToneEnd(const Tone& tone) { return tone.start + tone.sounding; }

}  // namespace

void SquareSynth::Add(const Tone& tone) {
  // The negated comparisons also refuse NaN, which a plain "<= 0" would let through. Render
  // divides by the frequency and by a ramp taken from the sounding time, so both must be above
  // zero.
  if (!(tone.sounding > 0) || !(tone.frequency > 0) || tone.frequency >= kSampleRate / 2.0 ||
      !std::isfinite(tone.start) || !std::isfinite(tone.sounding)) {
    return;
  }
  // Keeps the tones sorted by start, equal starts in order of arrival; first_start() and the early
  // break in Render rely on it.
  auto at = std::upper_bound(tones_.begin(), tones_.end(), tone.start,
                             [](double start, const Tone& t) { return start < t.start; });
  tones_.insert(at, tone);
  end_ = std::max(end_, ToneEnd(tone));
}

void SquareSynth::CutAt(double time) {
  std::erase_if(tones_, [time](const Tone& t) { return t.start >= time; });
  // Rebuilt from the tones that remain, since the one that set the old end may be gone or
  // shortened.
  end_ = -1e300;
  for (Tone& tone : tones_) {
    // The fade starts at `time`; a tone already fading or ended is left as it is.
    if (ToneEnd(tone) > time + kRamp) tone.sounding = time + kRamp - tone.start;
    end_ = std::max(end_, ToneEnd(tone));
  }
}

void SquareSynth::Forget(double time) {
  // end_ stays as it was, even when the last tone goes.
  std::erase_if(tones_, [time](const Tone& t) { return ToneEnd(t) <= time; });
}

void SquareSynth::Clear() {
  tones_.clear();
  end_ = -1e300;
}

double SquareSynth::first_start() const { return tones_.empty() ? end_ : tones_.front().start; }

void SquareSynth::Render(double origin, std::int64_t first_frame,
                         std::span<std::int16_t> out) const {
  constexpr double dt = 1.0 / kSampleRate;
  std::vector<double> mix(out.size(), 0.0);
  const auto count = static_cast<std::int64_t>(out.size());
  auto time_of = [&](std::int64_t frame) {
    return origin + static_cast<double>(frame) / kSampleRate;
  };
  double from = time_of(first_frame);
  double to = time_of(first_frame + count);
  for (const Tone& tone : tones_) {
    if (tone.start >= to) break;
    double end = ToneEnd(tone);
    if (end <= from) continue;
    // In a tone shorter than two ramps, rise and fall meet at its middle.
    double ramp = std::min(kRamp, tone.sounding / 2);
    // The samples that overlap the tone, clipped to this buffer.
    auto first = static_cast<std::int64_t>(std::floor((tone.start - origin) * kSampleRate));
    auto last = static_cast<std::int64_t>(std::ceil((end - origin) * kSampleRate));
    first = std::max(first, first_frame);
    last = std::min(last, first_frame + count);
    for (std::int64_t frame = first; frame < last; ++frame) {
      double a = std::max(time_of(frame), tone.start);
      double b = std::min(time_of(frame + 1), end);
      if (b <= a) continue;
      // The mean of the wave over the whole sample, which softens edges that fall between samples:
      // from phase 0.4 to 0.6 the integral is 0.4 at both ends, so the sample is 0.
      double wave = (SquareIntegral((b - tone.start) * tone.frequency) -
                     SquareIntegral((a - tone.start) * tone.frequency)) /
                    (tone.frequency * dt);
      double mid = (a + b) / 2;
      double envelope = std::min({1.0, (mid - tone.start) / ramp, (end - mid) / ramp});
      mix[static_cast<std::size_t>(frame - first_frame)] += kLevel * envelope * wave;
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Overlapping tones add up and may exceed 16 bits; clamping comes before the narrowing cast,
    // which would otherwise wrap.
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -32767.0, 32767.0)));
  }
}

}  // namespace pickadoro
