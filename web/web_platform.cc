// The browser platform: calls into the page's script (web/js/) for the grid, keys and tones; the
// chart is built into the program.
#include "web/web_platform.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>

#include "posix/local_time.h"
#include "web/built_in_chart.h"

namespace pickadoro {
namespace {

// The page's script owns the document; these are its entry points (Module.page). The tables it
// shares with the program (the glyphs, the key table) are built into it (web/page_tables.cc).
EM_JS(void, PageStart, (), { Module.page.start(); });
// The cells, and the note of what they mean as JSON.
EM_JS(void, PagePresent, (const std::uint8_t* cells, int count, const char* note),
      { Module.page.present(HEAPU8, cells, count, UTF8ToString(note)); });
EM_JS(int, PageReadKey, (char* out, int capacity),
      { return Module.page.readKey(HEAPU8, out, capacity); });
EM_JS(int, PageKeyWaiting, (), { return Module.page.keyWaiting() ? 1 : 0; });
// Resolves on the next key, or after the given milliseconds (negative: no time limit).
EM_ASYNC_JS(void, PageWaitForKey, (double ms), { await Module.page.waitForKey(ms); });
// Resolves after the given milliseconds; keys typed meanwhile stay queued.
EM_ASYNC_JS(void, PageSleep, (double ms), { await Module.page.sleep(ms); });
EM_JS(void, PagePlayTone, (double start, double frequency, double sounding),
      { Module.page.playTone(start, frequency, sounding); });
EM_JS(void, PageStopSound, (), { Module.page.stopSound(); });

// Milliseconds from now until the given Elapsed() moment, rounded up so the
// program never wakes before the moment it named.
double MillisecondsUntil(double elapsed, double now) {
  return std::max(0.0, std::ceil((elapsed - now) * 1000));
}

}  // namespace

WebPlatform::WebPlatform() { PageStart(); }

std::string WebPlatform::ReadKey() {
  char key[8];
  int length = PageReadKey(key, sizeof key);
  return std::string(key, static_cast<std::size_t>(std::max(length, 0)));
}

void WebPlatform::Present(const ScreenBuffer& screen) {
  std::array<std::uint8_t, 3 * kRows * kColumns> cells{};
  std::size_t i = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      const Cell& cell = screen.at(row, col);
      cells[i++] = cell.code;
      cells[i++] = cell.fg;
      cells[i++] = cell.bg;
    }
  }
  PagePresent(cells.data(), kRows * kColumns, note_.c_str());
}

void WebPlatform::Describe(const ScreenNote& note) { note_ = NoteJson(note); }

void WebPlatform::Idle(IdleKind kind) {
  if (PageKeyWaiting()) return;
  PageWaitForKey(kind == IdleKind::kOneClockStep ? kClockStepMs : -1);
}

void WebPlatform::IdleUntil(double elapsed) {
  if (PageKeyWaiting()) return;
  PageWaitForKey(MillisecondsUntil(elapsed, Elapsed()));
}

// The page's performance.now(), the clock the tones are mapped from.
double WebPlatform::Elapsed() { return emscripten_get_now() / 1000; }

LocalTime WebPlatform::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return LocalTimeOf(now);
}

void WebPlatform::SleepUntil(double elapsed) {
  // A timer may fire a little early; sleep again for what is left.
  while (Elapsed() < elapsed) PageSleep(MillisecondsUntil(elapsed, Elapsed()));
}

void WebPlatform::PlayTone(double start, double frequency, double sounding) {
  PagePlayTone(start, frequency, sounding);
}

void WebPlatform::StopSound() { PageStopSound(); }

std::uint64_t WebPlatform::Entropy() {
  std::uint64_t value = 0;
  // The browser's crypto.getRandomValues behind it; the clock when that fails.
  if (getentropy(&value, sizeof value) == 0) return value;
  return static_cast<std::uint64_t>(emscripten_get_now() * 1000) ^
         static_cast<std::uint64_t>(std::time(nullptr));
}

OpenedFile WebPlatform::OpenFile(std::string_view name) {
  OpenedFile file;
  const std::optional<std::string_view> chart = BuiltInChart();
  if (name != "wc.dat" || !chart) {
    file.problem = FileProblem::kNotFound;
    return file;
  }
  file.bytes = std::make_unique<BytesInMemory>(std::string(*chart));
  file.path = name;
  return file;
}

}  // namespace pickadoro
