// Frame joins on screenshots of the page: every stroke of a frame or a block compared across
// each edge it shares with the next cell, and the pixels along it, at many window sizes,
// pixel ratios and zoom levels. Used by the joins test and by tools/web-measure.
import { inflateSync } from "node:zlib";

import { gridText, pageUrl, waitForGrid } from "./browser.mjs";

// The windows, pixel ratios and browser zoom levels the frames must join at. A browser
// zoom is the window's CSS size divided by the zoom, at the pixel ratio times the zoom:
// Chromium lays a zoomed page out exactly so (its zoom and its device scale are one
// factor to the layout), and devicePixelRatio and innerWidth tell the page the same.
export const kWindows = [[1280, 800], [1920, 1080], [800, 600], [390, 844], [844, 390]];
export const kRatios = [1, 1.5, 2];
export const kZooms = [0.9, 1.1, 1.25, 1.5];
export const kViews = kWindows.flatMap(([width, height]) => [
  ...kRatios.map((ratio) => ({ width, height, ratio, zoom: 1 })),
  ...kZooms.map((zoom) => ({ width, height, ratio: 1, zoom })),
]);

export function viewName({ width, height, ratio, zoom }) {
  return `${width}x${height} at ${ratio}${zoom === 1 ? "" : `, zoom ${Math.round(zoom * 100)} %`}`;
}

// The line each box-drawing or block character carries to the edges of its cell, up,
// right, down and left: "s" single, "d" double (from the characters' Unicode names),
// "b" the whole edge, "u" and "o" its upper and lower half, "l" and "r" its left and right.
const kSides = {
  "─": "-s-s", "│": "s-s-", "┌": "-ss-", "┐": "--ss", "└": "ss--", "┘": "s--s", "├": "sss-",
  "┤": "s-ss", "┬": "-sss", "┴": "ss-s", "┼": "ssss", "═": "-d-d", "║": "d-d-", "╒": "-ds-",
  "╓": "-sd-", "╔": "-dd-", "╕": "--sd", "╖": "--ds", "╗": "--dd", "╘": "sd--", "╙": "ds--",
  "╚": "dd--", "╛": "s--d", "╜": "d--s", "╝": "d--d", "╞": "sds-", "╟": "dsd-", "╠": "ddd-",
  "╡": "s-sd", "╢": "d-ds", "╣": "d-dd", "╤": "-dsd", "╥": "-sds", "╦": "-ddd", "╧": "sd-d",
  "╨": "ds-s", "╩": "dd-d", "╪": "sdsd", "╫": "dsds", "╬": "dddd",
  "█": "bbbb", "▀": "bu-u", "▄": "-obo", "▌": "l-lb", "▐": "rbr-",
};
const kBlank = new Set([" ", "\u00a0", "\u0000"]);
// The characters whose every pixel is either the cell's colour or its background.
const kShades = new Set(["░", "▒", "▓"]);

// A screenshot's pixels: PNG, 8 bits per channel, RGB or RGBA, not interlaced.
export function decodePng(png) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error("unexpected PNG format");
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        predicted = a <= b && a <= c ? left : b <= c ? up : upLeft;
      }
      line[i] = (line[i] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x) line.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
    previous = line;
  }
  return { width, height, pixels };
}

// The page's cells as drawn: glyph, colours and box in device pixels.
async function readCells(page) {
  return page.evaluate(() => {
    const ratio = window.devicePixelRatio;
    const colour = (text) => text.match(/\d+/g).slice(0, 3).map(Number);
    return [...document.querySelectorAll("#screen .row")].map((row) =>
      [...row.children].map((cell) => {
        const box = cell.getBoundingClientRect();
        const style = getComputedStyle(cell);
        return {
          glyph: cell.textContent,
          fg: colour(style.color),
          bg: colour(style.backgroundColor),
          box: [box.left, box.top, box.right, box.bottom].map((v) => v * ratio),
        };
      }),
    );
  });
}

// A joined stroke differs across the edge by more than this share of full coverage.
const kTolerance = 0.1;
// How far in from its left and right edges, and from its top and bottom, a frame's strokes
// run straight on before any stroke crosses them, as a share of the cell's height.
const kClearBeside = 0.15;
const kClearAbove = 0.35;

