// The key pad's arrangement (web/js/layout.mjs), with no browser: where the grid's box and
// every key go in a window of each size and pixel ratio, upright and sideways, with the
// browser's bars and without. The browser suites see boxes rounded to whole device pixels;
// here a box one gap too wide, or a pad refused a pixel too soon, shows.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { fontCell } from "pickadoro:tables";

import { fitGrid } from "../../web/js/geometry.mjs";
import { arrangePad, kSmallestKey, largestLabel, preferredKey } from "../../web/js/layout.mjs";

const kKeys = ["esc", "up", "q", "left", "down", "right", "y", "n", "enter", ...[..."0123456789"].map((d) => "d" + d)];
const kAllButtons = new Set(["keys", "sound", "full"]);
const kRatios = [1, 1.5, 2, 2.625, 3];
const kPadding = 4; // the page's own, around the space the pad is given (page.css)
const kBars = 56;

// The pad for a window of width by height CSS px, as the page asks for it.
function padFor(width, height, ratio, buttons = kAllButtons) {
  return arrangePad(width - 2 * kPadding, height - 2 * kPadding, ratio, buttons, preferredKey(width, height));
}

const rows = (pad, ratio) => pad.cellHeight / ratio; // CSS px

// What is wrong with an arrangement in a space of width by height: a box outside the space,
// two boxes (the grid's, the hint's, each button's) closer than the gap, a key or button
// missing or under the smallest key, a grid that does not fit its box.
function faultsOf(pad, width, height, ratio, buttons) {
  const faults = [];
  const boxes = [["the grid's box", pad.stage], ...(pad.hint ? [["the hint", pad.hint]] : []), ...pad.places];
  const eps = 1e-9;
  for (const [name, box] of boxes) {
    if (box.x < -eps || box.y < -eps || box.x + box.width > width + eps || box.y + box.height > height + eps) {
      faults.push(`${name} ${JSON.stringify(box)} is outside ${width}x${height}`);
    }
  }
  for (let i = 0; i < boxes.length; ++i) {
    for (let j = i + 1; j < boxes.length; ++j) {
      const [[an, a], [bn, b]] = [boxes[i], boxes[j]];
      const apart = a.x + a.width + pad.gap <= b.x + eps || b.x + b.width + pad.gap <= a.x + eps ||
        a.y + a.height + pad.gap <= b.y + eps || b.y + b.height + pad.gap <= a.y + eps;
      if (!apart) faults.push(`${an} ${JSON.stringify(a)} and ${bn} ${JSON.stringify(b)} are less than ${pad.gap} px apart`);
    }
  }
  const expected = [...kKeys, ...buttons].sort();
  const named = [...pad.places.keys()].sort();
  if (JSON.stringify(named) !== JSON.stringify(expected)) faults.push(`buttons ${named}, not ${expected}`);
  for (const [name, box] of pad.places) {
    if (Math.min(box.width, box.height) < kSmallestKey) faults.push(`${name} is ${box.width}x${box.height}`);
  }
  if (pad.key < kSmallestKey || pad.long < pad.key) faults.push(`keys of ${pad.key} by ${pad.long}`);
  const grid = fitGrid(Math.floor(pad.stage.width * ratio), Math.floor(pad.stage.height * ratio));
  if (grid.cellHeight !== pad.cellHeight) faults.push(`cells of ${pad.cellHeight} said, ${grid.cellHeight} in the grid's box`);
  return faults;
}

// Windows as phones and tablets give them, held both ways, and the sizes around each height
// at which a block of keys just fits: 5 or 4 rows of 44 or 36 px keys, 6 or 4 px apart
// (5 x 44 + 4 x 6 = 244), the page's padding added.
const kWidths = [320, 360, 390, 412, 480, 568, 640, 658, 750, 810, 863, 915, 1024, 1080, 1366];
const kHeights = new Set();
for (let height = 200; height <= 1100; height += 23) kHeights.add(height);
for (const key of [36, 44]) {
  for (const gap of [4, 6]) {
    for (const count of [4, 5]) {
      const block = count * key + (count - 1) * gap + 2 * kPadding;
      for (const height of [block - 1, block, block + 1, block + kBars]) kHeights.add(height);
    }
  }
}

