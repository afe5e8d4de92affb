// The speaker: an audio thread that streams the tone schedule to ALSA.
#include "terminal/sound/speaker.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "terminal/sound/alsa_output.h"
#include "terminal/sound/square_synth.h"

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
// Silence is written in pieces of at least this, as the clock reaches it.
constexpr double kSilentStep = 0.001;
// How long to wait for room in a full device buffer.
constexpr double kRetryFull = 0.005;
// A device that takes nothing for this long, or needs this many recoveries in a
// row, has failed: waiting on it would cost the processor and play nothing.
constexpr double kFullTooLong = 1.0;
constexpr int kRecoveriesTooMany = 8;
// After a failure, tones are silent for a pause before the device is tried
// again; the pause doubles with every failure in a row, up to the cap.
constexpr double kFirstRetry = 0.5;
constexpr double kLongestRetry = 30.0;

// The whole frames that cover the given seconds, at least one.
std::size_t FramesUntil(double seconds) {
  return std::max<std::size_t>(
      1, static_cast<std::size_t>(std::ceil(seconds * SquareSynth::kSampleRate - 1e-6)));
}

class MonotonicClock final : public SpeakerClock {
 public:
  double Now() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
  void WaitUntil(std::unique_lock<std::mutex>& lock, double deadline) override {
    if (!std::isfinite(deadline)) {
      wake_.wait(lock);
      return;
    }
    double left = deadline - Now();
    if (left > 0) wake_.wait_for(lock, std::chrono::duration<double>(left));
  }
  void Notify() override { wake_.notify_all(); }

 private:
  std::condition_variable_any wake_;
};

// Set once a Speaker has left its audio thread behind; never cleared.
std::atomic<bool> g_thread_left_running{false};

