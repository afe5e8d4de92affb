// Blinking text, as on the PC screen: every blinking cell on one beat, hidden for half of
// each 1.07 s period. One class on the grid, toggled by one timer that runs only while
// some cell blinks and the reader has not asked for less motion (then blinking text
// stands still, underlined by the page's style).

const kHalfPeriodMs = 535;
const kHidden = "blink-hidden";

let grid = null;
let lessMotion = null;  // the reader's wish for less motion, as a media query
let blinking = false;
let timer = null;

// Watches the grid element, whose blinking cells carry the class "k".
export function watchBlinking(element) {
  grid = element;
  if (window.matchMedia) {
    lessMotion = window.matchMedia("(prefers-reduced-motion: reduce)");
    if (lessMotion.addEventListener) lessMotion.addEventListener("change", update);
  }
}

// Whether some cell of the grid blinks now.
export function setBlinking(some) {
  if (some === blinking) return;
  blinking = some;
  update();
}

function update() {
  const run = blinking && !(lessMotion !== null && lessMotion.matches);
  if (run && timer === null) {
    // Shown first, for half a period, as a cell that has just begun to blink.
    timer = setInterval(() => grid.classList.toggle(kHidden), kHalfPeriodMs);
  } else if (!run && timer !== null) {
    clearInterval(timer);
    timer = null;
    grid.classList.remove(kHidden);
  }
}
