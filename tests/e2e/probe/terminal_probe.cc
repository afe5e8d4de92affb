// A test program on the real terminal platform: every code and colour on screen, every key echoed.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "terminal/terminal_platform.h"

namespace {

// Rows 1-8: the codes 0-255 but 13 (a line end to the console), 32 a row, light
// grey on black. Row 10: foregrounds
// 0-31 on black ("X"); row 11: backgrounds 0-15 under light grey ("X").
void DrawChart(pickadoro::Console& console) {
  console.SetColors(7, 0);
  for (int code = 0; code < 256; ++code) {
    if (code == 13) continue;
    console.MoveCursor(1 + code / 32, 1 + code % 32);
    console.WriteText(std::string(1, static_cast<char>(code)));
  }
  for (int fg = 0; fg < 32; ++fg) {
    console.SetColors(fg, 0);
    console.MoveCursor(10, 1 + fg);
    console.WriteText("X");
  }
  for (int bg = 0; bg < 16; ++bg) {
    console.SetColors(7, bg);
    console.MoveCursor(11, 1 + bg);
    console.WriteText("X");
  }
}

// Row 20: the last key's bytes in hex, and how many keys came so far.
void ShowKey(pickadoro::Console& console, const std::string& key, int count) {
  std::string text;
  char hex[4];
  for (unsigned char c : key) {
    std::snprintf(hex, sizeof hex, "%02X ", c);
    text += hex;
  }
  text.resize(40, ' ');
  console.SetColors(7, 0);
  console.MoveCursor(20, 1);
  console.WriteText(text);
  console.MoveCursor(21, 1);
  console.WriteNumber(count);
}

// Recurses until the stack runs out: a real stack overflow.
[[gnu::noinline]] int Deeper(volatile char* above) {
  volatile char frame[4096] = {};
  frame[0] = above[0];
  if (frame[0] == 1) return 0;  // never: the recursion has no end
  return Deeper(frame) + frame[1];
}

}  // namespace

int main() {
  try {
    pickadoro::TerminalPlatform platform;
    pickadoro::Console console(platform);
    DrawChart(console);
    for (int count = 1;; ++count) {
      std::string key;
      while (key.empty()) key = console.PollKey();
      if (key == "q") console.Exit(0);
      // "e" writes to standard error as a library might; "x" fails with an exception; "s"
      // overflows the stack.
      if (key == "e") [[maybe_unused]]
        ssize_t n = write(STDERR_FILENO, "noise on stderr", 15);
      if (key == "x") throw std::runtime_error("a failure");
      if (key == "s") {
        volatile char start = 0;
        count += Deeper(&start);
      }
      ShowKey(console, key, count);
    }
  } catch (const pickadoro::ProgramExit& exit) {
    return exit.status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "terminal_probe: %s\n", error.what());
  }
  return 1;
}