// What the audio thread arranges for itself before it calls the sound library,
// for as long as it runs.
class AudioThreadSurroundings {
 public:
  AudioThreadSurroundings() {
    // A descriptor table of its own, in which standard output and standard
    // error are /dev/null: what the library and the commands it may start print
    // never lands on the game's screen, and the main thread keeps the terminal.
    // Standard input stays the terminal, for the crash restore's modes.
    if (unshare(CLONE_FILES) == 0) {
      int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
      }
    }
    // A signal stack of its own (each thread needs one): a stack overflow in
    // the library still runs the crash handler, which gives the terminal back.
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    long minimum = sysconf(_SC_SIGSTKSZ);
    size_ =
        std::max<std::size_t>(kSignalStack, minimum > 0 ? static_cast<std::size_t>(minimum) : 0);
    void* stack = mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return;
    stack_t ours{};
    ours.ss_sp = stack;
    ours.ss_size = size_;
    if (sigaltstack(&ours, nullptr) == 0) {
      stack_ = stack;
    } else {
      munmap(stack, size_);
    }
  }
  ~AudioThreadSurroundings() {
    if (stack_ == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(stack_, size_);
  }
  AudioThreadSurroundings(const AudioThreadSurroundings&) = delete;
  AudioThreadSurroundings& operator=(const AudioThreadSurroundings&) = delete;

 private:
  static constexpr std::size_t kSignalStack = std::size_t{64} << 10;
  void* stack_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

std::shared_ptr<SpeakerClock> MonotonicSpeakerClock() { return std::make_shared<MonotonicClock>(); }

// Everything the owner and the audio thread share. The audio thread holds it
// by a shared pointer of its own, so it stays valid for a thread that outlives
// the Speaker.
class Speaker::Core {
 public:
  Core(std::shared_ptr<SpeakerClock> clock, std::string library_name)
      : clock_(std::move(clock)), library_name_(std::move(library_name)) {}

  void Run();

  const std::shared_ptr<SpeakerClock> clock_;
  const std::string library_name_;
  std::atomic<SpeakerOutput> output_{SpeakerOutput::kNotTried};
  std::atomic<SpeakerDevice> device_shown_{SpeakerDevice::kClosed};

  // Guarded by mutex_. A change to these is followed by clock_->Notify().
  std::mutex mutex_;
  SquareSynth synth_;
  bool quit_ = false;
  bool suspended_ = false;
  bool thread_failed_ = false;
  bool finished_ = false;  // the audio thread has released everything and returns
  enum class Device { kClosed, kPrepared, kRunning, kDropped } device_ = Device::kClosed;
  bool opening_ = false;      // the thread is opening the device, outside the lock
  double retry_at_ = -1e300;  // no attempt to open the device before this time
  double retry_pause_ = kFirstRetry;

  // The stream of samples the device plays: where it stands on the clock, what is rendered and
  // not yet taken. The owner reads only whether it runs and its position; the rest is the audio
  // thread's, which writes the device from it outside the lock.
  struct Stream {
    bool running = false;
    double origin = 0;                  // the time of the stream's frame 0
    std::int64_t frames = 0;            // frames rendered since the origin
    std::vector<std::int16_t> pending;  // rendered, not yet taken by the device
    std::size_t pending_done = 0;
    double pending_time = 0;  // where the pending piece starts on the clock
    double full_since = -1;   // when the device last had room, while it has none
    int recoveries = 0;       // in a row, without a write in between

    double position() const {
      return origin + static_cast<double>(frames) / SquareSynth::kSampleRate;
    }
    // A stream from its frame 0 at the given time, nothing pending.
    void Start(double at) {
      origin = at;
      frames = 0;
      DropPending();
      full_since = -1;
      recoveries = 0;
    }
    void DropPending() {
      pending.clear();
      pending_done = 0;
    }
  } stream_;

  double position() const { return stream_.position(); }

 private:
  // One step of a running stream; false once the schedule and its tail are written.
  bool StreamStep(std::unique_lock<std::mutex>& lock, AlsaOutput& out);
  bool StartStream(std::unique_lock<std::mutex>& lock, AlsaOutput& out, double now);
  void CloseDevice(std::unique_lock<std::mutex>& lock, AlsaOutput& out);
  // Closes the device at once, dropping what is not yet written.
  void ReleaseDevice(std::unique_lock<std::mutex>& lock, AlsaOutput& out);
  // The device failed: silence until the next attempt, which comes later each time.
  void Fail();
  void SetDevice(Device device);
  void WaitFor(std::unique_lock<std::mutex>& lock, double seconds);

  // The audio thread's own: how far ahead of the clock the device's buffer reaches.
  double lead_ = 0.05;
};

Speaker::Speaker() : Speaker(MonotonicSpeakerClock()) {}

Speaker::Speaker(std::shared_ptr<SpeakerClock> clock, std::string library_name)
    : core_(std::make_shared<Core>(std::move(clock), std::move(library_name))) {}

Speaker::~Speaker() {
  SpeakerClock& clock = *core_->clock_;
  std::unique_lock lock(core_->mutex_);
  core_->quit_ = true;
  clock.Notify();
  if (!thread_.joinable()) return;
  double deadline = clock.Now() + kQuitWait;
  while (!core_->finished_ && clock.Now() < deadline) clock.WaitUntil(lock, deadline);
  bool finished = core_->finished_;
  lock.unlock();
  if (finished) {
    thread_.join();  // it only returns now
  } else {
    thread_.detach();
    g_thread_left_running = true;
  }
}

bool Speaker::ThreadLeftRunning() { return g_thread_left_running.load(); }

SpeakerOutput Speaker::output() const { return core_->output_.load(); }

SpeakerDevice Speaker::device() const { return core_->device_shown_.load(); }

void Speaker::PlayTone(double start, double frequency, double sounding) {
  std::unique_lock lock(core_->mutex_);
  if (core_->thread_failed_ || core_->quit_) return;
  // A tone that began a moment before the stream's written end still sounds whole, from there,
  // as one that begins before a stream starts does.
  if (core_->stream_.running) {
    const double written = core_->position();
    if (start < written && start >= written - kCatchUp) start = written;
  }
  core_->synth_.Add({start, frequency, sounding});
  if (!thread_.joinable()) {
    // The audio thread blocks every signal (it inherits the mask), so that the
    // program's signals reach the main thread and never interrupt ALSA calls;
    // all but the crash signals: a fault raised while its signal is blocked
    // kills the process at once, without the handler that gives the terminal back.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
      sigdelset(&all, fault);
    }
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
      thread_ = std::thread([core = core_] { core->Run(); });
    } catch (...) {
      core_->thread_failed_ = true;
      core_->synth_.Clear();
      core_->output_ = SpeakerOutput::kFailed;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (core_->thread_failed_) return;
  }
  lock.unlock();
  core_->clock_->Notify();
}

