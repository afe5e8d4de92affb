// The tones: the program's tone timeline rendered with Web Audio, when the browser has it.
// The timeline decides what sounds when; this only renders it, or stays silent.
//
// A running audio context costs the browser a share of a core even in silence, so the
// context is suspended a little after the last tone has ended and resumed when the next
// tone is asked for.
//
// A phone takes the audio away at times: a trip to the background, a call, another app.
// The context then says "interrupted" (taken as "suspended"), its resume is refused or never
// done, the system closes it, or it says "running" while its clock stands still for ever.
// None of that holds the game: a context closed, dead or stuck is closed and replaced at the
// next key, and the tones asked for meanwhile are not played late.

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
// A context that says it runs while its clock has not moved for this long, since tones were
// started on it or it last said it runs, is dead: it sounds nothing, and never will. (A clock
// moves within a few tens of milliseconds of a resume, however the browser tells it.)
const kStillMs = 1000;
// A resume or a suspend not done this long after it was asked for has failed: a phone's
// resume may wait for ever, or until the context is replaced. (Firefox may take about this
// long to resume after a silence; a key in that moment only makes a new context, as quick.)
const kPendingMs = 1000;

let started = false;  // a gesture has started the audio
let audio = null;
let sounding = [];  // the oscillators started and not yet ended
let starting = [];  // tones asked for while the context was not running
let lastEnd = 0;    // when the last tone rendered ends, on the audio clock
let quietTimer = null;
let suspending = null;  // when a suspend not yet done was asked for (performance.now)
let resuming = null;    // when a resume not yet done was first asked for
// The audio clock's reading and the moment (performance.now) it was last seen to move, tones
// were started or the context said it runs; null while the page has it suspended.
let clockSeen = null;
let lag = 0;  // how much later than their moments the tones sound, until the next silence
let offset = null;  // the audio clock less the program's clock, for the tones asked together

function newContext() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return null;
  try {
    const context = new Context();
    // A context the browser resumes of itself: the tones waiting sound then. From a change
    // to "running" its clock is watched, and no longer once it says it does not run.
    context.onstatechange = () => {
      if (context !== audio) return;
      if (context.state !== "running") clockSeen = null;
      else if (clockSeen === null) clockSeen = { clock: context.currentTime, at: performance.now() };
      if (context.state === "running" && resuming === null) renderStarting();
    };
    return context;
  } catch {
    return null;
  }
}

// A new context, in place of none or of one closed: whether there is one. The tones still
// waiting were asked for while there was none that ran: see renderStarting.
function replaceContext() {
  audio = newContext();
  lastEnd = 0;
  lag = 0;
  offset = null;
  sounding = [];
  forgetWaiting();
  suspending = null;
  resuming = null;
  clockSeen = null;
  if (quietTimer !== null) clearTimeout(quietTimer);
  quietTimer = null;
  return audio !== null;
}

// Closes the context, one found dead or stuck, without waiting for it: a new one is made for
// the next key or tone.
function dropContext() {
  const context = audio;
  audio = null;
  try {
    const closed = context.close();
    if (closed && closed.catch) closed.catch(() => {});
  } catch {
    // closed already, or broken: dropped all the same
  }
}

// The tones waiting now were asked for in vain: they sound at the next resume only where
// they are not late by more than their own length.
function forgetWaiting() {
  for (const tone of starting) tone.stale = true;
}

// Whether the context says it runs while its clock stands still: since it was last seen to
// move, tones were started on it or it said it runs. Not while the page's own suspend or
// resume is under way, nor while it is suspended: only a running clock is watched.
function clockIsDead() {
  if (clockSeen === null || audio.state !== "running" || suspending !== null || resuming !== null) return false;
  const now = performance.now();
  if (audio.currentTime !== clockSeen.clock) {
    clockSeen = { clock: audio.currentTime, at: now };
    return false;
  }
  return now - clockSeen.at >= kStillMs;
}

// Whether the page's resume or suspend has been asked for in vain.
function isStuck() {
  const now = performance.now();
  return [resuming, suspending].some((since) => since !== null && now - since >= kPendingMs);
}

// Whether there is a context to render on, once a gesture has started the audio: a new one in
// place of one closed (by the browser, or here as dead) or dead; at a gesture, in place of
// one whose resume or suspend has failed too. A stuck context is replaced only at a gesture,
// which lets the new one run at once.
function haveContext(atGesture) {
  if (!started) return false;
  if (audio !== null && audio.state !== "closed") {
    if (clockIsDead() || (atGesture && isStuck())) {
      dropContext();
    } else {
      return true;
    }
  }
  return replaceContext();
}

// Asks the context to run; the tones waiting sound once the resume is done. A context runs
// only some time after it was created or resumed, and browsers tell it differently: some
// say "running" at once, some only when it runs, which can take seconds. A refused
// resume (no gesture yet) is tried again at the next key or tone.
function resumeAudio() {
  const context = audio;
  const done = () => {
    if (context !== audio) return;
    resuming = null;
    renderStarting();
  };
  const refused = () => {
    if (context !== audio) return;
    resuming = null;
    forgetWaiting();
  };
  if (resuming === null) resuming = performance.now();
  try {
    const resumed = context.resume();
    if (resumed && resumed.then) {
      resumed.then(done, refused);
    } else {
      done();
    }
  } catch {
    // a broken audio device: silent
    refused();
  }
}

// Once the context runs: the tones waiting, then the wait for quiet again. They sound as
// they were asked for, each at its offset from the first, which sounds now if its moment
// has passed meanwhile. A tone asked for while no context would run (refused, stuck,
// closed) is not played late: it is forgotten once later than its own length.
function renderStarting() {
  if (audio === null || audio.state !== "running" || suspending !== null || resuming !== null) return;
  const now = performance.now() / 1000;
  const all = starting.filter((tone) => !tone.stale || now - tone.start <= tone.sounding);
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
// context starts here, and is replaced here when it has been lost; it runs only while
// tones sound. "interrupted" (a phone's call) is taken as "suspended".
export function startAudio() {
  started = true;
  const before = audio;
  if (!haveContext(true)) return;
  if (audio !== before) {
    resumeAudio();
  } else if (starting.length > 0 && audio.state !== "running" && suspending === null) {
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

// Waits again only while the clock moves: on a clock that stands still the last tone never
// ends, and the context is dead.
function quiet() {
  quietTimer = null;
  if (audio === null || audio.state !== "running" || starting.length > 0 || resuming !== null || suspending !== null) return;
  if (clockIsDead()) {
    dropContext();
    return;
  }
  const now = audio.currentTime;
  if (now < lastEnd || (sounding.length > 0 && now < lastEnd + kGraceSeconds)) {
    waitForQuiet();
    return;
  }
  const context = audio;
  suspending = performance.now();
  clockSeen = null;
  lag = 0;
  const done = () => {
    if (context !== audio) return;
    suspending = null;
    // One that says it runs all the same (back from the background) is watched as one
    // running: its clock may stand still for ever.
    if (context.state === "running") clockSeen = { clock: context.currentTime, at: performance.now() };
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
    if (clockSeen === null) clockSeen = { clock: audio.currentTime, at: performance.now() };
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
// Silent until a gesture has started the audio; a context closed or dead is replaced.
export function playTone(start, frequency, length) {
  if (!haveContext(false)) return;
  const tone = { start, frequency, sounding: length, stale: false };
  if (audio.state === "running" && suspending === null && resuming === null && starting.length === 0) {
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
  if (suspending === null && resuming === null) {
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
