// The page in every hand, in headless Chromium: the key pad on phones and tablets and a
// whole game by taps alone, the screen said in words, the game's own colours under
// forced colours, the way out of the game for the keyboard, the notices without
// JavaScript or WebAssembly, other scripts' errors, and the page served over HTTP.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { readFileSync } from "node:fs";
import { describe, test } from "node:test";

import { devices, expectGrid, gridText, menuShows, pageUrl, programWaits, readGrid } from "./browser.mjs";
import { browserForTheseTests, required } from "./suite.mjs";

const kPage = required("PICKADORO_PAGE");

const kPadKeys = ["Up", "Down", "Left", "Right", "Enter", "Y", "N", "Esc", "Q", ..."0123456789"];
const kDevices = ["iPhone 13", "iPhone 13 landscape", "Pixel 7", "iPad (gen 7)"];

// The background of a cell as the grid shows it (13, the highlight, shows as 5).
const background = (grid, row, col) => grid[row - 1][col - 1][2];

// The board's cell of number n: its row and the first column of its interior.
function boardCell(n) {
  return [5 + 2 * Math.floor((n - 1) / 10) + (n > 40 ? 2 : 0), 14 + 5 * ((n - 1) % 10)];
}

const browser = await browserForTheseTests();

// A fresh tab sized and touched like the device, or a plain desktop window; init runs
// before the page's own scripts.
function optionsOf(device) {
  const options = device ? { ...devices[device] } : { viewport: { width: 1280, height: 800 } };
  delete options.defaultBrowserType; // the descriptors' own browser; these run in Chromium
  return options;
}

async function openAs(device, { init, media, javaScript = true } = {}) {
  const options = optionsOf(device);
  const context = await browser.newContext({ ...options, javaScriptEnabled: javaScript });
  const page = await context.newPage();
  if (media) await page.emulateMedia(media);
  if (init) await page.addInitScript(init);
  await page.goto(`${pageUrl(kPage)}?counters`);
  return page;
}

// A tap with the finger on the key pad's button of that name, once the player has seen
// the screen: an answer to a question shown for less than that is held back.
async function tap(page, name) {
  await page.waitForTimeout(400);
  const button = page.getByRole("button", { name, exact: true });
  const box = await button.boundingBox();
  assert.ok(box, `no button ${name} on the page`);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

async function taps(page, names) {
  for (const name of names) await tap(page, name);
}

// Everything the live region has been given since the page opened, kept by an observer
// set up before the page's scripts.
function keepWhatIsSaid() {
  window.__said = [];
  document.addEventListener("DOMContentLoaded", () => {
    new MutationObserver((records) => {
      for (const record of records) for (const node of record.addedNodes) window.__said.push(node.textContent);
    }).observe(document.getElementById("said"), { childList: true, subtree: true, characterData: true });
  });
}

// The colours of a region of the page as painted: the commonest colour (its background)
// and the commonest of the rest (its text), as "r,g,b".
async function paintOf(page, box) {
  const png = await page.screenshot({ clip: box });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const { data: rgba } = context.getImageData(0, 0, image.width, image.height);
    const counts = new Map();
    for (let i = 0; i < rgba.length; i += 4) {
      const key = `${rgba[i]},${rgba[i + 1]},${rgba[i + 2]}`;
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const sorted = [...counts].sort((a, b) => b[1] - a[1]);
    return { back: sorted[0][0], ink: sorted[1]?.[0] ?? sorted[0][0] };
  }, png.toString("base64"));
}

// The box of cells [col, col + length) of a row, in CSS pixels.
async function cellsBox(page, row, col, length) {
  return page.evaluate(
    ([r, c, n]) => {
      const cells = document.querySelectorAll("#screen .row")[r - 1].children;
      const first = cells[c - 1].getBoundingClientRect();
      const last = cells[c + n - 2].getBoundingClientRect();
      return { x: first.left, y: first.top, width: last.right - first.left, height: first.height };
    },
    [row, col, length],
  );
}

