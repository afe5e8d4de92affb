// The screen in words, for players who cannot see it. Each screen the program presents is
// read back from its cells, their text and colours, into phrases: the prompts and messages
// as written, the highlighted entry of a list ("Pickadoro, 2 of 4"), the board's
// highlighted number, each number marked and each drawn with "hit" or "miss", the
// catches, the win and the bankroll, the personal numbers. What is new on a screen is
// said in a polite live region; the phrases of the whole screen stand in an element the
// game's box names as its description, so its state is there in words, not only in colour.
// The game itself knows nothing of this: it only presents its screens.
import { kColumns, kRows } from "./geometry.mjs";
import { board as kBoard, colours, texts } from "pickadoro:tables";

const kCells = kRows * kColumns;
const kKept = 12; // announcements left in the live region; older ones are removed

// The colours that mean something on the screens, as the program gives them; a background is
// shown, and read, as its value mod 8.
const kScreenBackground = colours.screen & 7;
const kWindowBackground = colours.window & 7;
const kListEntry = colours.normal & 7; // the lists' entries but the highlighted one
const kHighlight = colours.highlight & 7; // the highlight of the lists and of the board
const kBoardBackground = colours.board & 7;
const kMarked = colours.marked;
const kHit = colours.hit;
const kMissed = colours.miss;
const kChartLine = colours.chartLine; // the lines of the chart viewer
const kClock = colours.clock; // the date and time beside "Play Again?": refreshed, never announced
const kEcho = colours.echo; // the keys typed in answer to a question, written back as they come

let said = null;
let state = null;
let glyphs = [];
const cells = new Uint8Array(3 * kCells); // code, colour, background of the screen read
let read = false;
let previous = new Set(); // the keys of the phrases said for the screen read before
let stateText = "";
let lists = []; // the lists on the screen read: rows first to last, the highlighted row, columns
let boardCursor = null; // the number highlighted on the board, if one is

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

// Text as it is said: no frame or block characters, no rules of dashes (the chart's), a
// word spaced out letter by letter (the chart's title) as the word, one blank between
// words, a dash between two parts as a pause, and a dollar sign written over a number's
// sign position next to its digits.
function plain(raw) {
  return raw
    .replace(/[\u2500-\u259f]/g, " ")
    .replace(/-{2,}/g, " ")
    .replace(/(^|\s)([A-Za-z](?: [A-Za-z])+)(?=\s|$)/g, (all, before, spaced) => before + spaced.replace(/ /g, ""))
    .replace(/\s+/g, " ")
    .replace(/\$ (?=[-\d])/g, "$")
    .replace(/ - /g, ", ")
    .trim();
}

// The board's cell of number n: its row and the first column of its interior.
const boardCell = (n) => kBoard.cells[n - 1];

// The board's rows and columns of cells, top to bottom and left to right: its cursor moves
// from one to the next, a row (Up, Down) or a column (Left, Right) a key.
const kBoardRows = [...new Set(kBoard.cells.map(([row]) => row))].sort((a, b) => a - b);
const kBoardColumns = [...new Set(kBoard.cells.map(([, col]) => col))].sort((a, b) => a - b);

// Whether a text the program writes at a fixed place shows there.
const shows = (placed) => text(placed.row, placed.col, placed.text.length) === placed.text;

// The board is up when most of its frame's corners are: windows over it hide some of
// its cells ("Play Again?" hides the corner at the top left and the cell of 1).
function boardShown() {
  const corners = kBoard.corners.filter(([row, col, code]) => codeAt(row, col) === code);
  return corners.length > kBoard.corners.length / 2;
}

// The groups phrases are said in: what just happened on the board first, then the
// screen's text in reading order, then what its windows ask or say.
const kEvent = 0;
const kResult = 1;
const kScreen = 2;
const kWindow = 3;

// A phrase: key (new keys are said), words, group and place for the order; quiet phrases
// are only part of the state, passing ones are only said.
function phrase(key, words, group, row, col, how = {}) {
  return { key, words, group, row, col, quiet: how.quiet === true, passing: how.passing === true };
}

