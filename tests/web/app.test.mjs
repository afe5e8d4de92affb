// The app's folder on a web server: what Chromium installs, a service worker that keeps it
// for playing offline and hands over to a new build, the one-file page without any of it,
// and the app on a phone's whole screen.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, describe, test } from "node:test";

import { devices, launchWithProfile, menuShows, pageUrl, waitForGrid } from "./browser.mjs";
import { browserForTheseTests, required } from "./suite.mjs";

const kApp = required("PICKADORO_APP");
const kPage = required("PICKADORO_PAGE");
const kTables = required("PICKADORO_TABLES_JSON");
const kSource = path.resolve(import.meta.dirname, "../../web");

const kScratch = mkdtempSync(path.join(os.tmpdir(), "pickadoro-app-"));
after(() => rmSync(kScratch, { recursive: true, force: true }));
let scratchFolders = 0;
const scratchFolder = () => path.join(kScratch, String(++scratchFolders));

// The folder served as a plain static server would, under a path of its own (the app must
// not care where it lives), from what the folder holds at each request.
const kPath = "/games/pickadoro/";
const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

async function serve(folder) {
  const server = http.createServer((request, response) => {
    const { pathname, search } = new URL(request.url, "http://127.0.0.1");
    server.asked.push(pathname + search);
    const file = pathname === kPath ? "index.html" : pathname.slice(kPath.length);
    let body = null;
    if (pathname.startsWith(kPath) && /^[\w.-]+$/.test(file)) {
      try {
        body = readFileSync(path.join(folder, file));
      } catch {
        // not there: 404
      }
    }
    response.writeHead(body ? 200 : 404, { "Content-Type": kTypes[path.extname(file)] ?? "text/plain" });
    response.end(body);
  });
  server.asked = [];
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  server.url = `http://127.0.0.1:${server.address().port}${kPath}`;
  server.stop = () =>
    new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    });
  after(() => server.listening && server.stop());
  return server;
}

// A browser with a profile of its own, closed after the test file.
async function profileBrowser() {
  const context = await launchWithProfile(scratchFolder());
  after(() => context.close());
  return context;
}

// The folder's files as the build wrote them, and the version its worker is of.
const appFiles = (folder) => readdirSync(folder).filter((file) => file !== "service-worker.js").sort();
const workerVersion = (folder) =>
  /"version": "(\w+)"/.exec(readFileSync(path.join(folder, "service-worker.js"), "utf8"))[1];

// Waits until check() gives a truthy value, or the time is up; returns its last value.
async function until(check, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let value = await check();
  while (!value && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    value = await check();
  }
  return value;
}

// What the caches hold: { cache name: [file names] }.
function cached(page) {
  return page.evaluate(async () => {
    const held = {};
    for (const name of await caches.keys()) {
      const keys = await (await caches.open(name)).keys();
      held[name] = keys.map((request) => new URL(request.url).pathname.split("/").pop()).sort();
    }
    return held;
  });
}

// Opens the served app in a tab and waits for its menu, and (with controlled) for the
// service worker to have taken the page over.
async function openApp(context, url, { controlled = false } = {}) {
  const page = await context.newPage();
  await page.goto(url);
  assert.ok((await waitForGrid(page, menuShows)).ok, "no menu");
  if (controlled) await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return page;
}

// The menu's highlight: the row whose entry has the magenta background, or 0.
const highlightedRow = (grid) => 1 + grid.findIndex((row) => row[30]?.[2] === 5 && row[46]?.[2] === 5);

async function moveHighlight(page) {
  const { grid } = await waitForGrid(page, menuShows);
  const from = highlightedRow(grid);
  assert.ok(from > 0, "no highlight on the menu");
  await page.keyboard.press("ArrowDown");
  assert.ok((await waitForGrid(page, (shown) => highlightedRow(shown) === from + 1)).ok, "the highlight stayed");
  return from + 1;
}