describe("on phones and tablets", () => {
  for (const device of kDevices) {
    test(`${device}: the key pad's buttons, each at least 44 px, beside or below the whole grid`, async () => {
      const page = await openAs(device);
      await expectGrid(page, menuShows, "no menu");
      const view = page.viewportSize();
      const grid = await page.evaluate(() => {
        const r = document.getElementById("screen").getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, scrollWidth: document.documentElement.scrollWidth };
      });
      const what = `${device} ${view.width}x${view.height}, grid ${JSON.stringify(grid)}`;
      assert.ok(grid.left >= 0 && grid.top >= 0 && grid.right <= view.width && grid.bottom <= view.height, what);
      assert.ok(grid.scrollWidth <= view.width, `${what}: the page scrolls sideways`);
      assert.ok((grid.bottom - grid.top) / 25 >= 4, `${what}: cells under 4 px high`);
      for (const name of kPadKeys) {
        const box = await page.getByRole("button", { name, exact: true }).boundingBox();
        assert.ok(box, `${device}: no button ${name}`);
        const at = `${device}: ${name} at ${JSON.stringify(box)}`;
        assert.ok(box.width >= 44 && box.height >= 44, `${at} is under 44 px`);
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= view.width && box.y + box.height <= view.height, `${at} is off the screen`);
        const apart =
          box.x >= grid.right || box.x + box.width <= grid.left || box.y >= grid.bottom || box.y + box.height <= grid.top;
        assert.ok(apart, `${at} lies over the grid`);
      }
      await page.context().close();
    });
  }

  test("iPhone 13: a whole game and the other screens by taps alone, the keyboard's focus left with the game", async () => {
    const page = await openAs("iPhone 13");
    await expectGrid(page, menuShows, "no menu");
    // The rules page, the chart viewer scrolled, and back.
    await tap(page, "Enter");
    await expectGrid(page, (g) => gridText(g, 7, 18, 12) === "Keno is a si", "no rules page");
    await tap(page, "Enter");
    const top = await expectGrid(page, (g) => gridText(g, 24, 28, 23) === "Press Esc or Q to exit.", "no chart viewer");
    await tap(page, "Down");
    await expectGrid(page, (g) => gridText(g, 6, 15, 53) === gridText(top, 7, 15, 53), "the chart does not scroll");
    await tap(page, "Esc");
    await expectGrid(page, menuShows, "Esc does not leave the chart");

    // A game: $1.00, two numbers, 1 and 2, the draw, then N at Play Again?.
    await taps(page, ["Down", "Enter"]);
    await expectGrid(page, (g) => gridText(g, 2, 16, 9) === "Use your ", "no stake");
    await taps(page, ["Down", "Enter"]);
    await expectGrid(page, (g) => gridText(g, 2, 20, 8) === "How many", "no count");
    await taps(page, ["Down", "Enter"]);
    await expectGrid(page, (g) => gridText(g, 2, 5, 20) === "Use your arrow keys ", "no board to mark");
    await taps(page, ["Enter", "Right", "Enter"]);
    const over = await expectGrid(page, (g) => gridText(g, 2, 3, 11) === "Play Again?", "no Play Again? after the draw", 40000);
    assert.equal(gridText(over, 11, 70, 5), "$499 ");
    await tap(page, "N");
    await expectGrid(page, (g) => gridText(g, 12, 25, 22) === "You are quitting with ", "no quitting screen");
    await expectGrid(page, menuShows, "no menu after the game");

    // The picker: 0 and 3 ask for three numbers; Q leaves.
    await taps(page, ["Down", "Down", "Enter"]);
    await expectGrid(page, (g) => gridText(g, 12, 13, 14) === "Enter how many", "no picker");
    await taps(page, ["0", "3"]);
    await expectGrid(page, (g) => gridText(g, 16, 35, 11) === "GOOD LUCK!!", "no personal numbers", 10000);
    await tap(page, "Q");
    await expectGrid(page, menuShows, "Q does not leave the picker");
    assert.equal(await page.evaluate(() => document.activeElement.id), "stage");
    await page.context().close();
  });
});

