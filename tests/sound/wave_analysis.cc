// Reading what the speaker produced.
#include "wave_analysis.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace pickadoro::testing {
namespace {

// Where the signal rises through zero between samples i - 1 and i, in samples.
double RisingCrossing(std::span<const std::int16_t> s, std::size_t i) {
  // Linear interpolation: with s[4] = -100 and s[5] = 300 the crossing lies at 4 + 100 / 400 =
  // 4.25. The caller passes only pairs with a < 0 and b >= 0, so b - a is positive and the
  // division is defined.
  double a = s[i - 1];
  double b = s[i];
  return static_cast<double>(i - 1) + (-a) / (b - a);
}

// Averages over whole periods: n crossings enclose n - 1 periods, so 11 crossings spread over 480
// samples give 10 * 48000 / 480 = 1000 Hz. One crossing or none has no period to measure and
// yields 0.
double Frequency(std::span<const std::int16_t> s) {
  std::vector<double> crossings;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) crossings.push_back(RisingCrossing(s, i));
  }
  if (crossings.size() < 2) return 0;
  return static_cast<double>(crossings.size() - 1) * kRate / (crossings.back() - crossings.front());
}

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint16_t Le16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

std::vector<Segment> SoundingSegments(std::span<const std::int16_t> samples, std::size_t gap) {
  std::vector<Segment> segments;
  std::size_t i = 0;
  while (i < samples.size()) {
    while (i < samples.size() && samples[i] == 0) ++i;
    if (i == samples.size()) break;
    Segment segment;
    segment.first = i;
    std::size_t zeros = 0;
    // Ends after `gap` zeros in a row or at the end of the samples. A shorter run of zeros stays
    // inside the stretch, and because only a non-zero sample moves `last`, the closing zeros are
    // left out. `gap` must be at least 1 for the first sample to be taken.
    for (; i < samples.size() && zeros < gap; ++i) {
      if (samples[i] == 0) {
        ++zeros;
      } else {
        zeros = 0;
        segment.last = i + 1;
      }
    }
    segment.frequency = Frequency(samples.subspan(segment.first, segment.length()));
    segments.push_back(segment);
  }
  return segments;
}

Wav ReadWav(const std::string& path) {
  Wav wav;
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return wav;
  }
  wav.found = true;
  // The RIFF size leaves out its own 8-byte header: a file of 1044 bytes states 1036.
  bool riff_size_matches = Le32(bytes, 4) + 8 == bytes.size();
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::string id = bytes.substr(at, 4);
    std::size_t size = Le32(bytes, at + 4);
    std::size_t body = at + 8;
    if (id == "fmt " && body + 16 <= bytes.size()) {
      wav.channels = Le16(bytes, body + 2);
      wav.rate = static_cast<int>(Le32(bytes, body + 4));
      wav.bits = Le16(bytes, body + 14);
    } else if (id == "data") {
      // A file still being written does not carry its final sizes yet.
      std::size_t available = bytes.size() - body;
      wav.complete = riff_size_matches && size == available;
      std::size_t count = (wav.complete ? size : available) / 2;
      wav.samples.resize(count);
      std::memcpy(wav.samples.data(), bytes.data() + body, count * 2);
      break;
    }
    // Chunks start at even offsets, so one of 5 bytes is followed by a pad byte its size does not
    // count.
    at = body + size + (size & 1);
  }
  return wav;
}

}  // namespace pickadoro::testing