describe("the app's folder, served", () => {
  test("is an app Chromium can install: the manifest as it reads it, its icons, the iPhone's tags", async () => {
    const server = await serve(kApp);
    const context = await profileBrowser();
    const page = await openApp(context, server.url);
    const cdp = await context.newCDPSession(page);
    const { url, errors, data, manifest } = await cdp.send("Page.getAppManifest");
    assert.equal(url, `${server.url}manifest.webmanifest`);
    assert.deepEqual(errors, []);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);

    // The page's own black, as the browser paints it, and the colours the manifest gives.
    const black = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    const rgba = (rgb) => rgb.replace(/^rgb\((\d+), (\d+), (\d+)\)$/, "rgba($1,$2,$3,1)");
    assert.deepEqual(
      {
        id: manifest.id,
        name: manifest.name,
        description: typeof manifest.description === "string" && manifest.description.length > 0,
        startUrl: manifest.startUrl,
        scope: manifest.scope,
        display: manifest.display,
        orientation: manifest.orientation,
        backgroundColor: manifest.backgroundColor,
        themeColor: manifest.themeColor,
      },
      {
        id: server.url,
        name: "Pickadoro",
        description: true,
        startUrl: server.url,
        scope: server.url,
        display: "kFullscreen",
        orientation: "DEFAULT",
        backgroundColor: rgba(black),
        themeColor: rgba(black),
      },
    );
    // The browser's summary leaves out the short name and the icons' purposes: from the
    // manifest it fetched.
    const raw = JSON.parse(data);
    assert.ok(raw.short_name && raw.short_name.length <= 12, `short name ${raw.short_name}`);
    const icons = manifest.icons.map((icon, i) => ({ ...icon, purpose: raw.icons[i].purpose ?? "any" }));
    const sizes = (purpose) => icons.filter((icon) => icon.purpose.split(" ").includes(purpose)).map((icon) => icon.sizes);
    assert.deepEqual(sizes("any"), ["192x192", "512x512"]);
    assert.deepEqual(sizes("maskable"), ["512x512"]);

    // Each icon decodes at its size; the home-screen icon of an iPhone too. A maskable icon
    // has nothing but its background outside the circle a system may cut it to.
    const head = await page.evaluate(() => ({
      title: document.title,
      appTitle: document.querySelector('meta[name="apple-mobile-web-app-title"]')?.content,
      statusBar: document.querySelector('meta[name="apple-mobile-web-app-status-bar-style"]')?.content,
      touchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.href,
    }));
    const { touchIcon, ...tags } = head;
    assert.deepEqual(tags, { title: "Pickadoro", appTitle: "Pickadoro", statusBar: "black-translucent" });
    const looks = await page.evaluate(async (images) => {
      const out = [];
      for (const { url, purpose } of images) {
        const image = new Image();
        image.src = url;
        await image.decode();
        const size = image.naturalWidth;
        const canvas = new OffscreenCanvas(size, image.naturalHeight);
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, size, size).data;
        let cutAway = 0;
        let drawing = 0;
        for (let y = 0; y < size; ++y) {
          for (let x = 0; x < size; ++x) {
            const i = 4 * (y * size + x);
            const background = pixels[i] === pixels[0] && pixels[i + 1] === pixels[1] && pixels[i + 2] === pixels[2];
            if (background) continue;
            ++drawing;
            if (Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) > 0.4 * size) ++cutAway;
          }
        }
        out.push({ sizes: `${size}x${image.naturalHeight}`, drawn: drawing > 0, cutAway: purpose === "maskable" ? cutAway : 0 });
      }
      return out;
    }, [...icons, { url: touchIcon, sizes: "180x180", purpose: "any" }]);
    assert.deepEqual(looks, [...icons.map((icon) => icon.sizes), "180x180"].map((sizes) => ({ sizes, drawn: true, cutAway: 0 })));
  });

  test("is kept by a service worker that controls it after a reload and caches its files alone", async () => {
    const server = await serve(kApp);
    const context = await profileBrowser();
    const page = await openApp(context, server.url);
    await page.reload();
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller?.scriptURL), `${server.url}service-worker.js`);
    // Requests for anything else, in the folder or beside it, pass by the cache.
    await page.evaluate(async () => {
      for (const url of ["elsewhere.txt", "index.html?counters", "../beside.html"]) await fetch(url);
    });
    assert.deepEqual(await cached(page), { [`pickadoro ${server.url} ${workerVersion(kApp)}`]: appFiles(kApp) });
    assert.ok(server.asked.includes(`${kPath}elsewhere.txt`) && server.asked.includes("/games/beside.html"));
    assert.ok(!server.asked.includes(`${kPath}index.html?counters`), "the app's page went to the network");
  });

  test("plays offline: the server stopped, a reload paints the menu and a key moves it", async () => {
    const server = await serve(kApp);
    const context = await profileBrowser();
    const page = await openApp(context, server.url, { controlled: true });
    await server.stop();
    await page.reload();
    await moveHighlight(page);
    // The start URL with words after it, as a home screen may add.
    await page.goto(`${server.url}?source=home`);
    await moveHighlight(page);
  });

  test("shows a new build served to a browser that holds the old one within two loads, and reloads no open game", async () => {
    // The build as tools/web made it, and a later one: the same page with one change.
    const later = scratchFolder();
    const changed = path.join(scratchFolder() + ".html");
    writeFileSync(changed, readFileSync(kPage, "utf8").replace("<head>", "<head>\n<!-- a later build -->"));
    execFileSync("python3", [path.join(kSource, "app/make_app.py"), "--page", changed,
      "--tables", kTables, "--service-worker", path.join(kSource, "app/service-worker.js"),
      "--output", later]);
    assert.notEqual(workerVersion(later), workerVersion(kApp));
    const served = scratchFolder();
    cpSync(kApp, served, { recursive: true });
    const server = await serve(served);
    const context = await profileBrowser();
    const isLater = (page) => page.evaluate(() => document.head.innerHTML.includes("a later build"));

    const playing = await openApp(context, server.url, { controlled: true });
    const row = await moveHighlight(playing);
    await playing.evaluate(() => (window.stillThisPage = true));
    for (const file of readdirSync(later)) copyFileSync(path.join(later, file), path.join(served, file));

    // The first load may show the old page; by the time the new worker has taken over, the
    // old cache is gone, the game still open is as it was, and the second load is new.
    const visit = await openApp(context, server.url);
    const newCache = `pickadoro ${server.url} ${workerVersion(later)}`;
    // (Chromium looks for a new worker a few seconds after a load.)
    await until(() => visit.evaluate(async (name) => (await caches.keys()).join() === name, newCache), 15000);
    await visit.reload();
    assert.ok((await waitForGrid(visit, menuShows)).ok, "no menu after the update");
    assert.equal(await isLater(visit), true, "the second load shows the old page");
    assert.deepEqual(await cached(visit), { [newCache]: appFiles(later) });
    assert.equal(await playing.evaluate(() => window.stillThisPage), true, "the open game was reloaded");
    assert.equal(await isLater(playing), false);
    assert.equal(highlightedRow((await waitForGrid(playing, menuShows)).grid), row);
  });
});

