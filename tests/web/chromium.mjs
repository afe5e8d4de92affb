// Debian's Chromium for the engine-neutral tests, driven by playwright-core.
// See engines.mjs for the interface.
import { launch, pageUrl } from "./browser.mjs";

export async function launchChromium() {
  const browser = await launch();
  return {
    name: "chromium",
    touch: true,
    reducedMotion: true,
    version: async () => `Chromium ${browser.version()}`,
    async open(file, { width = 1280, height = 800, ratio = 1, touch = false, reducedMotion = false, query = "?counters" } = {}) {
      const context = await browser.newContext({
        viewport: { width, height }, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch,
        reducedMotion: reducedMotion ? "reduce" : "no-preference",
      });
      const tab = await context.newPage();
      await tab.goto(/^[a-z]+:/.test(file) ? file : `${pageUrl(file)}${query}`);
      return {
        evaluate: (fn, arg) => tab.evaluate(fn, arg),
        press: (keys) => tab.keyboard.press(keys),
        click: (x, y) => tab.mouse.click(x, y),
        tap: (x, y) => tab.touchscreen.tap(x, y),
        resize: (w, h) => tab.setViewportSize({ width: w, height: h }),
        screenshot: () => tab.screenshot({ caret: "hide" }),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}
