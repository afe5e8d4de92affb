// A platform for tests: scripted keys, a virtual clock, recorded tones, files in memory, no
// terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/platform.h"

namespace pickadoro::testing {

// Thrown when a test runs past its virtual-time budget, or waits for a key
// that will never come. Tests that end "when the keys run out" catch it.
struct OutOfScript : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A pace of typing at which every refused key sounds its own error tone (0.2 s long).
inline constexpr double kTypingGap = 0.25;

struct ToneRecord {
  double start;
  double frequency;
  double sounding;
};

inline constexpr std::uint64_t kDefaultEntropy = 20261223;

class FakePlatform : public Platform {
 public:
  // The virtual clock starts at 'start' (local time) with Elapsed() = 0; the
  // random generator of a Console built on it is seeded from 'entropy'.
  explicit FakePlatform(LocalTime start = LocalTime{}, std::uint64_t entropy = kDefaultEntropy);

  // Keys: each becomes ready at the given virtual time (Elapsed() seconds), or
  // the key gap after the previous one when no time is given.
  void PressKey(std::string key, double at = -1);
  // Seconds between keys pressed without a time: 0 (at once) unless set, more
  // than an error tone's length for keys typed one by one.
  void set_key_gap(double seconds) { key_gap_ = seconds; }
  void PressKeys(const std::vector<std::string>& keys);
  std::size_t keys_left() const { return keys_.size(); }

  // After this much virtual time any wait throws OutOfScript.
  void set_budget(double seconds) { budget_ = seconds; }
  // Only before a Console has read it: a later seed would change nothing.
  void set_entropy(std::uint64_t seed);

  // Files, served from memory. OpenFile finds a file put under its name in the
  // first of the folders, and hands over its bytes; then it ends as cut_short
  // says (kTooLarge, kReadError), or at its own end.
  void PutFile(const std::string& name, std::string bytes,
               FileProblem cut_short = FileProblem::kNone);
  // Opening the name meets the problem (kNotReadable, kTooManyLinks, ...) in the first folder.
  void PutFileProblem(const std::string& name, FileProblem problem);
  // What a failure names as looked in; "." unless set.
  void set_folders(std::vector<std::string> folders) { folders_ = std::move(folders); }
  int files_opened() const { return files_opened_; }

  const std::vector<ToneRecord>& tones() const { return tones_; }
  // Frequencies of the tones that start in [from, to).
  std::vector<double> FrequenciesBetween(double from, double to) const;
  std::int64_t presents() const { return presents_; }
  bool sound_stopped() const { return sound_stopped_; }
  double now() const { return now_; }
  void Advance(double seconds);

  // Platform
  std::string ReadKey() override;
  void Present(const ScreenBuffer& screen) override;
  void Idle(IdleKind kind) override;
  void IdleUntil(double elapsed) override;
  double Elapsed() override { return now_; }
  LocalTime Now() override;
  void SleepUntil(double elapsed) override;
  void PlayTone(double start, double frequency, double sounding) override;
  void Describe(const ScreenNote& note) override { note_ = note; }
  void StopSound() override { sound_stopped_ = true; }
  std::uint64_t Entropy() override;
  OpenedFile OpenFile(std::string_view name) override;

  const ScreenBuffer& last_presented() const { return presented_; }
  // The note that came with the last present.
  const ScreenNote& last_note() const { return note_; }
  // Every screen presented with its note, in order, once asked to keep them (a long game
  // presents many).
  struct Presented {
    ScreenBuffer screen;
    ScreenNote note;
  };
  void keep_history() { keeping_history_ = true; }
  const std::vector<Presented>& history() const { return history_; }

 private:
  struct FakeFile {
    std::string bytes;
    FileProblem problem;  // on opening
    FileProblem cut_short;
  };
  struct ScriptedKey {
    std::string key;
    double at;
  };
  void CheckBudget() const;

  LocalTime start_;
  double now_ = 0;
  double budget_ = 3600;
  double key_gap_ = 0;
  std::uint64_t entropy_;
  bool entropy_read_ = false;
  std::deque<ScriptedKey> keys_;
  std::vector<ToneRecord> tones_;
  ScreenBuffer presented_;
  ScreenNote note_;
  bool keeping_history_ = false;
  std::vector<Presented> history_;
  std::int64_t presents_ = 0;
  bool sound_stopped_ = false;
  std::map<std::string, FakeFile, std::less<>> files_;
  std::vector<std::string> folders_{"."};
  int files_opened_ = 0;
};

}  // namespace pickadoro::testing