// Counts, on one screenshot, the joins and those misaligned, the gap pixels along joined
// strokes and inside blocks, the stray pixels a stroke paints into a neighbour it does
// not join, and the soft pixels of frames and blocks, neither their colour nor their
// background (a stroke's edge inside a pixel). Each fault is named in `faults` (row and
// column from 1).
export function checkJoins(image, cells) {
  const result = { joins: 0, misaligned: 0, gaps: 0, strays: 0, soft: 0, worst: 0, faults: [] };
  const pixel = (x, y) => {
    const at = (y * image.width + x) * 3;
    return [image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]];
  };
  // How far apart two colours are, as a share of the distance between the cell's colours.
  const distance = (p, q, cell) => {
    const scale = Math.hypot(...cell.fg.map((f, i) => f - cell.bg[i]));
    return Math.hypot(...p.map((v, i) => v - q[i])) / scale;
  };
  const coverage = (p, cell) => {
    const span = cell.fg.map((f, i) => f - cell.bg[i]);
    const length = span.reduce((sum, s) => sum + s * s, 0);
    return p.reduce((sum, v, i) => sum + (v - cell.bg[i]) * span[i], 0) / length;
  };
  // The cell's pixels: those whose centre lies in its box.
  const pixelsOf = (cell) => {
    const [x0, y0, x1, y1] = cell.box.map((v) => Math.round(v));
    return { x0, y0, x1, y1 };
  };
  // The pixels of a line of the cell parallel to one of its edges, `depth` pixels in from
  // it (0: the edge's own pixels), over [from, to) along the edge.
  const line = (cell, side, depth, from, to) => {
    const p = pixelsOf(cell);
    const out = [];
    for (let t = from; t < to; ++t) {
      const [x, y] = {
        up: [t, p.y0 + depth], down: [t, p.y1 - 1 - depth], left: [p.x0 + depth, t], right: [p.x1 - 1 - depth, t],
      }[side];
      out.push(pixel(x, y));
    }
    return out;
  };
  // The pixels where two lines differ: by colour within a cell or between cells of the same
  // colours, by coverage between cells of different colours.
  const differ = (a, b, cellA, cellB = cellA) => {
    const same = cellA.fg.every((v, i) => v === cellB.fg[i]) && cellA.bg.every((v, i) => v === cellB.bg[i]);
    return a.filter((p, i) => {
      const d = same ? distance(p, b[i], cellA) : Math.abs(coverage(p, cellA) - coverage(b[i], cellB));
      result.worst = Math.max(result.worst, d);
      return d > kTolerance;
    }).length;
  };
  const visible = (cell) => cell.fg.some((v, i) => v !== cell.bg[i]);
  const fault = (kind, r, c, what) => {
    if (result.faults.length < 40) result.faults.push(`${kind} at row ${r + 1} col ${c + 1}: ${what}`);
  };
  const sideOf = (cell, k) => (kSides[cell.glyph] ?? "----")[k];

  for (let r = 0; r < cells.length; ++r) {
    for (let c = 0; c < cells[r].length; ++c) {
      const a = cells[r][c];
      if (!visible(a)) continue;
      if (a.glyph in kSides || kShades.has(a.glyph)) {
        const p = pixelsOf(a);
        let soft = 0;
        for (let y = p.y0; y < p.y1; ++y) {
          for (let x = p.x0; x < p.x1; ++x) {
            const q = pixel(x, y);
            if (distance(q, a.fg, a) > kTolerance && distance(q, a.bg, a) > kTolerance) soft++;
          }
        }
        if (soft > 0) fault("soft", r, c, `${soft} pixels of the ${a.glyph} neither its colour nor its background`);
        result.soft += soft;
      }
      if (a.glyph === "█") {
        const p = pixelsOf(a);
        let gaps = 0;
        for (let y = p.y0; y < p.y1; ++y) {
          for (let x = p.x0; x < p.x1; ++x) if (distance(pixel(x, y), a.fg, a) > kTolerance) gaps++;
        }
        if (gaps > 0) fault("gap", r, c, `${gaps} pixels of the block are not its colour`);
        result.gaps += gaps;
      }
      // The edges a cell shares with the next cell right and the next cell down, each
      // looked at from both sides; and the edges the cell shares with all four neighbours,
      // for strokes that stray into them.
      for (const [k, back, dr, dc, across] of [[1, 3, 0, 1, "down"], [2, 0, 1, 0, "right"], [3, 1, 0, -1, "down"], [0, 2, -1, 0, "right"]]) {
        const kind = sideOf(a, k);
        if (kind === "-") continue;
        const b = cells[r + dr]?.[c + dc];
        if (!b) continue;
        const [side, otherSide] = [["up", "right", "down", "left"][k], ["up", "right", "down", "left"][back]];
        const pa = pixelsOf(a);
        const pb = pixelsOf(b);
        const [from, to] = across === "down"
          ? [Math.max(pa.y0, pb.y0), Math.min(pa.y1, pb.y1)]
          : [Math.max(pa.x0, pb.x0), Math.min(pa.x1, pb.x1)];
        // The line looked at inside each cell, as far in as the strokes that cross it allow.
        const depth = Math.max(0, Math.floor((across === "down" ? kClearBeside : kClearAbove) * (pa.y1 - pa.y0)) - 1);
        const joined = sideOf(b, back) === kind && visible(b);
        if (joined) {
          // Each join once, from its left or upper cell.
          if (k !== 1 && k !== 2) continue;
          result.joins++;
          const inA = line(a, side, depth, from, to);
          const inB = line(b, otherSide, depth, from, to);
          if (differ(inA, inB, a, b) > 0) {
            result.misaligned++;
            fault("misaligned join", r, c, `${a.glyph}${b.glyph} across its ${side} edge`);
          }
          const gaps = differ(line(a, side, 0, from, to), inA, a) + differ(line(b, otherSide, 0, from, to), inB, b);
          if (gaps > 0) fault("gap", r, c, `${gaps} pixels where ${a.glyph}${b.glyph} meet`);
          result.gaps += gaps;
        } else if (visible(b) && (kBlank.has(b.glyph) || b.glyph in kSides)) {
          // The neighbour's edge looks as its inside does, whatever this stroke does.
          const strays = differ(line(b, otherSide, 0, from, to), line(b, otherSide, depth, from, to), b);
          if (strays > 0) fault("stray", r + dr, c + dc, `${strays} pixels from the ${a.glyph} beside it`);
          result.strays += strays;
        }
      }
    }
  }
  return result;
}

