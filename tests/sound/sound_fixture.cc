// What the speaker tests share.
#include "sound_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "wave_analysis.h"

namespace pickadoro::testing {

// Helpers that change process-wide state for one test and put it back when the scope ends:
// environment variables, descriptors 1 and 2, and the configuration ALSA reads. WavSinkTest
// combines them, and because a derived fixture's members are built after it, a speaker held there
// already finds ALSA_CONFIG_PATH set.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // An unset variable leaves old_ empty, which the destructor tells apart from one set to an empty
  // string.
  if (const char* old = getenv(name)) old_ = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_, old_->c_str(), 1);
  } else {
    unsetenv(name_);
  }
}

CapturedOutput::CapturedOutput(std::string path) : path_(std::move(path)) {
  // Text still buffered from before must reach the old target, not the capture file.
  std::fflush(stdout);
  std::fflush(stderr);
  int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  saved_out_ = dup(1);
  saved_err_ = dup(2);
  dup2(fd, 1);
  dup2(fd, 2);
  close(fd);
}

CapturedOutput::~CapturedOutput() { Finish(); }

std::string CapturedOutput::Finish() {
  if (saved_out_ >= 0) {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out_, 1);
    dup2(saved_err_, 2);
    close(saved_out_);
    close(saved_err_);
    // Marks the streams as restored, so a later call, such as the destructor's, only rereads the
    // file.
    saved_out_ = saved_err_ = -1;
  }
  std::ifstream file(path_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string WavSinkConfig(const std::string& wav_path) {
  std::ifstream file(std::string(PICKADORO_SOUND_TEST_DIR) + "/wav_sink.conf");
  std::stringstream text;
  text << file.rdbuf();
  std::string config = text.str();
  const std::string placeholder = "@WAV_PATH@";
  // The template must contain the placeholder: replace throws when find returns npos.
  config.replace(config.find(placeholder), placeholder.size(), wav_path);
  return config;
}

WavSinkTest::WavSinkTest() : wav_path_(folder_.folder() + "/out.wav") {
  std::string config = folder_.folder() + "/asound.conf";
  std::ofstream(config) << WavSinkConfig(wav_path_);
  env_.emplace("ALSA_CONFIG_PATH", config);
}

}  // namespace pickadoro::testing
