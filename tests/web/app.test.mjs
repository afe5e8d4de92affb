// The app's folder on a web server: what Chromium installs, a service worker that keeps it
// for playing offline, whole builds only, and hands over to a new build however it is
// deployed, the console font the same from any build, the one-file page without any of it,
// and the app on a phone's whole screen.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, utimesSync, writeFileSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, describe, test } from "node:test";
import util from "node:util";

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

// As python3 -m http.server does: the folder without its last slash redirected to the folder,
// each file with its time (Last-Modified), and a 304 to a request for a file that has not
// changed since the time the browser holds (If-Modified-Since). With softNotFound, a missing
// file of the folder is answered with its index.html, as hosts set up for single-page apps
// do; server.failing answers the files it names with the status it gives them.
async function serve(folder, { softNotFound = false } = {}) {
  const server = http.createServer((request, response) => {
    const { pathname, search } = new URL(request.url, "http://127.0.0.1");
    server.asked.push(pathname + search);
    if (pathname === kPath.slice(0, -1)) {
      response.writeHead(301, { Location: kPath });
      return response.end();
    }
    let file = pathname === kPath ? "index.html" : pathname.slice(kPath.length);
    if (server.failing.has(file)) {
      response.writeHead(server.failing.get(file), { "Content-Type": "text/plain" });
      return response.end("failing");
    }
    const read = (name) => {
      try {
        return { body: readFileSync(path.join(folder, name)), time: statSync(path.join(folder, name)).mtimeMs };
      } catch {
        return null;
      }
    };
    let found = pathname.startsWith(kPath) && /^[\w.-]+$/.test(file) ? read(file) : null;
    if (!found && softNotFound && pathname.startsWith(kPath)) found = read((file = "index.html"));
    if (!found) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      return response.end("not found");
    }
    const modified = new Date(Math.floor(found.time / 1000) * 1000);
    if (Date.parse(request.headers["if-modified-since"] ?? "") >= modified.getTime()) {
      response.writeHead(304);
      return response.end();
    }
    response.writeHead(200, {
      "Content-Type": kTypes[path.extname(file)] ?? "text/plain",
      "Last-Modified": modified.toUTCString(),
    });
    response.end(found.body);
  });
  server.asked = [];
  server.failing = new Map();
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

// The app's folder of a later build than the one tools/web made: the same page with one
// change, made once.
let laterFolder = null;
function laterBuild() {
  if (laterFolder) return laterFolder;
  laterFolder = scratchFolder();
  const changed = path.join(scratchFolder() + ".html");
  writeFileSync(changed, readFileSync(kPage, "utf8").replace("<head>", "<head>\n<!-- a later build -->"));
  execFileSync("python3", [path.join(kSource, "app/make_app.py"), "--page", changed,
    "--tables", kTables, "--service-worker", path.join(kSource, "app/service-worker.js"),
    "--output", laterFolder]);
  assert.notEqual(workerVersion(laterFolder), workerVersion(kApp));
  return laterFolder;
}
// Copies files of a build over those served, each a minute later than the file it replaces
// (the server tells times to the second: a copy within the second of the last would be
// "unchanged" to the browser, worker and all), or at its time with keepTimes.
function deploy(from, to, files = readdirSync(from), { keepTimes = [] } = {}) {
  for (const file of files) {
    const served = path.join(to, file);
    const { mtimeMs } = statSync(served);
    copyFileSync(path.join(from, file), served);
    const time = (mtimeMs + (keepTimes.includes(file) ? 0 : 60000)) / 1000;
    utimesSync(served, time, time);
  }
}
const isLater = (page) => page.evaluate(() => document.head.innerHTML.includes("a later build"));

