// Reading what the speaker produced: WAV files, sounding stretches and their pitch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pickadoro::testing {

inline constexpr int kRate = 48000;

// A stretch of non-zero samples, [first, last).
struct Segment {
  std::size_t first = 0;
  std::size_t last = 0;
  double frequency = 0;  // from its rising zero crossings
  std::size_t length() const { return last - first; }
  double seconds() const { return static_cast<double>(length()) / kRate; }
};

// Splits samples into stretches of sound separated by at least `gap` zero samples
// (a square wave may pass through an exact zero on its way, never for long).
std::vector<Segment> SoundingSegments(std::span<const std::int16_t> samples, std::size_t gap = 24);

struct Wav {
  bool found = false;     // the file exists and starts with a RIFF/WAVE header
  bool complete = false;  // the header's sizes match the file (the writer closed it)
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::vector<std::int16_t> samples;
};
Wav ReadWav(const std::string& path);

}  // namespace pickadoro::testing
