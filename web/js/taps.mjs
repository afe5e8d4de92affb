// Taps on the grid, as the keys that do what the tap points at on the screen shown: where
// the screen waits for any key, a key; on a list's entry, the keys that reach and choose it;
// on a board number while the numbers are marked, the keys that reach and mark it. What the
// screen is, and where its list is, come from the program's note (note.mjs).
import { kColumns, kRows } from "./geometry.mjs";
import { board as kBoard } from "pickadoro:tables";

// The key a tap gives where any key goes on.
export const kAnyKey = "Enter";

const steps = (n, less, more) => Array(Math.abs(n)).fill(n < 0 ? less : more);

// The board's rows and columns of cells, top to bottom and left to right: its cursor moves
// from one to the next, a row (Up, Down) or a column (Left, Right) a key.
const kBoardRows = [...new Set(kBoard.cells.map(([row]) => row))].sort((a, b) => a - b);
const kBoardColumns = [...new Set(kBoard.cells.map(([, col]) => col))].sort((a, b) => a - b);
const cellOf = (n) => kBoard.cells[n - 1];
const hasCell = (row, col) => kBoard.cells.some(([r, c]) => r === row && c === col);

// The box a tap on number n lands in, in cells from the grid's top left corner (x of column
// c from c - 1 to c): its whole framed cell, the frame shared with a neighbour split between
// the two, the board's outer frame wholly its own.
function framedCell(n) {
  const [row, col] = cellOf(n);
  const width = kBoard.cellWidth; // the blank that leads the number, then its text
  const apartRows = 2;
  const apartColumns = width + 1;
  return {
    top: hasCell(row - apartRows, col) ? row - 1.5 : row - 2,
    bottom: hasCell(row + apartRows, col) ? row + 0.5 : row + 1,
    left: hasCell(row, col - apartColumns) ? col - 1.5 : col - 2,
    right: hasCell(row, col + apartColumns) ? col + width - 0.5 : col + width,
  };
}
const kFramedCells = Array.from({ length: kBoard.numbers }, (_, i) => framedCell(i + 1));

// The keys for a tap at (x, y), in cells from the grid's top left corner (the cell of row r
// and column c spans x from c - 1 to c and y from r - 1 to r), on the screen the note tells
// of; none where the tap points at nothing.
export function keysForTap(note, x, y) {
  if (x < 0 || y < 0 || x >= kColumns || y >= kRows) return [];
  const row = Math.floor(y) + 1;
  const col = Math.floor(x) + 1;
  if (note.waits === "anyKey") return [kAnyKey];
  if (note.waits === "list") {
    const [first, left, right] = note.list;
    const entry = row - first;
    if (entry < 0 || entry >= note.entries.length || col < left || col > right) return [];
    return [...steps(entry - note.highlighted, "Up", "Down"), "Enter"];
  }
  if (note.waits === "board" && note.cursor > 0) {
    const n = kFramedCells.findIndex((b) => x >= b.left && x < b.right && y >= b.top && y < b.bottom) + 1;
    if (n === 0) return [];
    const band = (m) => kBoardRows.indexOf(cellOf(m)[0]);
    const place = (m) => kBoardColumns.indexOf(cellOf(m)[1]);
    return [
      ...steps(band(n) - band(note.cursor), "Up", "Down"),
      ...steps(place(n) - place(note.cursor), "Left", "Right"),
      "Enter",
    ];
  }
  return [];
}

// Taps on the grid (a finger or a pen, not the mouse, which only takes the focus) send the
// keys keysForTap gives for the screen shown (note()), when letGo lets them go.
export function watchTaps(game, screen, note, letGo, send) {
  let down = null;
  game.addEventListener("pointerdown", (event) => {
    down = event.pointerType === "mouse" ? null : { x: event.clientX, y: event.clientY, id: event.pointerId };
  });
  game.addEventListener("pointerup", (event) => {
    const tap = down;
    down = null;
    if (tap === null || event.pointerId !== tap.id) return;
    if (Math.hypot(event.clientX - tap.x, event.clientY - tap.y) > 10) return; // a swipe
    const box = screen.getBoundingClientRect();
    const x = ((event.clientX - box.left) * kColumns) / box.width;
    const y = ((event.clientY - box.top) * kRows) / box.height;
    const keys = keysForTap(note(), x, y);
    if (keys.length > 0 && letGo(keys)) for (const key of keys) send(key);
  });
}
