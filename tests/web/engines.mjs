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
//   await page.close(); await engine.close()
import { launchChromium } from "./chromium.mjs";
import { launchFirefox } from "./firefox.mjs";
import { launchWebKit } from "./webkit.mjs";

const kLaunchers = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };
export const kEngines = Object.keys(kLaunchers);

export function launchEngine(name) {
  const launcher = kLaunchers[name];
  if (!launcher) throw new Error(`no engine "${name}"; the engines are ${kEngines.join(", ")}`);
  return launcher();
}
