// The terminal's writers before a terminal that says it has room and takes nothing, which a
// pseudo-terminal never does: /dev/null always has room, and the writer takes nothing.
#include "terminal/output_queue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "terminal/signals.h"

namespace pickadoro {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int g_attempts = 0;

ssize_t TakesNothing(int /*fd*/, const char* /*data*/, std::size_t /*size*/) {
  ++g_attempts;
  errno = EAGAIN;
  return -1;
}

// The platform's wait, for a while: a poll for what the queue asks, with nothing else to wake it,
// then the queue goes on. Whether the output is still on its way.
bool RunTheScreensQueue(int room) {
  OutputQueue queue(room, TakesNothing);
  queue.Send("\x1b[H\x1b[2Jthe whole screen");
  const auto end = Clock::now() + milliseconds(300);
  for (auto now = Clock::now(); now < end; now = Clock::now()) {
    int timeout_ms = static_cast<int>(std::chrono::ceil<milliseconds>(end - now).count());
    pollfd waited = queue.Wait(timeout_ms);
    poll(&waited, 1, timeout_ms);
    queue.Continue(waited);
  }
  if (!queue.busy()) return false;
  // Once a pause is over the terminal is asked for room again.
  std::this_thread::sleep_for(kRetryWait);
  int timeout_ms = -1;
  return queue.Wait(timeout_ms).fd == room;
}

// Every write is counted, not the time it takes: under load there are fewer, never more.
TEST(Writers, ATerminalThatSaysItHasRoomAndTakesNothingIsAskedAtMostOncePer20Ms) {
  const int room = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(room, 0);
  const struct {
    const char* name;
    std::function<void()> run;
  } writers[] = {
      {"the screen's queue", [&] { EXPECT_TRUE(RunTheScreensQueue(room)) << "given up"; }},
      // Its wait for room ends after a second.
      {"the last line", [&] { WriteLastLine(room, "pickadoro: the report\n", -1, TakesNothing); }},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.name);
    g_attempts = 0;
    const auto start = Clock::now();
    writer.run();
    const auto elapsed = Clock::now() - start;
    // The first try, and one after each pause of 20 ms.
    EXPECT_LE(g_attempts, elapsed / milliseconds(20) + 2)
        << "in " << std::chrono::duration_cast<milliseconds>(elapsed).count() << " ms";
  }
  close(room);
}

}  // namespace
}  // namespace pickadoro
