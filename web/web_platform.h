// The browser platform: the page's grid of cells, the browser's keys, Web Audio, the clocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/platform.h"

namespace pickadoro {

// Every wait hands control back to the browser (the program is built with
// Asyncify) and resumes on the next key or at the moment the program named, so
// a page that waits for a key runs no timer at all.
class WebPlatform : public Platform {
 public:
  WebPlatform();

  std::string ReadKey() override;
  void Present(const ScreenBuffer& screen) override;
  // Kept for the next Present, which hands it to the page with the cells.
  void Describe(const ScreenNote& note) override;
  void Idle(IdleKind kind) override;
  void IdleUntil(double elapsed) override;
  double Elapsed() override;
  LocalTime Now() override;
  void SleepUntil(double elapsed) override;
  void PlayTone(double start, double frequency, double sounding) override;
  void StopSound() override;
  std::uint64_t Entropy() override;
  // The page has one file, the chart built into it (or none).
  OpenedFile OpenFile(std::string_view name) override;

 private:
  std::string note_ = "{}";
};

}  // namespace pickadoro
