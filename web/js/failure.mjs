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
const kBlocked =
  "Pickadoro needs WebAssembly, which this site's settings block for this page, so opening it again will not help. " +
  "Saved and opened from disk, or from a site that allows WebAssembly, the page plays.";
const kNotStarted = "Pickadoro could not start in this browser. Opening the page again may help.";

// Whether the browser offers WebAssembly but refuses to compile it here, as a site's
// security policy makes it: even the smallest module is refused.
function refusedHere() {
  try {
    new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
    return false;
  } catch {
    return true;
  }
}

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
    if (typeof WebAssembly !== "object") showNotice(kNoWebAssembly);
    else showNotice(refusedHere() ? kBlocked : kNotStarted);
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

// What the program threw: every error that left one of its calls into its WebAssembly, or
// one of the page's entry points while serving the program. Decided by where it was
// raised, never by what it says: another script's error, or another module's trap, is
// not the program's, whatever its words.
const thrownInCalls = new WeakSet();
const valuesThrown = new Set(); // thrown values that are not objects (a C++ exception's address)

function noteThrown(thrown) {
  if (thrown === "unwind") return; // the runtime's own way of leaving a call, not a failure
  if (thrown !== null && (typeof thrown === "object" || typeof thrown === "function")) thrownInCalls.add(thrown);
  else valuesThrown.add(thrown);
}

function isProgramError(error) {
  if (error !== null && (typeof error === "object" || typeof error === "function")) return thrownInCalls.has(error);
  return valuesThrown.has(error);
}

// Each function of an object, noting what it throws.
function watched(functions) {
  const out = {};
  for (const [name, entry] of Object.entries(functions)) {
    out[name] = typeof entry !== "function" ? entry : (...args) => {
      try {
        return entry(...args);
      } catch (error) {
        noteThrown(error);
        throw error;
      }
    };
  }
  return out;
}

// The page's entry points (the object the program calls), each noting what it throws.
export function noteFailuresOf(page) {
  Object.assign(page, watched(page));
}

// The program's waits resume it from promises, so its failures reach the page as
// rejections, besides the errors thrown and the runtime's own abort. Every call into the
// program's WebAssembly goes through the exports the runtime keeps as module.asm: kept
// here, each noting what leaves it. (That is the name Emscripten 3.1 gives them; a runtime
// that names them otherwise must be watched where it keeps them, or no failure is seen:
// the page test of a runtime error tells.)
export function watchForFailures(module) {
  module.onAbort = fail;
  let exports;
  Object.defineProperty(module, "asm", {
    configurable: true,
    enumerable: false, // not copied about by the runtime as a setting
    get: () => exports,
    set: (given) => {
      exports = given !== null && typeof given === "object" ? watched(given) : given;
    },
  });
  window.addEventListener("error", (event) => {
    if (isProgramError(event.error)) fail();
  });
  window.addEventListener("unhandledrejection", (event) => {
    if (isProgramError(event.reason)) fail();
  });
}
