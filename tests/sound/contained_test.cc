// Work run contained: whatever it does, it costs this process a bounded wait,
// leaves nothing running and prints nothing; only work that ends well passes.
#include "terminal/sound/contained.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "sound_fixture.h"

namespace pickadoro {
namespace {

// RUSAGE_CHILDREN counts a child only once it has ended and been waited for, so the difference
// across a run includes that run's child only after it is reaped.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const Containment kBounds{};

// Each level keeps at least 1 KiB of stack: the volatile frame is read again after the call
// returns, so the call cannot become a jump that reuses the frame. The 0 handed in at the start is
// copied down from level to level.
[[gnu::noinline]] int Deeper(volatile char* above) {
  std::array<volatile char, 1024> frame{};
  frame[0] = above[0];
  if (frame[0] == 1) return 0;  // never: the recursion has no end
  return Deeper(frame.data()) + frame[1];
}

// Whether `bytes` more can be allocated and used.
bool Allocates(std::size_t bytes) {
  constexpr std::size_t kStep = std::size_t{1} << 20;
  std::size_t total = 0;
  while (total < bytes) {
    auto* block = static_cast<volatile char*>(std::malloc(kStep));
    if (block == nullptr) return false;
    // One write in every 4096 bytes makes the system back the block with real memory. The blocks
    // are never freed, so they add up against the bound.
    for (std::size_t i = 0; i < kStep; i += 4096) block[i] = 1;
    total += kStep;
  }
  return true;
}

// Whether `count` more descriptors can be opened.
bool Opens(int count) {
  for (int i = 0; i < count; ++i) {
    // The descriptors stay open on purpose: closing them would keep the count from ever reaching
    // the limit.
    if (open("/dev/null", O_RDONLY) < 0) return false;
  }
  return true;
}

struct Work {
  const char* name;
  std::function<bool()> run;
  // The result RunsContained must give, false both for work that returns false and for work that
  // never returns.
  bool passes;
};
// GoogleTest finds this by argument-dependent lookup and shows the name in place of the object's
// bytes.
void PrintTo(const Work& work, std::ostream* out) { *out << work.name; }

const Work kWorks[] = {
    {"EndsWell", [] { return true; }, true},
    {"EndsBadly", [] { return false; }, false},
    {"Throws", []() -> bool { throw std::runtime_error("no"); }, false},
    {"Spins",
     [] {
       // Volatile, because the compiler may assume that a loop without side effects ends, and drop
       // it.
       volatile bool spinning = true;
       while (spinning) {
       }
       return true;
     },
     false},
    {"AllocatesWithinTheBound", [] { return Allocates(kBounds.memory_bytes / 2); }, true},
    {"AllocatesBeyondTheBound", [] { return Allocates(kBounds.memory_bytes * 2); }, false},
    {"OpensDescriptorsWithinTheBound", [] { return Opens(kBounds.descriptors / 2); }, true},
    {"OpensDescriptorsBeyondTheBound", [] { return Opens(kBounds.descriptors * 2); }, false},
    {"OverflowsItsStack",
     [] {
       volatile char start = 0;
       return Deeper(&start) != 0;
     },
     false},
    {"Crashes",
     [] {
       std::abort();
       return true;
     },
     false},
    {"WaitsForever",
     [] {
       // Sleeping uses no processor time, so only the wall-clock bound can end this one, unlike
       // Spins.
       for (;;) pause();
       return true;
     },
     false},
    {"Prints",
     [] {
       std::printf("printed\n");
       // Stdout to a file is buffered; the flush makes the text really leave the process, so the
       // capture is put to the test.
       std::fflush(stdout);
       std::fputs("printed\n", stderr);
       return true;
     },
     true},
};

class RunContained : public ::testing::TestWithParam<Work> {};

TEST_P(RunContained, CostsABoundedWaitAndPrintsNothing) {
  // Declared before the capture, so the folder outlives the file written in it.
  testing::TempFolder folder;
  const double cpu_before = ChildrenCpuSeconds();
  testing::CapturedOutput captured(std::string(folder.path()) + "/printed");
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(RunsContained(GetParam().run, kBounds), GetParam().passes);
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - began;
  EXPECT_EQ(captured.Finish(), "");
  // Twice the bounds: room for a loaded machine, far from a run without them.
  EXPECT_LT(waited.count(), 2 * kBounds.wall_seconds);
  EXPECT_LT(ChildrenCpuSeconds() - cpu_before, 2 * kBounds.cpu_seconds);
}

INSTANTIATE_TEST_SUITE_P(Works, RunContained, ::testing::ValuesIn(kWorks),
                         [](const auto& test) { return std::string(test.param.name); });

// Whether the process is gone (or a zombie, which runs no more), waiting a moment for it.
bool Gone(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const std::size_t name_end = text.rfind(')');
    if (name_end != std::string::npos && text.compare(name_end + 2, 1, "Z") == 0) return true;
    usleep(10000);
  }
  return false;
}

// What the work started, which ALSA's configuration may do, dies with it: whether the work
// ends at once or has to be killed.
TEST(RunContainedStarted, DiesWithTheWork) {
  for (bool work_waits : {false, true}) {
    testing::TempFolder folder;
    const std::string pid_file = folder.folder() + "/started";
    RunsContained(
        [&] {
          const pid_t started = fork();
          if (started == 0) {
            std::ofstream(pid_file) << getpid() << std::endl;
            for (;;) pause();
          }
          while (!std::ifstream(pid_file).good()) usleep(1000);
          while (work_waits) pause();
          return true;
        },
        kBounds);
    pid_t started = 0;
    for (int i = 0; i < 100 && started == 0; ++i) {
      std::ifstream(pid_file) >> started;
      if (started == 0) usleep(10000);
    }
    ASSERT_GT(started, 0);
    EXPECT_TRUE(Gone(started)) << (work_waits ? "killed work" : "ended work") << ", " << started;
  }
}

TEST(RunContainedGivenUp, EndsTheWaitAtOnce) {
  int asked = 0;
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(RunsContained(
      [] {
        for (;;) pause();
        return true;
      },
      kBounds, [&] { return ++asked > 2; }));
  // The callback answers false, false, then true; a count of exactly 3 shows it is not asked again
  // after that.
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - began;
  EXPECT_EQ(asked, 3);
  EXPECT_LT(waited.count(), kBounds.wall_seconds / 2);
}

}  // namespace
}  // namespace pickadoro
