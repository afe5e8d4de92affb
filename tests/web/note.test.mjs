// Taps and words on phones, from what the program says each screen asks for: a double tap
// that never answers a question unseen, taps where any key is asked, taps anywhere in a
// number's framed cell and across a list, the description a touch device hears, and the
// words at a round's end.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { devices, expectGrid, gridText, menuShows, openAsDevice, programWaits, readGrid } from "./browser.mjs";
import { browserForTheseTests, required } from "./suite.mjs";

const kPage = required("PICKADORO_PAGE");
const browser = await browserForTheseTests();

// A phone's descriptor at another size, with touch, in Chromium.
function phone(name, size = null) {
  const device = { ...devices[name] };
  delete device.defaultBrowserType;
  if (size !== null) device.viewport = size;
  return device;
}
const kSideways = phone("iPhone 13 landscape", { width: 740, height: 304 });

// Opens the page as a phone with the page's counters, at the menu.
async function openPhone(device = kSideways) {
  const page = await openAsDevice(browser, kPage, device);
  await page.goto(page.url() + "?counters");
  await expectGrid(page, menuShows, "no menu");
  return page;
}

async function padKey(page, name) {
  const box = await page.getByRole("button", { name, exact: true }).boundingBox();
  assert.ok(box, `no button ${name}`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Two taps at a point, the second gap ms after the first began.
async function doubleTap(page, at, gap) {
  const started = Date.now();
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForTimeout(Math.max(0, gap - (Date.now() - started)));
  await page.touchscreen.tap(at.x, at.y);
}

// A point in the grid: x and y in cells from its top left corner (column c spans c - 1 to c).
async function gridPoint(page, x, y) {
  return page.evaluate(([cx, cy]) => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return { x: box.left + (cx * box.width) / 80, y: box.top + (cy * box.height) / 25 };
  }, [x, y]);
}

// Keys typed, each once the screen before has taken it.
async function type(page, keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await programWaits(page);
  }
}

const highlighted = (g, row, col) => g[row - 1][col - 1][2] === 5;
const stakeList = (g) => gridText(g, 2, 16, 9) === "Use your ";
const countList = (g) => gridText(g, 2, 20, 8) === "How many";
const playAgain = (g) => gridText(g, 2, 3, 11) === "Play Again?";
const sameBet = (g) => gridText(g, 2, 3, 11) === " Same Bet? ";

describe("a double tap on the pad", () => {
  test('at "Play Again?", Y twice answers "Same Bet?" never, 24, 128 or 257 ms apart', async () => {
    for (const gap of [24, 128, 257]) {
      const page = await openPhone();
      // $1.00, one spot, the fast draw, number 1.
      await type(page, ["ArrowDown", "Enter", "F", "ArrowDown", "Enter", "Enter", "Enter"]);
      const over = await expectGrid(page, playAgain, "no Play Again?", 20000);
      const bankroll = gridText(over, 11, 70, 6);
      await page.waitForTimeout(400);
      await doubleTap(page, await padKey(page, "Y"), gap);
      await page.waitForTimeout(800);
      const after = await readGrid(page);
      assert.ok(sameBet(after), `${gap} ms apart: the second Y answered Same Bet? unseen`);
      assert.equal(gridText(after, 11, 70, 6), bankroll, `${gap} ms apart: a stake was taken`);
      await page.context().close();
    }
  });

  test("Enter twice on the stake list chooses the stake, not a count on the list after it", async () => {
    const page = await openPhone();
    await type(page, ["ArrowDown", "Enter"]);
    await expectGrid(page, stakeList, "no stake list");
    await page.waitForTimeout(400);
    await doubleTap(page, await padKey(page, "Enter"), 120);
    await page.waitForTimeout(800);
    const grid = await readGrid(page);
    assert.ok(countList(grid) && highlighted(grid, 5, 37), "the second Enter chose a count unseen");
    // Down twice at once moves twice: a move is never held back.
    const down = await padKey(page, "Down");
    await doubleTap(page, down, 60);
    await expectGrid(page, (g) => highlighted(g, 7, 37), "Down tapped twice did not move twice");
    await page.context().close();
  });
});