// The screens the frames are looked at on, reached one after another by keys.
const kPressed = { Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight" };
export const kScreens = [
  { name: "the menu", keys: [], shows: (g) => gridText(g, 11, 27, 23) === "  Learn to Pickadoro   " },
  { name: "the board", keys: ["Down", "Enter"], shows: (g) => gridText(g, 2, 3, 4) !== "" && gridText(g, 11, 27, 23) !== "  Learn to Pickadoro   " && gridText(g, 13, 13, 1) === "█" },
  {
    // A fast round of five numbers at $5.00, to "Play Again?".
    name: "the result screen",
    keys: ["F", "Down", "Down", "Enter", "Down", "Down", "Down", "Down", "Enter", ...Array(5).fill(["Enter", "Right"]).flat()],
    shows: (g) => gridText(g, 2, 3, 11) === "Play Again?" && gridText(g, 24, 14, 53).trim() !== "",
  },
];

// Checks the joins on each screen (or on the first few) of a page just opened, through the
// engines' interface (engines.mjs: evaluate, press, screenshot): the counts per screen.
// `prepare` may change the page before each screenshot.
export async function joinsOnPage(page, what, { screens = kScreens.length, prepare } = {}) {
  await page.evaluate(() => document.fonts.ready.then(() => true));
  const out = [];
  for (const screen of kScreens.slice(0, screens)) {
    for (const key of screen.keys) await page.press(kPressed[key] ?? key);
    const { ok } = await waitForGrid(page, screen.shows, 20000);
    if (!ok) throw new Error(`${what}: ${screen.name} did not come`);
    if (prepare) await prepare(page);
    const cells = await readCells(page);
    const png = await page.screenshot();
    out.push({ screen: screen.name, png, cells, ...checkJoins(decodePng(png), cells) });
  }
  return out;
}

// The same in Chromium (a playwright-core browser), in one view, zoomed as it says.
export async function joinsInView(browser, file, view, options) {
  const context = await browser.newContext({
    viewport: { width: Math.round(view.width / view.zoom), height: Math.round(view.height / view.zoom) },
    deviceScaleFactor: view.ratio * view.zoom,
  });
  try {
    const tab = await context.newPage();
    await tab.goto(pageUrl(file));
    const page = {
      evaluate: (fn, arg) => tab.evaluate(fn, arg),
      press: (key) => tab.keyboard.press(key),
      screenshot: () => tab.screenshot({ animations: "disabled", caret: "hide" }),
    };
    return await joinsOnPage(page, viewName(view), options);
  } finally {
    await context.close();
  }
}

// The joins in every view, a few views at a time: for each, the view and its screens' counts.
export async function joinsInAllViews(browser, file, parallel = 3) {
  const out = [];
  for (let i = 0; i < kViews.length; i += parallel) {
    const views = kViews.slice(i, i + parallel);
    const screens = await Promise.all(views.map((view) => joinsInView(browser, file, view)));
    views.forEach((view, k) => out.push({ view, screens: screens[k] }));
  }
  return out;
}
