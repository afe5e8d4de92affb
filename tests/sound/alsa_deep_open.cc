// libasound whose open overflows the calling thread's stack, as reading a
// configuration nested too deep would (the speaker reads those only in a
// contained child, so no real configuration does it here). Every other
// function is the real library's, which this one is linked against.
#include <array>

namespace {

[[gnu::noinline]] int Deeper(volatile char* above) {
  std::array<volatile char, 1024> frame{};
  frame[0] = above[0];
  if (frame[0] == 1) return 0;  // never: the recursion has no end
  return Deeper(frame.data()) + frame[1];
}

}  // namespace

// ALSA's handle as the speaker names it: a sanitizer checks that a call through
// a pointer matches the type of the function it reaches.
namespace pickadoro {
struct AlsaPcm;
}

extern "C" int snd_pcm_open(pickadoro::AlsaPcm** /*pcm*/, const char* /*name*/, int /*stream*/,
                            int /*mode*/) {
  volatile char start = 0;
  return Deeper(&start);
}