describe("a tap on the grid", () => {
  test("goes on where any key is asked: the rules page, and the page after EXIT", async () => {
    const page = await openPhone();
    await type(page, ["Enter"]);
    await expectGrid(page, (g) => gridText(g, 7, 18, 12) === "Keno is a si", "no rules page");
    await page.waitForTimeout(400);
    const middle = await gridPoint(page, 40, 3);
    await page.touchscreen.tap(middle.x, middle.y);
    await expectGrid(page, (g) => gridText(g, 24, 28, 23) === "Press Esc or Q to exit.", "a tap did not leave the rules page");
    await type(page, ["Escape", "ArrowUp", "Enter"]);
    await expectGrid(page, (g) => gridText(g, 1, 1, 39) === "Press any key to start Pickadoro again.", "no invitation after EXIT", 10000);
    await page.waitForTimeout(400);
    await page.touchscreen.tap(middle.x, middle.y);
    await expectGrid(page, menuShows, "a tap did not start the program again");
    await page.context().close();
  });

  test("chooses a count across its list's width and marks a number anywhere in its framed cell", async () => {
    const page = await openPhone(phone("iPhone SE landscape", { width: 568, height: 264 }));
    await type(page, ["ArrowDown", "Enter", "F", "Enter"]);
    await expectGrid(page, countList, "no count list");
    await page.waitForTimeout(400);
    // Count 3 (row 7) at the window's left frame, column 34.
    const left = await gridPoint(page, 33.5, 6.5);
    await page.touchscreen.tap(left.x, left.y);
    await expectGrid(page, (g) => gridText(g, 2, 5, 20) === "Use your arrow keys ", "the count was not chosen at the list's edge");
    // 15 (row 7, from column 34) on the frame line under its digits (row 8), 42 (row 15, from
    // column 19) on the frame left of it (column 18).
    const marked = (g, row, col) => g[row - 1][col][1] === 12;
    for (const [what, x, y, row, col] of [["15", 36, 7.3, 7, 34], ["42", 17.7, 14.5, 15, 19]]) {
      await page.waitForTimeout(400);
      const at = await gridPoint(page, x, y);
      await page.touchscreen.tap(at.x, at.y);
      await expectGrid(page, (g) => marked(g, row, col), `${what} was not marked by a tap in its framed cell`);
    }
    await page.context().close();
  });
});

// The game's description as the box's aria-describedby gives it: the text of each element
// it names, as a screen reader takes it (hidden parts too), joined by blanks.
function description(page) {
  return page.evaluate(() => {
    const ids = document.getElementById("stage").getAttribute("aria-describedby").split(/\s+/);
    return ids.map((id) => document.getElementById(id)?.textContent ?? "").join(" ").replace(/\s+/g, " ").trim();
  });
}

describe("the words", () => {
  test("on a touch device: the description starts with the screen, and names where the keys are, once", async () => {
    for (const [device, where] of [[phone("iPhone 13"), "below"], [kSideways, "beside the screen"]]) {
      const page = await openPhone(device);
      await page.waitForFunction(() => document.getElementById("state").textContent.includes("1 of 4"));
      const words = await description(page);
      assert.match(words, /^Main menu\./, words);
      assert.doesNotMatch(words, /Keys: the arrows|Shift\+Tab|below ?beside| \./, words);
      assert.ok(words.endsWith(`Use the keys ${where}.`), words);
      await page.context().close();
    }
  });

  test("on a touch device with the pad put away: the hint shown is the one described, none", async () => {
    for (const device of [phone("iPhone SE"), phone("iPhone SE landscape", { width: 568, height: 220 })]) {
      const page = await openPhone(device);
      await page.touchscreen.tap(...Object.values(await padKey(page, "Keys")));
      await page.waitForFunction(() => document.getElementById("moves").hidden);
      const shown = await page.evaluate(() => document.getElementById("hint").checkVisibility());
      const words = await description(page);
      assert.equal(shown, false, `${device.viewport.width}x${device.viewport.height}: a hint is shown`);
      assert.doesNotMatch(words, /Keys: the arrows|Use the keys/, words);
      await page.context().close();
    }
  });

  test("at a round's end: no arrow glyphs, the strip's headings only above a line of figures", async () => {
    const page = await openPhone();
    await page.evaluate(() => {
      window.__said = [];
      new MutationObserver((records) => {
        for (const record of records) for (const node of record.addedNodes) window.__said.push(node.textContent);
      }).observe(document.getElementById("said"), { childList: true, subtree: true });
    });
    await type(page, ["ArrowDown", "Enter", "F", "Enter", "Enter", "Enter"]);
    await expectGrid(page, playAgain, "no Play Again?", 20000);
    await page.waitForFunction(() => window.__said.some((s) => s.includes("Play Again?")));
    const atTheEnd = (await page.evaluate(() => window.__said)).join(" ");
    assert.doesNotMatch(atTheEnd, /[\u2190-\u21ff]/, atTheEnd);
    assert.match(atTheEnd, /scroll the win chart\. 1 SPOT, CATCH 1, TOP WIN \$30\./, atTheEnd);
    assert.doesNotMatch(atTheEnd, /Catch \$1 bet/, atTheEnd);
    // Scrolled one line: the headings now stand above the figures, and are said with them.
    const before = await page.evaluate(() => window.__said.length);
    await type(page, ["ArrowDown"]);
    await page.waitForFunction((n) => window.__said.length > n, before);
    const scrolled = (await page.evaluate((n) => window.__said.slice(n), before)).join(" ");
    assert.match(scrolled, /^Catch \$1 bet \$5 bet \$10 bet Odds of the catch\. 1 \$3 \$15 \$30 1 in 4\.00\.$/, scrolled);
    await page.context().close();
  });
});