void Speaker::Stop() {
  {
    std::lock_guard lock(core_->mutex_);
    // What is rendered already sounds on (at most the device's buffer); the rest fades.
    if (core_->stream_.running) {
      core_->synth_.CutAt(core_->position());
    } else {
      core_->synth_.Clear();
    }
  }
  core_->clock_->Notify();
}

void Speaker::Suspend() {
  SpeakerClock& clock = *core_->clock_;
  std::unique_lock lock(core_->mutex_);
  core_->suspended_ = true;
  if (!thread_.joinable()) return;
  clock.Notify();
  double deadline = clock.Now() + kSuspendWait;
  auto settled = [&] {
    return core_->finished_ || (core_->device_ == Core::Device::kClosed && !core_->opening_);
  };
  while (!settled() && clock.Now() < deadline) clock.WaitUntil(lock, deadline);
}

void Speaker::Resume() {
  {
    std::lock_guard lock(core_->mutex_);
    core_->suspended_ = false;
  }
  core_->clock_->Notify();
}

void Speaker::Core::WaitFor(std::unique_lock<std::mutex>& lock, double seconds) {
  clock_->WaitUntil(lock, clock_->Now() + std::max(seconds, 0.0005));
}

void Speaker::Core::SetDevice(Device device) {
  device_ = device;
  device_shown_ = device == Device::kClosed    ? SpeakerDevice::kClosed
                  : device == Device::kRunning ? SpeakerDevice::kRunning
                                               : SpeakerDevice::kOpen;
  clock_->Notify();
}

void Speaker::Core::Fail() {
  output_ = SpeakerOutput::kFailed;
  retry_at_ = clock_->Now() + retry_pause_;
  retry_pause_ = std::min(retry_pause_ * 2, kLongestRetry);
  synth_.Clear();
}

void Speaker::Core::Run() {
  {
    AudioThreadSurroundings surroundings;
    AlsaOutput out(library_name_);
    std::unique_lock lock(mutex_);
    for (;;) {
      bool leaving = quit_ || suspended_;
      if (leaving) {
        if (stream_.running) {
          synth_.CutAt(position());
        } else {
          synth_.Clear();
        }
      }
      if (stream_.running) {
        if (!StreamStep(lock, out)) stream_.running = false;
        continue;
      }
      if (leaving) {
        CloseDevice(lock, out);
        if (quit_) break;
        while (suspended_ && !quit_) clock_->WaitUntil(lock, SpeakerClock::kForever);
        continue;
      }
      double now = clock_->Now();
      synth_.Forget(now);
      if (synth_.empty()) {
        if (device_ != Device::kRunning) {
          clock_->WaitUntil(lock, SpeakerClock::kForever);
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
        SetDevice(Device::kDropped);
        retry_pause_ = kFirstRetry;  // the device played a whole stream out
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
        stream_.running = true;
      } else if (out.library_missing()) {
        thread_failed_ = true;
        synth_.Clear();
        break;
      }
    }
    stream_.DropPending();
    lock.unlock();
    // `out` closes the device and unloads the library here, outside the lock.
  }
  std::lock_guard lock(mutex_);
  finished_ = true;
  clock_->Notify();
}

bool Speaker::Core::StartStream(std::unique_lock<std::mutex>& lock, AlsaOutput& out, double now) {
  if (device_ == Device::kClosed) {
    if (now < retry_at_) {
      synth_.Clear();
      return false;
    }
    opening_ = true;
    lock.unlock();
    bool opened = out.Open([this] {
      std::lock_guard held(mutex_);
      return quit_ || suspended_;
    });
    lock.lock();
    opening_ = false;
    clock_->Notify();
    if (!opened) {
      // An open given up for the end or a stop is no failure of the device.
      if (quit_ || suspended_) return false;
      // A configuration that cannot be read costs its bounded reading at every
      // try: tried again only after the longest pause.
      if (out.configuration_refused()) retry_pause_ = kLongestRetry;
      Fail();
      return false;
    }
    output_ = SpeakerOutput::kOpen;
    lead_ = out.buffer_seconds();
    SetDevice(Device::kPrepared);
    // Opening takes a while: the clock has moved, and a request may have come.
    now = clock_->Now();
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
      ReleaseDevice(lock, out);
      Fail();
      return false;
    }
    SetDevice(Device::kPrepared);
    now = clock_->Now();
  }
  if (device_ == Device::kPrepared) {
    stream_.Start(synth_.empty() ? now : std::clamp(synth_.first_start(), now - kCatchUp, now));
  }
  SetDevice(Device::kRunning);
  return true;
}