describe("taps on the grid", () => {
  test("reach and choose the entry or the board's number tapped; a click only takes the focus", async () => {
    const page = await openAs("iPhone 13");
    await expectGrid(page, menuShows, "no menu");
    // The middle of a cell of the grid, in CSS pixels, tapped once the player has seen the screen.
    const tapCell = async (row, col) => {
      await page.waitForTimeout(400);
      const box = await cellsBox(page, row, col, 1);
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    };
    // A list's entries begin in the first column of its highlight bar.
    const firstColumn = (g, row) => g[row - 1].findIndex((cell) => cell[2] === 5) + 1;
    await tapCell(12, firstColumn(await readGrid(page), 11)); // "Pickadoro", at its first column
    const stakes = await expectGrid(page, (g) => gridText(g, 2, 16, 9) === "Use your ", "the menu's entry was not chosen");
    await tapCell(13, firstColumn(stakes, 11)); // "$5.00", at its first column
    await expectGrid(page, (g) => gridText(g, 2, 20, 8) === "How many", "the stake was not chosen");
    await tapCell(7, 37); // 3
    await expectGrid(page, (g) => gridText(g, 2, 5, 20) === "Use your arrow keys ", "the count was not chosen");
    // 15 (row 7), then 42 across the middle of the board (on the first column of its cell),
    // then back up to 5.
    const marked = (g, n) => {
      const [row, col] = boardCell(n);
      return g[row - 1][col][1] === 12;
    };
    for (const [n, into] of [[15, 2], [42, 0]]) {
      const [row, col] = boardCell(n);
      await tapCell(row, col + into);
      await expectGrid(page, (g) => marked(g, n), `${n} was not marked`);
    }
    const [row, col] = boardCell(5);
    await tapCell(row, col + 1);
    const grid = await expectGrid(page, (g) => marked(g, 5) && gridText(g, 2, 1, 80).trim() === "", "5 was not marked");
    assert.equal(gridText(grid, 11, 70, 5), "$495 ");
    await page.context().close();

    // With a mouse a click on the menu only gives the game the keys.
    const desk = await openAs(null);
    await expectGrid(desk, menuShows, "no menu");
    const box = await cellsBox(desk, 12, 33, 1);
    await desk.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await programWaits(desk);
    const still = await readGrid(desk);
    assert.ok(menuShows(still) && background(still, 11, 27) === 5, "a click chose an entry");
    await desk.context().close();
  });
});

