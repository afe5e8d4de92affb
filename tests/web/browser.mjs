// Debian's Chromium driven by playwright-core: the page opened from disk, its grid read back.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

const modules = process.env.PICKADORO_TEST_MODULES;
if (!modules) throw new Error("PICKADORO_TEST_MODULES must name the folder with node_modules");
const require = createRequire(path.join(path.resolve(modules), "node_modules", "index.js"));
const { chromium, devices } = require("playwright-core");

// Playwright's descriptions of phones and tablets ("iPhone 13", "Pixel 7", ...).
export { devices };

export function chromiumPath() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("no chromium on the PATH; tools/setup installs it");
}

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true });
}

// Chromium with its profile kept in the folder, as a user's is: only there can a page be
// installed as an app (a fresh context, like a private window, never is one's home).
export async function launchWithProfile(folder) {
  return chromium.launchPersistentContext(folder, { executablePath: chromiumPath(), headless: true });
}

// A file's URL; a URL stays as it is.
export function pageUrl(file) {
  return /^[a-z]+:/.test(file) ? file : pathToFileURL(path.resolve(file)).href;
}

// Opens the page in a fresh tab; init runs before the page's own scripts. A page opened
// from a file keeps counters for the tests (Module.page.stats and .tones); a URL opens as it is.
export async function open(browser, file, init) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  if (init) await page.addInitScript(init);
  // Every URL the page asks for, to show that it needs nothing beside itself.
  page.requested = [];
  page.on("request", (request) => page.requested.push(request.url()));
  await page.goto(/^[a-z]+:/.test(file) ? file : `${pageUrl(file)}?counters`);
  return page;
}

// The grid as the page shows it: for each cell [code point, colour, background, blinking],
// read from the document (its text and its colour classes).
export async function readGrid(page) {
  return page.evaluate(() => {
    const rows = [...document.querySelectorAll("#screen .row")];
    return rows.map((row) =>
      [...row.children].map((cell) => {
        const classes = cell.className.split(" ");
        const number = (prefix) => Number(classes.find((c) => c.startsWith(prefix)).slice(1));
        return [cell.textContent.codePointAt(0), number("f"), number("b"), classes.includes("k") ? 1 : 0];
      }),
    );
  });
}

// The text of columns [col, col + length) of a row (both from 1), from a grid.
// A grid not yet built (the program has not started) has no rows: "".
export function gridText(grid, row, col, length) {
  if (grid.length < row) return "";
  return grid[row - 1]
    .slice(col - 1, col - 1 + length)
    .map((cell) => String.fromCodePoint(cell[0]))
    .join("");
}

// Waits until the grid satisfies the test, and returns it; gives up after the time.
// The main menu is up: its first entry in its place.
export const menuShows = (grid) => gridText(grid, 11, 27, 23) === "  Learn to Pickadoro   ";

// Waits until the program waits for a key with none queued: every key sent so far has been
// taken, and what the program showed for it is shown. For a page opened with counters.
export async function programWaits(page) {
  await page.waitForFunction(() => Module.page.stats.waiting && !Module.page.keyWaiting());
}

export async function waitForGrid(page, test, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  let grid = await readGrid(page);
  while (!test(grid)) {
    if (Date.now() > deadline) return { grid, ok: false };
    await new Promise((resolve) => setTimeout(resolve, 20));
    grid = await readGrid(page);
  }
  return { grid, ok: true };
}

// Waits for the grid as waitForGrid does, and fails the test with the words given if it never comes.
export async function expectGrid(page, test, what, timeoutMs = 10000) {
  const { grid, ok } = await waitForGrid(page, test, timeoutMs);
  assert.ok(ok, what);
  return grid;
}

// Opens the page from disk in a new context of the device's options, and waits for the menu.
export async function openAsDevice(browser, file, device) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  await page.goto(pageUrl(file));
  await expectGrid(page, menuShows, "no menu");
  return page;
}

// The page's timers, watched from before its scripts run: those started and neither
// fired (a timeout) nor cleared, in window.__timers.
export function watchTimers() {
  const live = new Set();
  window.__timers = live;
  const { setTimeout, setInterval, clearTimeout, clearInterval } = window;
  window.setTimeout = (callback, ...rest) => {
    const id = setTimeout((...args) => {
      live.delete(id);
      return typeof callback === "function" ? callback(...args) : undefined;
    }, ...rest);
    live.add(id);
    return id;
  };
  window.setInterval = (...args) => {
    const id = setInterval(...args);
    live.add(id);
    return id;
  };
  // Either clears either kind.
  for (const [name, clear] of [["clearTimeout", clearTimeout], ["clearInterval", clearInterval]]) {
    window[name] = (id) => {
      live.delete(id);
      clear(id);
    };
  }
}
export const liveTimers = (page) => page.evaluate(() => window.__timers.size);
