// The screen in words, for players who cannot see it. Each screen the program presents
// comes with its note (note.mjs), which says what it means: which screen it is, the
// highlighted entry of a list ("Pickadoro, 2 of 4"), the board's cursor, each number
// marked and each drawn with "hit" or "miss", the catches and the win, the chart lines,
// the personal numbers. The prompts and messages are read from the cells as written. What
// is new on a screen is said in a polite live region; the phrases of the whole screen stand
// in an element the game's box names as its description, so its state is there in words,
// not only in colour.
import { kColumns, kRows } from "./geometry.mjs";
import { board as kBoard, colours } from "pickadoro:tables";

const kCells = kRows * kColumns;
const kKept = 12; // announcements left in the live region; older ones are removed

// The backgrounds that tell a window's text from the screen's, and the board's own cells
// (its numbers and title) from text over it; a background is shown, and read, as its value
// mod 8.
const kWindowBackground = colours.window & 7;
const kBoardBackground = colours.board & 7;

let said = null;
let state = null;
let glyphs = [];
const cells = new Uint8Array(3 * kCells); // code, colour, background of the screen read
let read = false;
let readNote = null; // the note of the screen read
let previous = new Set(); // the keys of the phrases said for the screen read before
let stateText = "";
let told = false;

const index = (row, col) => 3 * ((row - 1) * kColumns + (col - 1));
const codeAt = (row, col) => cells[index(row, col)];
const colourAt = (row, col) => cells[index(row, col) + 1];
const backgroundAt = (row, col) => cells[index(row, col) + 2] & 7;

function character(code) {
  if (code >= 32 && code < 127) return String.fromCharCode(code);
  return glyphs[code] ?? " ";
}

function text(row, col, length) {
  let out = "";
  for (let c = col; c < col + length; ++c) out += character(codeAt(row, c));
  return out;
}

// Text as it is said: no frame, block or arrow characters, no rules of dashes (the chart's), a
// word spaced out letter by letter (the chart's title) as the word, one blank between
// words, a dash between two parts as a pause, and a dollar sign written over a number's
// sign position next to its digits.
function plain(raw) {
  return raw
    .replace(/[\u2500-\u259f\u2190-\u21ff]/g, " ")
    .replace(/-{2,}/g, " ")
    .replace(/(^|\s)([A-Za-z](?: [A-Za-z])+)(?=\s|$)/g, (all, before, spaced) => before + spaced.replace(/ /g, ""))
    .replace(/\s+/g, " ")
    .replace(/\$ (?=[-\d])/g, "$")
    .replace(/ - /g, ", ")
    .trim();
}

// The board's cell of number n: its row and the first column of its interior.
const boardCell = (n) => kBoard.cells[n - 1];

// The groups phrases are said in: what just happened on the board first, then the
// screen's text in reading order, then what its windows ask or say.
const kEvent = 0;
const kResult = 1;
const kScreen = 2;
const kWindow = 3;

// A phrase: key (new keys are said), words, group and place for the order; quiet phrases
// are only part of the state, passing ones are only said; one that says again what the
// phrase keyed unless says is left unsaid while that one is new.
function phrase(key, words, group, row, col, how = {}) {
  return { key, words, group, row, col, quiet: how.quiet === true, passing: how.passing === true, unless: how.unless ?? null };
}

function listing(numbers) {
  return [...numbers].sort((a, b) => a - b).join(", ");
}

// The question that ends a round, with the board under it.
const roundOver = (note) => note.screen === "playAgain" || note.screen === "sameBet";

