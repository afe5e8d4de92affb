// The page in headless Chromium while nothing happens: its audio suspended once the tones
// have ended, the blink on one timer that runs only while something blinks, and the
// program asleep until the moment it named or a key.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { gridText, launch, open, waitForGrid } from "./browser.mjs";

const kPage = process.env.PICKADORO_PAGE;
if (!kPage) throw new Error("PICKADORO_PAGE is not set (tools/web-test sets it)");

const menuShows = (grid) => gridText(grid, 11, 27, 23) === "  Learn to Pickadoro   ";

// The page's audio contexts, watched from before the page's scripts run: the states each
// went through, and for each oscillator its context, its start and stop on that
// context's clock, the clock and the context's state when it was started.
function watchAudio() {
  const log = { contexts: [], states: [], oscillators: [] };
  window.__audio = log;
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(...args) {
      super(...args);
      const k = log.contexts.push(this) - 1;
      log.states.push([]);
      this.addEventListener("statechange", () => log.states[k].push(this.state));
    }
  };
  const { start, stop } = OscillatorNode.prototype;
  OscillatorNode.prototype.start = function (when) {
    this.record = { context: log.contexts.indexOf(this.context), at: when, clock: this.context.currentTime, state: this.context.state };
    log.oscillators.push(this.record);
    return start.call(this, when);
  };
  OscillatorNode.prototype.stop = function (when) {
    if (this.record && this.record.until === undefined) this.record.until = when;
    return stop.call(this, when);
  };
}

const oscillators = (page) => page.evaluate(() => window.__audio.oscillators);

// The error tone's two notes as rendered: on a running context, not in its past, not
// late, and whole (a note sounds 0.0875 s).
function assertSounds(notes, context) {
  assert.equal(notes.length, 2, JSON.stringify(notes));
  for (const note of notes) {
    const what = JSON.stringify(note);
    assert.equal(note.context, context, what);
    assert.equal(note.state, "running", what);
    assert.ok(note.at >= note.clock && note.at - note.clock < 0.3, what);
    assert.ok(Math.abs(note.until - note.at - 0.0875) < 1e-6, `cut short: ${what}`);
  }
}

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

describe("the page at rest", () => {
  test("suspends its audio within a second of the last tone, and resumes it for the next tone, which still sounds", async () => {
    const page = await open(browser, kPage, watchAudio);
    await waitForGrid(page, menuShows);
    await page.keyboard.press("x");
    await page.waitForFunction(() => window.__audio.oscillators.length === 2);
    assertSounds(await oscillators(page), 0);
    // The second note ends 0.1875 s after the first began.
    const began = Date.now();
    await page.waitForFunction(() => window.__audio.contexts[0].state === "suspended", null, { timeout: 3000 });
    assert.ok(Date.now() - began < 1000 + 187, `suspended after ${Date.now() - began} ms`);

    await page.keyboard.press("x");
    await page.waitForFunction(() => window.__audio.oscillators.length === 4);
    assertSounds((await oscillators(page)).slice(2), 0);
    const states = await page.evaluate(() => window.__audio.states[0]);
    assert.deepEqual(states.slice(-2), ["suspended", "running"], JSON.stringify(states));
  });

  test("makes a new audio context for the next tone when the browser closed its context", async () => {
    const page = await open(browser, kPage, watchAudio);
    await waitForGrid(page, menuShows);
    await page.keyboard.press("Shift");
    await page.waitForFunction(() => window.__audio.contexts.length === 1);
    await page.evaluate(() => window.__audio.contexts[0].close());
    // A tone the program asks for by itself, as the draw does: no key to start a context.
    await page.evaluate(() => {
      const now = performance.now() / 1000;
      Module.page.playTone(now, 880, 0.0875);
      Module.page.playTone(now + 0.1, 698.5, 0.0875);
    });
    await page.waitForFunction(() => window.__audio.oscillators.length === 2, null, { timeout: 3000 });
    assertSounds(await oscillators(page), 1);
  });
});
