// Playback through ALSA, with libasound loaded at run time: no headers or link needed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace pickadoro {

class AlsaLibrary;
struct AlsaPcm;  // ALSA's opaque PCM handle

// One mono S16_LE 48 kHz playback stream on ALSA's "default" device, opened
// in non-blocking mode so that no call waits on a busy or slow device.
// Nothing here prints: ALSA's error printing is silenced before its first use.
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
  bool Open();
  bool is_open() const { return pcm_ != nullptr; }
  // The library could not be loaded: there will never be sound.
  bool library_missing() const { return library_failed_; }
  // The device's buffer in seconds (how far ahead of the listener the stream may run).
  double buffer_seconds() const { return buffer_seconds_; }

  WriteResult Write(std::span<const std::int16_t> frames);
  // Stops the stream and discards what it holds; Prepare readies it to start again.
  void Drop();
  bool Prepare();
  void Close();

 private:
  std::string library_name_;
  std::unique_ptr<AlsaLibrary> library_;
  bool library_failed_ = false;
  AlsaPcm* pcm_ = nullptr;
  double buffer_seconds_ = 0.05;
};

}  // namespace pickadoro
