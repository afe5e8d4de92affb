// The page's sound through a phone's day, in headless Chromium: a stand-in AudioContext
// (tests/web/phone_sound.mjs) installed before the page's scripts run, and each of the
// phone's events played to it.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { menuShows, open, waitForGrid } from "./browser.mjs";
import { installStandIn, kEvents, playEvent } from "./phone_sound.mjs";
import { browserForTheseTests, required } from "./suite.mjs";

const kPage = required("PICKADORO_PAGE");
const browser = await browserForTheseTests();

async function opened() {
  const page = await open(browser, kPage, installStandIn);
  await waitForGrid(page, menuShows);
  return { evaluate: (fn, arg) => page.evaluate(fn, arg), press: (key) => page.keyboard.press(key), page };
}

describe("the page's sound on a phone", () => {
  kEvents.forEach((name, event) => {
    test(`comes back at the next key after ${name}, the game never waiting for it`, async () => {
      const page = await opened();
      try {
        assert.equal(await playEvent(page, event), "");
      } finally {
        await page.page.context().close();
      }
    });
  });
});