// How the worker the browser installs for the page ends: "activated", or "redundant" for one
// that failed. installOutcome asks for the worker as the page does (the same request, joined
// to the page's own); lookForNewWorker has the browser look for a new worker on the server,
// as it does on a visit ("unchanged" when the server's is the one it has).
function installOutcome(page, { update = false } = {}) {
  return page.evaluate(async (update) => {
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const registration = await navigator.serviceWorker.register("service-worker.js");
    const before = registration.active;
    let found = true;
    if (update) {
      // A worker that fails at once may be gone by the time update() answers: the
      // registration has told of it then, or does so soon after.
      const told = new Promise((resolve) => registration.addEventListener("updatefound", () => resolve(true), { once: true }));
      await registration.update().catch(() => {});
      found = Boolean(registration.installing || registration.waiting) || (await Promise.race([told, pause(2000)])) === true;
    }
    while (registration.installing || registration.waiting) await pause(50);
    // None left: the worker asked for failed, and its registration went with it.
    if (!registration.active) return "redundant";
    while (registration.active.state !== "activated") await pause(50);
    if (!update) return "activated";
    return registration.active !== before ? "activated" : found ? "redundant" : "unchanged";
  }, update);
}
const lookForNewWorker = (page) => installOutcome(page, { update: true });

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
    // Once it has every file (the reload may otherwise come while it fetches them).
    await page.evaluate(() => navigator.serviceWorker.ready);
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

  // The deploys of a later build to a server that holds the build tools/web made: each a list
  // of steps, each step the files copied and how. After each step but the last the browser
  // has looked for the new worker, and still keeps the old build alone.
  const kDeploys = [
    ["copied whole", [{}]],
    // A copy that keeps the files' times (cp -p, rsync -a, unzip) can give the new page a
    // time no later than the old one's: the server then calls it unchanged to a browser that
    // asks whether the page it holds from before is still the one served.
    ["copied keeping the old files' times, the server answering 304s", [{ keepTimes: appFiles(kApp) }]],
    // Uploads in parallel, or a CDN that keeps each file for a time of its own.
    ["the new worker served first, the old page beside it", [{ files: ["service-worker.js"] }, { files: appFiles(kApp) }]],
  ];
  for (const [name, steps] of kDeploys) {
    test(`shows a new build ${name} within two loads once all of it is served, and reloads no open game`, async () => {
      const later = laterBuild();
      const served = scratchFolder();
      cpSync(kApp, served, { recursive: true });
      const server = await serve(served);
      const context = await profileBrowser();
      const oldCache = `pickadoro ${server.url} ${workerVersion(kApp)}`;
      const newCache = `pickadoro ${server.url} ${workerVersion(later)}`;

      const playing = await openApp(context, server.url, { controlled: true });
      const row = await moveHighlight(playing);
      await playing.evaluate(() => (window.stillThisPage = true));
      for (const [i, { files, keepTimes }] of steps.entries()) {
        deploy(later, served, files, { keepTimes });
        if (i === steps.length - 1) break;
        assert.notEqual(await lookForNewWorker(playing), "activated", `step ${i + 1}: a part of the build installed`);
        assert.deepEqual(await cached(playing), { [oldCache]: appFiles(kApp) }, `step ${i + 1}`);
      }

      // The first load may show the old page; by the time the new worker has taken over, the
      // old cache is gone, the game still open is as it was, and the second load is new.
      const visit = await openApp(context, server.url);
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
  }

  // A later build that fails to install, beside the build the browser keeps.
  const kFailures = [
    ["a 404 for an icon", (server) => server.failing.set("icon-512.png", 404)],
    ["a 500 for the page", (server) => server.failing.set("index.html", 500)],
    ["no room for it", async (server, page) => {
      const { usage } = await page.evaluate(() => navigator.storage.estimate());
      const cdp = await page.context().newCDPSession(page);
      await cdp.send("Storage.overrideQuotaForOrigin", { origin: new URL(server.url).origin, quotaSize: usage + 1000 });
    }],
  ];
  test("keeps the build it has, alone, through a later one that fails to install: " +
    kFailures.map(([name]) => name).join(", "), async () => {
    const later = laterBuild();
    const wrong = [];
    for (const [name, fail] of kFailures) {
      const served = scratchFolder();
      cpSync(kApp, served, { recursive: true });
      const server = await serve(served);
      const context = await profileBrowser();
      const page = await openApp(context, server.url, { controlled: true });
      deploy(later, served);
      await fail(server, page);
      const outcome = await lookForNewWorker(page);
      if (outcome !== "redundant") wrong.push(`${name}: the new worker ${outcome}`);
      const held = await cached(page);
      const expected = { [`pickadoro ${server.url} ${workerVersion(kApp)}`]: appFiles(kApp) };
      if (!util.isDeepStrictEqual(held, expected)) wrong.push(`${name}: the caches hold ${JSON.stringify(held)}`);
      await page.reload();
      if (!(await waitForGrid(page, menuShows)).ok || (await isLater(page))) wrong.push(`${name}: not the old page`);
      await context.close();
      await server.stop();
    }
    assert.deepEqual(wrong, []);
  });

  test("keeps nothing of a half-copied build on a host that answers a missing file with the page, and installs it once whole", async () => {
    const served = scratchFolder();
    cpSync(kApp, served, { recursive: true });
    const missing = ["manifest.webmanifest", "icon-512.png"];
    for (const file of missing) rmSync(path.join(served, file));
    const server = await serve(served, { softNotFound: true });
    const context = await profileBrowser();
    const page = await openApp(context, server.url);
    assert.equal(await installOutcome(page), "redundant", "a half-copied build installed");
    assert.deepEqual(await cached(page), {});

    for (const file of missing) copyFileSync(path.join(kApp, file), path.join(served, file));
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
    await page.reload();
    assert.ok((await waitForGrid(page, menuShows)).ok, "no menu");
    assert.deepEqual(await cached(page), { [`pickadoro ${server.url} ${workerVersion(kApp)}`]: appFiles(kApp) });
    const cdp = await context.newCDPSession(page);
    assert.deepEqual((await cdp.send("Page.getAppManifest")).errors, []);
    assert.deepEqual((await cdp.send("Page.getInstallabilityErrors")).installabilityErrors, []);
  });

  test("fills a lost cache again on the next load with a network, and plays offline after it", async () => {
    const server = await serve(kApp);
    const context = await profileBrowser();
    const page = await openApp(context, server.url, { controlled: true });
    // As clearing the caches (or a browser short of room) leaves a worker that stays.
    await page.evaluate(async () => {
      for (const name of await caches.keys()) await caches.delete(name);
    });
    await page.reload();
    assert.ok((await waitForGrid(page, menuShows)).ok, "no menu");
    const name = `pickadoro ${server.url} ${workerVersion(kApp)}`;
    await until(async () => util.isDeepStrictEqual(await cached(page), { [name]: appFiles(kApp) }), 5000);
    assert.deepEqual(await cached(page), { [name]: appFiles(kApp) });
    await server.stop();
    await page.reload();
    await moveHighlight(page);
  });

  test("answers offline, with a page that leads to the game, every address of its folder that is no file of it", async () => {
    const server = await serve(kApp);
    const context = await profileBrowser();
    const page = await openApp(context, server.url, { controlled: true });
    // The folder without its last slash is no address of the folder, and beyond any worker's
    // reach: the server's redirect to the folder, as the browser keeps it, leads there.
    const folder = server.url.slice(0, -1);
    await page.goto(folder);
    await server.stop();
    const wrong = [];
    for (const address of ["nope", "nope/", "nope/deeper.html?x=1"]) {
      const response = await page.goto(server.url + address);
      const seen = await page.evaluate(() => ({ words: document.body.innerText, link: document.querySelector("a")?.href }));
      if (response.status() !== 404 || !/no page of Pickadoro/.test(seen.words) || seen.link !== server.url) {
        wrong.push(`${address}: ${response.status()} ${JSON.stringify(seen)}`);
      }
    }
    await page.click("a");
    await moveHighlight(page);
    await page.goto(folder);
    await moveHighlight(page);
    assert.deepEqual(wrong, []);
  });
});

