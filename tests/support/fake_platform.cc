// The FakePlatform: virtual time that moves only when the program idles or a tune holds it.
#include "support/fake_platform.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <utility>

namespace pickadoro::testing {

// Keeps a virtual clock in now_, counted in seconds from start_, and plays scripted keys against
// it. Advance, Idle, IdleUntil and SleepUntil move that clock and finish with CheckBudget, which
// ends a runaway script by throwing OutOfScript. ReadKey gives up a key only once the clock has
// reached its time, while tones, screens and file openings are recorded without moving time.
FakePlatform::FakePlatform(LocalTime start, std::uint64_t entropy)
    : start_(start), entropy_(entropy) {}

void FakePlatform::set_entropy(std::uint64_t seed) {
  if (entropy_read_) throw std::logic_error("set_entropy after a Console has seeded itself");
  entropy_ = seed;
}

std::uint64_t FakePlatform::Entropy() {
  entropy_read_ = true;
  return entropy_;
}

void FakePlatform::PutFile(const std::string& name, std::string bytes, FileProblem cut_short) {
  files_[name] = FakeFile{std::move(bytes), FileProblem::kNone, cut_short};
}

void FakePlatform::PutFileProblem(const std::string& name, FileProblem problem) {
  files_[name] = FakeFile{{}, problem, FileProblem::kNone};
}

OpenedFile FakePlatform::OpenFile(std::string_view name) {
  ++files_opened_;
  OpenedFile file;
  // Filled in before the lookup, so a kNotFound result also carries the folders.
  file.folders = folders_;
  auto found = files_.find(name);
  if (found == files_.end()) {
    file.problem = FileProblem::kNotFound;
    return file;
  }
  file.path = (folders_.empty() ? std::string(".") : folders_.front()) + "/" + std::string(name);
  file.problem = found->second.problem;
  if (file.problem == FileProblem::kNone) {
    file.bytes = std::make_unique<BytesInMemory>(found->second.bytes, found->second.cut_short);
  }
  return file;
}

void FakePlatform::PressKey(std::string key, double at) {
  double ready = at;
  // Any negative time counts as none given. With a gap of 0.25 and now_ at 2.0, three such keys on
  // an empty queue become ready at 2.0, 2.25 and 2.5.
  if (ready < 0) ready = keys_.empty() ? now_ : keys_.back().at + key_gap_;
  keys_.push_back({std::move(key), ready});
}

void FakePlatform::PressKeys(const std::vector<std::string>& keys) {
  for (const auto& key : keys) PressKey(key);
}

std::vector<double> FakePlatform::FrequenciesBetween(double from, double to) const {
  std::vector<double> out;
  for (const auto& tone : tones_) {
    if (tone.start >= from && tone.start < to) out.push_back(tone.frequency);
  }
  return out;
}

void FakePlatform::Advance(double seconds) {
  now_ += seconds;
  CheckBudget();
}

void FakePlatform::CheckBudget() const {
  if (now_ > budget_) throw OutOfScript("virtual time budget exceeded");
}

std::string FakePlatform::ReadKey() {
  // Only the front key is looked at, so keys come out in the order pressed, whatever their times.
  // The tolerance absorbs rounding from adding up many small steps.
  if (keys_.empty() || keys_.front().at > now_ + 1e-9) return "";
  std::string key = std::move(keys_.front().key);
  keys_.pop_front();
  return key;
}

void FakePlatform::Present(const ScreenBuffer& screen) {
  presented_ = screen;
  ++presents_;
  // Pairs the screen with the latest note, so Describe has to come before the Present it belongs
  // to.
  if (keeping_history_) history_.push_back({screen, note_});
}

void FakePlatform::Idle(IdleKind kind) {
  if (kind == IdleKind::kOneClockStep) {
    Advance(kClockStep);
    return;
  }
  // Nothing depends on time: jump to the next key, or the program would wait for ever.
  if (keys_.empty()) throw OutOfScript("waiting for a key after the script ended");
  if (keys_.front().at > now_) now_ = keys_.front().at;
  CheckBudget();
}

void FakePlatform::IdleUntil(double elapsed) {
  // Straight to the moment, or to the next key if it comes first.
  double until = elapsed;
  if (!keys_.empty()) until = std::min(until, keys_.front().at);
  // A key already due must not turn time back: with now_ at 5 and a key at 3, now_ stays 5.
  now_ = std::max(now_, until);
  CheckBudget();
}

LocalTime FakePlatform::Now() {
  std::tm tm{};
  tm.tm_year = start_.year - 1900;
  tm.tm_mon = start_.month - 1;
  tm.tm_mday = start_.day;
  tm.tm_hour = start_.hour;
  tm.tm_min = start_.minute;
  tm.tm_sec = start_.second;
  // The small addition keeps truncation from losing a hundredth: 0.29 * 100 comes out just under
  // 29.
  long long hundredths = static_cast<long long>(now_ * 100 + 1e-6) + start_.centisecond;
  tm.tm_sec += static_cast<int>(hundredths / 100);
  // timegm carries surplus seconds into minutes, hours and days, and working in UTC keeps the
  // host's time zone out.
  std::time_t t = timegm(&tm);
  std::tm out{};
  gmtime_r(&t, &out);
  return LocalTime{out.tm_year + 1900,
                   out.tm_mon + 1,
                   out.tm_mday,
                   out.tm_hour,
                   out.tm_min,
                   out.tm_sec,
                   static_cast<int>(hundredths % 100)};
}

void FakePlatform::SleepUntil(double elapsed) {
  if (elapsed > now_) now_ = elapsed;
  CheckBudget();
}

void FakePlatform::PlayTone(double start, double frequency, double sounding) {
  // Kept in call order, not sorted by start.
  tones_.push_back({start, frequency, sounding});
}

}  // namespace pickadoro::testing
