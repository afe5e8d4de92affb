// The speaker's clock and its waits, handed in from outside so they can run on virtual time.
#pragma once

#include <limits>
#include <memory>
#include <mutex>

namespace pickadoro {

// Every wait of the speaker, on its audio thread and on its owner's thread, is
// a WaitUntil on this clock, and every change one of them makes for the other
// is followed by a Notify. Implementations are thread-safe.
class SpeakerClock {
 public:
  static constexpr double kForever = std::numeric_limits<double>::infinity();

  virtual ~SpeakerClock() = default;
  // Seconds; tones are scheduled on this clock.
  virtual double Now() = 0;
  // Releases `lock` (held on entry) until a Notify, or until Now() reaches
  // `deadline`, and takes it again. It may return early: callers look again.
  virtual void WaitUntil(std::unique_lock<std::mutex>& lock, double deadline) = 0;
  // Wakes every WaitUntil.
  virtual void Notify() = 0;
};

// CLOCK_MONOTONIC (the terminal platform's Elapsed() clock) with real waits.
std::shared_ptr<SpeakerClock> MonotonicSpeakerClock();

}  // namespace pickadoro
