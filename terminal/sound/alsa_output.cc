// Playback through ALSA, with libasound loaded at run time.
#include "terminal/sound/alsa_output.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "terminal/sound/contained.h"
#include "terminal/sound/square_synth.h"

namespace pickadoro {
namespace {

// The values of ALSA's enums and flags that this file passes (from its public ABI).
constexpr int kStreamPlayback = 0;       // SND_PCM_STREAM_PLAYBACK
constexpr int kOpenNonBlocking = 1;      // SND_PCM_NONBLOCK
constexpr int kFormatS16LE = 2;          // SND_PCM_FORMAT_S16_LE
constexpr int kAccessRwInterleaved = 3;  // SND_PCM_ACCESS_RW_INTERLEAVED
constexpr unsigned kLatencyMicroseconds = 50000;

using ErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                              const char* format, ...);

// ALSA calls this instead of printing to stderr, which would land on the game's screen.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA reads the whole of its configuration before it opens a device, with no
// bounds of its own: braces nested deeper than a thread's stack, an include of
// /dev/zero or a file that includes itself would crash the program, spin and
// grow without end, or use up its descriptors. So it is read in a child first,
// where a sound set-up takes about a millisecond and a few descriptors.
constexpr Containment kConfigurationReading{
    .cpu_seconds = 0.25,
    .wall_seconds = 1.0,
    .memory_bytes = std::size_t{64} << 20,
    .descriptors = 64,
};

// Output the library leaves in standard output's buffer is written now, while
// the audio thread's standard output is /dev/null, not at the program's exit.
void FlushLibraryOutput() { std::fflush(stdout); }

}  // namespace

// The functions of libasound this program calls, looked up by name.
class AlsaLibrary {
 public:
  int (*pcm_open)(AlsaPcm**, const char*, int, int) = nullptr;
  int (*pcm_set_params)(AlsaPcm*, int, int, unsigned, unsigned, int, unsigned) = nullptr;
  int (*pcm_get_params)(AlsaPcm*, unsigned long*, unsigned long*) = nullptr;
  long (*pcm_writei)(AlsaPcm*, const void*, unsigned long) = nullptr;
  int (*pcm_recover)(AlsaPcm*, int, int) = nullptr;
  int (*pcm_resume)(AlsaPcm*) = nullptr;
  int (*pcm_prepare)(AlsaPcm*) = nullptr;
  int (*pcm_drop)(AlsaPcm*) = nullptr;
  int (*pcm_close)(AlsaPcm*) = nullptr;
  int (*lib_error_set_handler)(ErrorHandler) = nullptr;
  int (*config_update)() = nullptr;
  int (*config_update_free_global)() = nullptr;

  // Null when the library or one of its functions is missing.
  static std::unique_ptr<AlsaLibrary> Load(const std::string& name) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    std::unique_ptr<AlsaLibrary> library(new AlsaLibrary(handle));
    bool complete =
        library->Find(library->lib_error_set_handler, "snd_lib_error_set_handler") &&
        library->Find(library->pcm_open, "snd_pcm_open") &&
        library->Find(library->pcm_set_params, "snd_pcm_set_params") &&
        library->Find(library->pcm_get_params, "snd_pcm_get_params") &&
        library->Find(library->pcm_writei, "snd_pcm_writei") &&
        library->Find(library->pcm_recover, "snd_pcm_recover") &&
        library->Find(library->pcm_resume, "snd_pcm_resume") &&
        library->Find(library->pcm_prepare, "snd_pcm_prepare") &&
        library->Find(library->pcm_drop, "snd_pcm_drop") &&
        library->Find(library->pcm_close, "snd_pcm_close") &&
        library->Find(library->config_update, "snd_config_update") &&
        library->Find(library->config_update_free_global, "snd_config_update_free_global");
    if (!complete) return nullptr;
    // Before any other call, so that not even a broken configuration prints.
    library->lib_error_set_handler(&IgnoreAlsaError);
    return library;
  }

  ~AlsaLibrary() {
    // ALSA keeps the parsed configuration until told; leak checkers would report it.
    if (config_update_free_global != nullptr) config_update_free_global();
    dlclose(handle_);
  }
  AlsaLibrary(const AlsaLibrary&) = delete;
  AlsaLibrary& operator=(const AlsaLibrary&) = delete;

 private:
  explicit AlsaLibrary(void* handle) : handle_(handle) {}

  template <typename Function>
  bool Find(Function& function, const char* name) {
    // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
    function = reinterpret_cast<Function>(dlsym(handle_, name));
    return function != nullptr;
  }

  void* handle_;
};