describe("the app's build", () => {
  // The Python and the font the build cut the page's console font with, as the build
  // folder's CMake cache records them.
  const recorded = (name) =>
    new RegExp(`^${name}:\\w+=(.*)$`, "m").exec(readFileSync(path.join(kApp, "../CMakeCache.txt"), "utf8"))[1];

  test("cuts the same console font at any time, from the font in any folder", () => {
    const cut = ([time, folder]) => {
      mkdirSync(folder);
      copyFileSync(recorded("PICKADORO_WEB_FONT"), path.join(folder, "font.ttf"));
      const env = { ...process.env };
      delete env.SOURCE_DATE_EPOCH;
      const script = `import sys, time
time.time = lambda: ${time}
sys.path.insert(0, ${JSON.stringify(kSource)})
from console_font import font_faces
sys.stdout.write(font_faces(sys.argv[1], list(range(0x20, 0x7F)) + [0x2500, 0x2550, 0x2588, 0x2591]))`;
      return execFileSync(recorded("Python3_EXECUTABLE"), ["-c", script, path.join(folder, "font.ttf")], { cwd: folder, env, stdio: ["ignore", "pipe", "ignore"] });
    };
    const [first, second] = [[1e9, scratchFolder()], [2e9, scratchFolder()]].map(cut);
    assert.ok(first.length > 10000 && first.equals(second), "two cuts differ");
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