// The board as the note tells it: the cursor, the marks as they are made (or a replay's all
// at once), each number drawn with "hit" or "miss", and once the round is over its result.
function boardPhrases(out, note) {
  const marked = new Set(note.marked);
  const round = note.round;
  if (note.cursor > 0) {
    const [row, col] = boardCell(note.cursor);
    const words = `Number ${note.cursor}${marked.has(note.cursor) ? ", marked" : ""}`;
    // A tap reaches a number and marks it in one screen: "12 marked" says it all.
    const unless = marked.has(note.cursor) && !note.replay ? `marked ${round} ${note.cursor}` : null;
    out.push(phrase(`cursor ${note.cursor}`, words, kScreen, row, col, { unless }));
  }
  // Marked one by one (not a replay's): each mark, and how many of how many, until the draw.
  if (!note.replay && note.drawn.length === 0) {
    note.marked.forEach((n, i) => {
      out.push(phrase(`marked ${round} ${n}`, `${n} marked`, kEvent, 1, i, { passing: true }));
    });
    const k = note.marked.length;
    if (k > 0 && note.spots > 0) {
      out.push(phrase(`marking ${round} ${k}`, `${k} of ${note.spots} marked`, kEvent, kRows + 1, 0, { passing: true }));
    }
  }
  if (note.replay && note.marked.length > 0) {
    const k = note.marked.length;
    const words = `${k} ${k === 1 ? "number" : "numbers"} marked: ${listing(note.marked)}`;
    out.push(phrase(`replayed ${round}`, words, kEvent, 0, 0, { passing: true }));
  }
  const hits = [];
  const misses = [];
  // In the order they were drawn.
  note.drawn.forEach((n, i) => {
    const result = marked.has(n) ? "hit" : "miss";
    (marked.has(n) ? hits : misses).push(n);
    out.push(phrase(`drawn ${round} ${n}`, `${n}, ${result}`, kEvent, 1, i, { passing: true }));
  });
  if (note.marked.length > 0) out.push(phrase("marks", `Marked: ${listing(note.marked)}`, kResult, 0, 0, { quiet: true }));
  if (hits.length > 0) out.push(phrase("hits", `Drawn, hits: ${listing(hits)}`, kResult, 0, 1, { quiet: true }));
  if (misses.length > 0) out.push(phrase("misses", `Drawn, misses: ${listing(misses)}`, kResult, 0, 2, { quiet: true }));
  if (roundOver(note)) {
    out.push(phrase(`caught ${round}`, `Caught ${note.catches} of ${note.spots}`, kResult, 0, 3));
    if (note.win === 0) out.push(phrase(`no win ${round}`, "No win", kResult, 0, 4));
  }
}

// A list as the note tells it: the highlighted entry "text, k of n", and all its entries.
function listPhrases(out, note) {
  const entries = note.entries.map(plain);
  const [first, left] = note.list;
  const k = note.highlighted;
  const row = first + k;
  if (note.screen === "menu") out.push(phrase("menu", "Main menu", kWindow, first, 0));
  out.push(phrase(`bar ${note.screen} ${entries[k]}`, `${entries[k]}, ${k + 1} of ${entries.length}`, kWindow, row, left));
  out.push(phrase("entries", `Choices: ${entries.join(", ")}`, kWindow, row, left + 1, { quiet: true }));
}

// A line with a figure of its own, not only the stakes of its headings ("$1 bet").
const hasFigures = (words) => /(^|[^$\d])\d/.test(words);

// The chart lines shown: the viewer's each on its own, said as they come into view; under
// the board, the strip's, where a line of headings is said only above a line of figures.
function chartPhrases(out, note) {
  const [top, col] = note.chartAt;
  const lines = note.chart.map(plain);
  const seen = new Map();
  lines.forEach((words, i) => {
    if (words === "") return;
    const row = top + i;
    if (note.screen === "chart") {
      const count = seen.get(words) ?? 0;
      seen.set(words, count + 1);
      out.push(phrase(`line ${count} ${words}`, words, kWindow, row, col));
      return;
    }
    const below = lines[i + 1] ?? "";
    const said = hasFigures(words) || (below !== "" && hasFigures(below) && /^\D/.test(words) && /^\d/.test(below));
    out.push(phrase(`strip ${said} ${words}`, words, kScreen, row, col, { quiet: !said }));
  });
}

// The personal numbers, each said as it comes, all together once the last is shown.
function numberPhrases(out, note) {
  note.numbers.forEach((n, i) => out.push(phrase(`number ${i + 1} ${n}`, String(n), kEvent, note.personalRow, i, { passing: true })));
  if (note.numbers.length === 0) return;
  const done = note.waits === "exitKey";
  const words = `Your numbers: ${note.numbers.join(", ")}`;
  out.push(phrase(`numbers ${done} ${words}`, words, kWindow, kRows, 0, { quiet: !done }));
}

// Runs of cells of one colour on a row (columns start to end), with the columns of their
// text (from to to), but for the cells the note says (which a reading of the row leaves out).
function runsOf(row, unread) {
  const runs = [];
  let col = 1;
  while (col <= kColumns) {
    if (unread(row, col)) {
      ++col;
      continue;
    }
    const colour = colourAt(row, col);
    const background = backgroundAt(row, col);
    let end = col;
    while (end < kColumns && !unread(row, end + 1) && colourAt(row, end + 1) === colour && backgroundAt(row, end + 1) === background) ++end;
    const raw = text(row, col, end - col + 1);
    const words = plain(raw);
    if (words !== "") {
      const lead = raw.length - raw.trimStart().length;
      const to = end - (raw.length - raw.trimEnd().length);
      runs.push({ row, start: col, end, from: col + lead, to, colour, background, words });
    }
    col = end + 1;
  }
  return runs;
}

