// The speaker: an audio thread that streams the tone schedule to ALSA.
#include "terminal/sound/speaker.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <utility>

#include "terminal/sound/alsa_output.h"

namespace pickadoro {
namespace {

constexpr std::size_t kChunkFrames = SquareSynth::kSampleRate / 100;  // 10 ms
constexpr double kChunkSeconds = static_cast<double>(kChunkFrames) / SquareSynth::kSampleRate;
// Silence written after the last tone, so the device never stops on a sounding sample.
constexpr double kTail = 0.02;
// A quiet stream is dropped this long after its last sample (the device stays open).
constexpr double kDropAfter = 0.5;
// A stream that starts late still plays a tone that began this recently from its start.
constexpr double kCatchUp = 0.03;
// How long to wait for room in a full device buffer.
constexpr double kRetryFull = 0.005;
// After the device failed to open, tones are silent for this long before it is tried again.
constexpr double kRetryOpen = 5.0;
// Suspend waits at most this long for the thread to close the device.
constexpr std::chrono::milliseconds kSuspendWait{500};

double MonotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

Speaker::Speaker() : Speaker("libasound.so.2") {}

Speaker::Speaker(std::string library_name) : library_name_(std::move(library_name)) {}

Speaker::~Speaker() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Speaker::PlayTone(double start, double frequency, double sounding) {
  std::unique_lock lock(mutex_);
  if (thread_failed_ || quit_) return;
  synth_.Add({start, frequency, sounding});
  if (!thread_.joinable()) {
    // The audio thread blocks every signal (it inherits the mask), so that the
    // program's signals reach the main thread and never interrupt ALSA calls.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (...) {
      thread_failed_ = true;
      synth_.Clear();
      output_ = SpeakerOutput::kFailed;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (thread_failed_) return;
  }
  lock.unlock();
  wake_.notify_one();
}

void Speaker::Stop() {
  {
    std::lock_guard lock(mutex_);
    // What is rendered already sounds on (at most the device's buffer); the rest fades.
    if (streaming_) {
      synth_.CutAt(position());
    } else {
      synth_.Clear();
    }
  }
  wake_.notify_one();
}

void Speaker::Suspend() {
  std::unique_lock lock(mutex_);
  suspended_ = true;
  if (!thread_.joinable()) return;
  wake_.notify_one();
  settled_.wait_for(lock, kSuspendWait, [this] { return device_ == Device::kClosed && !opening_; });
}

void Speaker::Resume() {
  {
    std::lock_guard lock(mutex_);
    suspended_ = false;
  }
  wake_.notify_one();
}

double Speaker::position() const {
  return origin_ + static_cast<double>(frames_) / SquareSynth::kSampleRate;
}

void Speaker::WaitFor(std::unique_lock<std::mutex>& lock, double seconds) {
  wake_.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0005)));
}

void Speaker::Run() {
  AlsaOutput out(library_name_);
  std::unique_lock lock(mutex_);
  for (;;) {
    bool leaving = quit_ || suspended_;
    if (leaving) {
      if (streaming_) {
        synth_.CutAt(position());
      } else {
        synth_.Clear();
      }
    }
    if (streaming_) {
      if (!StreamStep(lock, out)) streaming_ = false;
      continue;
    }
    if (leaving) {
      CloseDevice(lock, out);
      if (quit_) break;
      wake_.wait(lock, [this] { return quit_ || !suspended_; });
      continue;
    }
    double now = MonotonicNow();
    synth_.Forget(now);
    if (synth_.empty()) {
      if (device_ != Device::kRunning) {
        wake_.wait(lock);
        continue;
      }
      // Quiet: the device plays out the tail and runs dry. Stop it a little later,
      // unless a tone comes first.
      double drop_at = position() + kDropAfter;
      if (now < drop_at) {
        WaitFor(lock, drop_at - now);
        continue;
      }
      lock.unlock();
      out.Drop();
      lock.lock();
      device_ = Device::kDropped;
      continue;
    }
    // Written to its end: the schedule empties once its last tone has ended by
    // the clock; starting the stream again meanwhile would find nothing to write.
    if (device_ == Device::kRunning && position() >= synth_.end() + kTail) {
      WaitFor(lock, synth_.end() - now);
      continue;
    }
    // Nothing needs to be written before the first tone is within the device's reach.
    double first = synth_.first_start();
    if (first > now + lead_) {
      WaitFor(lock, first - lead_ - now);
      continue;
    }
    if (StartStream(lock, out, now)) {
      streaming_ = true;
    } else if (out.library_missing()) {
      thread_failed_ = true;
      synth_.Clear();
      break;
    }
  }
  pending_.clear();
  lock.unlock();
  // `out` closes the device and unloads the library here, outside the lock.
}