describe("the one file alone", () => {
  test("asks for no service worker and logs no error, from disk or served without the folder", async () => {
    const alone = scratchFolder();
    cpSync(kPage, path.join(alone, "index.html"));
    const server = await serve(alone);
    const context = await profileBrowser();
    for (const [where, url] of [["from disk", pageUrl(kPage)], ["served", server.url]]) {
      const page = await context.newPage();
      const said = [];
      page.on("console", (message) => message.type() === "error" && said.push(message.text()));
      page.on("pageerror", (error) => said.push(error.message));
      const asked = [];
      page.on("request", (request) => asked.push(new URL(request.url()).pathname));
      await page.goto(url);
      assert.ok((await waitForGrid(page, menuShows)).ok, `${where}: no menu`);
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
      assert.deepEqual(said, [], `${where}: errors`);
      assert.deepEqual(asked.filter((file) => !file.endsWith("/") && !file.endsWith(".html")), [], `${where}: asked for more`);
      assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
      await page.close();
    }
    assert.deepEqual(context.serviceWorkers(), []);
  });
});

describe("the app started from a phone's home screen", () => {
  // The phones' whole screens, as an app has them, with their safe areas.
  const kPhones = [
    ["iPhone 13", devices["iPhone 13"], { top: 47, bottom: 34 }],
    ["iPhone 13 landscape", devices["iPhone 13 landscape"], { left: 47, right: 47, bottom: 21 }],
    ["Pixel 7", devices["Pixel 7"], { top: 24 }],
    ["Pixel 7 landscape", devices["Pixel 7 landscape"], { left: 24 }],
  ];

  test("fills the screen inside its safe areas: grid and key pad, no Full screen button; the game lasts in the background", async () => {
    const browser = await browserForTheseTests();
    const server = await serve(kApp);
    const wrong = [];
    for (const [name, device, safe] of kPhones) {
      // The screen turned as the window is (a descriptor's screen may be the upright one).
      const [width, height] = [device.screen.width, device.screen.height].sort((a, b) => a - b);
      const screen = device.viewport.width > device.viewport.height ? { width: height, height: width } : { width, height };
      const context = await browser.newContext({ ...device, viewport: screen, screen });
      const page = await context.newPage();
      // Chromium has no way to start a page in the app's display mode, nor to emulate it:
      // the page is told so where it asks.
      await page.addInitScript(() => {
        const matchMedia = window.matchMedia.bind(window);
        const app = /\(display-mode: (standalone|fullscreen)\)/;
        window.matchMedia = (query) => (app.test(query) ? matchMedia("all") : matchMedia(query));
      });
      const cdp = await context.newCDPSession(page);
      const insets = { top: 0, left: 0, bottom: 0, right: 0, ...safe };
      await cdp.send("Emulation.setSafeAreaInsetsOverride", {
        insets: Object.fromEntries(Object.entries(insets).flatMap(([side, px]) => [[side, px], [`${side}Max`, px]])),
      });
      await page.goto(server.url);
      assert.ok((await waitForGrid(page, menuShows)).ok, `${name}: no menu`);
      const misfit = () =>
        page.evaluate(({ insets, screen }) => {
          const out = [];
          const inside = (box) => box.left >= insets.left - 0.01 && box.top >= insets.top - 0.01 &&
            box.right <= screen.width - insets.right + 0.01 && box.bottom <= screen.height - insets.bottom + 0.01;
          const grid = document.getElementById("screen").getBoundingClientRect();
          if (!inside(grid)) out.push(`the grid at ${JSON.stringify(grid)}`);
          if (grid.height < 25 * 4) out.push(`a grid ${grid.height} px high`);
          const keys = [...document.querySelectorAll(".key")].filter((key) => key.offsetParent !== null);
          if (keys.length === 0) out.push("no key pad");
          for (const key of keys) {
            const box = key.getBoundingClientRect();
            if (!inside(box)) out.push(`the key ${key.textContent} outside`);
            if (box.left < grid.right && box.right > grid.left && box.top < grid.bottom && box.bottom > grid.top) out.push(`the key ${key.textContent} over the grid`);
          }
          if (!document.getElementById("fullscreen-button").hidden) out.push("a Full screen button");
          if (document.scrollingElement.scrollWidth > screen.width || document.scrollingElement.scrollHeight > screen.height) out.push("the page scrolls");
          return out;
        }, { insets, screen });
      let faults = [];
      await until(async () => (faults = await misfit()).length === 0, 3000);
      wrong.push(...faults.map((fault) => `${name}: ${fault}`));

      // Put in the background and brought back, the game is where it was.
      const row = await moveHighlight(page);
      await page.evaluate(() => (window.stillThisPage = true));
      await cdp.send("Page.setWebLifecycleState", { state: "frozen" });
      await cdp.send("Page.setWebLifecycleState", { state: "active" });
      if (!(await page.evaluate(() => window.stillThisPage === true))) wrong.push(`${name}: reloaded`);
      if (highlightedRow((await waitForGrid(page, menuShows)).grid) !== row) wrong.push(`${name}: the menu moved`);
      await context.close();
    }
    assert.deepEqual(wrong, []);
  });
});
