// Work that may misbehave, run where it cannot harm the program: in a child process.
#pragma once

#include <cstddef>
#include <functional>

namespace pickadoro {

// What the child may use.
struct Containment {
  double cpu_seconds = 0.25;  // processor time
  double wall_seconds = 1.0;  // time, whether it runs or waits
  // Address space beyond what it inherits from this process.
  std::size_t memory_bytes = std::size_t{64} << 20;
  int descriptors = 64;  // the most descriptors it may have open at once
};

// Runs `work` in a fork of this process, as it is on the calling thread: a
// fork holds that thread alone. The child has its standard streams on
// /dev/null and no other descriptor of this process, the default action for
// every signal, a process group of its own (so keys typed at the terminal do
// not reach it), limits on its memory and descriptors, no core file, and
// `work` runs there on less stack than the caller has (so what fits there fits
// the caller's own run of the same code). It is killed, with whatever it
// started, as soon as it exceeds `bounds` in processor time or in time, once
// give_up() (asked every few milliseconds) says so, or when the calling thread
// ends.
//
// Whatever `work` does (spin, allocate without end, open descriptors until none
// are left, overflow its stack, crash, block) costs this process only the wait,
// at most bounds.wall_seconds. True when `work` returned true within the bounds.
bool RunsContained(const std::function<bool()>& work, const Containment& bounds,
                   const std::function<bool()>& give_up = nullptr);

}  // namespace pickadoro
