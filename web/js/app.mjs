// The page as an app a phone keeps. Served from the app's folder (index.html, which links
// its manifest), the page hands its files to the folder's service worker, which keeps them
// for playing offline. Opened from disk, or served as the one file alone, it asks for no
// worker, and where the browser refuses one the page plays on as it is, without a word.

// Whether the page is the app's index, served: only there is a worker beside it.
function servedAsTheApp() {
  return /^https?:$/.test(location.protocol) && document.querySelector('link[rel="manifest"]') !== null;
}

export function keepForOffline() {
  if (!servedAsTheApp()) return;
  let workers;
  try {
    // Missing over plain HTTP beyond this machine; refused in some private windows.
    workers = navigator.serviceWorker;
  } catch {
    return;
  }
  if (!workers) return;
  const register = () => workers.register("service-worker.js").catch(() => {});
  // After the page has loaded, so that fetching the worker's files never delays the game.
  if (document.readyState === "complete") register();
  else window.addEventListener("load", register, { once: true });
}
