// The grid of cells in the document: built once, kept fitted to its box and the window,
// and kept as the program presents its screens, touching only the cells that changed.
import { blinkCell, stopBlinking, watchBlinking } from "./blink.mjs";
import { fitGrid, kColumns, kRows, legible, smallestSpace } from "./geometry.mjs";
import { blankCell } from "pickadoro:tables";

const kCells = kRows * kColumns;

let screen = null;
let glyphs = [];                                // code page 437 code -> the character shown
let drawnClasses = [];                          // code page 437 code -> its glyphClass
const spans = [];                               // the cells, row by row
const shown = new Uint8Array(kCells * 3);       // code, colour, background of each cell shown

// The classes of a cell: its colour, its background, and "k" when it blinks.
export function className(fg, bg) {
  return "f" + (fg & 15) + " b" + (bg & 7) + (fg & 16 ? " k" : "");
}

// A frame or block character is drawn by the page's style, not by the font: the class
// g<code point> on its cell (and on a blinking copy) draws it. Other characters: "".
function glyphClass(character) {
  const code = character.codePointAt(0);
  return code >= 0x2500 && code <= 0x259f ? " g" + code.toString(16).toUpperCase() : "";
}

// Builds the rows of blank cells inside the element, which shows characters by glyphs.
export function buildGrid(element, characters) {
  screen = element;
  glyphs = characters;
  drawnClasses = characters.map(glyphClass);
  const [blankCode, blankColour, blankBackground] = blankCell;
  const blankClass = className(blankColour, blankBackground) + drawnClasses[blankCode];
  for (let r = 0; r < kRows; ++r) {
    const row = document.createElement("div");
    row.className = "row";
    for (let c = 0; c < kColumns; ++c) {
      const span = document.createElement("span");
      span.className = blankClass;
      span.textContent = glyphs[blankCode];
      row.appendChild(span);
      spans.push(span);
    }
    screen.appendChild(row);
  }
  for (let i = 0; i < kCells; ++i) shown.set(blankCell, 3 * i);
  watchBlinking(screen, kColumns);
}

// The part of the layout viewport the window shows, in the coordinates of
// getBoundingClientRect: without the browser's bars and an on-screen keyboard.
function shownRect() {
  const view = window.visualViewport;
  if (!view) return { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight };
  return { left: view.offsetLeft, top: view.offsetTop, right: view.offsetLeft + view.width, bottom: view.offsetTop + view.height };
}

let notice = null;
let fitted = "";
let keysInTheWay = false;

// Where the key pad the player asked for leaves the grid too little room, the notice says
// so, and how to make room, rather than blame the window.
export function blameKeys(blamed) {
  if (blamed === keysInTheWay) return;
  keysInTheWay = blamed;
  fitted = "";
  if (screen !== null && notice !== null) fitToBox();
}

// Fits the grid into the part of its box (its parent, the stage) that the window shows,
// as large as it can be in whole device pixels; where its cells would be too small to
// read, says so instead.
export function fitToBox() {
  const view = window.visualViewport;
  // A page the reader has pinched larger keeps the grid they magnified.
  if (view && view.scale > 1.001) return;
  const ratio = window.devicePixelRatio || 1;
  const box = screen.parentElement.getBoundingClientRect();
  const shown = shownRect();
  // The shown part of the box, in whole device pixels.
  const left = Math.ceil(Math.max(box.left, shown.left) * ratio);
  const top = Math.ceil(Math.max(box.top, shown.top) * ratio);
  const right = Math.floor(Math.min(box.right, shown.right) * ratio);
  const bottom = Math.floor(Math.min(box.bottom, shown.bottom) * ratio);
  const fit = fitGrid(Math.max(0, right - left), Math.max(0, bottom - top));
  const small = !legible(fit.cellHeight, ratio);
  const state = [ratio, box.left, box.top, left, top, right, bottom, small].join(" ");
  if (state === fitted) return;
  fitted = state;

  const style = screen.style;
  style.setProperty("--cell-width", fit.cellWidth + "px");
  style.setProperty("--cell-height", fit.cellHeight + "px");
  // Laid out in device pixels from the box's corner, placed on a whole device pixel.
  const x = left + fit.left - box.left * ratio;
  const y = top + fit.top - box.top * ratio;
  style.transform = `scale(${1 / ratio}) translate(${x}px, ${y}px)`;
  style.visibility = small ? "hidden" : "";
  notice.hidden = !small;
  if (small && keysInTheWay) {
    notice.textContent = "The keys take the room the game needs.\nPress Keys to hide them.";
  } else if (small) {
    const need = smallestSpace(ratio);
    const width = Math.round((right - left) / ratio);
    const height = Math.round((bottom - top) / ratio);
    notice.textContent = `The window is too small.\nPickadoro needs at least ${need.width}x${need.height}.\nThis one is ${width}x${height}.`;
  }
  if (small) {
    // All of it seen: smaller type where the box is too small for it.
    for (let size = 12; size >= 6; --size) {
      notice.style.fontSize = `${size}px`;
      if (notice.scrollHeight <= notice.clientHeight && notice.scrollWidth <= notice.clientWidth) break;
    }
  } else if (document.activeElement === document.body) {
    screen.focus({ preventScroll: true });
  }
}

// Keeps the grid fitted: when the window's size or pixel ratio changes (a zoom, a turn of
// the phone), when the browser's bars or an on-screen keyboard come and go, and when the
// grid's box changes (the page's furniture beside it).
export function keepFitted() {
  notice = document.createElement("p");
  notice.id = "too-small";
  notice.setAttribute("role", "status");
  notice.hidden = true;
  screen.parentElement.appendChild(notice);
  fitToBox();
  window.addEventListener("resize", fitToBox);
  window.visualViewport?.addEventListener("resize", fitToBox);
  if (window.ResizeObserver) new ResizeObserver(fitToBox).observe(screen.parentElement);
  // A pixel ratio of its own, as when the window moves to another screen.
  const watchRatio = () => {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    query.addEventListener("change", () => {
      fitToBox();
      watchRatio();
    }, { once: true });
  };
  if (window.matchMedia) watchRatio();
}

// Shows count cells of three bytes each (code, colour, background) from heap[cells].
export function present(heap, cells, count) {
  for (let i = 0; i < count; ++i) {
    const at = cells + 3 * i;
    const code = heap[at], fg = heap[at + 1], bg = heap[at + 2];
    const j = 3 * i;
    const before = shown[j + 1];
    const drawnBefore = drawnClasses[shown[j]];
    let changed = false;
    if (shown[j] !== code) {
      spans[i].textContent = glyphs[code];
      shown[j] = code;
      changed = true;
    }
    const drawn = drawnClasses[code];
    if (before !== fg || (shown[j + 2] & 7) !== (bg & 7) || drawn !== drawnBefore) {
      spans[i].className = className(fg, bg) + drawn;
      shown[j + 1] = fg;
      shown[j + 2] = bg;
      changed = true;
    }
    if (!changed) continue;
    if (fg & 16) blinkCell(i, glyphs[code], "f" + (fg & 15) + drawn);
    else if (before & 16) stopBlinking(i);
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
    stopBlinking(c);
  }
}
