// Where the key pad goes: beside the grid or below it, its keys as large as the window
// allows (44 CSS pixels where they fit, never under 36), and the grid given the largest
// cells left beside them; rows too low to read with ease come before large keys. And the
// size of each button's label, so that it fits on one line clear of the button's edges.
// Arithmetic only: pad.mjs applies the answer to the document.
import { fitGrid, kRows, legible } from "./geometry.mjs";
import { fontCell } from "pickadoro:tables";

export const kKey = 44; // a key as large as a finger needs
export const kSmallestKey = 36; // keys shrink to this before any is left off the screen
const kGaps = [6, 4]; // between keys, and between the keys and the grid's box (its focus ring's room)
const kHintHeight = 20; // one line of the key hint
// Rows of this many CSS pixels or more are read with ease (the chart's figures, hits and
// misses told apart); under it, keys shrink toward kSmallestKey before a row is lost.
export const kEasyRow = 10;

// Each arrangement names the place of every key and of the page's buttons (keys: the key
// pad's button, sound, full: full screen) on a grid of key-sized slots, row by row; a
// name over several slots is one button over them all, "." is no button. A row of the
// page's buttons alone is never taller than kKey. Ordered by preference, for ties.
const kArrangements = [
  // Sideways: the arrows and answers left of the grid, the digits right of it, the page's
  // buttons above them.
  {
    beside: true,
    left: ["keys sound sound", "esc up q", "left down right", "y . n", "enter enter enter"],
    right: ["full full full", "d7 d8 d9", "d4 d5 d6", "d1 d2 d3", "d0 d0 d0"],
  },
  // The same in four rows, for windows too low for five: Enter between Y and N, full
  // screen beside 0.
  {
    beside: true,
    left: ["keys sound sound", "esc up q", "left down right", "y enter n"],
    right: ["d7 d8 d9", "d4 d5 d6", "d1 d2 d3", "d0 full full"],
  },
  // Upright: both groups side by side below the grid, the page's buttons under them.
  {
    beside: false,
    below: [
      "esc up q d7 d8 d9",
      "left down right d4 d5 d6",
      "y . n d1 d2 d3",
      "enter enter enter d0 d0 d0",
      "keys keys sound sound full full",
    ],
  },
];

const kPageButtons = new Set(["keys", "sound", "full"]);

// The rows of an arrangement without the page's buttons that are not shown (rows left
// empty are dropped).
function rowsShown(rows, buttons) {
  return rows
    .map((row) => row.split(" ").map((name) => (kPageButtons.has(name) && !buttons.has(name) ? "." : name)))
    .filter((row) => row.some((name) => name !== "."));
}

// The height of each row of a block: a key's, or no more than kKey for the page's buttons alone.
function rowHeights(rows, high) {
  return rows.map((row) => (row.every((name) => name === "." || kPageButtons.has(name)) ? Math.min(high, kKey) : high));
}

function blockHeight(rows, high, gap) {
  return rowHeights(rows, high).reduce((sum, height) => sum + height + gap, -gap);
}

// The boxes of the named buttons of a block of rows whose top left corner is at (x, y), on
// slots `wide` by `high`, put into places (a name over several slots gets the box around
// them all).
function placeBlock(rows, x, y, wide, high, gap, places) {
  const heights = rowHeights(rows, high);
  const tops = [];
  let top = y;
  for (const height of heights) {
    tops.push(top);
    top += height + gap;
  }
  rows.forEach((row, r) => {
    row.forEach((name, c) => {
      if (name === ".") return;
      const box = { x: x + c * (wide + gap), y: tops[r], right: x + c * (wide + gap) + wide, bottom: tops[r] + heights[r] };
      const seen = places.get(name);
      places.set(name, seen ? {
        x: Math.min(seen.x, box.x), y: Math.min(seen.y, box.y),
        right: Math.max(seen.right, box.right), bottom: Math.max(seen.bottom, box.bottom),
      } : box);
    });
  });
}

function sizeOf(box) {
  return { x: box.x, y: box.y, width: box.right - box.x, height: box.bottom - box.y };
}

// The cells, in device pixels, the grid gets in a box of CSS pixels.
function cellsIn(box, ratio) {
  if (box.width <= 0 || box.height <= 0) return 0;
  return fitGrid(Math.floor(box.width * ratio), Math.floor(box.height * ratio)).cellHeight;
}