bool Speaker::Core::StreamStep(std::unique_lock<std::mutex>& lock, AlsaOutput& out) {
  if (stream_.pending_done < stream_.pending.size()) {
    std::span<const std::int16_t> rest(stream_.pending.data() + stream_.pending_done,
                                       stream_.pending.size() - stream_.pending_done);
    lock.unlock();
    AlsaOutput::WriteResult result = out.Write(rest);
    lock.lock();
    double now = clock_->Now();
    bool failed = false;
    switch (result.status) {
      case AlsaOutput::Status::kWritten:
        if (result.frames > 0) {
          stream_.pending_done += result.frames;
          stream_.recoveries = 0;
          stream_.full_since = -1;
          if (stream_.pending_done < stream_.pending.size()) WaitFor(lock, kRetryFull);
          return true;
        }
        // Nothing taken, and no error: as good as full.
        [[fallthrough]];
      case AlsaOutput::Status::kFull:
        if (stream_.full_since < 0) stream_.full_since = now;
        failed = now - stream_.full_since > kFullTooLong;
        if (!failed) WaitFor(lock, kRetryFull);
        break;
      case AlsaOutput::Status::kRecovered:
        // The device ran dry or was suspended; a stale chunk would only sound late.
        if (stream_.pending_time < now - kCatchUp) stream_.pending_done = stream_.pending.size();
        failed = ++stream_.recoveries > kRecoveriesTooMany;
        if (!failed) WaitFor(lock, kRetryFull);
        break;
      case AlsaOutput::Status::kFailed:
        failed = true;
        break;
    }
    if (!failed) return true;
    // A failed device has nothing left to play out.
    ReleaseDevice(lock, out);
    Fail();
    return false;
  }
  double now = clock_->Now();
  double pos = position();
  if (pos < now - kCatchUp) {
    // The stream fell behind the clock (a stall): skip what can no longer be on time.
    stream_.origin = now;
    stream_.frames = 0;
    pos = now;
  }
  const double sound_end = synth_.end();
  if (pos >= sound_end + kTail) return false;
  std::size_t frames = kChunkFrames;
  if (pos < sound_end) {
    // Sound is written ahead, never ahead of the clock by more than the device's buffer: a
    // device that never blocks (a null or file sink) would otherwise run ahead of the schedule.
    double room = now + lead_ - pos;
    if (room < kChunkSeconds) {
      WaitFor(lock, kChunkSeconds - room);
      return true;
    }
    // A piece ends where the sound does.
    frames = std::min(frames, FramesUntil(sound_end - pos));
  } else {
    // Silence only as the clock reaches it: a tone that comes meanwhile, at the clock's time,
    // finds the stream there and is written from its start.
    if (now - pos < kSilentStep) {
      WaitFor(lock, pos + kSilentStep - now);
      return true;
    }
    frames = std::min(frames, FramesUntil(now - pos));
  }
  stream_.pending.resize(frames);
  synth_.Render(stream_.origin, stream_.frames, stream_.pending);
  stream_.pending_done = 0;
  stream_.pending_time = pos;
  stream_.frames += static_cast<std::int64_t>(frames);
  return true;
}

void Speaker::Core::CloseDevice(std::unique_lock<std::mutex>& lock, AlsaOutput& out) {
  if (device_ == Device::kClosed) return;
  if (device_ == Device::kRunning) {
    // Let what was written play out: closing drops the device's buffer, and
    // cutting it mid-note would click.
    double until = position();
    while (clock_->Now() < until) clock_->WaitUntil(lock, until);
  }
  ReleaseDevice(lock, out);
}

void Speaker::Core::ReleaseDevice(std::unique_lock<std::mutex>& lock, AlsaOutput& out) {
  stream_.DropPending();
  lock.unlock();
  out.Close();
  lock.lock();
  SetDevice(Device::kClosed);
}

}  // namespace pickadoro