function listing(numbers) {
  return [...numbers].sort((a, b) => a - b).join(", ");
}

// What each number's cell showed when it was last seen, for the cells a window hides:
// "", "marked", "hit" or "miss". Forgotten when the board goes.
const kNumbers = kBoard.numbers;
const kDrawn = kBoard.drawn;
let board = new Array(kNumbers + 1).fill("");
let round = 0; // counts the draws begun, so that a replay's marks are said again
let spotCount = 0; // the count last highlighted in the count list: how many are to be marked
// The numbers marked in the round before, while they may come back in a replay (no list
// shown since): said once, all together, when all are back.
let replayed = new Set();

// The question that ends a round, in its box at the top left.
function roundOver() {
  return shows(texts.playAgain) || shows(texts.sameBet);
}

function boardPhrases(out, boardCursors) {
  const seen = new Array(kNumbers + 1).fill(null);
  let hidden = [];
  for (let n = 1; n <= kNumbers; ++n) {
    const [row, col] = boardCell(n);
    if (Number(text(row, col, kBoard.cellWidth)) !== n) {
      hidden.push(n);
      continue;
    }
    const colour = colourAt(row, col + 1);
    const backgrounds = Array.from({ length: kBoard.cellWidth }, (_, i) => backgroundAt(row, col + i));
    const lit = backgrounds.every((b) => b === kBoardBackground);
    const under = backgrounds.every((b) => b === kHighlight);
    const isMarked = (lit || under) && colour === kMarked;
    if (under) {
      boardCursors.add(`${row}:${col}`);
      boardCursor = n;
      out.push(phrase(`cursor ${n}`, `Number ${n}${isMarked ? ", marked" : ""}`, kScreen, row, col));
    }
    if (isMarked) seen[n] = "marked";
    else if (lit && colour === kHit) seen[n] = "hit";
    else if (lit && colour === kMissed) seen[n] = "miss";
    else seen[n] = "";
  }
  for (const n of hidden) seen[n] = board[n];
  // The last number drawn can be lit in the same screen as the box that then hides it:
  // of the twenty, the one missing is the one hidden, a hit if it was marked.
  const drawn = seen.filter((s) => s === "hit" || s === "miss").length;
  hidden = hidden.filter((n) => seen[n] !== "hit" && seen[n] !== "miss");
  if (drawn === kDrawn - 1 && hidden.length === 1 && roundOver()) {
    seen[hidden[0]] = seen[hidden[0]] === "marked" ? "hit" : "miss";
  }
  if (drawn === 0 && board.some((s) => s === "hit" || s === "miss")) {
    ++round;
    replayed = new Set(board.flatMap((s, n) => (s === "marked" || s === "hit" ? [n] : [])));
  }
  board = seen;

  const marked = [];
  const hits = [];
  const misses = [];
  for (let n = 1; n <= kNumbers; ++n) {
    const [row, col] = boardCell(n);
    if (seen[n] === "marked") {
      marked.push(n);
      if (!replayed.has(n)) out.push(phrase(`marked ${round} ${n}`, `${n} marked`, kEvent, row, col, { passing: true }));
    } else if (seen[n] === "hit" || seen[n] === "miss") {
      (seen[n] === "hit" ? hits : misses).push(n);
      out.push(phrase(`drawn ${round} ${n}`, `${n}, ${seen[n]}`, kEvent, row, col, { passing: true }));
    }
  }
  // While the player marks (before the draw, not in a replay): how many of how many.
  if (drawn === 0 && replayed.size === 0 && marked.length > 0 && spotCount > 0) {
    out.push(phrase(`marking ${round} ${marked.length}`, `${marked.length} of ${spotCount} marked`, kEvent, kRows + 1, 0, { passing: true }));
  }
  // A replay's marks, once all are back.
  if (replayed.size > 0 && marked.length === replayed.size && marked.every((n) => replayed.has(n))) {
    const words = `${marked.length} ${marked.length === 1 ? "number" : "numbers"} marked: ${listing(marked)}`;
    out.push(phrase(`replayed ${round}`, words, kEvent, 0, 0, { passing: true }));
  }
  if (marked.length + hits.length > 0) {
    out.push(phrase("marks", `Marked: ${listing([...marked, ...hits])}`, kResult, 0, 0, { quiet: true }));
  }
  if (hits.length > 0) out.push(phrase("hits", `Drawn, hits: ${listing(hits)}`, kResult, 0, 1, { quiet: true }));
  if (misses.length > 0) out.push(phrase("misses", `Drawn, misses: ${listing(misses)}`, kResult, 0, 2, { quiet: true }));
  if (hits.length + misses.length === kDrawn) {
    const played = hits.length + marked.length;
    out.push(phrase(`caught ${round} ${hits}`, `Caught ${hits.length} of ${played}`, kResult, 0, 3));
    // "You won" comes before the question; without it the round won nothing.
    if (roundOver() && !shows(texts.youWon)) out.push(phrase(`no win ${round}`, "No win", kResult, 0, 4));
  }
}

