// The app's service worker: keeps the app's files for playing offline, and nothing else.
// The build puts kBuild before this script: { version, files }, the version a digest of
// every file kept and of this script, the files those of the app's folder, each with the
// SHA-256 digest of its bytes (in hex).
//
// A build is kept whole or not at all. The install fetches every file from the server, past
// the browser's HTTP cache, and keeps them only if each one is the build's own, byte for
// byte: a deploy still under way (some files of the new build, some of the old), a server
// that answers a missing file with a page of its own, or a failure of any kind leaves the
// build kept before as it was, and no cache beside it. The browser tries the new script
// again on a later visit, and takes it once the server holds the whole build.
//
// The app's files come from the cache. One the cache has lost (the player cleared the
// site's data, or the browser made room) is fetched again with every other file lost,
// checked, and kept again. Any other request goes to the network as if there were no
// worker; offline, a page's address in the folder that is no file of the app gets a
// plain page that says so and leads to the game, never the browser's error page.
//
// A new build served is a new script (its version changes), which the browser installs
// beside the old one on the next visit; it takes over as soon as it has every file, so the
// visit after shows the new page. A page already open keeps running as it is: nothing here
// reloads it.
/* global kBuild */

// Caches belong to the origin, which other apps (or other copies of this one, in other
// folders) may share: each copy's cache is named after its folder and its build.
const kScope = self.registration.scope;
const kPrefix = `pickadoro ${kScope} `;
const kCache = kPrefix + kBuild.version;
const kFiles = Object.keys(kBuild.files);

// The app's file an address is for, or null; the folder itself is its index. Undefined for
// an address outside the folder.
function appFile(address) {
  const url = new URL(address);
  const scope = new URL(kScope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return undefined;
  const file = url.pathname.slice(scope.pathname.length) || "index.html";
  return Object.hasOwn(kBuild.files, file) ? file : null;
}

const fileAddress = (file) => new URL(file, kScope).href;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// One of the build's files from the server, past the browser's HTTP cache (which may hold an
// older build's, or answer with one the server called unchanged), as it is to be kept; an
// error if the server's answer is not the file of this build.
async function fetchChecked(file) {
  const response = await fetch(fileAddress(file), { cache: "reload" });
  if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
  const bytes = await response.clone().arrayBuffer();
  if ((await sha256(bytes)) !== kBuild.files[file]) {
    throw new Error(`${file}: not the file of this build (the server holds another build, or part of one)`);
  }
  // Some servers answer index.html with a redirect to the folder; a browser refuses a
  // redirected answer to a page's load, so the file is kept as a plain answer.
  return response.redirected ? new Response(bytes, { headers: response.headers }) : response;
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      // Every file fetched and checked before any is kept.
      const checked = await Promise.all(kFiles.map(async (file) => [file, await fetchChecked(file)]));
      const there = await caches.has(kCache);
      try {
        const cache = await caches.open(kCache);
        for (const [file, response] of checked) await cache.put(fileAddress(file), response);
      } catch (error) {
        // Out of room, most likely: no part of the build is kept.
        if (!there) await caches.delete(kCache);
        throw error;
      }
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

// Fetches again each file the cache has lost and keeps it, if it is this build's. A file the
// server has not (or has from another build) stays lost until a later visit.
async function refill() {
  const cache = await caches.open(kCache);
  const kept = new Set((await cache.keys()).map((request) => appFile(request.url)));
  await Promise.all(
    kFiles
      .filter((file) => !kept.has(file))
      .map(async (file) => {
        try {
          await cache.put(fileAddress(file), await fetchChecked(file));
        } catch {
          // offline, another build served, or no room: the network answers meanwhile
        }
      }),
  );
}

const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&${{ "&": "amp", "<": "lt", ">": "gt", '"': "quot" }[c]};`);

// A plain page of the app, for a page's address the worker has nothing for while offline:
// the words, and a link to the game.
function plainPage(status, words, link) {
  const page = `<!DOCTYPE html>
<html lang="en">
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Pickadoro</title>
<body style="background: #000; color: #aaa; font: 1.25rem/1.5 monospace; margin: 2rem">
<p>${escapeHtml(words)}</p>
<p><a href="${escapeHtml(kScope)}" style="color: #5ff">${escapeHtml(link)}</a></p>
`;
  return new Response(page, { status, headers: { "Content-Type": "text/html; charset=utf-8" } });
}

// The network's answer to a request; offline, a page's load gets a plain page.
async function fromNetwork(request, ...page) {
  try {
    return await fetch(request);
  } catch (error) {
    if (request.mode === "navigate") return plainPage(...page);
    throw error;
  }
}

// The kept file; one lost is fetched again (with any other lost), or failing that comes from
// the network as it is.
async function answer(request, file) {
  const kept = await caches.match(fileAddress(file), { cacheName: kCache });
  if (kept) return kept;
  await refill();
  return (
    (await caches.match(fileAddress(file), { cacheName: kCache })) ??
    fromNetwork(request, 503, "Pickadoro is not kept on this device at the moment, and there is no network. " +
      "Open it once with a network, and it plays offline again.", "Try again")
  );
}

self.addEventListener("fetch", (event) => {
  const { request } = event;
  if (request.method !== "GET") return;
  const file = appFile(request.url);
  if (file === undefined) return;
  if (file !== null) {
    event.respondWith(answer(request, file));
  } else if (request.mode === "navigate") {
    event.respondWith(fromNetwork(request, 404, "There is no page of Pickadoro at this address.", "Play Pickadoro"));
  }
});
