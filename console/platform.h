// The only door to the outside world: display, keyboard, clocks, speaker, entropy, files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/screen_buffer.h"
#include "console/screen_note.h"

namespace pickadoro {

// The clock moves in hundredths of a second: a wait of one clock step is this long.
inline constexpr int kClockStepMs = 10;
inline constexpr double kClockStep = kClockStepMs / 1000.0;  // in seconds

// Local wall-clock time, to the hundredth of a second.
struct LocalTime {
  int year = 1994;
  int month = 12;  // 1-12
  int day = 21;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int centisecond = 0;
};

// What the program may do after a poll that found no key.
enum class IdleKind {
  kUntilInput,    // nothing the program does depends on time: block until input or a signal
  kOneClockStep,  // the program watches the clock: sleep at most one clock step (kClockStep)
};

// What stands between the program and the whole of a file it reads.
enum class FileProblem {
  kNone,
  kNotFound,      // no folder looked in holds a regular file of that name
  kTooManyLinks,  // the name leads round a loop of symbolic links
  kNotReadable,   // found, but it cannot be opened, or it is no regular file once opened
  kTooLarge,      // it goes on past the most a platform reads of a file
  kReadError,     // a read failed part way
};

// A file's bytes, handed over a block at a time, so that any file costs the
// program the same memory. Destroying it closes the file.
class FileBytes {
 public:
  virtual ~FileBytes() = default;
  // Copies the file's next bytes to the front of `into`: how many, 0 once the
  // file has ended (fewer than asked is no end). May throw ProgramExit: a
  // platform ends a long read when a signal asks it to.
  virtual std::size_t Read(std::span<unsigned char> into) = 0;
  // Once Read has given 0: kNone when that was the file's own end, kTooLarge or
  // kReadError when it was cut short.
  virtual FileProblem problem() const = 0;
};

// A file that is already in memory (a chart built into the program, a test's file).
class BytesInMemory final : public FileBytes {
 public:
  // Hands over the bytes, then ends as `end` says.
  explicit BytesInMemory(std::string bytes, FileProblem end = FileProblem::kNone)
      : bytes_(std::move(bytes)), end_(end) {}
  std::size_t Read(std::span<unsigned char> into) override {
    const std::size_t n = std::min(into.size(), bytes_.size() - given_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(given_), n, into.begin());
    given_ += n;
    ended_ = given_ == bytes_.size() && n == 0;
    return n;
  }
  FileProblem problem() const override { return ended_ ? end_ : FileProblem::kNone; }

 private:
  std::string bytes_;
  std::size_t given_ = 0;
  bool ended_ = false;
  FileProblem end_;
};

// What a platform found for a file name.
struct OpenedFile {
  std::unique_ptr<FileBytes> bytes;  // the file; null when problem says why not
  FileProblem problem = FileProblem::kNone;
  // Where the file (or the link loop) was found, as the user knows the place;
  // empty when nothing was.
  std::string path{};
  // The folders looked in, in order and each once, as the user knows them.
  std::vector<std::string> folders{};
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Never waits. "" when no key is ready; one character for an ordinary key;
  // NUL and the PC scan code for an extended key. Events that are not keys
  // (resize, mouse, unknown codes) are consumed here and never returned.
  virtual std::string ReadKey() = 0;
  // Shows the buffer. Called only when the program is about to wait.
  virtual void Present(const ScreenBuffer& screen) = 0;
  // Called just before each Present with what that screen means. A platform that only shows
  // cells (the terminal) keeps the default, which does nothing.
  virtual void Describe(const ScreenNote& note) { (void)note; }
  // Called after an empty ReadKey.
  virtual void Idle(IdleKind kind) = 0;
  // Called after an empty ReadKey instead of Idle(kOneClockStep) when the program
  // watches the clock but nothing it watches changes before the given moment
  // (Elapsed() seconds): sleep until input, a signal or that moment.
  virtual void IdleUntil(double elapsed) {
    (void)elapsed;
    Idle(IdleKind::kOneClockStep);
  }
  // Monotonic seconds since an arbitrary origin; never jumps, never wraps.
  virtual double Elapsed() = 0;
  virtual LocalTime Now() = 0;
  // Blocks until Elapsed() reaches the given moment (a tune that holds the program).
  virtual void SleepUntil(double elapsed) = 0;
  // Schedules a square-wave tone; start is on the Elapsed() clock, both in seconds.
  virtual void PlayTone(double start, double frequency, double sounding) = 0;
  // Cuts whatever sounds or is scheduled (at exit).
  virtual void StopSound() = 0;
  // Seed material for the random generator.
  virtual std::uint64_t Entropy() = 0;
  // The program's text file of that name, found where the platform keeps such
  // files, ready to be read; or the problem that stands in the way.
  virtual OpenedFile OpenFile(std::string_view name) = 0;
};

// The end of the program, thrown from anywhere and caught in main() (and tests).
struct ProgramExit {
  int status = 0;
  // One line for standard error once the terminal is given back; empty for none.
  std::string report{};
};

}  // namespace pickadoro