// The cells whose meaning the note gives: the board's numbers and its title, a list's rows,
// the chart lines, the personal numbers' row.
function unreadCells(note) {
  const boxes = [];
  if (note.board) {
    for (const [row, col] of kBoard.cells) boxes.push([row, col, col + kBoard.cellWidth - 1]);
  }
  const [first, left, right] = note.list;
  note.entries.forEach((_, i) => boxes.push([first + i, left, right]));
  const [top, col] = note.chartAt;
  note.chart.forEach((line, i) => boxes.push([top + i, col, col + line.length - 1]));
  if (note.screen === "personalNumbers") boxes.push([note.personalRow, 1, kColumns]);
  return (row, c) =>
    boxes.some(([r, from, to]) => r === row && c >= from && c <= to) ||
    (note.board && backgroundAt(row, c) === kBoardBackground);
}

// Every phrase of the screen read: what it means from its note, and its own words (its
// prompts and messages) read as written.
function describe(note) {
  const out = [];
  if (note.board) boardPhrases(out, note);
  if (note.entries.length > 0) listPhrases(out, note);
  if (note.chart.length > 0) chartPhrases(out, note);
  if (note.screen === "personalNumbers") numberPhrases(out, note);
  const clock = plain(note.clock);
  if (clock !== "") out.push(phrase(`clock ${clock}`, clock, kScreen, 3, 0, { quiet: true }));

  const unread = unreadCells(note);
  const runs = [];
  for (let row = 1; row <= kRows; ++row) runs.push(...runsOf(row, unread));
  // Text of one colour on rows one under the other is one phrase (a prompt of two rows,
  // "You have" over the bankroll).
  const groups = [];
  for (const run of runs) {
    if (clock !== "" && run.words === clock) continue;
    const above = groups.find(
      (g) => g.row === run.row - 1 && g.colour === run.colour && g.background === run.background &&
        run.from <= g.to && run.to >= g.from,
    );
    if (above) {
      above.words += " " + run.words;
      Object.assign(above, { row: run.row, from: run.from, to: run.to });
    } else {
      groups.push({ ...run, top: run.row, left: run.from });
    }
  }
  for (const g of groups) {
    const group = g.background === kWindowBackground ? kWindow : kScreen;
    out.push(phrase(`text ${g.words}`, g.words, group, g.top, g.left));
  }
  out.sort((a, b) => a.group - b.group || a.row - b.row || a.col - b.col);
  return out;
}

function sentence(words) {
  return /[.!?:]$/.test(words) ? words : words + ".";
}

// What a screen adds to what is said, and the state in words after it, by lines: the
// phrases new since the screen before, said, and the screen's phrases but the passing ones.
function tell(phrases) {
  const keys = new Set(phrases.map((p) => p.key));
  const isNew = (p) => !p.quiet && !previous.has(p.key);
  const newKeys = new Set(phrases.filter(isNew).map((p) => p.key));
  const fresh = phrases.filter((p) => isNew(p) && !newKeys.has(p.unless));
  previous = keys;
  // The first screen is only the game's description, which is read with its focus.
  const words = told ? fresh.map((p) => sentence(p.words)).join(" ") : "";
  told = true;
  return { said: words, state: phrases.filter((p) => !p.passing).map((p) => sentence(p.words)) };
}

// Reads a screen: bytes holds its cells, three bytes each (code, colour, background), note
// what it means. Returns what it adds to what is said ("" for nothing) and the state in
// words by lines; null when it is the screen read last.
export function wordsFor(bytes, note) {
  if (read && readNote !== null && JSON.stringify(note) === JSON.stringify(readNote) && bytes.every((b, i) => b === cells[i])) return null;
  cells.set(bytes);
  read = true;
  readNote = note;
  return tell(describe(note));
}

// Starts the reading afresh, with the glyphs the cells show (for tests, without a page).
export function startReading(characters) {
  glyphs = characters;
  read = false;
  readNote = null;
  previous = new Set();
  told = false;
}

// Says the text in the live region.
export function say(words) {
  if (said === null || words === "") return;
  const line = document.createElement("p");
  line.textContent = words;
  said.appendChild(line);
  while (said.childElementCount > kKept) said.firstElementChild.remove();
}

// The live region, the element that holds the state, and the glyphs the cells show.
export function startWords(liveRegion, stateElement, characters) {
  said = liveRegion;
  state = stateElement;
  startReading(characters);
}

// A screen the program presents: count cells of three bytes from heap[at], as the grid
// shows them, and its note. Reading it never stops the game: a fault here is only reported.
export function readScreen(heap, at, count, note) {
  if (said === null || count !== kCells) return;
  try {
    const words = wordsFor(heap.subarray(at, at + 3 * count), note);
    if (words === null) return;
    say(words.said);
    const now = words.state.join("\n");
    if (now !== stateText) {
      stateText = now;
      state.replaceChildren(
        ...words.state.map((line) => {
          const p = document.createElement("p");
          p.textContent = line;
          return p;
        }),
      );
    }
  } catch (error) {
    console.error(error);
  }
}