describe("the screen in words", () => {
  test("says the highlight, the marks, each drawn number with hit or miss, the result and the question", async () => {
    const page = await openAs(null, { init: keepWhatIsSaid });
    await expectGrid(page, menuShows, "no menu");
    // A game; the fast-draw key; $5.00; five spots; the numbers 1 to 5 along the top row,
    // each step shown before the next (keys typed ahead are taken before a screen shows).
    const step = async (keys, test, what) => {
      for (const key of keys) await page.keyboard.press(key);
      await expectGrid(page, test, what);
    };
    await step(["ArrowDown"], (g) => background(g, 12, 27) === 5, "no highlight on the game");
    await step(["Enter", "F", "ArrowDown", "ArrowDown"], (g) => background(g, 13, 34) === 5, "no highlight on $5.00");
    await step(["Enter", ...Array(4).fill("ArrowDown")], (g) => background(g, 9, 37) === 5, "no highlight on 5");
    await step(["Enter", "ArrowRight", "ArrowRight"], (g) => background(g, 5, 24) === 5, "no highlight on 3");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft");
    for (let i = 0; i < 5; ++i) for (const key of ["Enter", "ArrowRight"]) await page.keyboard.press(key);
    const grid = await expectGrid(
      page,
      (g) => gridText(g, 2, 3, 11) === "Play Again?" && gridText(g, 24, 14, 53).trim() !== "",
      "no Play Again? within 15 s",
      15000,
    );
    await page.waitForFunction(() => window.__said.some((s) => s.includes("Play Again?")));
    const said = (await page.evaluate(() => window.__said)).join(" ");

    for (const words of ["Pickadoro, 2 of 4.", "$5.00, 3 of 4.", "5, 5 of 15.", "Number 3."]) {
      assert.ok(said.includes(words), `"${words}" was not said`);
    }
    for (let n = 1; n <= 5; ++n) assert.match(said, new RegExp(`\\b${n} marked\\.`), `the mark of ${n} was not said`);

    // Each of the twenty lit cells, as the grid shows it, said with hit or miss, once.
    const hits = [];
    let lit = 0;
    for (let n = 1; n <= 80; ++n) {
      const [row, col] = boardCell(n);
      const [, fg, bg, blink] = grid[row - 1][col];
      let result = null;
      if (fg === 12 && bg === 7 && blink === 1) result = "hit";
      else if (fg === 14 && bg === 7) result = "miss";
      const spoken = said.match(new RegExp(`\\b${n}, (hit|miss)\\.`, "g")) ?? [];
      if (result === null) {
        assert.equal(spoken.length, 0, `${n} is not lit but was said: ${spoken}`);
        continue;
      }
      ++lit;
      if (result === "hit") hits.push(n);
      assert.deepEqual(spoken, [`${n}, ${result}.`], `${n} is a ${result}`);
    }
    assert.equal(lit, 20);
    assert.ok(said.includes(`Caught ${hits.length} of 5.`), `no catches in: ${said.slice(-400)}`);
    const won = gridText(grid, 13, 68, 7) === "You won";
    const amount = gridText(grid, 14, 68, 12).replace(/ /g, "");
    assert.ok(said.includes(won ? `You won ${amount}.` : "No win."), `no result in: ${said.slice(-400)}`);
    assert.ok(said.includes("Play Again? (Y or N)."));
    assert.ok(said.lastIndexOf("Play Again?") > said.lastIndexOf(", miss.") && said.lastIndexOf("Play Again?") > said.lastIndexOf(", hit."));

    // The state, in words, beside the colours: the hits among the marked numbers.
    const state = await page.evaluate(() => document.getElementById("state").textContent);
    if (hits.length > 0) assert.ok(state.includes(`Drawn, hits: ${hits.join(", ")}.`), state);
    assert.ok(state.includes("Play Again? (Y or N)."), state);
    await page.context().close();
  });

  test("says nothing twice at load, marks with how many are left, a replay's marks once, the chart in words", async () => {
    const page = await openAs(null, { init: keepWhatIsSaid });
    await expectGrid(page, menuShows, "no menu");
    const saidSince = async (from) => (await page.evaluate(() => window.__said)).slice(from);
    const state = () => page.evaluate(() => document.getElementById("state").textContent);
    // The first screen is the game's description, which is read with the focus: not said as well.
    await page.waitForFunction(() => document.getElementById("state").textContent.includes("1 of 4"));
    await page.waitForTimeout(300);
    assert.deepEqual(await saidSince(0), []);
    assert.match(await state(), /Main menu\..*Learn to Pickadoro, 1 of 4\./s);

    // The chart viewer's lines, as words.
    await page.keyboard.press("Enter");
    await expectGrid(page, (g) => gridText(g, 7, 18, 12) === "Keno is a si", "no rules page");
    await page.keyboard.press("Enter");
    await expectGrid(page, (g) => gridText(g, 24, 28, 23) === "Press Esc or Q to exit.", "no chart viewer");
    await page.waitForFunction(() => window.__said.some((s) => s.includes("WIN CHART")));
    const chart = (await saidSince(0)).join(" ");
    assert.match(chart, /PICKADORO WIN CHART/);
    assert.doesNotMatch(chart, /--|P I C K/, chart);
    await page.keyboard.press("Escape");
    await expectGrid(page, menuShows, "Esc does not leave the chart");

    // NO BET, fast, three spots: 1, 2 and 3, each mark said with how many are marked. Each
    // step shown before the next, as a player hears it (keys typed ahead are taken before
    // a screen shows).
    for (const [keys, test, what] of [
      [["ArrowDown"], (g) => background(g, 12, 27) === 5, "no highlight on the game"],
      [["Enter", "F"], (g) => gridText(g, 2, 16, 9) === "Use your ", "no stake"],
      [["Enter"], (g) => gridText(g, 2, 20, 8) === "How many", "no count"],
      [["ArrowDown"], (g) => background(g, 6, 37) === 5, "no highlight on 2"],
      [["ArrowDown"], (g) => background(g, 7, 37) === 5, "no highlight on 3"],
      [["Enter"], (g) => gridText(g, 2, 5, 20) === "Use your arrow keys ", "no board to mark"],
    ]) {
      for (const key of keys) await page.keyboard.press(key);
      await expectGrid(page, test, what);
    }
    for (let n = 1; n <= 3; ++n) {
      const from = (await saidSince(0)).length;
      await page.keyboard.press("Enter");
      await page.waitForFunction((k) => window.__said.some((s) => s.includes(`${k} of 3 marked`)), n);
      assert.match((await saidSince(from)).join(" "), new RegExp(`\\b${n} marked\\. ${n} of 3 marked\\.`));
      await page.keyboard.press("ArrowRight");
    }
    const over = await expectGrid(page, (g) => gridText(g, 2, 3, 11) === "Play Again?", "no Play Again?", 15000);
    const clock = gridText(over, 3, 29, 19).trim();
    // The description names every marked number, the hits among them too.
    await page.waitForFunction(() => document.getElementById("state").textContent.includes("Play Again?"));
    assert.match(await state(), /Marked: 1, 2, 3\./);

    // Again with the same bet: the marks come back, said once.
    const before = (await saidSince(0)).length;
    await page.keyboard.press("y");
    await expectGrid(page, (g) => gridText(g, 2, 3, 11) === " Same Bet? ", "no Same Bet?");
    await page.keyboard.press("y");
    await expectGrid(page, (g) => gridText(g, 2, 3, 11) === "Play Again?", "no Play Again? after the replay", 15000);
    await page.waitForFunction((n) => window.__said.slice(n).some((s) => s.includes("Play Again?")), before);
    const replay = (await saidSince(before)).join(" ");
    assert.equal(replay.match(/3 numbers marked: 1, 2, 3\./g)?.length, 1, replay);
    assert.doesNotMatch(replay, /\b[123] marked\./, replay);

    // Never said: the clock line, and the description's summaries.
    const all = (await saidSince(0)).join(" ");
    for (const quiet of [clock, "Marked:", "Drawn, hits:", "Drawn, misses:"]) assert.ok(!all.includes(quiet), `"${quiet}" was said`);
    await page.context().close();
  });

  test("says the personal numbers the picker shows", async () => {
    const page = await openAs(null, { init: keepWhatIsSaid });
    await expectGrid(page, menuShows, "no menu");
    for (const key of ["ArrowUp", "ArrowUp", "Enter", "0", "3"]) await page.keyboard.press(key);
    const grid = await expectGrid(page, (g) => gridText(g, 16, 35, 11) === "GOOD LUCK!!", "no personal numbers");
    const shown = gridText(grid, 12, 34, 12).trim().split(/ +/).join(", ");
    await page.waitForFunction(() => window.__said.some((s) => s.includes("Your numbers")));
    const said = (await page.evaluate(() => window.__said)).join(" ");
    assert.ok(said.includes(`Your numbers: ${shown}.`), `"${shown}" not in: ${said}`);
    await page.context().close();
  });
});

