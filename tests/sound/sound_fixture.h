// What the speaker tests share: a temporary folder, an ALSA that writes a WAV
// file, captured output, and a bounded polling wait for the whole program's tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace pickadoro::testing {

// Polls until done() holds or the bound passes; whether it holds. For the whole
// program in real time only: the speaker's own tests run on a virtual clock.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound);

// Sets an environment variable for the scope, restoring the old value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Sends standard output and standard error to a file until Finish(), which
// gives what was printed.
class CapturedOutput {
 public:
  explicit CapturedOutput(std::string path);
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  std::string Finish();

 private:
  std::string path_;
  int saved_out_ = -1;
  int saved_err_ = -1;
};

// The ALSA configuration of wav_sink.conf, pointed at a WAV file in a temporary folder.
std::string WavSinkConfig(const std::string& wav_path);

class WavSinkTest : public ::testing::Test {
 protected:
  WavSinkTest();
  const std::string& wav_path() const { return wav_path_; }

 private:
  TempFolder folder_;
  std::string wav_path_;
  std::optional<ScopedEnv> env_;
};

}  // namespace pickadoro::testing
