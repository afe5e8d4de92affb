// The page on phones and tablets as people hold them, with touch: sideways with the
// browser's bars (56 px of the window's height) or without, upright, and the smallest
// windows a phone gives. Every key on the screen and clear of the grid, the grid's rows
// as high as the space allows, taps that act on the screen they were aimed at, and a pad
// that gives way where it would leave the game no room.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { devices, expectGrid, gridText, menuShows, openAsDevice, readGrid } from "./browser.mjs";
import { labelFaults } from "./labels.mjs";
import { browserForTheseTests, required } from "./suite.mjs";

const kPage = required("PICKADORO_PAGE");
const kBars = 56;

const browser = await browserForTheseTests();

// A device's descriptor, sideways with the bars when asked, or at another size or pixel ratio.
function held(name, { bars = false, size = null, ratio = null } = {}) {
  const device = { ...devices[name] };
  delete device.defaultBrowserType; // the descriptors' own browser; these run in Chromium
  const { width, height } = size ?? device.viewport;
  device.viewport = { width, height: bars ? height - kBars : height };
  if (ratio !== null) device.deviceScaleFactor = ratio;
  return device;
}

const openAs = (device) => openAsDevice(browser, kPage, device);

// A tap on the key pad's button of that name, by default once the player has seen the
// screen (an answer to a question shown for less than that is held back).
async function tap(page, name, { looked = true } = {}) {
  if (looked) await page.waitForTimeout(400);
  const box = await page.getByRole("button", { name, exact: true }).boundingBox();
  assert.ok(box, `no button ${name}`);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// The middle of a cell of the grid, in CSS pixels.
async function cellMiddle(page, row, col) {
  return page.evaluate(([r, c]) => {
    const box = document.querySelectorAll("#screen .row")[r - 1].children[c - 1].getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  }, [row, col]);
}

// What is wrong with the layout: a key or button of the page outside the window, under
// another or over the grid, a key under the smallest size, the grid outside the window.
// With the height of the grid's rows and the smallest key.
function layoutOf(page, smallestKey) {
  return page.evaluate((smallestKey) => {
    const wrong = [];
    const view = window.visualViewport;
    const inside = (b) => b.left >= -0.01 && b.top >= -0.01 && b.right <= view.width + 0.01 && b.bottom <= view.height + 0.01;
    const apart = (a, b) => a.left >= b.right - 0.01 || a.right <= b.left + 0.01 || a.top >= b.bottom - 0.01 || a.bottom <= b.top + 0.01;
    const grid = document.getElementById("screen").getBoundingClientRect();
    if (!inside(grid)) wrong.push(`the grid at ${JSON.stringify(grid)} is outside the window`);
    if (getComputedStyle(document.getElementById("screen")).visibility !== "visible") wrong.push("the grid is hidden");
    const buttons = [...document.querySelectorAll(".key, .bar button")].filter((b) => b.offsetParent !== null);
    const keys = buttons.filter((b) => b.classList.contains("key"));
    if (keys.length !== 19) wrong.push(`${keys.length} keys shown`);
    let smallest = Infinity;
    buttons.forEach((button, i) => {
      const box = button.getBoundingClientRect();
      const name = button.textContent;
      if (!inside(box)) wrong.push(`${name} is off the screen`);
      if (!apart(box, grid)) wrong.push(`${name} lies over the grid`);
      for (const other of buttons.slice(i + 1)) if (!apart(box, other.getBoundingClientRect())) wrong.push(`${name} lies over ${other.textContent}`);
      if (keys.includes(button)) smallest = Math.min(smallest, box.width, box.height);
    });
    if (smallest < smallestKey - 0.01) wrong.push(`a key of ${smallest} px`);
    const up = [...document.querySelectorAll(".key")].find((k) => k.textContent.endsWith("Up")).getBoundingClientRect();
    return { wrong, row: grid.height / 25, key: smallest, up: `${up.width}x${up.height}` };
  }, smallestKey);
}

async function settledLayout(page, smallestKey) {
  const deadline = Date.now() + 3000;
  let layout = await layoutOf(page, smallestKey);
  while (layout.wrong.length > 0 && Date.now() < deadline) {
    await page.waitForTimeout(50);
    layout = await layoutOf(page, smallestKey);
  }
  return layout;
}

// The rows of the grid, in CSS px, on each device while every key was 44 px where it fitted
// (doc/performance.md), never to be lowered, and the goals (7.5 where keys of 36 px allow
// it); the smallest key allowed (44 where the rows are easy to read with them).
const kHeld = [
  ["iPhone SE sideways with the bars", held("iPhone SE landscape", { bars: true }), 6, 7.5, 36],
  ["iPhone SE sideways", held("iPhone SE landscape"), 6, 7.5, 36],
  ["iPhone 13 sideways with the bars", held("iPhone 13 landscape", { bars: true }), 11, 10, 44],
  ["iPhone 13 sideways", held("iPhone 13 landscape"), 11, 0, 44],
  ["Galaxy S9+ sideways with the bars", held("Galaxy S9+ landscape", { bars: true }), 8.667, 8.5, 36],
  ["Galaxy S9+ sideways", held("Galaxy S9+ landscape"), 8.667, 0, 36],
  ["Pixel 7 sideways with the bars", held("Pixel 7 landscape", { bars: true }), 11.81, 0, 44],
  ["Pixel 7 sideways", held("Pixel 7 landscape"), 13.333, 0, 44],
  ["iPad (gen 7) sideways", held("iPad (gen 7) landscape"), 22, 0, 44],
  ["iPad Mini sideways, 1024x700", held("iPad Mini landscape", { size: { width: 1024, height: 700 } }), 18, 0, 44],
  ["568x220 at 2", held("iPhone SE landscape", { size: { width: 568, height: 220 } }), 6, 7.5, 36],
  ["640x230 at 3", held("iPhone 13 landscape", { size: { width: 640, height: 230 } }), 8, 0, 36],
  ["iPhone SE upright", held("iPhone SE"), 7, 0, 44],
  ["iPhone 13 upright", held("iPhone 13"), 9.333, 9, 44],
  ["Galaxy S9+ upright", held("Galaxy S9+"), 7.333, 0, 44],
  ["Pixel 7 upright", held("Pixel 7"), 9.905, 0, 44],
  ["iPad (gen 7) upright", held("iPad (gen 7)"), 19.5, 0, 44],
  ["320x460 at 2", held("iPhone SE", { size: { width: 320, height: 460 } }), 7, 0, 36],
];

describe("held as phones are", () => {
  test("every key on the screen, clear of the others and of the grid, its label on one line clear of its edges; rows as high as before or the goal", async (t) => {
    const wrong = [];
    const rows = [];
    for (const [name, device, today, goal, smallestKey] of kHeld) {
      const page = await openAs(device);
      const layout = await settledLayout(page, smallestKey);
      for (const fault of layout.wrong) wrong.push(`${name}: ${fault}`);
      for (const fault of await labelFaults(page)) wrong.push(`${name}: ${fault}`);
      rows.push(`${name}: ${layout.row.toFixed(3)} px rows, keys ${layout.key} px, Up ${layout.up}`);
      const least = Math.max(today, goal);
      if (layout.row < least - 0.001) wrong.push(`${name}: rows of ${layout.row.toFixed(3)} px, under ${least}`);
      await page.context().close();
    }
    for (const line of rows) t.diagnostic(line);
    assert.deepEqual(wrong, [], rows.join("\n"));
  });

  test("1024x700: the keys below a grid as high as the window allows grow wider into the room beside it", async () => {
    const page = await openAs(held("iPad Mini landscape", { size: { width: 1024, height: 700 } }));
    const layout = await settledLayout(page, 44);
    assert.deepEqual(layout.wrong, []);
    const [width, height] = layout.up.split("x").map(Number);
    assert.ok(width >= 60 && height >= 44, `the Up key is ${layout.up}`);
    assert.ok(layout.row >= 18, `rows of ${layout.row} px`);
    await page.context().close();
  });

  test("568x220: a button's label that changes while the pad is shown is fitted again", async () => {
    const page = await openAs(held("iPhone SE landscape", { size: { width: 568, height: 220 } }));
    await settledLayout(page, 36);
    // As the page labels the button while it is full screen, however late that comes.
    await page.evaluate(() => {
      const button = document.getElementById("fullscreen-button");
      button.hidden = false;
      button.textContent = "Leave full screen";
    });
    await page.waitForTimeout(100);
    assert.deepEqual(await labelFaults(page), []);
    await page.context().close();
  });

  for (const [size, leave] of [[{ width: 568, height: 264 }, "Esc"], [{ width: 568, height: 220 }, "Q"]]) {
    test(`${size.width}x${size.height}: the rules and the chart viewer opened and left by taps alone`, async () => {
      const page = await openAs(held("iPhone SE landscape", { size }));
      await tap(page, "Enter");
      await expectGrid(page, (g) => gridText(g, 7, 18, 12) === "Keno is a si", "no rules page");
      await tap(page, "Enter");
      await expectGrid(page, (g) => gridText(g, 24, 28, 23) === "Press Esc or Q to exit.", "no chart viewer");
      await tap(page, leave);
      await expectGrid(page, menuShows, `${leave} does not leave the chart`);
      await page.context().close();
    });
  }
});

describe("taps", () => {
  const highlighted = (g, row, col) => g[row - 1][col - 1][2] === 5;
  // The first tap's choice, then the screen it led to, unchanged by the second tap.
  for (const [what, before, cell, after, what2] of [
    ["Pickadoro", [], [12, 33], (g) => gridText(g, 2, 16, 9) === "Use your " && highlighted(g, 11, 34), "the stake list"],
    ["$5.00", [[12, 33]], [13, 36], (g) => gridText(g, 2, 20, 8) === "How many" && highlighted(g, 5, 37), "the count list"],
  ]) {
    test(`a double tap on "${what}" chooses it and nothing on the next screen`, async () => {
      const page = await openAs(held("iPhone 13"));
      for (const gap of [0, 120, 250]) {
        for (const [row, col] of before) {
          await page.waitForTimeout(400); // as long as a player looks at a new screen
          const at = await cellMiddle(page, row, col);
          await page.touchscreen.tap(at.x, at.y);
        }
        await page.waitForTimeout(400);
        const at = await cellMiddle(page, ...cell);
        const started = Date.now();
        await page.touchscreen.tap(at.x, at.y);
        await page.waitForTimeout(Math.max(0, gap - (Date.now() - started)));
        await page.touchscreen.tap(at.x, at.y);
        await expectGrid(page, after, `${gap} ms apart: no ${what2}`);
        await page.waitForTimeout(500);
        assert.ok(after(await readGrid(page)), `${gap} ms apart: the second tap chose on ${what2}`);
        // Back to the menu for the next gap.
        await page.reload();
        await expectGrid(page, menuShows, "no menu");
      }
      await page.context().close();
    });
  }

  test("Down tapped twice at once on the pad moves twice", async () => {
    const page = await openAs(held("iPhone 13"));
    await tap(page, "Down", { looked: false });
    await tap(page, "Down", { looked: false });
    await expectGrid(page, (g) => highlighted(g, 13, 27), "the highlight is not on the third entry");
    await page.context().close();
  });
});

describe("a window the pad would fill", () => {
  test("360x300 at 4: the pad gives way to the grid; asked for, it says the keys take the room", async () => {
    const page = await openAs(held("Galaxy S9+", { size: { width: 360, height: 300 }, ratio: 4 }));
    const shown = () => page.evaluate(() => {
      const view = window.visualViewport;
      const notice = document.getElementById("too-small");
      const box = notice.getBoundingClientRect();
      const inside = box.left >= 0 && box.top >= 0 && box.right <= view.width && box.bottom <= view.height;
      return {
        grid: getComputedStyle(document.getElementById("screen")).visibility === "visible",
        notice: notice.hidden ? null : notice.textContent,
        whole: inside && notice.scrollHeight <= notice.clientHeight && notice.scrollWidth <= notice.clientWidth,
        keys: [...document.querySelectorAll(".key")].filter((k) => k.offsetParent !== null).length,
      };
    });
    assert.deepEqual(await shown(), { grid: true, notice: null, whole: true, keys: 0 });
    await tap(page, "Keys");
    await page.waitForFunction(() => !document.getElementById("too-small").hidden);
    const asked = await shown();
    assert.equal(asked.keys, 19);
    assert.match(asked.notice, /keys take the room.*\n.*Keys to hide them/s);
    assert.ok(asked.whole, "the notice is not wholly shown");
    await tap(page, "Keys");
    await page.waitForFunction(() => document.getElementById("too-small").hidden);
    assert.equal((await shown()).grid, true);
    await page.context().close();
  });
});