describe("forced colours", () => {
  test("keep the stake's highlight and a hit apart from their neighbours", async () => {
    const page = await openAs(null, { init: keepWhatIsSaid, media: { forcedColors: "active", reducedMotion: "reduce" } });
    await expectGrid(page, menuShows, "no menu");
    for (const key of ["ArrowDown", "Enter"]) await page.keyboard.press(key);
    await expectGrid(page, (g) => background(g, 11, 34) === 5, "no stake highlighted");
    const bar = await paintOf(page, await cellsBox(page, 11, 33, 9));
    const next = await paintOf(page, await cellsBox(page, 12, 33, 9));
    assert.notEqual(bar.back, next.back, "the highlighted stake looks like the next one");

    // Ten spots along the top row, drawn fast, again with the same bet until one is a hit.
    for (const key of ["F", "Enter", ...Array(9).fill("ArrowDown"), "Enter"]) await page.keyboard.press(key);
    for (let i = 0; i < 10; ++i) for (const key of ["Enter", "ArrowRight"]) await page.keyboard.press(key);
    let hit = null;
    let grid;
    for (let round = 1; round <= 10 && hit === null; ++round) {
      if (round > 1) for (const key of ["y", "y"]) await page.keyboard.press(key);
      // Each round ends with the question said once more.
      await page.waitForFunction(
        (n) => window.__said.filter((s) => s.includes("Play Again?")).length >= n,
        round,
        { timeout: 15000 },
      );
      grid = await expectGrid(page, (g) => gridText(g, 2, 3, 11) === "Play Again?", "no Play Again?");
      for (let n = 1; n <= 10 && hit === null; ++n) {
        const [row, col] = boardCell(n);
        if (grid[row - 1][col][1] === 12 && grid[row - 1][col][3] === 1) hit = n;
      }
    }
    assert.ok(hit !== null, "no hit in ten rounds");
    const paintOfNumber = async (n) => {
      const [row, col] = boardCell(n);
      return paintOf(page, await cellsBox(page, row, col + 1, 2));
    };
    const hitPaint = await paintOfNumber(hit);
    const plain = [...Array(70).keys()].map((i) => i + 11).find((n) => {
      const [row, col] = boardCell(n);
      return grid[row - 1][col][1] === 0;
    });
    const miss = [...Array(80).keys()].map((i) => i + 1).find((n) => {
      const [row, col] = boardCell(n);
      return grid[row - 1][col][1] === 14;
    });
    assert.notEqual(hitPaint.ink, (await paintOfNumber(plain)).ink, `the hit ${hit} looks like ${plain}, not drawn`);
    assert.notEqual(hitPaint.ink, (await paintOfNumber(miss)).ink, `the hit ${hit} looks like the miss ${miss}`);
    await page.context().close();
  });
});