bool Speaker::StartStream(std::unique_lock<std::mutex>& lock, AlsaOutput& out, double now) {
  auto fail = [&] {
    output_ = SpeakerOutput::kFailed;
    retry_at_ = MonotonicNow() + kRetryOpen;
    synth_.Clear();
    return false;
  };
  if (device_ == Device::kClosed) {
    if (now < retry_at_) {
      synth_.Clear();
      return false;
    }
    opening_ = true;
    lock.unlock();
    bool opened = out.Open();
    lock.lock();
    opening_ = false;
    settled_.notify_all();
    if (!opened) return fail();
    output_ = SpeakerOutput::kOpen;
    lead_ = out.buffer_seconds();
    device_ = Device::kPrepared;
    // Opening takes a while: the clock has moved, and a request may have come.
    now = MonotonicNow();
    if (quit_ || suspended_) return false;
  }
  bool restart = device_ == Device::kDropped || (device_ == Device::kRunning && now > position());
  if (restart) {
    // A stream that ran dry is restarted rather than fed: its timing is lost.
    bool running = device_ == Device::kRunning;
    lock.unlock();
    if (running) out.Drop();
    bool prepared = out.Prepare();
    lock.lock();
    if (!prepared) {
      lock.unlock();
      out.Close();
      lock.lock();
      device_ = Device::kClosed;
      return fail();
    }
    device_ = Device::kPrepared;
    now = MonotonicNow();
  }
  if (device_ == Device::kPrepared) {
    origin_ = synth_.empty() ? now : std::clamp(synth_.first_start(), now - kCatchUp, now);
    frames_ = 0;
    pending_.clear();
    pending_done_ = 0;
  }
  device_ = Device::kRunning;
  return true;
}

bool Speaker::StreamStep(std::unique_lock<std::mutex>& lock, AlsaOutput& out) {
  if (pending_done_ < pending_.size()) {
    std::span<const std::int16_t> rest(pending_.data() + pending_done_,
                                       pending_.size() - pending_done_);
    lock.unlock();
    AlsaOutput::WriteResult result = out.Write(rest);
    lock.lock();
    switch (result.status) {
      case AlsaOutput::Status::kWritten:
        pending_done_ += result.frames;
        if (pending_done_ < pending_.size()) WaitFor(lock, kRetryFull);
        return true;
      case AlsaOutput::Status::kFull:
        WaitFor(lock, kRetryFull);
        return true;
      case AlsaOutput::Status::kRecovered:
        // The device ran dry or was suspended; a stale chunk would only sound late.
        if (pending_time_ < MonotonicNow() - kCatchUp) pending_done_ = pending_.size();
        WaitFor(lock, kRetryFull / 5);  // a device that keeps failing must not spin
        return true;
      case AlsaOutput::Status::kFailed:
        break;
    }
    // A failed device has nothing left to play out.
    ReleaseDevice(lock, out);
    output_ = SpeakerOutput::kFailed;
    retry_at_ = MonotonicNow() + kRetryOpen;
    synth_.Clear();
    return false;
  }
  double now = MonotonicNow();
  double pos = position();
  if (pos < now - kCatchUp) {
    // The stream fell behind the clock (a stall): skip what can no longer be on time.
    origin_ = now;
    frames_ = 0;
    pos = now;
  }
  if (pos >= synth_.end() + kTail) return false;
  // Never ahead of the clock by more than the device's buffer: a device that
  // never blocks (a null or file sink) would otherwise run ahead of the schedule.
  double room = now + lead_ - pos;
  if (room < kChunkSeconds) {
    WaitFor(lock, kChunkSeconds - room);
    return true;
  }
  pending_.resize(kChunkFrames);
  synth_.Render(origin_, frames_, pending_);
  pending_done_ = 0;
  pending_time_ = pos;
  frames_ += static_cast<std::int64_t>(kChunkFrames);
  return true;
}

void Speaker::CloseDevice(std::unique_lock<std::mutex>& lock, AlsaOutput& out) {
  if (device_ == Device::kClosed) return;
  if (device_ == Device::kRunning) {
    // Let what was written play out: closing drops the device's buffer, and
    // cutting it mid-note would click.
    double until = position();
    double now = MonotonicNow();
    while (now < until) {
      WaitFor(lock, until - now);
      now = MonotonicNow();
    }
  }
  ReleaseDevice(lock, out);
}

void Speaker::ReleaseDevice(std::unique_lock<std::mutex>& lock, AlsaOutput& out) {
  pending_.clear();
  pending_done_ = 0;
  lock.unlock();
  out.Close();
  lock.lock();
  device_ = Device::kClosed;
  settled_.notify_all();
}

}  // namespace pickadoro
