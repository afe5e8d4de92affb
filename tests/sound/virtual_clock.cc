// A speaker clock on virtual time.
#include "virtual_clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace pickadoro::testing {
namespace {

// Real time that a settling thread may take; only ever reached by a fault.
constexpr std::chrono::seconds kBound{10};

}  // namespace

double VirtualClock::Now() {
  std::lock_guard lock(mutex_);
  return now_;
}

void VirtualClock::WaitUntil(std::unique_lock<std::mutex>& lock, double deadline) {
  // The caller's lock is given up only once this clock's own is held, so a
  // Notify that follows a change made under the caller's lock is never lost.
  std::unique_lock own(mutex_);
  if (now_ >= deadline) return;
  lock.unlock();
  auto waiter = waiters_.insert(waiters_.end(), Waiter{deadline, notifications_});
  changed_.notify_all();
  changed_.wait(own, [&] { return notifications_ != waiter->seen || now_ >= deadline; });
  waiters_.erase(waiter);
  changed_.notify_all();
  own.unlock();
  lock.lock();
}

void VirtualClock::Notify() {
  std::lock_guard lock(mutex_);
  ++notifications_;
  changed_.notify_all();
}

int VirtualClock::Idle() const {
  return static_cast<int>(std::count_if(waiters_.begin(), waiters_.end(), [&](const Waiter& w) {
    return w.seen == notifications_ && w.deadline > now_;
  }));
}

double VirtualClock::NextDeadline() const {
  double next = kForever;
  for (const Waiter& w : waiters_) next = std::min(next, w.deadline);
  return next;
}

bool VirtualClock::Settle(int threads, const std::function<bool()>& done) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kBound, [&] { return Idle() >= threads || (done && done()); });
}

bool VirtualClock::AdvanceTo(double time, int threads) {
  for (;;) {
    if (!Settle(threads)) return false;
    std::lock_guard lock(mutex_);
    double next = NextDeadline();
    if (next > time) {
      now_ = std::max(now_, time);
      return true;
    }
    now_ = next;
    changed_.notify_all();
  }
}

void VirtualClock::RunAlongside(const std::function<void()>& call, int threads) {
  bool ended = false;  // guarded by mutex_
  std::thread runner([&] {
    call();
    std::lock_guard lock(mutex_);
    ended = true;
    changed_.notify_all();
  });
  for (;;) {
    bool settled = Settle(threads, [&] { return ended; });
    std::lock_guard lock(mutex_);
    if (ended) break;
    double next = NextDeadline();
    if (!settled || next == kForever) {
      // The call cannot end (it waits for what never comes) and cannot be
      // abandoned either: it uses this frame.
      std::fprintf(stderr, "RunAlongside: the call is stuck at virtual time %f\n", now_);
      std::abort();
    }
    now_ = next;
    changed_.notify_all();
  }
  runner.join();
}

}  // namespace pickadoro::testing