describe("the keyboard's focus", () => {
  test("stays with the game for Tab; Shift+Tab leaves it by a link to the page's buttons; a click brings it back", async () => {
    const page = await openAs(null);
    await expectGrid(page, menuShows, "no menu");
    const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.textContent);
    assert.equal(await focused(), "stage");
    assert.equal(await page.getByRole("application").count(), 1);
    // Tab is the game's key, refused at the menu with the error tone.
    await page.keyboard.press("Tab");
    await page.waitForFunction(() => Module.page.tones.length >= 2);
    assert.equal(await focused(), "stage");

    // The focus ring is painted just outside the grid's box, so outside its cells, and
    // only while the game has the focus.
    const ring = async () => {
      const box = await page.evaluate(() => {
        const stage = document.getElementById("stage").getBoundingClientRect();
        const grid = document.getElementById("screen").getBoundingClientRect();
        return { x: Math.min(stage.left, grid.left) - 3, y: grid.top + grid.height / 2, width: 2, height: 4 };
      });
      return (await paintOf(page, box)).back;
    };
    const ringFocused = await ring();

    await page.keyboard.press("Shift+Tab");
    assert.equal(await focused(), "leave");
    const link = await page.locator("#leave").boundingBox();
    assert.ok(link && link.width > 0 && link.x >= 0 && link.y >= 0, "the link out is not shown");
    assert.notEqual(await ring(), ringFocused, "the focus ring stays without the focus");
    await page.keyboard.press("Enter");
    assert.equal(await focused(), "pad-button");
    // The buttons' keys are theirs: Down does not move the menu's highlight.
    await page.keyboard.press("ArrowDown");
    await programWaits(page);
    assert.equal(background(await readGrid(page), 11, 27), 5);

    await page.mouse.click(640, 300);
    assert.equal(await focused(), "stage");
    await page.keyboard.press("ArrowDown");
    await expectGrid(page, (g) => background(g, 12, 27) === 5, "Down after the click does not reach the game");
    await page.context().close();
  });
});

