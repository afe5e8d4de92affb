// The page in one browser engine (PICKADORO_ENGINE: chromium, firefox or webkit), through
// the engines' one interface: the same tests in each, so that each plays as the others do.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { after, before, describe, test } from "node:test";

import { gridText, menuShows, readGrid } from "./browser.mjs";
import { launchEngine } from "./engines.mjs";
import { decodePng, joinsOnPage } from "./joins.mjs";
import { labelFaults } from "./labels.mjs";
import { installStandIn, kEvents, playEvent } from "./phone_sound.mjs";
import { required } from "./suite.mjs";

const kPage = required("PICKADORO_PAGE");
const kScreenDump = required("PICKADORO_SCREEN_DUMP");
const kEngine = required("PICKADORO_ENGINE");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let engine = null;
before(async () => {
  engine = await launchEngine(kEngine);
  console.log(await engine.version());
});
after(() => engine?.close());

// A page for one test, closed after it. A call it never answers fails with the grid last read.
async function opened(options) {
  const page = await engine.open(kPage, options);
  page.done = () => page.close();
  page.shown = () => (page.grid
    ? `the grid last read:\n${page.grid.map((_, r) => gridText(page.grid, r + 1, 1, 80).trimEnd()).join("\n")}`
    : "the test has read no grid yet");
  return page;
}

// Waits until the grid satisfies the test, and returns it; gives up after the time.
async function waitForGrid(page, test, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    page.grid = await readGrid(page);
    if (test(page.grid)) return { grid: page.grid, ok: true };
    if (Date.now() > deadline) return { grid: page.grid, ok: false };
    await sleep(20);
  }
}

// The terminal's picture after the same keys, from the fake platform (names as
// web_screen_dump takes them), and each key's name as the browser gives it.
const fakeScreen = (keys) => JSON.parse(execFileSync(kScreenDump, keys).toString());
const kBoard = JSON.parse(execFileSync(kScreenDump, ["--board"]).toString());
const kPressed = { Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight", Esc: "Escape" };
async function press(page, keys) {
  for (const key of keys) await page.press(kPressed[key] ?? key);
}

// The page's grid, cell for cell, as the fake platform's screen after the keys.
async function expectScreen(page, keys) {
  const expected = JSON.stringify(fakeScreen(keys));
  const { grid, ok } = await waitForGrid(page, (g) => JSON.stringify(g) === expected, 5000);
  if (ok) return;
  const wrong = [];
  const want = JSON.parse(expected);
  want.forEach((row, r) => row.forEach((cell, c) => {
    if (JSON.stringify(grid[r]?.[c]) !== JSON.stringify(cell)) {
      wrong.push(`row ${r + 1} col ${c + 1}: page ${JSON.stringify(grid[r]?.[c])}, terminal ${JSON.stringify(cell)}`);
    }
  }));
  assert.fail(`after ${keys.join(" ") || "no keys"}:\n${wrong.slice(0, 12).join("\n")}`);
}

async function expectGrid(page, shows, what, timeoutMs = 10000) {
  const { grid, ok } = await waitForGrid(page, shows, timeoutMs);
  assert.ok(ok, what);
  return grid;
}

// The page's box of a button or an element, in CSS pixels.
function boxOf(page, selector) {
  return page.evaluate((s) => {
    const found = typeof s === "string" ? document.querySelector(s)
      : [...document.querySelectorAll(s.within + " button")].find((b) => b.textContent.endsWith(s.name));
    if (!found) return null;
    const box = found.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2, width: box.width, height: box.height };
  }, selector);
}

