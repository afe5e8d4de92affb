// The key pad: real buttons that give the game the keys a phone or tablet lacks, the
// arrows, Enter, Esc, Y, N, Q and the digits, sent exactly as the keyboard sends them.
import { arrangePad, largestLabel, preferredKey } from "./layout.mjs";

// Each button: its name (what it is called, to the eye and to a screen reader), the key
// it sends (a name of the program's key table, or the character a PC key types without
// Shift, as keys.mjs gives them), its name in the arrangements of layout.mjs, and a glyph
// shown above the name, if any (of code page 437, which the page's font has).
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

// The key pad's buttons and the page's own, by their names in the arrangements.
const buttons = new Map();
const kPageButtons = [["keys", "pad-button"], ["sound", "sound-button"], ["full", "fullscreen-button"]];

function addButtons(group, keys, send) {
  for (const [name, key, area, glyph] of keys) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "key";
    buttons.set(area, button);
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
  if (asked !== null) arrangePage(...asked);
}

// The boxes the page's script has placed, to be given back to the style sheet.
const placed = new Set();
const kPlacedStyles = ["left", "top", "width", "height", "--label-most"];

// A button's label (its last text, after a key's glyph) kept on one line clear of its
// edges: the style sheet's size for the keys' size, or at most --label-most.
function fitLabel(button) {
  const label = button.lastChild?.textContent ?? "";
  button.style.setProperty("--label-most", `${largestLabel(parseFloat(button.style.width), label.length)}px`);
}

// The page's buttons change their labels ("Full screen", "Leave full screen").
const relabelled = typeof MutationObserver === "function"
  ? new MutationObserver((changes) => {
    for (const change of changes) {
      const button = change.target.nodeType === Node.ELEMENT_NODE ? change.target : change.target.parentElement;
      if (placed.has(button)) fitLabel(button);
    }
  })
  : null;

function place(element, box, left, top) {
  Object.assign(element.style, {
    left: `${left + box.x}px`,
    top: `${top + box.y}px`,
    width: `${box.width}px`,
    height: `${box.height}px`,
  });
  placed.add(element);
  if (element.tagName === "BUTTON") {
    fitLabel(element);
    relabelled?.observe(element, { childList: true, characterData: true, subtree: true });
  }
}

function unplace() {
  for (const element of placed) for (const property of kPlacedStyles) element.style.removeProperty(property);
  placed.clear();
}

let asked = null; // the last arrangePage's arguments
let keysInTheWay = () => {};

// Called with true while the key pad is shown where it leaves the grid too little room.
export function onKeysInTheWay(tell) {
  keysInTheWay = tell;
}

// Lays the page out with the key pad (wanted), or without it. Where the pad would leave
// the grid too small to read, it gives way unless the player asked for it (insist); then
// the grid's box says that the keys take its room. Returns whether the pad is shown.
export function arrangePage(wanted, insist) {
  asked = [wanted, insist];
  const body = document.body;
  const view = window.visualViewport;
  // A page the reader has pinched larger keeps its layout.
  if (view && view.scale > 1.001) return body.classList.contains("with-pad");
  const tiny = window.matchMedia("(max-width: 319px), (max-height: 199px)").matches;
  let arrangement = null;
  if (wanted && !tiny) {
    const style = getComputedStyle(body);
    const padding = (side) => parseFloat(style.getPropertyValue(`padding-${side}`)) || 0;
    const [left, right, top, bottom] = ["left", "right", "top", "bottom"].map(padding);
    const box = body.getBoundingClientRect();
    const width = Math.min(box.width, view ? view.width : box.width) - left - right;
    const height = Math.min(box.height, view ? view.height : box.height) - top - bottom;
    const shown = new Set(kPageButtons.filter(([, id]) => !document.getElementById(id).hidden).map(([name]) => name));
    const preferred = preferredKey(window.innerWidth, window.innerHeight);
    arrangement = arrangePad(width, height, window.devicePixelRatio || 1, shown, preferred);
    if (arrangement !== null && !arrangement.legible && !insist) arrangement = null;
    if (arrangement !== null) {
      unplace();
      body.style.setProperty("--key", `${arrangement.key}px`);
      place(document.getElementById("stage"), arrangement.stage, left, top);
      for (const [name, id] of kPageButtons) buttons.set(name, document.getElementById(id));
      for (const [name, box] of arrangement.places) if (buttons.has(name)) place(buttons.get(name), box, left, top);
      const hint = document.getElementById("hint");
      hint.hidden = arrangement.hint === null;
      if (arrangement.hint !== null) place(hint, arrangement.hint, left, top);
    }
  }
  const shown = arrangement !== null;
  if (!shown) {
    unplace();
    document.getElementById("hint").hidden = false;
  }
  body.classList.toggle("with-pad", shown);
  body.classList.toggle("pad-beside", shown && arrangement.beside);
  // Given way: the Keys button, not pressed, is what brings it back.
  body.classList.toggle("pad-gave-way", wanted && !shown && !tiny);
  for (const id of ["moves", "digits"]) document.getElementById(id).hidden = !shown;
  // The hint only where all of it is seen.
  const hint = document.getElementById("hint");
  if (shown && !hint.hidden && hint.scrollHeight > hint.clientHeight + 1) hint.hidden = true;
  keysInTheWay(shown && !arrangement.legible);
  return shown;
}
