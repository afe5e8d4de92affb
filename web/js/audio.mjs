// The tones: the program's tone timeline rendered with Web Audio, when the browser has it.
// The timeline decides what sounds when; this only renders it, or stays silent.
//
// A running audio context costs the browser a share of a core even in silence, so the
// context is suspended a little after the last tone has ended and resumed when the next
// tone is asked for.

// Silence this long after the last tone before the context is suspended: the draw's
// second between two numbers is mostly silence, and costs nothing then. Resuming takes
// a few milliseconds.
const kGraceSeconds = 0.1;
// A tone whose moment the audio clock has passed (the output lags) sounds whole, later by
// at most this much; the tones after it keep their places behind it until the next
// silence. One held back longer loses its beginning. (The tones asked for while the context
// was not running are all held back as far as it took to run: see renderStarting.)
const kMaxCatchUpSeconds = 0.1;
// The audio clock moves on by render quanta of about 3 ms, at times in the middle of a
// task: a tone starts at least this far ahead of the clock as read, so that it starts whole.
const kAheadSeconds = 0.005;
// A tone waiting for the context to run is forgotten once it has been over this long
// (an output that never runs, as some headless set-ups have, hoards nothing).
const kLongestWaitSeconds = 10;

let audio = null;
let sounding = [];  // the oscillators started and not yet ended
let starting = [];  // tones asked for while the context was not running
let lastEnd = 0;    // when the last tone rendered ends, on the audio clock
let quietTimer = null;
let suspending = false;  // a suspend asked for and not yet done
let resuming = false;    // a resume asked for and not yet done
let lag = 0;  // how much later than their moments the tones sound, until the next silence
let offset = null;  // the audio clock less the program's clock, for the tones asked together

function newContext() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return null;
  try {
    const context = new Context();
    // A context the browser resumes of itself: the tones waiting sound then.
    context.onstatechange = () => {
      if (context === audio && context.state === "running" && !resuming) renderStarting();
    };
    return context;
  } catch {
    return null;
  }
}

// A new context, in place of none or of one the browser closed: whether there is one.
function replaceContext() {
  audio = newContext();
  lastEnd = 0;
  lag = 0;
  offset = null;
  sounding = [];
  starting = [];
  suspending = false;
  resuming = false;
  return audio !== null;
}

// Asks the context to run; the tones waiting sound once the resume is done. A context runs
// only some time after it was created or resumed, and browsers tell it differently: some
// say "running" at once, some only when it runs, which can take seconds. A refused
// resume (no gesture yet) is tried again at the next key or tone.
function resumeAudio() {
  const context = audio;
  const done = () => {
    if (context !== audio) return;
    resuming = false;
    renderStarting();
  };
  resuming = true;
  try {
    const resumed = context.resume();
    if (resumed && resumed.then) {
      resumed.then(done, () => {
        if (context === audio) resuming = false;
      });
    } else {
      done();
    }
  } catch {
    // a broken audio device: silent
    resuming = false;
  }
}

// Once the context runs: the tones waiting, then the wait for quiet again. They sound as
// they were asked for, each at its offset from the first, which sounds now if its moment
// has passed meanwhile.
function renderStarting() {
  if (audio === null || audio.state !== "running" || suspending || resuming) return;
  const all = starting;
  starting = [];
  all.sort((a, b) => a.start - b.start);
  keepPlaceOrNot();
  if (all.length > 0) {
    const late = audio.currentTime + kAheadSeconds - (audioTime(all[0].start) + lag);
    if (late > 0) lag += late;
  }
  for (const tone of all) render(tone);
  waitForQuiet();
}

// Browsers let a page start its audio only from a user's gesture: called on each. The
// context starts here; it runs only while tones sound.
export function startAudio() {
  if (audio === null || audio.state === "closed") {
    if (!replaceContext()) return;
    resumeAudio();
  } else if (starting.length > 0 && audio.state !== "running" && !suspending) {
    // Again, should the last resume wait for a gesture.
    resumeAudio();
  }
}

