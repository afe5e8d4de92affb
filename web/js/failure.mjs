// A failure of the program itself: its WebAssembly runtime stopped, or an error ended its
// run. Once the program has run, the page says so and starts afresh on the next key,
// rather than leave a screen that no longer answers; when it could not even start (no
// WebAssembly here), the page says so once and stays, for a reload would fail the same
// way. Errors of other scripts in the page (an extension, a bookmarklet) are theirs: the
// browser reports them in its console and the game goes on.
import { stopSound } from "./audio.mjs";
import { showLine } from "./grid.mjs";
import { say } from "./words.mjs";

const kStopped = "Pickadoro has stopped. Press any key to start it again.";
const kNoWebAssembly =
  "Pickadoro needs WebAssembly, which this browser does not offer or has turned off for this page. " +
  "Turn it on, or open the page in another browser, to play.";
const kNotStarted = "Pickadoro could not start in this browser. Opening the page again may help.";

let started = false;
let failed = false;

// Called when the program starts: from then on a failure is one of a running game.
export function programStarted() {
  started = true;
}

function showNotice(text) {
  const notice = document.getElementById("notice");
  notice.textContent = text;
  notice.hidden = false;
}

export function fail() {
  if (failed) return;
  failed = true;
  stopSound();
  if (!started) {
    showNotice(typeof WebAssembly === "object" ? kNotStarted : kNoWebAssembly);
    return;
  }
  window.addEventListener("keydown", (event) => {
    event.preventDefault();
    location.reload();
  });
  // A key of the key pad, or a tap on the screen, is a key too.
  window.addEventListener("click", (event) => {
    if (event.target instanceof Element && event.target.closest(".key, #stage")) location.reload();
  });
  showLine(document.getElementById("screen"), kStopped, 15, 4);
  say(kStopped);
}

// Whether what was thrown comes from the program: a trap of its WebAssembly, anything
// thrown while the page served one of its calls, or an error whose stack runs through
// WebAssembly (a stack overflow there is a RangeError).
const thrownInCalls = new WeakSet();

function isProgramError(error) {
  if (error === null || (typeof error !== "object" && typeof error !== "function")) return false;
  if (thrownInCalls.has(error)) return true;
  if (typeof WebAssembly === "object" && error instanceof WebAssembly.RuntimeError) return true;
  return typeof error.stack === "string" && /wasm-function\[|wasm:\/\//.test(error.stack);
}

// The page's entry points (the object the program calls), each noting what it throws.
export function noteFailuresOf(page) {
  for (const [name, entry] of Object.entries(page)) {
    if (typeof entry !== "function") continue;
    page[name] = (...args) => {
      try {
        return entry(...args);
      } catch (error) {
        if (error !== null && typeof error === "object") thrownInCalls.add(error);
        throw error;
      }
    };
  }
}

// The program's waits resume it from promises, so its failures reach the page as
// rejections, besides the errors thrown and the runtime's own abort.
export function watchForFailures(module) {
  module.onAbort = fail;
  window.addEventListener("error", (event) => {
    if (isProgramError(event.error)) fail();
  });
  window.addEventListener("unhandledrejection", (event) => {
    if (isProgramError(event.reason)) fail();
  });
}
