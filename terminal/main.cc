// The program's entry: the terminal platform, the console and the main menu.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "menu/main_menu.h"
#include "terminal/command_line.h"
#include "terminal/terminal_platform.h"

namespace {

// The current directory, then the program's own folder, then the installed data folder.
std::vector<std::string> FileSearchPath() {
  std::vector<std::string> folders{"."};
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    std::filesystem::path folder = program.parent_path();
    folders.push_back(folder.string());
    folders.push_back((folder / ".." / "share" / "pickadoro").string());
  }
  return folders;
}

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

// The program on its terminal; the exit status, with the terminal given back.
int Play() {
  // The platform lives inside the try block: by the time a handler runs, the
  // terminal is restored and a message can be shown on it.
  std::string failure;
  try {
    pickadoro::TerminalPlatform platform;
    pickadoro::Console console(platform);
    console.SetFileSearchPath(FileSearchPath());
    pickadoro::MainMenu(console);
  } catch (const pickadoro::ProgramExit& exit) {
    // The terminal is given back by now, so the report stays on the shell's screen.
    if (!exit.report.empty()) std::fprintf(stderr, "pickadoro: %s\n", exit.report.c_str());
    return exit.status;
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unexpected failure";
  }
  std::fprintf(stderr, "pickadoro: %s\n", failure.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any terminal set-up, so it works without a terminal. It opens
  // nothing, and a closed standard output is still a write error for it.
  if (auto status = pickadoro::AnswerCommandLine(argc, argv, stdout)) return *status;
  OpenStandardDescriptors();
  const int status = Play();
  if (pickadoro::AudioThreadLeftRunning()) {
    // Past this point exit would run the sound library's clean-up under the
    // thread still inside it.
    std::fflush(nullptr);
    _exit(status);
  }
  return status;
}
