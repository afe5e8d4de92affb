// The grid of cells in the document: built once, fitted to the window, and kept as the
// program presents its screens, touching only the cells that changed.
import { fitGrid, kColumns, kRows } from "./geometry.mjs";

const kCells = kRows * kColumns;

let screen = null;
let glyphs = [];                                // code page 437 code -> the character shown
const spans = [];                               // the cells, row by row
const shown = new Uint8Array(kCells * 3);       // code, colour, background of each cell shown

// The classes of a cell: its colour, its background, and "k" when it blinks.
export function className(fg, bg) {
  return "f" + (fg & 15) + " b" + (bg & 7) + (fg & 16 ? " k" : "");
}

// Builds the rows of blank cells inside the element, which shows characters by glyphs.
export function buildGrid(element, characters) {
  screen = element;
  glyphs = characters;
  const blankClass = className(7, 0);
  for (let r = 0; r < kRows; ++r) {
    const row = document.createElement("div");
    row.className = "row";
    for (let c = 0; c < kColumns; ++c) {
      const span = document.createElement("span");
      span.className = blankClass;
      span.textContent = " ";
      row.appendChild(span);
      spans.push(span);
    }
    screen.appendChild(row);
  }
  for (let i = 0; i < kCells; ++i) shown.set([32, 7, 0], 3 * i);
}

export function fitToWindow() {
  const fit = fitGrid(window.innerWidth, window.innerHeight, window.devicePixelRatio);
  const style = screen.style;
  style.setProperty("--cell-width", fit.cellWidth + "px");
  style.setProperty("--cell-height", fit.cellHeight + "px");
  style.transform = `scale(${fit.scale}) translate(${fit.left}px, ${fit.top}px)`;
}

// Shows count cells of three bytes each (code, colour, background) from heap[cells].
export function present(heap, cells, count) {
  const blinking = [];
  for (let i = 0; i < count; ++i) {
    const at = cells + 3 * i;
    const code = heap[at], fg = heap[at + 1], bg = heap[at + 2];
    const j = 3 * i;
    if (shown[j] !== code) {
      spans[i].textContent = glyphs[code];
      shown[j] = code;
    }
    if (shown[j + 1] !== fg || (shown[j + 2] & 7) !== (bg & 7)) {
      if (fg & 16 && !(shown[j + 1] & 16)) blinking.push(spans[i]);
      spans[i].className = className(fg, bg);
      shown[j + 1] = fg;
      shown[j + 2] = bg;
    }
  }
  // All blinking cells on one beat, as on the PC screen, however late each began:
  // every blink counts from the page's start.
  for (const span of blinking) {
    if (!span.getAnimations) continue;
    for (const animation of span.getAnimations()) animation.startTime = 0;
  }
}

// Writes text across the grid's first row in the given colours, outside the program's
// screens (which it no longer presents); before the grid is built, as the element's text.
export function showLine(element, text, fg, bg) {
  const row = element.querySelector(".row");
  if (row === null) {
    element.textContent = text;
    return;
  }
  for (let c = 0; c < kColumns; ++c) {
    row.children[c].textContent = c < text.length ? text[c] : " ";
    row.children[c].className = className(fg, bg);
  }
}