AlsaOutput::AlsaOutput(std::string library_name) : library_name_(std::move(library_name)) {}

AlsaOutput::~AlsaOutput() { Close(); }

bool AlsaOutput::Open(const std::function<bool()>& give_up) {
  if (pcm_ != nullptr) return true;
  configuration_refused_ = false;
  if (library_ == nullptr) {
    if (library_failed_) return false;
    library_ = AlsaLibrary::Load(library_name_);
    if (library_ == nullptr) {
      library_failed_ = true;
      return false;
    }
  }
  AlsaLibrary& library = *library_;
  if (!RunsContained([&library] { return library.config_update() >= 0; }, kConfigurationReading,
                     give_up)) {
    configuration_refused_ = true;
    return false;
  }
  AlsaPcm* pcm = nullptr;
  int opened = library.pcm_open(&pcm, "default", kStreamPlayback, kOpenNonBlocking);
  FlushLibraryOutput();
  if (opened < 0) return false;
  int set = library.pcm_set_params(pcm, kFormatS16LE, kAccessRwInterleaved, 1,
                                   SquareSynth::kSampleRate, 1, kLatencyMicroseconds);
  FlushLibraryOutput();
  if (set < 0) {
    library.pcm_close(pcm);
    FlushLibraryOutput();
    return false;
  }
  unsigned long buffer = 0;
  unsigned long period = 0;
  if (library.pcm_get_params(pcm, &buffer, &period) == 0 && buffer > 0) {
    buffer_seconds_ =
        std::clamp(static_cast<double>(buffer) / SquareSynth::kSampleRate, 0.01, 0.25);
  }
  pcm_ = pcm;
  return true;
}

AlsaOutput::WriteResult AlsaOutput::Write(std::span<const std::int16_t> frames) {
  if (pcm_ == nullptr) return {Status::kFailed, 0};
  WriteResult result = WriteFrames(frames);
  FlushLibraryOutput();
  return result;
}

AlsaOutput::WriteResult AlsaOutput::WriteFrames(std::span<const std::int16_t> frames) {
  long written = library_->pcm_writei(pcm_, frames.data(), frames.size());
  if (written >= 0) return {Status::kWritten, static_cast<std::size_t>(written)};
  int error = static_cast<int>(written);
  if (error == -EAGAIN) return {Status::kFull, 0};
  if (error == -ESTRPIPE) {
    // The system suspended the device. snd_pcm_recover would sleep until it
    // resumes; asking once and trying again later keeps this thread answering.
    int resumed = library_->pcm_resume(pcm_);
    if (resumed == -EAGAIN) return {Status::kFull, 0};
    if (resumed < 0 && library_->pcm_prepare(pcm_) < 0) return {Status::kFailed, 0};
    return {Status::kRecovered, 0};
  }
  if (library_->pcm_recover(pcm_, error, 1) < 0) return {Status::kFailed, 0};
  return {Status::kRecovered, 0};
}

void AlsaOutput::Drop() {
  if (pcm_ == nullptr) return;
  library_->pcm_drop(pcm_);
  FlushLibraryOutput();
}

bool AlsaOutput::Prepare() {
  if (pcm_ == nullptr) return false;
  bool prepared = library_->pcm_prepare(pcm_) >= 0;
  FlushLibraryOutput();
  return prepared;
}

void AlsaOutput::Close() {
  if (pcm_ == nullptr) return;
  library_->pcm_drop(pcm_);
  library_->pcm_close(pcm_);
  pcm_ = nullptr;
  FlushLibraryOutput();
}

}  // namespace pickadoro
