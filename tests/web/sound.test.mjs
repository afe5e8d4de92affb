// The page's sound through a phone's day, in headless Chromium: a stand-in AudioContext
// (tests/web/phone_sound.mjs) installed before the page's scripts run, with the page's
// timers watched. (engines.test.mjs plays each of the phone's events in each engine.)
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { liveTimers, menuShows, open, waitForGrid, watchTimers } from "./browser.mjs";
import { errorTone, installStandIn, kEvents } from "./phone_sound.mjs";
import { browserForTheseTests, required } from "./suite.mjs";

const kPage = required("PICKADORO_PAGE");
const browser = await browserForTheseTests();
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page at the menu, with the stand-in and the timers watched, as the phone_sound.mjs
// functions take it (evaluate and press), and its tab.
async function opened() {
  const tab = await open(browser, kPage, { content: `(${watchTimers})(); (${installStandIn})();` });
  await waitForGrid(tab, menuShows);
  return { evaluate: (fn, arg) => tab.evaluate(fn, arg), press: (key) => tab.keyboard.press(key), tab };
}
const phone = (page, name, end) => page.evaluate(([k, e]) => window.__phone(k, e), [kEvents.indexOf(name), end]);
const contexts = (page) => page.evaluate(() => window.__sound.contexts.length);

describe("the page's sound on a phone", () => {
  test("stops waiting for tones on a clock that stands still, with no timer left, and sounds at the next key", async () => {
    const page = await opened();
    try {
      assert.equal(await errorTone(page, "before"), "");
      await sleep(600);
      const trip = kEvents[3];
      await phone(page, trip, false);
      await phone(page, trip, true);
      // Tones started on the dead context at once, before the page can tell it is dead.
      await page.press("F2");
      await sleep(2500);
      assert.equal(await liveTimers(page.tab), 0, "a timer runs while the page is silent");
      assert.equal(await errorTone(page, "at the next key"), "");
      assert.equal(await contexts(page), 2);
    } finally {
      await page.tab.context().close();
    }
  });

  test("keeps its context through its own suspend in a silence, its clock standing still meanwhile", async () => {
    const page = await opened();
    try {
      for (const silence of [0, 1500, 3000]) {
        await sleep(silence);
        assert.equal(await errorTone(page, `after ${silence} ms`), "");
      }
      assert.equal(await contexts(page), 1);
    } finally {
      await page.tab.context().close();
    }
  });

  test("keeps the Sound button's choice for a new context: silent while off, heard once on", async () => {
    const page = await opened();
    try {
      assert.equal(await errorTone(page, "before"), "");
      await page.tab.click("#sound-button");
      await phone(page, "the context closed by the system", false);
      await page.press("ArrowDown");
      const silent = await errorTone(page, "with the sound off");
      assert.match(silent, /: 0 notes started$/);
      assert.equal(await contexts(page), 2, "no new context for the key");
      await page.tab.click("#sound-button");
      assert.equal(await errorTone(page, "with the sound on again"), "");
    } finally {
      await page.tab.context().close();
    }
  });
});