describe(`the page in ${kEngine}`, () => {
  test("shows the menu cell for cell as the terminal does, and moves it by the arrows, 8 and 2 and the keypad, with Ctrl or Shift too", async () => {
    const page = await opened();
    try {
      await expectScreen(page, []);
      const steps = [
        // The keypad's 2 is Down whether Num Lock makes it the digit or the arrow.
        ["ArrowDown", "Down"], ["ArrowDown", "Down"], ["8", "8"], ["2", "2"], ["ArrowUp", "Up"], ["Numpad2", "Down"],
        ["Control+ArrowDown", "Down"], ["Shift+ArrowDown", "Down"], ["Control+Shift+ArrowUp", "Up"],
      ];
      const keys = [];
      for (const [pressed, as] of steps) {
        await page.press(pressed);
        keys.push(as);
        await expectScreen(page, keys);
      }
      // F2 is refused with the error tone, A then F, and changes nothing.
      await page.press("F2");
      const deadline = Date.now() + 3000;
      let tones = [];
      while (tones.length < 2 && Date.now() < deadline) {
        await sleep(20);
        tones = await page.evaluate(() => Module.page.tones);
      }
      assert.deepEqual(tones.map((tone) => Math.round(tone.frequency)), [880, 699]);
      await expectScreen(page, keys);
    } finally {
      await page.done();
    }
  });

  test("shows the rules page, then the chart viewer scrolled, as the terminal does", async () => {
    const page = await opened();
    try {
      await expectScreen(page, []);
      await press(page, ["Enter"]);
      await expectScreen(page, ["Enter"]);
      const keys = ["Enter", "x", "Down", "Down", "Down", "2", "Up"];
      await press(page, keys.slice(1));
      await expectScreen(page, keys);
    } finally {
      await page.done();
    }
  });

  test("plays a fast round typed ahead to Play Again?, lit and paid by the table, and goes back to the menu on N", async () => {
    const page = await opened();
    try {
      await expectGrid(page, menuShows, "no menu");
      // A game; the fast-draw key; $5.00; five spots; the numbers 1 to 5 along the top row.
      await press(page, ["Down", "Enter", "F", "Down", "Down", "Enter", "Down", "Down", "Down", "Down", "Enter"]);
      for (let i = 0; i < 5; ++i) await press(page, ["Enter", "Right"]);
      const grid = await expectGrid(page, (g) => gridText(g, 2, 3, 11) === "Play Again?" && gridText(g, 24, 14, 53).trim() !== "",
        "no Play Again? within 15 s: the fast draw is off or a key was lost", 15000);
      assert.equal(gridText(grid, 11, 70, 5), "$495 ");
      let hits = 0;
      let lit = 0;
      for (let n = 1; n <= 80; ++n) {
        const [row, col] = kBoard[n - 1];
        const [, fg, bg, blink] = grid[row - 1][col];
        if (fg === 12 && bg === 7 && blink === 1) {
          assert.ok(n <= 5, `${n} blinks as a hit but was not picked`);
          hits++;
        } else if (!(fg === 14 && bg === 7 && blink === 0)) {
          continue;
        }
        lit++;
      }
      assert.equal(lit, 20);
      const win = 5 * ({ 3: 1, 4: 11, 5: 800 }[hits] ?? 0);
      assert.equal(gridText(grid, 13, 68, 7) === "You won", win > 0);
      await press(page, ["n"]);
      await expectGrid(page, (g) => gridText(g, 12, 25, 22) === "You are quitting with ", "no quitting screen after N");
      await expectGrid(page, menuShows, "no menu after the game");
    } finally {
      await page.done();
    }
  });

  test("shows the picker as the terminal does, its numbers, and leaves it on Q", async () => {
    const page = await opened();
    try {
      await expectScreen(page, []);
      await press(page, ["Up", "Up", "Enter"]);
      await expectScreen(page, ["Up", "Up", "Enter"]);
      await press(page, ["0", "3"]);
      const grid = await expectGrid(page, (g) => gridText(g, 16, 35, 11) === "GOOD LUCK!!", "no personal numbers");
      const numbers = gridText(grid, 12, 34, 12).trim().split(/ +/).map(Number);
      assert.equal(numbers.length, 3, gridText(grid, 12, 34, 12));
      for (const n of numbers) assert.ok(n >= 1 && n <= 80, `${n}`);
      await press(page, ["q"]);
      await expectGrid(page, menuShows, "Q does not leave the picker");
    } finally {
      await page.done();
    }
  });
  test("sounds each phrase whole and in order after any silence: the error tone's two notes 0.1 s apart", async () => {
    const page = await opened();
    try {
      assert.ok((await waitForGrid(page, menuShows)).ok, "no menu");
      // Each oscillator's start as the page asks for it, with the audio clock and the
      // page's clock then; each key's moment; and when the context says it runs, or a resume
      // is done (Firefox may finish a suspend, and then the resume after it, long after the
      // key, without a change of state to tell). (Not the output's timestamp: in Firefox
      // asking for it can stall the page, see audio.mjs.)
      await page.evaluate(() => {
        const log = { starts: [], keys: [], running: [] };
        window.__tones = log;
        const start = OscillatorNode.prototype.start;
        OscillatorNode.prototype.start = function (when = 0) {
          const context = this.context;
          log.starts.push({ frequency: this.frequency.value, when, now: context.currentTime, at: performance.now(), state: context.state });
          return start.call(this, when);
        };
        // The page resumes its context before each phrase, the first included.
        const resume = AudioContext.prototype.resume;
        AudioContext.prototype.resume = function () {
          if (!this.__watched) {
            this.__watched = true;
            this.addEventListener("statechange", () => {
              if (this.state === "running") log.running.push(performance.now());
            });
          }
          const resumed = resume.call(this);
          resumed.then(() => log.running.push(performance.now()), () => {});
          return resumed;
        };
        window.addEventListener("keydown", () => log.keys.push(performance.now()), true);
      });
      const phrase = async (what) => {
        const count = (await page.evaluate(() => window.__tones.starts.length));
        await page.press("F2");
        const deadline = Date.now() + 6000;
        let log;
        do {
          await sleep(30);
          log = await page.evaluate(() => window.__tones);
        } while (log.starts.length < count + 2 && Date.now() < deadline);
        const starts = log.starts.slice(count);
        const key = log.keys.at(-1);
        const asked = await page.evaluate(() => Module.page.tones.slice(-2));
        const seen = `\n  asked ${JSON.stringify(asked)}\n  started ${JSON.stringify(starts)}\n  key at ${key}, running at ${log.running}`;
        assert.equal(starts.length, 2, `${what}: ${starts.length} of the error tone's 2 notes started${seen}`);
        // Where each note sounds, on the page's clock: its start on the audio clock, from the
        // audio clock's reading at the call.
        const sounds = starts.map((s) => s.at + (Math.max(s.when, s.now) - s.now) * 1000);
        assert.deepEqual(starts.map((s) => Math.round(s.frequency)), [880, 699], `${what}: the notes' order${seen}`);
        const apart = sounds[1] - sounds[0];
        assert.ok(Math.abs(apart - 100) <= 15, `${what}: the notes ${apart.toFixed(1)} ms apart, not 100${seen}`);
        // From the key, or from the moment the context runs again if that comes later.
        const since = log.running.filter((t) => t >= key);
        const resumed = since.length > 0 ? Math.min(...since) : key;
        const late = sounds[0] - Math.max(key, Math.min(resumed, sounds[0]));
        assert.ok(late <= 60 && late >= -5, `${what}: the first note ${late.toFixed(1)} ms after the key or the resume${seen}`);
        return sounds[1] + 87.5;
      };
      let end = await phrase("the first tone");
      for (const silence of [1500, 120, 40, 1500, 600, 1500]) {
        const { now } = await page.evaluate(() => ({ now: performance.now() }));
        await sleep(Math.max(0, end + silence - now));
        end = await phrase(`after ${silence} ms of silence`);
      }
    } finally {
      await page.done();
    }
  });

  test("brings its sound back at the next key after each of a phone's events, the game never waiting for it", async () => {
    const faults = [];
    for (const [event, name] of kEvents.entries()) {
      const page = await opened();
      try {
        await expectGrid(page, menuShows, "no menu");
        // The page makes its audio context at the first key: the stand-in is in place by then.
        await page.evaluate(installStandIn);
        const fault = await playEvent(page, event);
        if (fault) faults.push(`${name}:\n${fault}`);
      } finally {
        await page.done();
      }
    }
    assert.deepEqual(faults, [], faults.join("\n\n"));
  });

  test("blinks every blinking cell on one beat, however late each began; stands them still, underlined, for less motion", async () => {
    const ways = [false, ...(engine.reducedMotion ? [true] : [])];
    for (const reducedMotion of ways) {
      const page = await opened({ reducedMotion });
      try {
        await expectGrid(page, menuShows, "no menu");
        // Two presents 0.4 s apart, the second adding a blinking cell beside the first.
        await page.evaluate(async () => {
          const cells = new Uint8Array(3 * 25 * 80);
          for (let i = 0; i < 25 * 80; ++i) cells.set([65, 7, 0], 3 * i);
          cells[1] = 16 + 12;
          Module.page.present(cells, 0, 25 * 80);
          await new Promise((resolve) => setTimeout(resolve, 400));
          cells[4] = 16 + 12;
          Module.page.present(cells, 0, 25 * 80);
          return true;
        });
        const box = await page.evaluate(() => {
          const ratio = window.devicePixelRatio;
          const cells = document.querySelectorAll("#screen .row")[0].children;
          const [a, b] = [cells[0].getBoundingClientRect(), cells[1].getBoundingClientRect()];
          return [a.left, a.top, b.right, b.bottom].map((v) => Math.round(v * ratio));
        });
        // Each cell shown or hidden, whenever looked at: both alike, and each way at times.
        const looks = new Set();
        const end = Date.now() + 1600;
        while (Date.now() < end) {
          const image = decodePng(await page.screenshot());
          const lit = (x0, x1) => {
            let count = 0;
            for (let y = box[1]; y < box[3]; ++y) {
              for (let x = x0; x < x1; ++x) if (image.pixels[(y * image.width + x) * 3] > 200) count++;
            }
            return count > 0;
          };
          const middle = Math.round((box[0] + box[2]) / 2);
          looks.add(`${lit(box[0], middle)} ${lit(middle, box[2])}`);
        }
        const underline = await page.evaluate(() => getComputedStyle(document.querySelector("#screen .row").children[0]).textDecorationLine);
        assert.deepEqual([[...looks].sort(), underline], reducedMotion ? [["true true"], "underline"] : [["false false", "true true"], "none"],
          reducedMotion ? "for less motion" : "");
      } finally {
        await page.done();
      }
    }
  });

  test("fits the grid to the window at three sizes, on whole device pixels, keeping its shape", async () => {
    const page = await opened();
    try {
      await expectGrid(page, menuShows, "no menu");
      const expected = (80 * 1233) / (25 * 2384);
      // What is wrong with the grid's box in a window of that size: nothing once it is fitted.
      const faults = (width, height, box) => {
        const [w, h] = [box.right - box.left, box.bottom - box.top];
        return [
          !(box.left >= 0 && box.top >= 0 && box.right <= width + 0.01 && box.bottom <= height + 0.01) && "outside the window",
          !(w > width * 0.9 || h > height * 0.8) && "does not fill the window",
          !(Math.abs(w / h - expected) / expected < 0.06) && `shape ${w / h}, not ${expected}`,
          [box.left, box.top].some((v) => Math.abs(v * box.ratio - Math.round(v * box.ratio)) >= 0.01) && "off the pixels",
        ].filter(Boolean);
      };
      for (const [width, height] of [[1280, 800], [700, 900], [1600, 500]]) {
        await page.resize(width, height);
        // The page fits the grid when the browser tells it of the new size, which a busy
        // browser does a while after it has taken the size.
        const deadline = Date.now() + 3000;
        let box;
        do {
          await sleep(100);
          box = await page.evaluate(() => {
            const rect = document.getElementById("screen").getBoundingClientRect();
            return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom, ratio: window.devicePixelRatio };
          });
        } while (faults(width, height, box).length > 0 && Date.now() < deadline);
        assert.deepEqual(faults(width, height, box), [], `${width}x${height}: ${JSON.stringify(box)}`);
      }
    } finally {
      await page.done();
    }
  });

  test("shows the key pad by the Keys button (and by touch where the engine has it), which plays and leaves the keyboard with the game", async () => {
    const ways = [{ touch: false }, ...(engine.touch ? [{ touch: true }] : [])];
    for (const { touch } of ways) {
      const what = touch ? "by touch" : "by the Keys button";
      const page = await opened({ touch });
      try {
        await expectScreen(page, []);
        const use = (box) => (touch ? page.tap(box.x, box.y) : page.click(box.x, box.y));
        if (!touch) await use(await boxOf(page, "#pad-button"));
        const down = await boxOf(page, { within: "#moves", name: "Down" });
        assert.ok(down && down.width >= 44 && down.height >= 44, `${what}: no Down key of 44 px: ${JSON.stringify(down)}`);
        await use(down);
        await expectScreen(page, ["Down"]);
        await use(await boxOf(page, { within: "#digits", name: "2" }));
        await expectScreen(page, ["Down", "2"]);
        await page.press("ArrowUp");
        await expectScreen(page, ["Down", "2", "Up"]);
      } finally {
        await page.done();
      }
    }
  });

  test("labels each button of the key pad and the page on one line, clear of its edges, from a small phone to a tablet", async () => {
    const faults = [];
    // WebKitGTK's window is never narrower than about 450 px: there the phone upright is left out.
    const sizes = [[1024, 700], [568, 264], [568, 220], [320, 460]].filter(([width]) => kEngine !== "webkit" || width >= 450);
    for (const [width, height] of sizes) {
      const page = await opened({ width, height, ratio: 2 });
      try {
        await expectScreen(page, []);
        const keys = await boxOf(page, "#pad-button");
        await page.click(keys.x, keys.y);
        const deadline = Date.now() + 3000;
        while (!((await boxOf(page, { within: "#moves", name: "Down" }))?.width > 0) && Date.now() < deadline) await sleep(50);
        for (const fault of await labelFaults(page)) faults.push(`${width}x${height}: ${fault}`);
      } finally {
        await page.done();
      }
    }
    assert.deepEqual(faults, []);
  });

  test("keeps the keyboard with the game: Tab stays, Shift+Tab leaves by the link, a click brings it back", async () => {
    const page = await opened();
    try {
      await expectScreen(page, []);
      const focused = () => page.evaluate(() => document.activeElement.id);
      assert.equal(await focused(), "stage");
      await page.press("Tab");
      assert.equal(await focused(), "stage");
      await page.press("Shift+Tab");
      assert.equal(await focused(), "leave");
      const grid = await boxOf(page, "#screen");
      await page.click(grid.x, grid.y);
      assert.equal(await focused(), "stage");
      await page.press("ArrowDown");
      await expectScreen(page, ["Down"]);
    } finally {
      await page.done();
    }
  });

  test("goes full screen by its button and back, the grid fitted to each and the keys still the game's", async () => {
    const page = await opened();
    try {
      await expectScreen(page, []);
      const state = () => page.evaluate(() => {
        const grid = document.getElementById("screen").getBoundingClientRect();
        return {
          full: (document.fullscreenElement ?? document.webkitFullscreenElement ?? null) !== null,
          label: document.getElementById("fullscreen-button").textContent,
          fits: grid.left >= 0 && grid.top >= 0 && grid.right <= innerWidth + 0.01 && grid.bottom <= innerHeight + 0.01,
          size: [innerWidth, innerHeight],
        };
      });
      for (const [full, label] of [[true, "Leave full screen"], [false, "Full screen"]]) {
        const button = await boxOf(page, "#fullscreen-button");
        await page.click(button.x, button.y);
        const deadline = Date.now() + 3000;
        let now = await state();
        while ((now.full !== full || now.label !== label) && Date.now() < deadline) {
          await sleep(50);
          now = await state();
        }
        await sleep(200);
        now = await state();
        assert.deepEqual([now.full, now.label, now.fits], [full, label, true], JSON.stringify(now));
      }
      await page.press("ArrowDown");
      await expectScreen(page, ["Down"]);
    } finally {
      await page.done();
    }
  });

  test("draws the grid's text and the hint line in the page's own font", async () => {
    const page = await opened();
    try {
      await expectScreen(page, []);
      // Each looks the same with nothing but the page's font to fall back on: serif.
      for (const selector of ["#hint", "#screen"]) {
        const box = await page.evaluate((s) => {
          const ratio = window.devicePixelRatio;
          const b = (s === "#hint" ? document.querySelector("#hint .by-keyboard") : document.querySelectorAll("#screen .row")[10]).getBoundingClientRect();
          return [b.left, b.top, b.right, b.bottom].map((v) => Math.round(v * ratio));
        }, selector);
        const look = async (family) => {
          await page.evaluate(([s, f]) => {
            document.querySelector(s).style.fontFamily = f;
            return true;
          }, [selector, family]);
          const image = decodePng(await page.screenshot());
          const rows = [];
          for (let y = box[1]; y < box[3]; ++y) rows.push(image.pixels.subarray((y * image.width + box[0]) * 3, (y * image.width + box[2]) * 3).toString("base64"));
          return rows.join("");
        };
        const [as, alone] = [await look(""), await look('"Pickadoro Console", serif')];
        assert.ok(as === alone, `${selector} is drawn in another font than the page's`);
        assert.notEqual(await look("serif"), alone, `${selector}: the check cannot tell the fonts apart`);
      }
    } finally {
      await page.done();
    }
  });

  test("sets its text on the baseline the font's cell puts it on, a whole pixel, at pixel ratios 1 and 2", async () => {
    for (const ratio of [1, 2]) {
      const page = await opened({ ratio });
      try {
        await expectScreen(page, []);
        // The L of the highlighted "Learn to Pickadoro": its lowest row of ink above the baseline.
        const cell = await page.evaluate(() => {
          const ratio = window.devicePixelRatio;
          const b = document.querySelectorAll("#screen .row")[10].children[28].getBoundingClientRect();
          return { text: document.querySelectorAll("#screen .row")[10].children[28].textContent, box: [b.left, b.top, b.right, b.bottom].map((v) => Math.round(v * ratio)) };
        });
        assert.equal(cell.text, "L");
        const [x0, y0, x1, y1] = cell.box;
        const image = decodePng(await page.screenshot());
        let lowest = -1;
        for (let y = y0; y < y1; ++y) {
          for (let x = x0; x < x1; ++x) if (image.pixels[(y * image.width + x) * 3 + 1] > 212) lowest = y - y0;
        }
        const baseline = Math.round(((y1 - y0) * 1901) / 2384);
        assert.equal(lowest, baseline - 1, `at ${ratio}, cells ${y1 - y0} px high`);
      } finally {
        await page.done();
      }
    }
  });

  test("joins its frames and blocks on whole pixels at pixel ratios 1 and 2, on the menu, the board and the result", async () => {
    const faults = [];
    for (const ratio of [1, 2]) {
      const page = await opened({ ratio });
      try {
        for (const s of await joinsOnPage(page, `at ${ratio}`)) {
          if (s.misaligned + s.gaps + s.strays + s.soft === 0 && s.joins > 0) continue;
          faults.push(`at ${ratio}, ${s.screen}: ${s.misaligned} of ${s.joins} joins misaligned, ${s.gaps} gap pixels, ` +
            `${s.strays} stray pixels, ${s.soft} soft pixels\n  ${s.faults.slice(0, 6).join("\n  ")}`);
        }
      } finally {
        await page.done();
      }
    }
    assert.deepEqual(faults, [], faults.join("\n"));
  });
});
