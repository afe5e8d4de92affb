// What a phone does to a page's sound, played to the page in any engine: a stand-in for the
// browser's AudioContext (a subclass of the real one whose state, clock and resume() the
// test controls), the phone's events through it, and the error tone (F2 in the menu) heard
// or not after each. Used by engines.test.mjs in each engine and by sound.test.mjs.
//
//   page.evaluate(installStandIn)        before the page's first key (it makes its context
//                                        at the first): from then on window.__sound holds
//                                        the contexts made and each tone's start
//   await playEvent(page, k)             kEvents[k] played, with menu moves and error tones
//                                        around it: what went wrong, or ""

import { readGrid } from "./browser.mjs";

// In the page: the stand-in, and each OscillatorNode.start recorded with its context, the
// frequency, its start, when it was asked for (performance.now), and that context's clock
// and state then and its clock 300 ms later; each key's moment. Errors
// and rejections the page leaves unhandled are kept too.
export function installStandIn() {
  const log = { contexts: [], tones: [], errors: [], keys: [] };
  window.__sound = log;
  window.addEventListener("error", (event) => log.errors.push(String(event.message)));
  window.addEventListener("unhandledrejection", (event) => log.errors.push(String(event.reason)));
  const Real = window.AudioContext || window.webkitAudioContext;
  class StandIn extends Real {
    constructor(...args) {
      super(...args);
      this.index = log.contexts.push(this) - 1;
      this.shown = null;       // the state it says it is in, where not its own
      this.stoppedAt = null;   // where its clock stands, where it does not run
      this.resumes = "real";   // "real", "reject" or "never"
      this.resumesAsked = 0;
    }
    get state() {
      return this.shown ?? super.state;
    }
    get currentTime() {
      return this.stoppedAt ?? super.currentTime;
    }
    resume() {
      this.resumesAsked++;
      if (this.resumes === "reject") return Promise.reject(new DOMException("interrupted", "InvalidStateError"));
      if (this.resumes === "never") return new Promise(() => {});
      return super.resume();
    }
    close() {
      this.shown = null;
      return super.close();
    }
    // The test's hand: says it is in that state (null: its own), and tells the page.
    show(state) {
      this.shown = state;
      this.dispatchEvent(new Event("statechange"));
    }
  }
  window.AudioContext = StandIn;
  const { start } = OscillatorNode.prototype;
  OscillatorNode.prototype.start = function (when = 0) {
    const context = this.context;
    const tone = {
      context: context.index ?? -1, frequency: this.frequency.value, at: when,
      clock: context.currentTime, state: context.state, asked: performance.now(), later: null,
    };
    log.tones.push(tone);
    setTimeout(() => {
      tone.later = context.currentTime;
    }, 300);
    return start.call(this, when);
  };
  // The page hidden or shown as a phone tells it: the visibility, then the page's events.
  const showPage = (visible) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (visible ? "visible" : "hidden") });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => !visible });
    if (!visible) {
      document.dispatchEvent(new Event("visibilitychange"));
      window.dispatchEvent(new PageTransitionEvent("pagehide", { persisted: true }));
    } else {
      window.dispatchEvent(new PageTransitionEvent("pageshow", { persisted: true }));
      document.dispatchEvent(new Event("visibilitychange"));
    }
  };
  // A call: the context interrupted, its resume answered as given until the call ends.
  const interruption = (resumes) => [(c) => {
    c.resumes = resumes;
    c.suspend();
    c.show("interrupted");
  }, (c) => {
    c.resumes = "real";
    c.show(null);
  }];
  // Each event of kEvents: what it does to the page's latest context at its beginning and
  // at its end.
  const events = [
    interruption("reject"),
    interruption("never"),
    [(c) => c.close(), () => {}],
    [() => showPage(false), (c) => {
      c.stoppedAt = c.currentTime;
      c.show("running");
      showPage(true);
    }],
    [(c) => {
      c.resumes = "never";
      c.suspend();
      c.show("interrupted");
    }, (c) => {
      c.show(null);
      Real.prototype.resume.call(c);
    }],
  ];
  window.__phone = (event, end) => {
    events[event][end ? 1 : 0](log.contexts[log.contexts.length - 1]);
    return true;
  };
  window.addEventListener("keydown", () => log.keys.push(performance.now()), true);
  return true;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Each of the phone's events, in the order of installStandIn's: the last two leave a page that
