// The program's entry: the terminal platform, the console and the main menu.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "menu/run_program.h"
#include "terminal/command_line.h"
#include "terminal/output_queue.h"
#include "terminal/signals.h"
#include "terminal/terminal_platform.h"

namespace {

// Descriptors 0, 1 and 2 closed by whoever started the program would be taken by
// the first files it opens (a pipe, /dev/null over standard error, ...): each
// closed one is opened on /dev/null first.
void OpenStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

// The program on its terminal; the exit status, with the terminal given back and the report
// after it.
int Play() {
  try {
    pickadoro::TerminalPlatform platform;
    pickadoro::ProgramEnd end = pickadoro::RunProgram(platform);
    platform.ReportAtExit(end.report);
    return end.status;
  } catch (...) {
    // The platform could not be set up, or is gone already: what there was of the terminal is
    // given back by now, so the report stays on the shell's screen.
    pickadoro::ProgramEnd end = pickadoro::EndOfCaught();
    if (!end.report.empty()) {
      pickadoro::WriteLastLine(STDERR_FILENO, "pickadoro: " + end.report + "\n", -1);
    }
    return end.status;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any terminal set-up, so it works without a terminal. It opens
  // nothing, and a closed standard output is still a write error for it.
  if (auto status = pickadoro::AnswerCommandLine(argc, argv, stdout)) return *status;
  OpenStandardDescriptors();
  const int status = Play();
  // Ended by a signal: by the signal itself, now that the terminal is given back, so that the
  // shell running the game (a loop, a script) sees it and stops too.
  if (const int signal = pickadoro::EndingSignal(); signal != 0 && status == 128 + signal) {
    pickadoro::DieOfSignal(signal);
  }
  if (pickadoro::AudioThreadLeftRunning()) {
    // Past this point exit would run the sound library's clean-up under the
    // thread still inside it.
    std::fflush(nullptr);
    _exit(status);
  }
  return status;
}
