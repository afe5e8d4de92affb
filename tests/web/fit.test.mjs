// The grid on phones and tablets and in small windows: all of it shown, nothing sideways,
// refitted when the phone turns, the browser's bars come and go or furniture takes room,
// and a plain notice where its cells would be too small to read.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { devices, openAsDevice } from "./browser.mjs";
import { labelFaults } from "./labels.mjs";
import { browserForTheseTests, required } from "./suite.mjs";

const kPage = required("PICKADORO_PAGE");

const browser = await browserForTheseTests();

const openAs = (device) => openAsDevice(browser, kPage, device);

// What is wrong with the fit: the layout viewport grown past the window, anything wider
// than it, a cell outside the part the window shows, or a cell too small to read.
function misfit(page, width) {
  return page.evaluate((width) => {
    const wrong = [];
    const view = window.visualViewport;
    if (window.innerWidth !== width) wrong.push(`the layout viewport is ${window.innerWidth} wide, not ${width}`);
    const scrolled = document.scrollingElement.scrollWidth;
    if (scrolled > window.innerWidth) wrong.push(`the page is ${scrolled} wide`);
    if (getComputedStyle(document.getElementById("screen")).visibility !== "visible") wrong.push("the grid is hidden");
    let lowest = Infinity;
    let outside = 0;
    for (const cell of document.querySelectorAll("#screen .row > span")) {
      const box = cell.getBoundingClientRect();
      lowest = Math.min(lowest, box.height);
      const inside = box.left >= view.offsetLeft - 0.01 && box.top >= view.offsetTop - 0.01 &&
        box.right <= view.offsetLeft + view.width + 0.01 && box.bottom <= view.offsetTop + view.height + 0.01;
      if (!inside) outside++;
    }
    if (outside > 0) wrong.push(`${outside} cells outside the ${view.width}x${view.height} shown`);
    if (lowest < 4) wrong.push(`cells ${lowest} px high`);
    return wrong;
  }, width);
}

// Waits for the grid to fit (the page refits on events), and says what is still wrong.
async function settledMisfit(page, width) {
  const deadline = Date.now() + 3000;
  let wrong = await misfit(page, width);
  while (wrong.length > 0 && Date.now() < deadline) {
    await page.waitForTimeout(50);
    wrong = await misfit(page, width);
  }
  return wrong;
}

// The devices as Playwright describes them (their windows with the browser's bars), and
// the two phones' whole screens, as when the bars have gone.
const kDevices = [
  ["iPhone 13", devices["iPhone 13"]],
  ["iPhone 13 landscape", devices["iPhone 13 landscape"]],
  ["Pixel 7", devices["Pixel 7"]],
  ["Pixel 7 landscape", devices["Pixel 7 landscape"]],
  ["iPad (gen 7)", devices["iPad (gen 7)"]],
  ["iPad (gen 7) landscape", devices["iPad (gen 7) landscape"]],
  ["390x844 phone", { ...devices["iPhone 13"], viewport: { width: 390, height: 844 } }],
  ["412x915 phone", { ...devices["Pixel 7"], viewport: { width: 412, height: 915 } }],
];

describe("the grid", () => {
  test("shows all its cells on phones and tablets, upright and turned, with the bars or without, beside keys labelled on one line", async () => {
    const wrong = [];
    for (const [name, device] of kDevices) {
      const page = await openAs(device);
      const { width, height } = device.viewport;
      for (const [what, size] of [
        ["", { width, height }],
        [", turned", { width: height, height: width }],
        [", turned back with 56 px of bars", { width, height: height - 56 }],
      ]) {
        if (what) await page.setViewportSize(size);
        for (const fault of await settledMisfit(page, size.width)) wrong.push(`${name}${what}: ${fault}`);
        for (const fault of await labelFaults(page)) wrong.push(`${name}${what}: ${fault}`);
      }
      await page.context().close();
    }
    assert.deepEqual(wrong, []);
  });

  test("fits the box the page leaves it, beside furniture below it", async () => {
    const page = await openAs(devices["iPhone 13"]);
    // The key pad hidden, and a block of the page's own layout below the grid's box in its place.
    await page.getByRole("button", { name: "Keys" }).tap();
    await page.getByRole("button", { name: "Up", exact: true }).waitFor({ state: "hidden" });
    await page.evaluate(() => {
      const pad = document.createElement("div");
      pad.id = "pad";
      pad.style.height = "300px";
      document.body.insertBefore(pad, document.getElementById("stage").nextSibling);
    });
    assert.deepEqual(await settledMisfit(page, 390), []);
    const overlap = () => page.evaluate(() =>
      document.getElementById("screen").getBoundingClientRect().bottom - document.getElementById("pad").getBoundingClientRect().top);
    const deadline = Date.now() + 3000;
    while ((await overlap()) > 0.01 && Date.now() < deadline) await page.waitForTimeout(50);
    assert.ok((await overlap()) <= 0.01, `the grid reaches ${await overlap()} px into the block below it`);
    await page.context().close();
  });

  test("says the window is too small where its cells would be under 4 px high, and comes back", async () => {
    const page = await openAs({ viewport: { width: 150, height: 90 } });
    const notice = () => page.evaluate(() => {
      const shown = document.getElementById("too-small");
      return shown && !shown.hidden ? shown.textContent : null;
    });
    assert.equal(await notice(), "The window is too small.\nPickadoro needs at least 160x100.\nThis one is 150x90.");
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("screen")).visibility), "hidden");
    await page.setViewportSize({ width: 640, height: 400 });
    assert.deepEqual(await settledMisfit(page, 640), []);
    assert.equal(await notice(), null);
    await page.context().close();
  });
});
