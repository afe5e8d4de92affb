// The app's service worker: keeps the app's files for playing offline, and nothing else.
// The build puts kBuild before this script: { version, files }, the version a digest of
// every file kept and of this script, the files those of the app's folder.
//
// The app's files come from the cache, the network only for one the cache has lost; any
// other request goes to the network as if there were no worker. A new build served is a
// new script (its version changes), which the browser installs beside the old one on the
// next visit; it takes over as soon as it has every file, so the visit after shows the new
// page. A page already open keeps running as it is: nothing here reloads it.
/* global kBuild */

// Caches belong to the origin, which other apps (or other copies of this one, in other
// folders) may share: each copy's cache is named after its folder and its build.
const kPrefix = `pickadoro ${self.registration.scope} `;
const kCache = kPrefix + kBuild.version;

// The app's file a request of this folder is for, or null; the folder itself is its index.
function appFile(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const file = url.pathname.slice(scope.pathname.length) || "index.html";
  return kBuild.files.includes(file) ? file : null;
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(kCache);
      await Promise.all(
        kBuild.files.map(async (file) => {
          // From the server, not the browser's HTTP cache, which may hold an older build's.
          const response = await fetch(file, { cache: "no-cache" });
          if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
          // Some servers answer index.html with a redirect to the folder; a browser refuses
          // a redirected answer to a page's load, so the file is kept as a plain answer.
          const kept = response.redirected ? new Response(await response.blob(), { headers: response.headers }) : response;
          await cache.put(file, kept);
        }),
      );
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

self.addEventListener("fetch", (event) => {
  const file = appFile(event.request);
  if (file === null) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(kCache);
      return (await cache.match(file)) ?? fetch(event.request);
    })(),
  );
});
