// Blinking text, as on the PC screen: every blinking cell on one beat, hidden for half of
// each 1.07 s period. One class on the grid, toggled by one timer that runs only while
// some cell blinks and the reader has not asked for less motion (then blinking text
// stands still, underlined by the page's style).
//
// A blinking cell's text is seen on a layer of its own over the grid, where this module
// keeps a copy of it; in its cell it stays for selecting, copying and reading aloud,
// unseen. Hiding and showing that one layer costs the browser a composite of the
// window, not a repaint of the grid.

const kHalfPeriodMs = 535;
const kHidden = "blink-hidden";

let grid = null;
let columns = 0; // the grid's, from watchBlinking
let layer = null;
const copies = new Map();  // cell index (row by row) -> its text's copy on the layer
let lessMotion = null;  // the reader's wish for less motion, as a media query
let timer = null;

// Adds the layer to the grid element, of columnCount cells a row, which sets the size of
// its cells as --cell-width and --cell-height.
export function watchBlinking(element, columnCount) {
  grid = element;
  columns = columnCount;
  layer = document.createElement("div");
  layer.className = "blink-layer";
  layer.setAttribute("aria-hidden", "true");
  grid.appendChild(layer);
  if (window.matchMedia) {
    lessMotion = window.matchMedia("(prefers-reduced-motion: reduce)");
    if (lessMotion.addEventListener) lessMotion.addEventListener("change", update);
  }
}

// Cell i blinks, showing text in the colour of class colour.
export function blinkCell(i, text, colour) {
  let copy = copies.get(i);
  if (copy === undefined) {
    copy = document.createElement("span");
    copy.style.left = `calc(var(--cell-width) * ${i % columns})`;
    copy.style.top = `calc(var(--cell-height) * ${Math.floor(i / columns)})`;
    layer.appendChild(copy);
    copies.set(i, copy);
  }
  if (copy.textContent !== text) copy.textContent = text;
  if (copy.className !== colour) copy.className = colour;
  update();
}

// Cell i blinks no more (or never did).
export function stopBlinking(i) {
  const copy = copies.get(i);
  if (copy === undefined) return;
  copy.remove();
  copies.delete(i);
  update();
}

function update() {
  const run = copies.size > 0 && !(lessMotion !== null && lessMotion.matches);
  if (run && timer === null) {
    // Shown first, for half a period, as a cell that has just begun to blink.
    timer = setInterval(() => grid.classList.toggle(kHidden), kHalfPeriodMs);
  } else if (!run && timer !== null) {
    clearInterval(timer);
    timer = null;
    grid.classList.remove(kHidden);
  }
}
