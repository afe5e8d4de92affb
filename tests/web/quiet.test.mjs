// The page in headless Chromium while nothing happens: its audio suspended once the tones
// have ended, the blink on one timer that runs only while something blinks, and the
// program asleep until the moment it named or a key.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { gridText, liveTimers, menuShows, open, pageUrl, waitForGrid, watchTimers } from "./browser.mjs";
import { browserForTheseTests, required } from "./suite.mjs";

const kPage = required("PICKADORO_PAGE");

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

// Presents a screen of blanks with "Pickadoro" in white at the top left; the letters
// blink when blink is true, and are blanks too when text is false.
function presentTitle(page, { blink, text = true }) {
  return page.evaluate(
    ([blink, text]) => {
      const cells = new Uint8Array(3 * 25 * 80);
      for (let i = 0; i < 25 * 80; ++i) cells.set([32, 7, 0], 3 * i);
      [..."Pickadoro"].forEach((c, i) => cells.set([text ? c.charCodeAt(0) : 32, 15 + (blink ? 16 : 0), 0], 3 * i));
      Module.page.present(cells, 0, 25 * 80);
    },
    [blink, text],
  );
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

const browser = await browserForTheseTests();

// The page opened with its clock under the test's hand, running as the real one until it is
// paused; init runs before the page's own scripts.
async function openOnTheTestsClock(init) {
  const page = await open(browser, "about:blank");
  await page.clock.install();
  if (init) await page.addInitScript(init);
  await page.goto(`${pageUrl(kPage)}?counters`);
  return page;
}

// Stops the page's clock where it is: from now on it moves only by page.clock.runFor.
async function pauseTheClock(page) {
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1);
}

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

  test("blinks on one timer and no animation, shown and hidden by turns, and runs no timer once nothing blinks", async () => {
    const page = await openOnTheTestsClock(watchTimers);
    await waitForGrid(page, menuShows);
    const title = { x: 0, y: 0, width: 200, height: 40 };
    const shot = () => page.screenshot({ clip: title });
    await presentTitle(page, { blink: false });
    const shown = await shot();
    await presentTitle(page, { blink: false, text: false });
    const hidden = await shot();
    assert.ok(!shown.equals(hidden), "the title does not show");
    assert.equal(await liveTimers(page), 0);

    // Shown for half a period (0.535 s) from the present, then hidden for one, then shown.
    await pauseTheClock(page);
    await presentTitle(page, { blink: true });
    assert.deepEqual(await page.evaluate(() => document.getAnimations().length), 0, "an animation runs");
    assert.equal(await liveTimers(page), 1);
    const looks = [];
    for (const ms of [534, 1, 535]) {
      await page.clock.runFor(ms);
      looks.push(await shot());
    }
    const seen = looks.map((png) => (png.equals(shown) ? "shown" : png.equals(hidden) ? "hidden" : "other"));
    assert.deepEqual(seen, ["shown", "hidden", "shown"]);
    assert.equal(await liveTimers(page), 1);
    await page.clock.resume();

    // Where the reader asks for less motion, nothing blinks and no timer runs.
    // The wish is seen at the next frame.
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.waitForFunction(() => window.__timers.size === 0, null, { timeout: 2000 });
    await page.clock.runFor(600);
    assert.ok(!(await shot()).equals(hidden), "hidden with less motion");
    await page.emulateMedia({ reducedMotion: "no-preference" });
    await page.waitForFunction(() => window.__timers.size === 1, null, { timeout: 2000 });

    await presentTitle(page, { blink: false });
    assert.equal(await liveTimers(page), 0);
    assert.ok((await shot()).equals(shown), "the title stays hidden");
  });

  test("wakes the program at most twice a second at Play Again?, with blinking off", async () => {
    const page = await openOnTheTestsClock();
    await page.emulateMedia({ reducedMotion: "reduce" });
    await waitForGrid(page, menuShows);
    // A game; the fast-draw key; $5.00; five spots; the numbers 1 to 5 along the top row.
    for (const key of ["ArrowDown", "Enter", "F", "ArrowDown", "ArrowDown", "Enter", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "Enter"]) {
      await page.keyboard.press(key);
    }
    for (let i = 0; i < 5; ++i) for (const key of ["Enter", "ArrowRight"]) await page.keyboard.press(key);
    const { ok } = await waitForGrid(page, (g) => gridText(g, 2, 3, 11) === "Play Again?" && gridText(g, 24, 14, 53).trim() !== "", 15000);
    assert.ok(ok, "no Play Again?");
    const wakes = () => page.evaluate(() => Module.page.stats.wakes);
    // Five seconds of the page's time, every timer due in them run.
    await pauseTheClock(page);
    const before = await wakes();
    await page.clock.runFor(5000);
    const woke = (await wakes()) - before;
    assert.ok(woke <= 10, `woke ${woke} times in 5 s`);
  });
});
