// The speaker: the program's tones on the computer's audio output, or silence.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "terminal/sound/speaker_clock.h"

namespace pickadoro {

// What became of the audio output.
enum class SpeakerOutput {
  kNotTried,  // no tone has asked for it yet
  kOpen,      // tones reach the device
  kFailed,    // no library, no device or a broken one: the speaker is silent
};

// What the device is doing.
enum class SpeakerDevice {
  kClosed,
  kOpen,     // open, no stream running (before the first tone, or after a quiet spell)
  kRunning,  // a stream runs: samples are written or play out
};

// Renders the tone schedule on ALSA's "default" device from a thread of its
// own. All methods are for the owner's thread; the audio thread is internal.
//
// Timing: a tone's start is on the speaker's clock. The stream is paced by that
// clock as well as by the device, never running more than the device's buffer
// (about 50 ms) ahead of it, so sample n of a stream started at time T0 sounds
// at about T0 + n / rate, and a tone starts in the stream at its start time.
// Only sound is written ahead of the clock; silence (between the last tone and
// the next, and the short tail after it) only as the clock reaches it, so that a
// tone asked for at the clock's time, right after another, still finds the
// stream there and sounds whole, on time. One that began a moment before the
// stream's written end (up to 30 ms) sounds whole from there.
//
// Quiet spells: after the last tone and a short silent tail the thread stops
// writing and sleeps; half a second later the stream is dropped, the device
// staying open. The next tone only prepares it again, which is quick, so it
// starts on time (a tone that began up to 30 ms ago is still played whole).
// Only the very first tone waits for the device to open.
//
// Failures: a device that cannot be opened, or fails while playing (an error,
// or a second in which it takes no frame), is tried again with a later tone,
// after a pause that doubles with every failure in a row (half a second up to
// half a minute); the tones in between are silent. ALSA's configuration is
// read in a contained child before each open (AlsaOutput::Open): one that
// cannot be read there within its bounds is tried again only after the
// longest pause, so a hostile set-up costs at most a quarter second of
// processor time every half minute.
//
// The audio thread has a signal stack of its own, and standard output and
// standard error on /dev/null in a descriptor table of its own: nothing the
// sound library does prints on the game's screen, and a crash in it, a stack
// overflow too, still runs the program's crash handler.
//
// The owner never waits long for the device: a device that blocks in any call
// costs Suspend and the destructor a bounded wait, after which the audio thread
// is left to itself (see the destructor).
class Speaker {
 public:
  // Never throws, never prints; opens nothing until the first tone.
  Speaker();
  // Another clock, and another library than libasound.so.2 (tests).
  explicit Speaker(std::shared_ptr<SpeakerClock> clock,
                   std::string library_name = "libasound.so.2");
  // Fades out what sounds, lets what was written play out, closes the device
  // and ends the thread, waiting for all that at most kQuitWait. A thread still
  // busy then (a device stuck in a call) is detached: it owns what it still
  // touches (the shared state, the clock, its device), never the Speaker, so
  // the program may go on to exit while it is stuck.
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Whether a destructor left an audio thread behind, stuck in the sound library.
  static bool ThreadLeftRunning();

  static constexpr double kQuitWait = 0.3;     // seconds, on the speaker's clock
  static constexpr double kSuspendWait = 0.5;  // seconds, on the speaker's clock

  void PlayTone(double start, double frequency, double sounding);  // on the speaker's clock
  void Stop();     // cuts all scheduled and sounding tones, with a fade
  void Suspend();  // before the process stops: fades out and closes the device (bounded wait)
  void Resume();   // after it continues; the device opens again with the next tone

  bool available() const { return output() == SpeakerOutput::kOpen; }
  SpeakerOutput output() const;
  SpeakerDevice device() const;

 private:
  class Core;  // the state the owner and the audio thread share
  std::shared_ptr<Core> core_;
  std::thread thread_;
};

}  // namespace pickadoro
