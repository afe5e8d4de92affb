// The browser engines the engine-neutral tests run in, each behind one small interface:
//
//   engine = await launchEngine(name)      "chromium", "firefox" or "webkit"
//   engine.name, engine.touch              whether it can drive a touch screen,
//   engine.reducedMotion                   and ask for less motion
//   await engine.version()                 its name and version, for the record
//   page = await engine.open(file, { width, height, ratio, touch, reducedMotion, query })
//                                          a fresh tab at that size (CSS pixels) and pixel
//                                          ratio; a file opens with query ("?counters")
//   await page.evaluate(fn, arg)           fn(arg) in the page; its value as JSON
//   await page.press("Control+ArrowDown")  a key, with modifiers (KeyboardEvent.key names)
//   await page.tap(x, y), page.click(x, y) a finger's tap, a mouse's click (CSS pixels)
//   await page.resize(width, height)       the page's new size, once it has taken it
//   await page.screenshot()                the page as shown, a PNG
//   page.shown = () => "..."               set by a test: what the page showed last, for the
//                                          message of a call that gets no answer
//   await page.close(); await engine.close()
//
// Every call has a bound: a browser that stops answering (the page's main thread held
// still, a reply lost) fails the call within it, naming the call and what the page showed
// last, rather than after the driver's own minutes.
import { launchChromium } from "./chromium.mjs";
import { launchFirefox } from "./firefox.mjs";
import { launchWebKit } from "./webkit.mjs";

const kLaunchers = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };
export const kEngines = Object.keys(kLaunchers);

// Far beyond the longest each takes on a busy machine: under a second for a call, five to
// open a tab in a browser started for it.
const kOpenMs = 60000;
const kCallMs = 20000;
// A page that stopped answering is closed without waiting for long, and without a word
// that would hide the stall's own message.
const kCloseStalledMs = 5000;

class StalledCall extends Error {}

// A call as the message names it: a function by its first words.
function callName(call, args) {
  const shown = args.map((arg) => (typeof arg === "function" ? `${String(arg).replace(/\s+/g, " ").slice(0, 60)}...` : JSON.stringify(arg)));
  return `${call}(${shown.join(", ")})`;
}

// The call's promise, or a StalledCall after ms milliseconds, with what the page showed last.
function bounded(promise, ms, what, shown = () => "") {
  let timer = null;
  const stalled = new Promise((resolve, reject) => {
    timer = setTimeout(() => {
      const last = shown() ?? "";
      reject(new StalledCall(`${what}: no answer within ${ms / 1000} s${last ? `\n${last}` : ""}`));
    }, ms);
  });
  return Promise.race([promise, stalled]).finally(() => clearTimeout(timer));
}

function boundedPage(page, name) {
  let stalled = false;
  const shown = () => bounds.shown?.();
  const bounds = {
    shown: null,
    async close() {
      if (!stalled) return bounded(page.close(), kCallMs, `${name}: page.close()`, shown);
      await bounded(page.close(), kCloseStalledMs, `${name}: page.close()`).catch(() => {});
    },
  };
  for (const call of ["evaluate", "press", "tap", "click", "resize", "screenshot"]) {
    bounds[call] = (...args) => bounded(page[call](...args), kCallMs, `${name}: page.${callName(call, args)}`, shown)
      .catch((error) => {
        if (error instanceof StalledCall) stalled = true;
        throw error;
      });
  }
  return bounds;
}

export async function launchEngine(name) {
  const launcher = kLaunchers[name];
  if (!launcher) throw new Error(`no engine "${name}"; the engines are ${kEngines.join(", ")}`);
  const engine = await bounded(launcher(), kOpenMs, `${name}: launch`);
  return {
    ...engine,
    version: () => bounded(engine.version(), kCallMs, `${name}: version()`),
    open: async (file, options) => boundedPage(await bounded(engine.open(file, options), kOpenMs, `${name}: open(${file})`), name),
    close: () => bounded(engine.close(), kOpenMs, `${name}: close()`),
  };
}
