// The browser edition in headless Chromium, opened from disk: its grid against the fake
// platform's screens, keys, a whole fast round, tones, idling, the end and a page without its chart.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { statSync } from "node:fs";
import { describe, test } from "node:test";

import { gridText, menuShows, open, pageUrl, programWaits, waitForGrid } from "./browser.mjs";
import { browserForTheseTests, required } from "./suite.mjs";

const kPage = required("PICKADORO_PAGE");
const kPageWithoutChart = required("PICKADORO_PAGE_WITHOUT_CHART");
const kScreenDump = required("PICKADORO_SCREEN_DUMP");

// The fake platform's screen after the same keys (names as web_screen_dump takes them).
function fakeScreen(keys) {
  return JSON.parse(execFileSync(kScreenDump, keys).toString());
}
const kBoard = JSON.parse(execFileSync(kScreenDump, ["--board"]).toString());

// Playwright's name for each key of a script.
const kPressed = { Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight", Esc: "Escape" };
async function press(page, keys) {
  for (const key of keys) await page.keyboard.press(kPressed[key] ?? key);
}

// The cells that differ, for a message that shows where.
function differences(shown, expected) {
  const out = [];
  for (let r = 0; r < 25; ++r) {
    for (let c = 0; c < 80; ++c) {
      if (JSON.stringify(shown[r]?.[c]) !== JSON.stringify(expected[r][c])) {
        out.push(`row ${r + 1} col ${c + 1}: page ${JSON.stringify(shown[r]?.[c])} fake ${JSON.stringify(expected[r][c])}`);
      }
    }
  }
  return out;
}

async function expectScreen(page, keys) {
  const expected = fakeScreen(keys);
  const { grid } = await waitForGrid(page, (g) => differences(g, expected).length === 0, 5000);
  const wrong = differences(grid, expected);
  assert.equal(wrong.length, 0, `after ${keys.join(" ") || "no keys"}:\n${wrong.slice(0, 12).join("\n")}`);
}

// The page's box of columns [col, col + length) of a row (both from 1), for screenshots.
async function cellBox(page, row, col, length) {
  return page.evaluate(
    ([r, c, n]) => {
      const cells = document.querySelectorAll("#screen .row")[r].children;
      const first = cells[c].getBoundingClientRect();
      const last = cells[c + n - 1].getBoundingClientRect();
      return { x: first.left, y: first.top, width: last.right - first.left, height: first.height };
    },
    [row - 1, col - 1, length],
  );
}

// How many different pictures of the box the page shows over the given time.
async function looksOver(page, box, ms) {
  const seen = new Set();
  const end = Date.now() + ms;
  do {
    seen.add((await page.screenshot({ clip: box })).toString("base64"));
    await page.waitForTimeout(40);
  } while (Date.now() < end);
  return seen.size;
}

const browser = await browserForTheseTests();

describe("the page opened from disk", () => {
  test("is one file under 1 MiB that shows the main menu cell for cell as the fake platform holds it", async () => {
    assert.ok(statSync(kPage).size < 1 << 20, `${statSync(kPage).size} bytes`);
    const page = await open(browser, kPage);
    assert.match(page.url(), /^file:\/\//);
    await expectScreen(page, []);
    const elsewhere = page.requested.filter((url) => url !== page.url() && !url.startsWith("data:"));
    assert.deepEqual(elsewhere, [], "the page loads more than itself");
    // Its icon is a bitmap the browser can decode (an SVG one makes every tone cost more).
    const icon = await page.evaluate(async () => {
      const href = document.querySelector('link[rel="icon"]').href;
      const image = new Image();
      image.src = href;
      await image.decode();
      return { type: href.slice(0, href.indexOf(";")), width: image.naturalWidth, height: image.naturalHeight };
    });
    assert.deepEqual(icon, { type: "data:image/png", width: 32, height: 32 });
  });

  test("moves the menu's highlight with the arrows, 8 and 2, and the keypad in both NumLock states", async () => {
    const page = await open(browser, kPage);
    await expectScreen(page, []);
    await press(page, ["Down", "Down"]);
    await expectScreen(page, ["Down", "Down"]);
    await press(page, ["8"]);
    await expectScreen(page, ["Down", "Down", "8"]);
    // The keypad's 2 with NumLock on is the digit; with NumLock off the browser calls it ArrowDown.
    await page.keyboard.press("Numpad2");
    await page.evaluate(() =>
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown", code: "Numpad2", cancelable: true })),
    );
    await expectScreen(page, ["Down", "Down", "8", "2", "Down"]);
    await press(page, ["Up"]);
    await expectScreen(page, ["Down", "Down", "8", "2", "Down", "Up"]);
  });

  test("takes Shift and Ctrl with the cursor keys as the plain keys, and refuses F2 with the error tone", async () => {
    const page = await open(browser, kPage);
    await expectScreen(page, []);
    await page.keyboard.press("Control+ArrowDown");
    await expectScreen(page, ["Down"]);
    await page.keyboard.press("Shift+ArrowDown");
    await expectScreen(page, ["Down", "Down"]);
    await page.keyboard.press("Control+Shift+ArrowUp");
    await expectScreen(page, ["Down", "Down", "Up"]);
    await page.keyboard.press("F2");
    await page.waitForFunction(() => Module.page.tones.length >= 2);
    const frequencies = await page.evaluate(() => Module.page.tones.map((tone) => tone.frequency));
    assert.deepEqual(frequencies.map(Math.round), [880, 699]);
    await expectScreen(page, ["Down", "Down", "Up"]);
  });

  test("touches only the cells a present changed", async () => {
    const page = await open(browser, kPage);
    await waitForGrid(page, menuShows);
    await page.evaluate(() => {
      window.__touched = new Set();
      const rows = [...document.querySelectorAll("#screen .row")];
      new MutationObserver((records) => {
        for (const record of records) {
          const cell = record.target.nodeType === Node.TEXT_NODE ? record.target.parentNode : record.target;
          const row = rows.indexOf(cell.parentNode);
          window.__touched.add(`${row + 1}:${[...cell.parentNode.children].indexOf(cell) + 1}`);
        }
      }).observe(document.getElementById("screen"), {
        subtree: true, childList: true, attributes: true, characterData: true,
      });
    });
    await press(page, ["Down"]);
    await expectScreen(page, ["Down"]);
    const touched = await page.evaluate(() => [...window.__touched]);
    // The highlight moves from the first entry to the second: columns 27 to 49 of rows 11 and 12.
    assert.ok(touched.length > 0);
    for (const place of touched) {
      const [row, col] = place.split(":").map(Number);
      assert.ok((row === 11 || row === 12) && col >= 27 && col <= 49, `cell ${place} was touched`);
    }
  });

  test("blinks every blinking cell on one beat, however late each began", async () => {
    const page = await open(browser, kPage);
    await waitForGrid(page, menuShows);
    // Two presents 0.4 s apart, the second adding a blinking cell beside the first.
    await page.evaluate(async () => {
      const cells = new Uint8Array(3 * 25 * 80);
      for (let i = 0; i < 25 * 80; ++i) cells.set([65, 7, 0], 3 * i);
      cells[1] = 16 + 12;
      Module.page.present(cells, 0, 25 * 80);
      await new Promise((resolve) => setTimeout(resolve, 400));
      cells[4] = 16 + 12;
      Module.page.present(cells, 0, 25 * 80);
    });
    // Both shown or both hidden, whenever looked at: two looks, where out of step makes four.
    const looks = await looksOver(page, await cellBox(page, 1, 1, 2), 1200);
    assert.equal(looks, 2, `the two cells show ${looks} looks`);
  });

  test("scales the grid to the window, keeping its shape", async () => {
    for (const [width, height, scale] of [[1280, 800, 1], [700, 900, 1.25], [1600, 500, 2]]) {
      const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale });
      const page = await context.newPage();
      await page.goto(pageUrl(kPage));
      await waitForGrid(page, menuShows);
      const box = await page.evaluate(() => {
        const rect = document.getElementById("screen").getBoundingClientRect();
        return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom };
      });
      const what = `${width}x${height} at ${scale}`;
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width + 0.01 && box.bottom <= height + 0.01, what);
      // Fills the window in one direction, to within a cell.
      const fills = box.right - box.left > width - 80 / scale - 1 || box.bottom - box.top > height - 25 / scale - 1;
      assert.ok(fills || box.right - box.left > width * 0.97 || box.bottom - box.top > height * 0.97, `${what}: ${JSON.stringify(box)}`);
      // 80 cells of 1233 units by 25 rows of 2384, to within a device pixel per cell.
      const ratio = (box.right - box.left) / (box.bottom - box.top);
      const expected = (80 * 1233) / (25 * 2384);
      assert.ok(Math.abs(ratio - expected) / expected < 0.06, `${what}: shape ${ratio}, not ${expected}`);
      await context.close();
    }
  });

  test("keeps the keys the game uses from scrolling the page", async () => {
    const page = await open(browser, kPage);
    await waitForGrid(page, menuShows);
    const prevented = await page.evaluate(() =>
      ["ArrowDown", "ArrowUp", "PageDown", "PageUp", "Home", "End", " ", "Enter", "Backspace", "Tab"].map((key) => {
        const event = new KeyboardEvent("keydown", { key, cancelable: true });
        window.dispatchEvent(event);
        return [key, event.defaultPrevented];
      }),
    );
    for (const [key, done] of prevented) assert.ok(done, `${key} reaches the page`);
    assert.equal(await page.evaluate(() => window.scrollY), 0);
  });

  test("shows the rules page and then the chart viewer, scrolled, as the fake platform does", async () => {
    const page = await open(browser, kPage);
    await expectScreen(page, []);
    await press(page, ["Enter"]);
    await expectScreen(page, ["Enter"]);
    const keys = ["Enter", "x", "Down", "Down", "Down", "2", "Up"];
    await press(page, keys.slice(1));
    await expectScreen(page, keys);
  });

  test("plays a fast round typed ahead, from the stake to Play Again?, and pays by the table", async () => {
    const page = await open(browser, kPage);
    await waitForGrid(page, menuShows);
    // A game; the fast-draw key; $5.00; five spots; the numbers 1 to 5 along the top row.
    await press(page, ["Down", "Enter", "F", "Down", "Down", "Enter", "Down", "Down", "Down", "Down", "Enter"]);
    for (let i = 0; i < 5; ++i) await press(page, ["Enter", "Right"]);
    const { grid, ok } = await waitForGrid(
      page,
      (g) => gridText(g, 2, 3, 11) === "Play Again?" && gridText(g, 24, 14, 53).trim() !== "",
      15000,
    );
    assert.ok(ok, "no Play Again? within 15 s: the fast draw is off or a key was lost");
    assert.equal(gridText(grid, 11, 70, 5), "$495 ");

    const picks = new Set([1, 2, 3, 4, 5]);
    const hits = [];
    const misses = [];
    for (let n = 1; n <= 80; ++n) {
      const [row, col] = kBoard[n - 1];
      const [, fg, bg, blink] = grid[row - 1][col];
      if (fg === 12 && bg === 7 && blink === 1) hits.push(n);
      else if (fg === 14 && bg === 7 && blink === 0) misses.push(n);
      else continue;
      assert.equal(Number(gridText(grid, row, col, 4)), n, `cell of ${n} shows another number`);
    }
    assert.equal(hits.length + misses.length, 20, `lit: hits ${hits} misses ${misses}`);
    for (const n of hits) assert.ok(picks.has(n), `${n} blinks but was not picked`);
    for (const n of misses) assert.ok(!picks.has(n), `${n} was picked but lit as a miss`);

    // Five spots pay 1, 11 and 800 times the stake for 3, 4 and 5 catches.
    const multiplier = { 3: 1, 4: 11, 5: 800 }[hits.length] ?? 0;
    const win = 5 * multiplier;
    if (win > 0) {
      assert.equal(gridText(grid, 13, 68, 7), "You won");
      const amount = `$ ${win} `;
      assert.equal(gridText(grid, 14, 68, amount.length), amount);
    } else {
      assert.notEqual(gridText(grid, 13, 68, 7), "You won");
    }

    // A hit blinks; where the reader asks for less motion it stands still, underlined.
    if (hits.length > 0) {
      const [row, col] = kBoard[hits[0] - 1];
      const underline = () =>
        page.evaluate(([r, c]) => getComputedStyle(document.querySelectorAll("#screen .row")[r].children[c]).textDecorationLine, [row - 1, col]);
      const box = await cellBox(page, row, col, 4);
      // Over 0.7 s, more than half a blink period: shown and hidden, or one look only.
      const look = async () => [(await looksOver(page, box, 700)) > 1, await underline()];
      assert.deepEqual(await look(), [true, "none"]);
      await page.emulateMedia({ reducedMotion: "reduce" });
      assert.deepEqual(await look(), [false, "underline"]);
    }
  });

  test("asks for the error tone, A then F of octave 3, for a refused key", async () => {
    const page = await open(browser, kPage);
    await waitForGrid(page, menuShows);
    await press(page, ["x"]);
    await page.waitForFunction(() => Module.page.tones.length >= 2);
    const tones = await page.evaluate(() => Module.page.tones);
    assert.equal(tones.length, 2);
    // L20: a note lasts 2/20 s and sounds for 7/8 of it.
    assert.ok(Math.abs(tones[0].frequency - 880) < 0.01, `first tone ${tones[0].frequency}`);
    assert.ok(Math.abs(tones[1].frequency - 698.5) < 0.01, `second tone ${tones[1].frequency}`);
    for (const tone of tones) assert.ok(Math.abs(tone.sounding - 0.0875) < 1e-9);
    assert.ok(Math.abs(tones[1].start - tones[0].start - 0.1) < 1e-9);
  });

  test("sounds the tones of the key that wakes suspended audio, on time", async () => {
    // The page's own audio context, watched: each oscillator's start against the audio clock.
    const page = await open(browser, kPage, () => {
      window.__audio = { contexts: [], starts: [] };
      const Context = window.AudioContext;
      window.AudioContext = class extends Context {
        constructor(...args) {
          super(...args);
          window.__audio.contexts.push(this);
        }
      };
      const start = OscillatorNode.prototype.start;
      OscillatorNode.prototype.start = function (when) {
        window.__audio.starts.push(when - this.context.currentTime);
        return start.call(this, when);
      };
    });
    await waitForGrid(page, menuShows);
    await page.keyboard.press("Shift");
    await page.waitForFunction(() => window.__audio.contexts[0]?.state === "running");
    // Suspended for a while (as a browser does to a page's audio), the next key resumes it.
    await page.evaluate(async () => {
      await window.__audio.contexts[0].suspend();
      await new Promise((resolve) => setTimeout(resolve, 1000));
    });
    await press(page, ["x"]);
    await page.waitForFunction(() => window.__audio.starts.length >= 2, null, { timeout: 3000 });
    const starts = await page.evaluate(() => window.__audio.starts);
    assert.equal(starts.length, 2);
    // The second note 0.1 s after the first, neither held back by the suspension.
    for (const ahead of starts) assert.ok(ahead >= 0 && ahead < 0.3, `a tone starts ${ahead} s ahead`);
  });

  test("runs no timer and no task while it waits at the menu", async () => {
    // Counts every timer and frame callback the page asks for, from before its own scripts run.
    const page = await open(browser, kPage, () => {
      const counts = { timeouts: 0, intervals: 0, frames: 0, callbacks: 0 };
      window.__counts = counts;
      const wrap = (name, key) => {
        const original = window[name].bind(window);
        window[name] = (callback, ...rest) => {
          counts[key]++;
          return original((...args) => {
            counts.callbacks++;
            return typeof callback === "function" ? callback(...args) : undefined;
          }, ...rest);
        };
      };
      wrap("setTimeout", "timeouts");
      wrap("setInterval", "intervals");
      wrap("requestAnimationFrame", "frames");
    });
    await waitForGrid(page, menuShows);
    const client = await page.context().newCDPSession(page);
    await client.send("Performance.enable");
    const taskSeconds = async () =>
      (await client.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const before = await page.evaluate(() => ({ ...window.__counts, wakes: Module.page.stats.wakes }));
    const tasksBefore = await taskSeconds();
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const tasksAfter = await taskSeconds();
    const afterwards = await page.evaluate(() => ({ ...window.__counts, wakes: Module.page.stats.wakes }));
    assert.deepEqual(afterwards, before, "the idle page woke up");
    assert.equal(afterwards.intervals + afterwards.timeouts, 0, "a timer was started at the menu");
    // Only the two metric reads and the evaluate calls themselves: well under 1% of the time.
    assert.ok(tasksAfter - tasksBefore < 0.015, `main thread busy ${(tasksAfter - tasksBefore) * 1000} ms`);
  });

  test("ends on q with a cleared screen and a line inviting a new key, and starts again on that key", async () => {
    const page = await open(browser, kPage);
    await waitForGrid(page, menuShows);
    // z typed ahead of the end, in the same task as q: it was the ended program's key.
    await page.evaluate(() => {
      for (const key of ["q", "z"]) window.dispatchEvent(new KeyboardEvent("keydown", { key, cancelable: true }));
    });
    const invite = "Press any key to start Pickadoro again.";
    const { grid, ok } = await waitForGrid(page, (g) => gridText(g, 1, 1, invite.length) === invite);
    assert.ok(ok, "no invitation after q");
    for (let r = 1; r <= 25; ++r) {
      for (let c = r === 1 ? invite.length + 1 : 1; c <= 80; ++c) {
        assert.deepEqual(grid[r - 1][c - 1], [32, 7, 0, 0], `row ${r} col ${c} is not cleared`);
      }
    }
    await programWaits(page);
    assert.ok((await waitForGrid(page, (g) => gridText(g, 1, 1, invite.length) === invite, 0)).ok, "started again on a key typed before the end");
    await press(page, ["z"]);
    await expectScreen(page, []);
  });

  test("says so when the program stops on a runtime error, and starts afresh on a key", async () => {
    const page = await open(browser, kPage);
    await waitForGrid(page, menuShows);
    // A trap in the program's next present, as the WebAssembly runtime raises one.
    await page.evaluate(() => {
      window.__before = true;
      Module.page.present = () => {
        throw new WebAssembly.RuntimeError("unreachable");
      };
    });
    await press(page, ["Down"]);
    const stopped = "Pickadoro has stopped. Press any key to start it again.";
    assert.ok((await waitForGrid(page, (g) => gridText(g, 1, 1, stopped.length) === stopped, 3000)).ok, "no word of the stop");
    await press(page, ["z"]);
    await page.waitForFunction(() => window.__before === undefined);
    await expectScreen(page, []);
  });
});