// One arrangement with keys of `key` px and gaps of `gap`, in a space of width by height
// CSS px: the boxes of the grid's box (stage), the hint (or null) and every button, by
// name; null when the keys do not fit. The keys are `long` px along the side that costs
// the grid nothing (high beside it, wide below it), `key` across the other.
function lay(arrangement, width, height, ratio, key, gap, buttons, long = key) {
  const places = new Map();
  if (arrangement.beside) {
    const left = rowsShown(arrangement.left, buttons);
    const right = rowsShown(arrangement.right, buttons);
    const side = 3 * key + 2 * gap;
    const stageWidth = width - 2 * side - 2 * gap;
    const [lh, rh] = [blockHeight(left, long, gap), blockHeight(right, long, gap)];
    if (stageWidth <= 0 || Math.max(lh, rh) > height) return null;
    // The keys at the bottom, where the thumbs are.
    placeBlock(left, 0, height - lh, key, long, gap, places);
    placeBlock(right, width - side, height - rh, key, long, gap, places);
    const stage = { x: side + gap, y: 0, width: stageWidth, height };
    // The hint above the shorter side, where it fits.
    const free = height - Math.min(lh, rh) - gap;
    const hint = free >= 2 * kHintHeight ? { x: lh <= rh ? 0 : width - side, y: 0, width: side, height: free } : null;
    return { stage, hint, places };
  }
  const rows = rowsShown(arrangement.below, buttons);
  const blockWidth = rows[0].length * long + (rows[0].length - 1) * gap;
  const top = height - blockHeight(rows, key, gap);
  const stageHeight = top - gap;
  if (blockWidth > width || stageHeight <= 0) return null;
  placeBlock(rows, (width - blockWidth) / 2, top, long, key, gap, places);
  let stage = { x: 0, y: 0, width, height: stageHeight };
  let hint = null;
  // The hint over the keys where the grid leaves room for it.
  const cells = cellsIn(stage, ratio);
  const slack = stageHeight - (cells * kRows) / ratio;
  if (slack >= kHintHeight + gap) {
    stage = { ...stage, height: stageHeight - kHintHeight - gap };
    hint = { x: 0, y: top - gap - kHintHeight, width, height: kHintHeight };
  }
  return { stage, hint, places };
}

// The key size a window of innerWidth by innerHeight CSS px would like: 44 px, and larger
// on larger screens, up to 72.
export function preferredKey(innerWidth, innerHeight) {
  return Math.min(72, Math.max(kKey, Math.min(0.14 * innerWidth, 0.09 * innerHeight)));
}

// Whether one score is higher than another: compared figure by figure, the first that differs decides.
function outranks(score, other) {
  const i = score.findIndex((v, j) => v !== other[j]);
  return i >= 0 && score[i] > other[i];
}

// The best arrangement for a space of width by height CSS px at a device pixel ratio, with
// the page's buttons that are shown (a set of "keys", "sound", "full") and the key size the
// window would like (from 44 up on larger screens). The best gives the grid rows as high as
// any arrangement can up to kEasyRow, shrinking the keys toward 36 px for them; then keeps
// keys of 44 px where any arrangement can, then gives the grid the highest cells, then the
// largest keys. The keys then grow toward the size wanted along the side that costs the
// grid nothing, into the room a grid limited the other way leaves (wider below a grid
// limited by the window's height). Returns { beside, key (the keys' shorter side), long
// (their other side), gap, stage, hint, places (name -> box), cellHeight (device px),
// legible }; where no arrangement leaves the grid legible cells, the one that leaves it
// most room, with keys of 36 px and legible false.
export function arrangePad(width, height, ratio, buttons, preferredKey = kKey) {
  let best = null;
  let bestScore = null;
  let roomiest = null;
  const largest = Math.max(kSmallestKey, Math.floor(preferredKey));
  const easy = Math.ceil(kEasyRow * ratio - 1e-9);
  for (const arrangement of kArrangements) {
    for (const gap of kGaps) {
      for (let key = largest; key >= kSmallestKey; --key) {
        const laid = lay(arrangement, width, height, ratio, key, gap, buttons);
        if (laid === null) continue;
        const cellHeight = cellsIn(laid.stage, ratio);
        const found = { arrangement, beside: arrangement.beside, key, long: key, gap, ...laid, cellHeight, legible: legible(cellHeight, ratio) };
        if (key === kSmallestKey && (roomiest === null || laid.stage.width * laid.stage.height > roomiest.stage.width * roomiest.stage.height)) {
          roomiest = { ...found, legible: false };
        }
        if (!found.legible) continue;
        const score = [Math.min(cellHeight, easy), Math.min(key, kKey), cellHeight, key, gap];
        if (bestScore === null || outranks(score, bestScore)) {
          best = found;
          bestScore = score;
        }
      }
    }
  }
  let chosen = best ?? roomiest;
  if (chosen === null) return null;
  for (let long = largest; long > chosen.key; --long) {
    const laid = lay(chosen.arrangement, width, height, ratio, chosen.key, chosen.gap, buttons, long);
    if (laid !== null) {
      chosen = { ...chosen, ...laid, long };
      break;
    }
  }
  const places = new Map([...chosen.places].map(([name, box]) => [name, sizeOf(box)]));
  const found = { ...chosen, places };
  delete found.arrangement;
  return found;
}

// The console font's advance, in ems, and the room kept between a label and its button's
// edges, each side (CSS px, inside the button's border of 1 px).
const kAdvance = fontCell.width / fontCell.em;
const kLabelRoom = 4;

// The largest font size, in CSS px, at which a label of `characters` in the console font
// stays on one line clear of the edges of a button `width` px wide.
export function largestLabel(width, characters) {
  return Math.max(1, (width - 2 * (1 + kLabelRoom)) / (Math.max(1, characters) * kAdvance));
}
