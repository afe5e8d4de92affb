// The program's entry: the terminal platform, the console and the main menu.
#include <cstdio>
#include <exception>
#include <filesystem>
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

}  // namespace

int main(int argc, char** argv) {
  // Answered before any terminal set-up, so it works without a terminal.
  if (auto status = pickadoro::AnswerCommandLine(argc, argv, stdout)) return *status;

  // The platform lives inside the try block: by the time a handler runs, the
  // terminal is restored and a message can be shown on it.
  std::string failure;
  try {
    pickadoro::TerminalPlatform platform;
    pickadoro::Console console(platform);
    console.SetFileSearchPath(FileSearchPath());
    pickadoro::MainMenu(console);
  } catch (const pickadoro::ProgramExit& exit) {
    return exit.status;
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unexpected failure";
  }
  std::fprintf(stderr, "pickadoro: %s\n", failure.c_str());
  return 1;
}