// looks only at the context's state silent for good.
export const kEvents = [
  "an interruption (a call) whose resume() is refused, ending as suspended",
  "an interruption whose resume() never settles, ending as suspended",
  "the context closed by the system",
  "a trip to the background, after which the context says it runs and its clock stands still",
  "a resume() that never settles while the context runs again by itself",
];

const tones = (page) => page.evaluate(() => window.__sound.tones);

// How far an output may read its clock ahead of the page's reading of it.
const kOutputBuffer = 0.05;

// Whether the tones started, each with its 300 ms reading, are the error tone's two notes heard: on a context whose clock runs (it said "running" and its clock
// moved on in the 300 ms after), not in its past (but for an output buffer), whole. What is
// wrong, or "".
function heard(started, what) {
  const notes = started.map((t) => `${Math.round(t.frequency)} on ${t.context} at ${t.at.toFixed(3)}, clock ${t.clock.toFixed(3)} then ` +
    `${t.later?.toFixed(3)} 300 ms later, ${t.state}`);
  const shown = `${what}: ${started.length} notes started${notes.length ? `:\n  ${notes.join("\n  ")}` : ""}`;
  if (started.length !== 2 || started.map((t) => Math.round(t.frequency)).join() !== "880,699") return shown;
  for (const t of started) {
    // A new context's clock may move on by a whole output buffer between the page's reading
    // and the start (seen: 15 ms, under load); a note started that little in its past
    // sounds at once.
    const past = t.clock - t.at;
    if (t.state !== "running" || t.later === null || !(t.later > t.clock) || past > kOutputBuffer || -past > 0.3) return shown;
  }
  return "";
}

// Presses F2 and waits for what the page starts for it: two notes, and their clocks 300 ms
// on (or 2 s of nothing). What is wrong with them, or "".
export async function errorTone(page, what) {
  const before = (await tones(page)).length;
  await page.press("F2");
  const deadline = Date.now() + 2000;
  let started = [];
  for (;;) {
    started = (await tones(page)).slice(before);
    if (started.length >= 2 && started.every((t) => t.later !== null)) break;
    if (Date.now() > deadline) break;
    await sleep(50);
  }
  await sleep(200);  // no third note
  return heard((await tones(page)).slice(before), what);
}

// Presses the key and tells whether the grid changed for it within a second.
async function moved(page, key) {
  const grid = JSON.stringify(await readGrid(page));
  await page.press(key);
  const deadline = Date.now() + 1000;
  for (;;) {
    if (JSON.stringify(await readGrid(page)) !== grid) return true;
    if (Date.now() > deadline) return false;
    await sleep(20);
  }
}

// The event (its index in kEvents) played to a page at the menu, its sound heard once
// before: after the page's own suspend the event begins, the menu moves and the error tone
// is asked for during it; it ends; and 1.2 s later (a player's hand back on the keys) the
// menu moves again and the error tone is asked for. page has evaluate(fn, arg) and
// press(key). What went wrong, or "".
export async function playEvent(page, event) {
  const first = await errorTone(page, "before the event");
  if (first) return first;
  await sleep(600);
  const faults = [];
  await page.evaluate((k) => window.__phone(k, false), event);
  if (!(await moved(page, "ArrowDown"))) faults.push("the menu did not move at once during the event");
  const during = (await tones(page)).length;
  await page.press("F2");
  const asked = await page.evaluate(() => window.__sound.keys.at(-1));
  await sleep(300);
  await page.evaluate((k) => window.__phone(k, true), event);
  await sleep(1200);
  const back = await page.evaluate(() => performance.now());
  if (!(await moved(page, "ArrowUp"))) faults.push("the menu did not move at once after the event");
  // The tone asked for during the event sounds while it lasts (once the audio runs), or
  // never: not when the player is back.
  const late = (await tones(page)).slice(during).filter((t) => t.asked >= back);
  if (late.length > 0) faults.push(`${late.length} notes asked for during the event started ${Math.round(late[0].asked - asked)} ms after it`);
  const after = await errorTone(page, "the error tone after the event");
  if (after) faults.push(after);
  const errors = await page.evaluate(() => window.__sound.errors);
  if (errors.length > 0) faults.push(`thrown: ${errors.join("; ")}`);
  return faults.join("\n");
}
