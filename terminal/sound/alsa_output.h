// Playback through ALSA, with libasound loaded at run time: no headers or link needed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace pickadoro {

class AlsaLibrary;
struct AlsaPcm;  // ALSA's opaque PCM handle

// One mono S16_LE 48 kHz playback stream on ALSA's "default" device, opened
// in non-blocking mode so that no call waits on a busy or slow device. ALSA's
// configuration is read in a contained child before each open (see Open).
// ALSA's error printing is silenced before its first use; whatever else the
// library prints goes to the calling thread's standard output, which the
// speaker's audio thread has on /dev/null, and is flushed after every call.
// Used from one thread only.
class AlsaOutput {
 public:
  enum class Status {
    kWritten,    // some or all frames were taken
    kFull,       // the device has no room now; try again a little later
    kRecovered,  // an underrun or a suspend was recovered; the stream restarts
    kFailed,     // the device is lost; close it
  };
  struct WriteResult {
    Status status = Status::kFailed;
    std::size_t frames = 0;
  };

  explicit AlsaOutput(std::string library_name);
  ~AlsaOutput();
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  // Loads the library when needed and opens the device; false when either fails.
  // ALSA's configuration is first read in a child process with bounds on its
  // memory, processor time, time and descriptors (RunsContained), and only a
  // configuration read there is read and opened here. give_up() ends the wait
  // for that child early, and Open then fails.
  bool Open(const std::function<bool()>& give_up = nullptr);
  bool is_open() const { return pcm_ != nullptr; }
  // The library could not be loaded: there will never be sound.
  bool library_missing() const { return library_failed_; }
  // The last Open failed because the configuration could not be read within bounds.
  bool configuration_refused() const { return configuration_refused_; }
  // The device's buffer in seconds (how far ahead of the listener the stream may run).
  double buffer_seconds() const { return buffer_seconds_; }

  WriteResult Write(std::span<const std::int16_t> frames);
  // Stops the stream and discards what it holds; Prepare readies it to start again.
  void Drop();
  bool Prepare();
  void Close();

 private:
  WriteResult WriteFrames(std::span<const std::int16_t> frames);

  std::string library_name_;
  std::unique_ptr<AlsaLibrary> library_;
  bool library_failed_ = false;
  bool configuration_refused_ = false;
  AlsaPcm* pcm_ = nullptr;
  double buffer_seconds_ = 0.05;
};

}  // namespace pickadoro
