// A failure of the program itself (the WebAssembly runtime stopped, or an error no one
// caught ended its run): the page says so and starts afresh on the next key, rather than
// leave a screen that no longer answers.
import { stopSound } from "./audio.mjs";
import { showLine } from "./grid.mjs";

const kStopped = "Pickadoro has stopped. Press any key to start it again.";

let failed = false;

export function fail() {
  if (failed) return;
  failed = true;
  stopSound();
  window.addEventListener("keydown", (event) => {
    event.preventDefault();
    location.reload();
  });
  showLine(document.getElementById("screen"), kStopped, 15, 4);
}

// The program's waits resume it from promises, so its failures reach the page as
// rejections, besides the errors thrown and the runtime's own abort.
export function watchForFailures(module) {
  module.onAbort = fail;
  window.addEventListener("error", fail);
  window.addEventListener("unhandledrejection", fail);
}