describe("the page's buttons", () => {
  test("Keys shows the pad beside a mouse, clear of the refitted grid; Sound silences the tones, and nothing is stored", async () => {
    // Every oscillator the page starts, counted from before its own scripts run, and whether
    // its audio has run yet.
    const page = await openAs(null, {
      init: () => {
        window.__started = 0;
        const Context = window.AudioContext;
        window.AudioContext = class extends Context {
          constructor(...args) {
            super(...args);
            this.addEventListener("statechange", () => (window.__ran ||= this.state === "running"));
          }
        };
        const start = OscillatorNode.prototype.start;
        OscillatorNode.prototype.start = function (...args) {
          ++window.__started;
          return start.apply(this, args);
        };
      },
    });
    await expectGrid(page, menuShows, "no menu");
    assert.equal(await page.getByRole("button", { name: "Up", exact: true }).isVisible(), false, "the pad is shown beside a mouse");
    await page.getByRole("button", { name: "Keys" }).click();
    await page.getByRole("button", { name: "Up", exact: true }).waitFor({ state: "visible" });
    await page.waitForFunction(() => {
      const grid = document.getElementById("screen").getBoundingClientRect();
      return [...document.querySelectorAll(".key")].every((key) => {
        const box = key.getBoundingClientRect();
        return box.left >= grid.right || box.right <= grid.left || box.top >= grid.bottom || box.bottom <= grid.top;
      });
    });
    assert.equal(await page.evaluate(() => document.activeElement.id), "stage", "the click took the keys from the game");

    // The oscillators a refused key starts: the error tone's two, or none while silent.
    // (The tone is not asked for again while it sounds: each key waits for its end.)
    const refused = async (sounding) => {
      // Once the audio the click on Keys started has run, and the last error tone has ended
      // with its last note (as long as the one before).
      await page.waitForFunction(() => {
        const [first, last] = Module.page.tones.slice(-2);
        return window.__ran && (last === undefined || performance.now() / 1000 >= 2 * last.start - first.start);
      });
      const [before, asked] = await page.evaluate(() => [window.__started, Module.page.tones.length]);
      await page.keyboard.press("x");
      await page.waitForFunction((n) => Module.page.tones.length >= n, asked + 2);
      if (sounding) await page.waitForFunction((n) => window.__started >= n, before + 2);
      else await page.waitForTimeout(500);
      return (await page.evaluate(() => window.__started)) - before;
    };
    assert.equal(await refused(true), 2);
    await page.getByRole("button", { name: "Sound" }).click();
    assert.equal(await refused(false), 0, "tones sound with the sound off");
    await page.getByRole("button", { name: "Sound" }).click();
    assert.equal(await refused(true), 2);
    assert.deepEqual(
      await page.evaluate(() => [localStorage.length, sessionStorage.length, document.cookie]),
      [0, 0, ""],
    );
    await page.context().close();
  });
});

describe("when the page cannot play, or others fail", () => {
  for (const [what, options, words] of [
    ["without JavaScript", { javaScript: false }, "needs JavaScript"],
    ["without WebAssembly", { init: () => delete globalThis.WebAssembly }, "needs WebAssembly"],
  ]) {
    test(`${what}: a notice in light text on the blue screen, and a key does not reload the page`, async () => {
      const page = await openAs(null, options);
      let loads = 0;
      page.on("load", () => ++loads);
      const notice = page.locator(".notice").filter({ hasText: words });
      await notice.waitFor({ state: "visible" });
      const box = await notice.boundingBox();
      const paint = await paintOf(page, { x: box.x, y: box.y, width: Math.min(box.width, 600), height: Math.min(box.height, 200) });
      assert.equal(paint.back, "0,0,170", "the notice is not on the blue screen");
      const [r, g, b] = paint.ink.split(",").map(Number);
      assert.ok(r + g + b > 3 * 170, `the notice's text is ${paint.ink}`);
      await page.keyboard.press("x");
      await page.keyboard.press("Enter");
      await page.waitForTimeout(1000);
      assert.equal(loads, 0, "the page loaded again");
      if (options.javaScript === false) {
        // Nothing to reach that would do nothing.
        for (let i = 0; i < 4; ++i) {
          await page.keyboard.press("Tab");
          assert.equal(await page.locator(":focus").count(), 0, "Tab reaches something without JavaScript");
        }
      }
      await page.context().close();
    });
  }

  test("after a stop on the program's own error, a tap of the key pad starts it afresh", async () => {
    const page = await openAs("iPhone 13");
    await expectGrid(page, menuShows, "no menu");
    await page.evaluate(() => {
      window.__before = true;
      Module.page.present = () => {
        throw new WebAssembly.RuntimeError("unreachable");
      };
    });
    await tap(page, "Down");
    const stopped = "Pickadoro has stopped.";
    await expectGrid(page, (g) => gridText(g, 1, 1, stopped.length) === stopped, "no word of the stop", 3000);
    await tap(page, "Enter");
    await page.waitForFunction(() => window.__before === undefined);
    await expectGrid(page, menuShows, "no menu after the tap");
    await page.context().close();
  });

  test("errors of other scripts, whatever they say, and another module's trap leave the game running", async () => {
    const page = await openAs(null);
    await expectGrid(page, menuShows, "no menu");
    // Each error counted as the browser reports it, to wait for it before the next key.
    await page.evaluate(() => {
      window.__reported = 0;
      window.addEventListener("error", () => ++window.__reported);
      window.addEventListener("unhandledrejection", () => ++window.__reported);
    });
    // What each does, and how many errors it makes.
    const foreign = [
      [() => document.head.appendChild(Object.assign(document.createElement("script"), { textContent: "throw new Error('another script');" })), 1],
      [() => setTimeout(() => {
        throw new Error("could not load wasm://beacon");
      }), 1],
      [() => {
        const error = new Error("a failed beacon");
        error.stack = "Error: a failed beacon\n    at wasm://wasm/1a2b3c:wasm-function[3]:0x1f";
        Promise.reject(error);
      }, 1],
      // A module of its own whose one function traps ("unreachable"), from a timer and a promise.
      [() => {
        const bytes = [0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 7, 5, 1, 1, 102, 0, 0, 10, 5, 1, 3, 0, 0, 11];
        const trap = new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array(bytes))).exports.f;
        setTimeout(trap);
        Promise.resolve().then(trap);
      }, 2],
    ];
    let reported = 0;
    for (const [i, [cause, errors]] of foreign.entries()) {
      await page.evaluate(`(${cause})()`);
      reported += errors;
      await page.waitForFunction((n) => window.__reported >= n, reported);
      // Down, Up, Down, ...: the highlight moves between the first two entries.
      await page.keyboard.press(i % 2 === 0 ? "ArrowDown" : "ArrowUp");
      const grid = await expectGrid(page, (g) => background(g, i % 2 === 0 ? 12 : 11, 27) === 5, `the game no longer answers after error ${i + 1}`);
      assert.notEqual(gridText(grid, 1, 1, 22), "Pickadoro has stopped.");
    }
    await page.context().close();
  });
});

