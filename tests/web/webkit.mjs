// WebKitGTK for the engine-neutral tests: its MiniBrowser driven by WebKitWebDriver over plain
// WebDriver, on an X server of the tests' own (Xvfb). See engines.mjs for the interface.
import { spawn } from "node:child_process";
import { createServer } from "node:net";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

import { pageUrl } from "./browser.mjs";
import { startSoundServer, startedProcess, stopProcess } from "./processes.mjs";

const kMiniBrowsers = [
  "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
  "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
  "/usr/libexec/webkit2gtk-4.1/MiniBrowser",
];

// WebDriver's code for each key name the tests use (the names of KeyboardEvent.key).
const kKeys = {
  Backspace: "\uE003", Tab: "\uE004", Enter: "\uE007", Shift: "\uE008", Control: "\uE009", Alt: "\uE00A",
  Escape: "\uE00C", PageUp: "\uE00E", PageDown: "\uE00F", End: "\uE010", Home: "\uE011",
  ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
  F1: "\uE031", F2: "\uE032", F3: "\uE033", F10: "\uE03A", Numpad2: "\uE01C", Numpad8: "\uE022",
};
function keyCode(name) {
  if (name in kKeys) return kKeys[name];
  if ([...name].length === 1) return name;
  throw new Error(`no WebDriver code for the key ${name}`);
}

export function miniBrowserPath() {
  const found = kMiniBrowsers.find((file) => existsSync(file));
  if (!found) throw new Error("no WebKitGTK MiniBrowser; tools/setup installs webkit2gtk-driver");
  return found;
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An X server on a display it chooses itself (free, whatever else runs), and that display.
async function startXServer() {
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "3000x2000x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  let said = "";
  child.stdio[3].on("data", (data) => {
    said += data;
  });
  await startedProcess(child, () => /\d+\n/.test(said), "Xvfb");
  return { child, display: `:${said.trim()}` };
}

// The X server and one driver for each pixel ratio asked for (GDK_SCALE is the only way
// WebKitGTK takes a pixel ratio, and a process takes it once).
export async function launchWebKit() {
  const home = mkdtempSync(path.join(os.tmpdir(), "pickadoro-webkit-"));
  const x = await startXServer();
  const sound = await startSoundServer(home);
  const drivers = new Map();  // pixel ratio -> { process, port }
  const driver = async (ratio) => {
    if (!drivers.has(ratio)) {
      const port = await freePort();
      const env = {
        ...process.env, DISPLAY: x.display, HOME: home, XDG_RUNTIME_DIR: home,
        XDG_CACHE_HOME: path.join(home, "cache"), XDG_DATA_HOME: path.join(home, "data"),
        // Without it the page's process crashes in software GL.
        WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1", GDK_SCALE: String(ratio), GDK_BACKEND: "x11",
        PULSE_SERVER: sound.server,
      };
      const started = spawn("WebKitWebDriver", [`--port=${port}`, "--replace-on-new-session"], { env, stdio: "ignore" });
      const entry = { process: started, port, ready: null };
      entry.ready = startedProcess(started, async () => {
        try {
          return (await fetch(`http://127.0.0.1:${port}/status`)).ok;
        } catch {
          return false;
        }
      }, "WebKitWebDriver");
      drivers.set(ratio, entry);
    }
    const entry = drivers.get(ratio);
    await entry.ready;
    return entry;
  };
  return {
    name: "webkit",
    // Neither a touch screen nor a wish for less motion can be set up in WebKitGTK.
    touch: false,
    reducedMotion: false,
    async version() {
      const session = await newSession(await driver(1));
      const version = session.capabilities.browserVersion;
      await session.close();
      return `WebKitGTK ${version}`;
    },
    async open(file, { width = 1280, height = 800, ratio = 1, query = "?counters" } = {}) {
      const session = await newSession(await driver(ratio));
      const page = webKitPage(session);
      await page.resize(width, height);
      await session.call("POST", "url", { url: /^[a-z]+:/.test(file) ? file : `${pageUrl(file)}${query}` });
      return page;
    },
    async close() {
      for (const entry of drivers.values()) await stopProcess(entry.process);
      await stopProcess(x.child);
      await stopProcess(sound.child);
      rmSync(home, { recursive: true, force: true });
    },
  };
}

async function newSession({ port }) {
  const base = `http://127.0.0.1:${port}/session`;
  const send = async (method, url, body) => {
    const response = await fetch(url, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${url}: ${reply.value?.error} ${reply.value?.message}`);
    return reply.value;
  };
  const created = await send("POST", base, {
    capabilities: {
      alwaysMatch: {
        browserName: "MiniBrowser",
        "webkitgtk:browserOptions": { binary: miniBrowserPath(), args: ["--automation"] },
      },
    },
  });
  const url = `${base}/${created.sessionId}`;
  return {
    capabilities: created.capabilities,
    call: (method, what, body) => send(method, what ? `${url}/${what}` : url, body),
    close: () => send("DELETE", url).catch(() => {}),
  };
}

function webKitPage(session) {
  // The outer window's size less the page's, as the browser's own bars take it.
  let chrome = null;
  const keyActions = (down, up) => session.call("POST", "actions", {
    actions: [{ type: "key", id: "keys", actions: [...down, ...up] }],
  });
  const page = {
    async evaluate(fn, arg) {
      const script = `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${fn})(arguments[0])).then(
          (value) => done({ value: value === undefined ? null : value }),
          (error) => done({ error: String(error && error.stack || error) }));`;
      const result = await session.call("POST", "execute/async", { script, args: [arg === undefined ? null : arg] });
      if (result && result.error) throw new Error(`in the page: ${result.error}`);
      return result?.value ?? undefined;
    },
    async press(keys) {
      const names = keys === "+" ? ["+"] : keys.split("+");
      const codes = names.map(keyCode);
      await keyActions(
        codes.map((value) => ({ type: "keyDown", value })),
        codes.reverse().map((value) => ({ type: "keyUp", value })),
      );
    },
    async click(x, y) {
      await session.call("POST", "actions", {
        actions: [{
          type: "pointer", id: "mouse", parameters: { pointerType: "mouse" },
          actions: [
            { type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" },
            { type: "pointerDown", button: 0 },
            { type: "pointerUp", button: 0 },
          ],
        }],
      });
    },
    async tap() {
      throw new Error("WebKitGTK has no touch to drive");
    },
    async resize(width, height) {
      if (chrome === null) {
        const rect = await session.call("GET", "window/rect");
        const inner = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
        chrome = [rect.width - inner[0], rect.height - inner[1]];
      }
      await session.call("POST", "window/rect", { width: width + chrome[0], height: height + chrome[1] });
      // The page sees the new size once the window manager's reply came back.
      const deadline = Date.now() + 3000;
      for (;;) {
        const inner = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
        if (inner[0] === width && inner[1] === height) return;
        if (Date.now() > deadline) throw new Error(`the window is ${inner}, not ${width}x${height}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    async screenshot() {
      // What the page shows once it has painted its latest changes.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))));
      return Buffer.from(await session.call("GET", "screenshot"), "base64");
    },
    close: () => session.close(),
  };
  return page;
}
