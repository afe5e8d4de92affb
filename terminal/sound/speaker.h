// The speaker: the program's tones on the computer's audio output, or silence.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "terminal/sound/square_synth.h"

namespace pickadoro {

class AlsaOutput;

// What became of the audio output.
enum class SpeakerOutput {
  kNotTried,  // no tone has asked for it yet
  kOpen,      // tones reach the device
  kFailed,    // no library, no device or a broken one: the speaker is silent
};

// Renders the tone schedule on ALSA's "default" device from a thread of its
// own. All methods are for the main thread; the audio thread is internal.
//
// Timing: a tone's start is on CLOCK_MONOTONIC. The stream is paced by that
// clock as well as by the device, never running more than the device's buffer
// (about 50 ms) ahead of it, so sample n of a stream started at time T0 sounds
// at about T0 + n / rate, and a tone starts in the stream at its start time.
//
// Quiet spells: after the last tone and a short silent tail the thread stops
// writing and sleeps; half a second later the stream is dropped, the device
// staying open. The next tone only prepares it again, which is quick, so it
// starts on time (a tone that began up to 30 ms ago is still played whole).
// Only the very first tone waits for the device to open.
class Speaker {
 public:
  Speaker();  // never throws, never prints; opens nothing until the first tone
  // Another library than libasound.so.2 (tests).
  explicit Speaker(std::string library_name);
  ~Speaker();  // fades out what sounds, closes the device and stops the thread
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  void PlayTone(double start, double frequency, double sounding);  // CLOCK_MONOTONIC seconds
  void Stop();     // cuts all scheduled and sounding tones, with a fade
  void Suspend();  // before the process stops: fades out and closes the device
  void Resume();   // after it continues; the device opens again with the next tone

  bool available() const { return output() == SpeakerOutput::kOpen; }
  SpeakerOutput output() const { return output_.load(); }

 private:
  enum class Device { kClosed, kPrepared, kRunning, kDropped };

  void Run();
  // One step of a running stream; false once the schedule and its tail are written.
  bool StreamStep(std::unique_lock<std::mutex>& lock, AlsaOutput& out);
  bool StartStream(std::unique_lock<std::mutex>& lock, AlsaOutput& out, double now);
  void CloseDevice(std::unique_lock<std::mutex>& lock, AlsaOutput& out);
  // Closes the device at once, dropping what is not yet written.
  void ReleaseDevice(std::unique_lock<std::mutex>& lock, AlsaOutput& out);
  double position() const;
  void WaitFor(std::unique_lock<std::mutex>& lock, double seconds);

  const std::string library_name_;
  std::atomic<SpeakerOutput> output_{SpeakerOutput::kNotTried};

  // Guarded by mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;     // to the audio thread: the schedule or a request changed
  std::condition_variable settled_;  // to the main thread: the device was closed
  SquareSynth synth_;
  bool quit_ = false;
  bool suspended_ = false;
  bool thread_failed_ = false;
  bool streaming_ = false;
  Device device_ = Device::kClosed;
  bool opening_ = false;      // the thread is opening the device, outside the lock
  double origin_ = 0;         // the time of the stream's frame 0
  std::int64_t frames_ = 0;   // frames rendered since the origin
  double retry_at_ = -1e300;  // no attempt to open the device before this time

  // The audio thread's own.
  std::vector<std::int16_t> pending_;  // rendered, not yet taken by the device
  std::size_t pending_done_ = 0;
  double pending_time_ = 0;
  double lead_ = 0.05;

  std::thread thread_;
};

}  // namespace pickadoro