describe("served over HTTP", () => {
  // Serves the page at / with the headers given, for the test's while.
  async function serving(headers, use) {
    const body = readFileSync(kPage);
    const asked = [];
    const server = createServer((request, response) => {
      asked.push(request.url);
      if (request.url === "/" || request.url.startsWith("/?")) {
        response.writeHead(200, { "content-type": "text/html; charset=utf-8", ...headers });
        response.end(body);
      } else {
        response.writeHead(404);
        response.end();
      }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    try {
      await use(`http://127.0.0.1:${server.address().port}/`, asked);
    } finally {
      await new Promise((resolve) => server.close(resolve));
    }
  }

  test("under a security policy that refuses WebAssembly, the notice says the site's settings block it", async () => {
    await serving({ "content-security-policy": "script-src 'unsafe-inline'" }, async (url) => {
      const context = await browser.newContext(optionsOf(null));
      const page = await context.newPage();
      await page.goto(url);
      const notice = page.locator(".notice").filter({ hasText: "needs WebAssembly" });
      await notice.waitFor({ state: "visible" });
      const text = await notice.textContent();
      assert.match(text, /this site's settings block/);
      assert.doesNotMatch(text, /again may help/);
      await context.close();
    });
  });

  test("from 127.0.0.1, no request fails and nothing beside the page is asked for", async () => {
    await serving({}, async (url, asked) => {
      const context = await browser.newContext(optionsOf("Pixel 7"));
      const page = await context.newPage();
      const failed = [];
      page.on("requestfailed", (request) => failed.push(`${request.url()} ${request.failure()?.errorText}`));
      page.on("response", (response) => {
        if (response.status() >= 400) failed.push(`${response.url()} ${response.status()}`);
      });
      await page.goto(url);
      await expectGrid(page, menuShows, "no menu over HTTP");
      await tap(page, "Down");
      await expectGrid(page, (g) => background(g, 12, 27) === 5, "a tap does not reach the game over HTTP");
      await page.waitForTimeout(500);
      assert.deepEqual(failed, []);
      assert.deepEqual(asked, ["/"]);
      await context.close();
    });
  });
});