// Runs of cells of one colour on a row (columns start to end), with the columns of their
// text (from to to).
function runsOf(row) {
  const runs = [];
  let col = 1;
  while (col <= kColumns) {
    const colour = colourAt(row, col);
    const background = backgroundAt(row, col);
    let end = col;
    while (end < kColumns && colourAt(row, end + 1) === colour && backgroundAt(row, end + 1) === background) ++end;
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

// A highlight bar (not a board cell) and the entries above and below it in
// a window: the highlighted entry "text, k of n", and the list's rows, which are said no more.
function listPhrases(out, run, listRows) {
  const width = run.end - run.start + 1;
  const entryAt = (row) => {
    if (row < 1 || row > kRows) return null;
    for (let c = run.start; c <= run.end; ++c) if (backgroundAt(row, c) !== kListEntry) return null;
    const words = plain(text(row, run.start, width));
    return words === "" ? null : words;
  };
  let first = run.row;
  while (entryAt(first - 1) !== null) --first;
  let last = run.row;
  while (entryAt(last + 1) !== null) ++last;
  if (first === last) return;
  const entries = [];
  for (let row = first; row <= last; ++row) {
    entries.push(row === run.row ? run.words : entryAt(row));
    listRows.push({ row, from: run.start, to: run.end });
  }
  lists.push({ first, last, highlighted: run.row, from: run.start, to: run.end });
  // A list shown: the marks to come are the player's, not a replay's.
  replayed = new Set();
  if (entries[0] === "1" && entries.every((entry, i) => entry === String(i + 1))) spotCount = Number(run.words);
  const k = run.row - first + 1;
  if (entries[0] === plain(texts.learnEntry)) out.push(phrase("menu", "Main menu", kWindow, first, 0));
  out.push(phrase(`bar ${run.words}`, `${run.words}, ${k} of ${entries.length}`, kWindow, run.row, run.from));
  out.push(phrase("entries", `Choices: ${entries.join(", ")}`, kWindow, run.row, run.from + 1, { quiet: true }));
}

// Every phrase of the screen read.
function describe() {
  const out = [];
  const boardCursors = new Set();
  lists = [];
  boardCursor = null;
  if (boardShown()) boardPhrases(out, boardCursors);
  else board.fill("");
  const runs = [];
  for (let row = 1; row <= kRows; ++row) runs.push(...runsOf(row));

  const listRows = [];
  for (const run of runs) {
    if (run.background !== kHighlight || boardCursors.has(`${run.row}:${run.start}`)) continue;
    listPhrases(out, run, listRows);
  }
  const inList = (run) => listRows.some((l) => l.row === run.row && run.from <= l.to && run.to >= l.from);

  // Text of one colour on rows one under the other is one phrase (a prompt of two rows,
  // "You have" over the bankroll); the lines of the chart viewer each stand alone.
  const groups = [];
  const lines = new Map();
  let goodLuck = false;
  const numbers = [];
  for (const run of runs) {
    if (run.background === kBoardBackground || run.background === kHighlight || inList(run)) continue;
    const inWindow = run.background === kWindowBackground;
    if (inWindow && run.colour === kChartLine) {
      const seen = lines.get(run.words) ?? 0;
      lines.set(run.words, seen + 1);
      out.push(phrase(`line ${seen} ${run.words}`, run.words, kWindow, run.row, run.from));
      continue;
    }
    if (inWindow && run.colour !== kEcho && /^[\d ]+$/.test(run.words)) {
      // The personal numbers, each said as it comes; the count typed for them is a text.
      for (const n of run.words.split(" ")) {
        numbers.push(n);
        out.push(phrase(`number ${numbers.length} ${n}`, n, kEvent, run.row, run.from, { passing: true }));
      }
      continue;
    }
    if (run.words === plain(texts.goodLuck.text)) goodLuck = true;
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
    const quiet = g.colour === kClock && g.background === kScreenBackground;
    const group = g.background === kWindowBackground ? kWindow : kScreen;
    out.push(phrase(`text ${g.words}`, g.words, group, g.top, g.left, { quiet }));
  }
  if (numbers.length > 0) {
    const words = `Your numbers: ${numbers.join(", ")}`;
    out.push(phrase(`numbers ${goodLuck} ${words}`, words, kWindow, kRows, 0, { quiet: !goodLuck }));
  }
  out.sort((a, b) => a.group - b.group || a.row - b.row || a.col - b.col);
  return out;
}

function sentence(words) {
  return /[.!?:]$/.test(words) ? words : words + ".";
}

// Says the text in the live region.
export function say(words) {
  if (said === null || words === "") return;
  const line = document.createElement("p");
  line.textContent = words;
  said.appendChild(line);
  while (said.childElementCount > kKept) said.firstElementChild.remove();
}

let told = false;

function tell(phrases) {
  const keys = new Set(phrases.map((p) => p.key));
  const fresh = phrases.filter((p) => !p.quiet && !previous.has(p.key));
  previous = keys;
  // The first screen is only the game's description, which is read with its focus.
  if (told) say(fresh.map((p) => sentence(p.words)).join(" "));
  told = true;
  const now = phrases.filter((p) => !p.passing).map((p) => sentence(p.words)).join("\n");
  if (now !== stateText) {
    stateText = now;
    state.replaceChildren(
      ...now.split("\n").filter(Boolean).map((words) => {
        const line = document.createElement("p");
        line.textContent = words;
        return line;
      }),
    );
  }
}

// The live region, the element that holds the state, and the glyphs the cells show.
export function startWords(liveRegion, stateElement, characters) {
  said = liveRegion;
  state = stateElement;
  glyphs = characters;
}

// A screen the program presents: count cells of three bytes from heap[at], as the grid
// shows them. Reading it never stops the game: a fault here is only reported.
export function readScreen(heap, at, count) {
  if (said === null || count !== kCells) return;
  try {
    const bytes = heap.subarray(at, at + 3 * count);
    if (read && bytes.every((b, i) => b === cells[i])) return;
    cells.set(bytes);
    read = true;
    tell(describe());
  } catch (error) {
    console.error(error);
  }
}

// The keys that reach the entry or board number at a cell of the screen read, and choose
// it: Up or Down to a list's entry, the arrows to a number on the board, then Enter.
// None for a cell that is neither.
export function keysToChoose(row, col) {
  const steps = (n, less, more) => Array(Math.abs(n)).fill(n < 0 ? less : more);
  for (const list of lists) {
    if (row >= list.first && row <= list.last && col >= list.from && col <= list.to) {
      return [...steps(row - list.highlighted, "Up", "Down"), "Enter"];
    }
  }
  if (boardCursor === null) return [];
  for (let n = 1; n <= kNumbers; ++n) {
    const [r, c] = boardCell(n);
    if (r !== row || col < c || col >= c + kBoard.cellWidth) continue;
    const band = (m) => kBoardRows.indexOf(boardCell(m)[0]);
    const place = (m) => kBoardColumns.indexOf(boardCell(m)[1]);
    return [
      ...steps(band(n) - band(boardCursor), "Up", "Down"),
      ...steps(place(n) - place(boardCursor), "Left", "Right"),
      "Enter",
    ];
  }
  return [];
}
