// libasound with a playback that takes no frame and reports no error, a fault
// no real device shows on demand: snd_pcm_writei answers 0, and every other
// function is the real library's, which this one is linked against.

// ALSA's handle as the speaker names it: a sanitizer checks that a call through
// a pointer matches the type of the function it reaches.
namespace pickadoro {
struct AlsaPcm;
}

extern "C" long snd_pcm_writei(pickadoro::AlsaPcm* /*pcm*/, const void* /*frames*/,
                               unsigned long /*count*/) {
  return 0;
}
