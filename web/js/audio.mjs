// The tones: the program's tone timeline rendered with Web Audio, when the browser has it.
// The timeline decides what sounds when; this only renders it, or stays silent.

let audio = null;
let sounding = [];  // the oscillators started and not yet ended
let starting = [];  // tones asked for while the audio was still starting

// A refused start (no gesture yet) is tried again on the next key.
function resumeAudio() {
  const started = audio.resume();
  if (started && started.catch) started.catch(() => {});
}

// Browsers let a page start its audio only from a user's gesture: called on each.
export function startAudio() {
  if (audio !== null) {
    if (audio.state === "suspended") resumeAudio();
    return;
  }
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  try {
    audio = new Context();
    // A context runs only some time after it was created or resumed: the tones the
    // key that started it asked for meanwhile sound then, those not yet over.
    audio.onstatechange = () => {
      if (audio.state !== "running") return;
      const all = starting;
      starting = [];
      all.forEach(render);
    };
    resumeAudio();
  } catch {
    audio = null;
  }
}

// Seconds on the program's clock (performance.now) to seconds on the audio clock.
function audioTime(start) {
  if (audio.getOutputTimestamp) {
    const stamp = audio.getOutputTimestamp();
    if (stamp.performanceTime > 0) {
      return stamp.contextTime + start - stamp.performanceTime / 1000;
    }
  }
  return audio.currentTime + start - performance.now() / 1000;
}

// One tone of the timeline on the audio clock, unless it is already over.
function render(tone) {
  try {
    const begin = audioTime(tone.start);
    const end = begin + tone.sounding;
    if (end <= audio.currentTime) return;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = "square";
    oscillator.frequency.value = tone.frequency;
    gain.gain.value = 0.08;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(Math.max(begin, audio.currentTime));
    oscillator.stop(end);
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
export function playTone(start, frequency, length) {
  if (audio === null) return;
  const tone = { start, frequency, sounding: length };
  if (audio.state === "running") {
    render(tone);
  } else if (audio.state === "suspended") {
    const now = performance.now() / 1000;
    starting = starting.filter((t) => t.start + t.sounding > now);
    starting.push(tone);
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
}
