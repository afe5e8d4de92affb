// A speaker clock on virtual time: it moves only when a test moves it, to the
// next moment a waiting thread asked for, once every thread waits.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>

#include "terminal/sound/speaker_clock.h"

namespace pickadoro::testing {

class VirtualClock final : public SpeakerClock {
 public:
  double Now() override;
  void WaitUntil(std::unique_lock<std::mutex>& lock, double deadline) override;
  void Notify() override;

  // Waits (bounded, in real time) until `threads` threads wait on this clock
  // with nothing left to wake them but time, or until done() holds.
  // False when the bound passed.
  bool Settle(int threads = 1, const std::function<bool()>& done = nullptr);
  // Moves time to `time`, stopping at every deadline on the way, where the
  // thread it wakes runs until `threads` threads wait again. False when a
  // thread did not come back to wait within the bound.
  bool AdvanceTo(double time, int threads = 1);
  // Runs call() on a thread of its own while time moves on to every deadline,
  // whenever `threads` threads (the call's own among them) wait. Aborts the
  // test program when the call can never end.
  void RunAlongside(const std::function<void()>& call, int threads);

 private:
  struct Waiter {
    double deadline;
    std::uint64_t seen;  // notifications when it began to wait
  };
  int Idle() const;  // waiters that only time can wake (mutex_ held)
  double NextDeadline() const;

  std::mutex mutex_;
  std::condition_variable changed_;
  double now_ = 1000.0;
  std::uint64_t notifications_ = 0;
  std::list<Waiter> waiters_;
};

}  // namespace pickadoro::testing