// Suspends the context once the last tone has ended and the grace has passed.
function waitForQuiet() {
  if (quietTimer !== null) clearTimeout(quietTimer);
  const left = Math.max(0, lastEnd - audio.currentTime);
  quietTimer = setTimeout(quiet, (left + kGraceSeconds) * 1000);
}

function quiet() {
  quietTimer = null;
  if (audio === null || audio.state !== "running" || starting.length > 0 || resuming) return;
  if (sounding.length > 0 || audio.currentTime < lastEnd) {
    waitForQuiet();
    return;
  }
  const context = audio;
  suspending = true;
  lag = 0;
  const done = () => {
    if (context !== audio) return;
    suspending = false;
    // A tone asked for meanwhile resumes the context again.
    if (starting.length > 0) resumeAudio();
  };
  try {
    context.suspend().then(done, done);
  } catch {
    done();
  }
}

// The audio clock less the program's clock (performance.now), in seconds, as the two read
// now. Not from the output's timestamp (getOutputTimestamp): in Firefox that call waits on
// the audio device, and made while the output starts it can hold the page still for minutes.
function clockOffset() {
  return audio.currentTime - performance.now() / 1000;
}

// Seconds on the program's clock to seconds on the audio clock: by one reading of the two
// clocks for all the tones the program asks for together (in one task), so that the tones
// of a phrase keep their spacing however the readings jitter; by a new one for the next,
// as an audio clock may stand still a while (after a resume, in a silence) and run on.
function audioTime(start) {
  if (offset === null) {
    offset = clockOffset();
    queueMicrotask(() => {
      offset = null;
    });
  }
  return start + offset;
}

// The tones keep their places behind those that sounded late only while these sound: once
// the output has fallen silent, a new tone sounds at its own moment again.
function keepPlaceOrNot() {
  if (audio.currentTime >= lastEnd) lag = 0;
}

// One tone of the timeline on the audio clock, unless it is already over.
function render(tone) {
  try {
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = "square";
    oscillator.frequency.value = tone.frequency;
    gain.gain.value = 0.08;
    oscillator.connect(gain).connect(audio.destination);
    // Read last, just before the tone is started on it.
    const now = audio.currentTime + kAheadSeconds;
    let begin = audioTime(tone.start) + lag;
    if (begin < now) {
      const later = Math.max(0, Math.min(now - begin, kMaxCatchUpSeconds - lag));
      lag += later;
      begin += later;
    }
    const end = begin + tone.sounding;
    if (end <= now) {
      oscillator.disconnect();
      return;
    }
    oscillator.start(Math.max(begin, now));
    oscillator.stop(end);
    lastEnd = Math.max(lastEnd, end);
    sounding.push(oscillator);
    oscillator.onended = () => {
      const k = sounding.indexOf(oscillator);
      if (k >= 0) sounding.splice(k, 1);
    };
  } catch {
    // A broken audio device: the game goes on, silent.
  }
}

// A tone of the timeline: from start (seconds on the program's clock) for sounding seconds.
// Silent until a gesture has started the audio; a context the browser closed is replaced.
export function playTone(start, frequency, length) {
  if (audio === null) return;
  if (audio.state === "closed" && !replaceContext()) return;
  const tone = { start, frequency, sounding: length };
  if (audio.state === "running" && !suspending && !resuming && starting.length === 0) {
    keepPlaceOrNot();
    render(tone);
    waitForQuiet();
    return;
  }
  // Behind the tones already waiting, however the context says it is.
  const forgotten = performance.now() / 1000 - kLongestWaitSeconds;
  if (starting.length > 0 && starting[0].start + starting[0].sounding < forgotten) {
    starting = starting.filter((t) => t.start + t.sounding >= forgotten);
  }
  starting.push(tone);
  if (!suspending && !resuming) {
    if (audio.state === "running") renderStarting();
    else resumeAudio();
  }
}

export function stopSound() {
  starting = [];
  const all = sounding;
  sounding = [];
  for (const oscillator of all) {
    try {
      oscillator.stop();
    } catch {
      // already ended
    }
  }
  if (audio !== null && audio.state !== "closed") {
    lastEnd = Math.min(lastEnd, audio.currentTime);
    waitForQuiet();
  }
}