describe("a page built without the chart", () => {
  test("fails as the program does without its chart file, then invites a key", async () => {
    const page = await open(browser, kPageWithoutChart);
    await waitForGrid(page, menuShows);
    await press(page, ["Enter", "x"]);
    const { grid, ok } = await waitForGrid(page, (g) =>
      g.some((row, r) => gridText(g, r + 1, 1, 31) === "Hit any key to return to system"),
    );
    assert.ok(ok, "no failure message");
    const rows = grid.map((row, r) => gridText(grid, r + 1, 1, 80));
    const at = rows.findIndex((text) => text.startsWith("Hit any key to return to system"));
    assert.match(rows[at - 1], /File not found/);
    await press(page, ["y"]);
    const invited = await waitForGrid(page, (g) =>
      gridText(g, at + 2, 1, 39) === "Press any key to start Pickadoro again.",
    );
    assert.ok(invited.ok, "no invitation after the failure");
    await press(page, ["y"]);
    const again = await waitForGrid(page, menuShows);
    assert.ok(again.ok, "the menu does not come back");
  });
});

describe("the console in the browser's build", () => {
  test("writes and reads numbers and draws random values as the native build does", () => {
    const native = execFileSync(required("PICKADORO_PORTABLE_NATIVE")).toString();
    const web = execFileSync(process.execPath, [required("PICKADORO_PORTABLE_WEB")]).toString();
    assert.ok(native.split("\n").length > 30);
    assert.equal(web, native);
  });
});