describe("the key pad's arrangement", () => {
  test("every key and the grid's box inside the window and a gap apart, no key under 36 px", () => {
    const faults = [];
    for (const ratio of kRatios) {
      for (const width of kWidths) {
        for (const height of kHeights) {
          for (const [w, h] of [[width, height], [height, width], [width, height - kBars]]) {
            if (h < 200 || w < 320) continue;
            for (const buttons of [kAllButtons, new Set(["keys", "sound"])]) {
              const pad = padFor(w, h, ratio, buttons);
              const at = `${w}x${h} at ${ratio}${buttons.size < 3 ? " without full screen" : ""}`;
              if (pad === null) {
                faults.push(`${at}: no arrangement`);
                continue;
              }
              for (const fault of faultsOf(pad, w - 2 * kPadding, h - 2 * kPadding, ratio, buttons)) faults.push(`${at}: ${fault}`);
            }
          }
        }
      }
    }
    assert.deepEqual(faults.slice(0, 20), [], `${faults.length} faults`);
  });

  // The arrangement chosen where the keys just fit, and a pixel short of it, in spaces (the
  // window less the page's padding) where the grid's rows do not depend on the keys: the
  // largest keys, then the wider gap, then five rows of keys beside before four.
  test("the arrangement chosen at each boundary", () => {
    const shape = (pad) => {
      const enter = pad.places.get("enter");
      const rows = pad.beside ? (enter.width > pad.key ? 5 : 4) : 5;
      return `${pad.beside ? "beside" : "below"}, ${rows} rows of ${pad.key} px, ${pad.gap} apart`;
    };
    const cases = [
      // Sideways, the grid as high as the window: the keys beside it.
      [1000, 244, "beside, 5 rows of 44 px, 6 apart"], // 5 x 44 + 4 x 6
      [1000, 243, "beside, 4 rows of 44 px, 6 apart"],
      [1000, 194, "beside, 4 rows of 44 px, 6 apart"], // 4 x 44 + 3 x 6
      [1000, 193, "beside, 4 rows of 44 px, 4 apart"],
      [1000, 188, "beside, 4 rows of 44 px, 4 apart"], // 4 x 44 + 3 x 4
      [1000, 187, "beside, 4 rows of 43 px, 4 apart"],
      // Upright, the grid as wide as the window: the keys below it, six across.
      [294, 600, "below, 5 rows of 44 px, 6 apart"], // 6 x 44 + 5 x 6
      [293, 600, "below, 5 rows of 44 px, 4 apart"],
      [284, 600, "below, 5 rows of 44 px, 4 apart"], // 6 x 44 + 5 x 4
      [283, 600, "below, 5 rows of 43 px, 4 apart"],
    ];
    const found = cases.map(([width, height]) => [width, height, shape(arrangePad(width, height, 1, kAllButtons))]);
    assert.deepEqual(found, cases);
  });

  // The grid's rows in CSS px on the phones and tablets of phone.test.mjs, and the least
  // each may have: never under the rows before the pad went beside small grids with keys
  // under 44 px (doc/performance.md), and 7.5 px where 36 px keys allow it.
  test("rows before large keys on small phones; wider keys beside a tablet's grid limited by the height", () => {
    const cases = [
      // width, height, ratio, the least rows, the keys' smallest side at most (or null)
      [568, 264, 2, 7.5, 36], // an iPhone SE sideways with the bars
      [568, 320, 2, 7.5, 36],
      [568, 220, 2, 7.5, 36],
      [750, 286, 3, 11, 44], // an iPhone 13 sideways with the bars: rows already easy, keys of 44
      [750, 342, 3, 11, 44],
      [658, 264, 4.5, 8.667, null],
      [658, 320, 4.5, 8.667, null],
      [863, 304, 2.625, 11.81, 44],
      [863, 360, 2.625, 13.333, 44],
      [1080, 810, 2, 22, null],
      [640, 230, 3, 8, null],
      [320, 568, 2, 7, 44],
      [390, 664, 3, 9.333, null],
      [320, 658, 4.5, 7.333, 44],
      [412, 839, 2.625, 9.905, null],
      [810, 1080, 2, 19.5, null],
      [320, 460, 2, 7, 44],
      [1024, 700, 2, 18, 44],
    ];
    const faults = [];
    for (const [width, height, ratio, least, most] of cases) {
      const pad = padFor(width, height, ratio);
      const at = `${width}x${height} at ${ratio}`;
      if (rows(pad, ratio) < least - 0.001) faults.push(`${at}: rows of ${rows(pad, ratio).toFixed(3)} px, under ${least}`);
      if (most !== null && pad.key > most) faults.push(`${at}: keys of ${pad.key} px, rows of ${rows(pad, ratio).toFixed(3)} px`);
    }
    assert.deepEqual(faults, []);
    // 1024x700 (an iPad mini sideways with the bars): the grid is as high as the space
    // below it allows, with room on either side; the keys under it grow wider into that
    // room, to the size the window would like, and the rows stay.
    const tablet = padFor(1024, 700, 2);
    assert.equal(tablet.beside, false);
    assert.equal(tablet.key, 44);
    assert.equal(tablet.long, Math.floor(preferredKey(1024, 700)));
    for (const key of kKeys.filter((k) => k !== "enter" && k !== "d0")) assert.equal(tablet.places.get(key).width, tablet.long, key);
  });

  test("a label's largest size leaves it on one line clear of its button's edges", () => {
    // Each character as wide as the console font's advance; a border of 1 px and 4 px of room each side.
    const advance = fontCell.width / fontCell.em;
    for (const [width, characters] of [[92, 11], [40, 5], [36, 1], [200, 17]]) {
      const size = largestLabel(width, characters);
      assert.ok(characters * size * advance <= width - 10 + 1e-9, `${characters} characters at ${size} px in ${width} px`);
      assert.ok(characters * (size + 0.5) * advance > width - 10, `${characters} characters at ${size} px in ${width} px: smaller than need be`);
    }
  });
});
