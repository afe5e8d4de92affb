// The key pad: real buttons that give the game the keys a phone or tablet lacks, the
// arrows, Enter, Esc, Y, N, Q and the digits, sent exactly as the keyboard sends them;
// and taps on the grid's entries and numbers, as the keys that reach and choose them.
import { kColumns, kRows } from "./geometry.mjs";

// Each button: its name (what it is called, to the eye and to a screen reader), the key
// it sends (a name of the program's key table, or the character a PC key types without
// Shift, as keys.mjs gives them), its place in its group's grid, and a glyph shown
// above the name, if any (of code page 437, which the page's font has).
const kMoves = [
  ["Esc", "Esc", "esc"],
  ["Up", "Up", "up", "\u25b2"],
  ["Q", "q", "q"],
  ["Left", "Left", "left", "\u25c4"],
  ["Down", "Down", "down", "\u25bc"],
  ["Right", "Right", "right", "\u25ba"],
  ["Y", "y", "y"],
  ["N", "n", "n"],
  ["Enter", "Enter", "enter", "\u25c4\u2518"],
];
// The digits as on the PC's keypad, 8 above 2: the lists move up on 8 and down on 2.
const kDigits = ["7", "8", "9", "4", "5", "6", "1", "2", "3", "0"].map((d) => [d, d, "d" + d]);

function addButtons(group, keys, send) {
  for (const [name, key, area, glyph] of keys) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "key";
    button.style.gridArea = area;
    if (glyph) {
      const mark = document.createElement("span");
      mark.className = "glyph";
      mark.setAttribute("aria-hidden", "true");
      mark.textContent = glyph;
      button.append(mark);
    }
    button.append(name);
    // The game keeps the keyboard's focus: a tap or a click sends the key and leaves it there.
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", () => send(key));
    group.appendChild(button);
  }
}

// Fills the two groups (the moves and answers, the digits); send(key) is handed each
// button's key when it is pressed, by a tap, a click or the keyboard.
export function buildPad(moves, digits, send) {
  addButtons(moves, kMoves, send);
  addButtons(digits, kDigits, send);
}

// Taps on the grid as well: a tap (a finger or a pen, not the mouse, which only takes the
// focus) on a cell sends the keys keysAt(row, col) gives for it.
export function watchTaps(game, screen, keysAt, send) {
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
    const col = Math.floor(((event.clientX - box.left) * kColumns) / box.width) + 1;
    const row = Math.floor(((event.clientY - box.top) * kRows) / box.height) + 1;
    if (row < 1 || row > kRows || col < 1 || col > kColumns) return;
    for (const key of keysAt(row, col)) send(key);
  });
}
