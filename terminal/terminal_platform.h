// The real platform: the screen and keys of the program's terminal, system clocks, entropy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "terminal/curses_session.h"
#include "terminal/key_decoder.h"
#include "terminal/presenter.h"
#include "terminal/signals.h"

namespace pickadoro {

class Speaker;

// Points standard error at /dev/null while it lives, so that nothing but the
// game reaches the terminal while the screen is up.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// Whether the audio thread was left inside the sound library, stuck in a
// device call, when a platform ended. The library's own clean-up at exit would
// run under it, so the program then ends with _exit.
bool AudioThreadLeftRunning();

class TerminalPlatform : public Platform {
 public:
  // Throws std::runtime_error with a one-line reason when the terminal cannot be used.
  TerminalPlatform();
  // Restores the terminal (modes, colours, cursor, the shell's screen), then writes the report.
  ~TerminalPlatform() override;

  // A line for standard error, written as the platform ends, right after the terminal's restore
  // and the same way (see WriteLastLine); empty for none.
  void ReportAtExit(std::string line);

  std::string ReadKey() override;
  void Present(const ScreenBuffer& screen) override;
  void Idle(IdleKind kind) override;
  void IdleUntil(double elapsed) override;
  double Elapsed() override;
  LocalTime Now() override;
  void SleepUntil(double elapsed) override;
  void PlayTone(double start, double frequency, double sounding) override;
  void StopSound() override;
  std::uint64_t Entropy() override;
  // Looks in the current folder, the program's folder and the installed data
  // folder, and reads the file within kMaxFileBytes (file_reader.h).
  OpenedFile OpenFile(std::string_view name) override;

 private:
  // Throws ProgramExit{128 + signal} when a signal asked the program to end.
  void CheckForEnd();
  // Acts on the signals that arrived: a stop, a continue, a resize, or the end
  // of the program (thrown as ProgramExit{128 + signal}).
  void CheckSignals();
  // Sleeps until input, a signal or the timeout (-1: none) and notices a terminal that is gone.
  void WaitForInput(int timeout_ms);
  void StopForCtrlZ();
  // Returns once the program's process group owns the terminal again (at once in the
  // foreground); ends the program on an ending signal meanwhile.
  void WaitForTheTerminal();
  [[noreturn]] void HangUp();
  // Reads what the terminal has sent, without waiting, into the key decoder,
  // until it holds keys enough.
  void ReadInput();
  // Whether the key decoder has room for more keys.
  bool CanTakeInput() const;

  // Handlers first, so curses leaves the signals it would otherwise catch to us.
  SignalWatch signals_;
  // Before the screen, so that it goes after it: the terminal is given back
  // first, and the speaker's bounded wait for its device comes after that.
  std::unique_ptr<Speaker> speaker_;
  // Written as it goes, after the screen and before the speaker's wait.
  struct ExitReport {
    int wake_fd = -1;
    std::string line{};
    ~ExitReport();
  } report_;
  CursesSession session_;
  QuietStderr quiet_;
  Presenter presenter_;
  std::vector<std::string> folders_;
  // After the session, whose terminal entry names the keys the decoder's table is built from.
  KeyDecoder keys_;
};

}  // namespace pickadoro
