// Firefox ESR for the engine-neutral tests, driven over WebDriver BiDi by puppeteer-core, its
// sound played into a PulseAudio null sink of the tests' own. See engines.mjs for the interface.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";

import { pageUrl } from "./browser.mjs";
import { startSoundServer, stopProcess } from "./processes.mjs";

const require = createRequire(path.join(path.resolve(process.env.PICKADORO_TEST_MODULES ?? "."), "node_modules", "index.js"));

export function firefoxPath() {
  for (const name of ["firefox-esr", "firefox"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("no firefox-esr on the PATH; tools/setup installs it");
}

// The prefs that let Firefox take a touch screen's taps (for the key pad).
const kTouchPrefs = {
  "ui.primaryPointerCapabilities": 1,  // coarse, without hover
  "ui.allPointerCapabilities": 1,
  "dom.w3c_touch_events.enabled": 1,
};

export async function launchFirefox() {
  const puppeteer = require("puppeteer-core");
  const home = mkdtempSync(path.join(os.tmpdir(), "pickadoro-firefox-"));
  const sound = await startSoundServer(home);
  // One browser with a mouse and, when a test asks for them, others with a touch screen or
  // a wish for less motion (Firefox takes both from its prefs only).
  const browsers = new Map();
  const browser = (touch = false, reducedMotion = false) => {
    const key = `${touch} ${reducedMotion}`;
    if (!browsers.has(key)) {
      browsers.set(key, puppeteer.launch({
        browser: "firefox",
        executablePath: firefoxPath(),
        headless: true,
        env: { ...process.env, HOME: home, PULSE_SERVER: sound.server, MOZ_CRASHREPORTER_DISABLE: "1" },
        extraPrefsFirefox: {
          // Sound from a page without a click on it, as with the tests' keys.
          "media.autoplay.default": 0,
          "media.autoplay.blocking_policy": 0,
          ...(touch ? kTouchPrefs : {}),
          ...(reducedMotion ? { "ui.prefersReducedMotion": 1 } : {}),
        },
      }));
    }
    return browsers.get(key);
  };
  return {
    name: "firefox",
    touch: true,
    reducedMotion: true,
    async version() {
      return (await (await browser()).version()).replace(/^firefox\//, "Firefox ");
    },
    async open(file, { width = 1280, height = 800, ratio = 1, touch = false, reducedMotion = false, query = "?counters" } = {}) {
      const tab = await (await browser(touch, reducedMotion)).newPage();
      await tab.setViewport({ width, height, deviceScaleFactor: ratio });
      await tab.goto(/^[a-z]+:/.test(file) ? file : `${pageUrl(file)}${query}`);
      return firefoxPage(tab);
    },
    async close() {
      for (const started of browsers.values()) await (await started).close();
      await stopProcess(sound.child);
      rmSync(home, { recursive: true, force: true });
    },
  };
}

function firefoxPage(tab) {
  return {
    evaluate: (fn, arg) => tab.evaluate(fn, arg),
    async press(keys) {
      const names = keys === "+" ? ["+"] : keys.split("+");
      for (const name of names.slice(0, -1)) await tab.keyboard.down(name);
      await tab.keyboard.press(names.at(-1));
      for (const name of names.slice(0, -1).reverse()) await tab.keyboard.up(name);
    },
    click: (x, y) => tab.mouse.click(x, y),
    tap: (x, y) => tab.touchscreen.tap(x, y),
    async resize(width, height) {
      const { deviceScaleFactor } = tab.viewport();
      await tab.setViewport({ width, height, deviceScaleFactor });
    },
    screenshot: async () => Buffer.from(await tab.screenshot({ type: "png" })),
    close: () => tab.close(),
  };
}
