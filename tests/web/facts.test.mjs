// The page reads screens the program's own screen code drew (the fake platform's, cell for
// cell and with the note as the browser platform hands them over) and says what they mean;
// its taps on those screens, sent to the program, choose what was tapped. The notes the
// screens carry and the facts the page reads them with, built into it from the program, must
// agree: a place, a name or a text changed on one side only breaks these.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { describe, test } from "node:test";

import { menuShows, open, pageUrl, waitForGrid } from "./browser.mjs";
import { browserForTheseTests, required } from "./suite.mjs";

const kPage = required("PICKADORO_PAGE");
const kScreenDump = required("PICKADORO_SCREEN_DUMP");
const kShell = required("PICKADORO_PAGE_SHELL");

// The cells' bytes of the screen the fake platform shows after the keys, its note as JSON,
// and its text by rows; with a time, the screen it shows last before that virtual second.
function drawn(keys, until = null) {
  const time = until === null ? [] : ["--until", String(until)];
  const dump = (...how) => execFileSync(kScreenDump, [...time, ...how, ...keys]).toString();
  const cells = JSON.parse(dump("--cells"));
  const note = dump("--note").trim();
  const grid = JSON.parse(dump());
  const rows = grid.map((row) => row.map((cell) => String.fromCodePoint(cell[0])).join(""));
  return { cells, note, rows, screen: { cells, note } };
}

// A game; the fast-draw key; $5.00; five spots.
const kToTheBoard = ["Down", "Enter", "F", "Down", "Down", "Enter", "Down", "Down", "Down", "Down", "Enter"];

const browser = await browserForTheseTests();

// The page, at its menu, handed the screens one after the other: what it then says, and its
// state in words after the last, by lines.
async function read(...screens) {
  const page = await open(browser, kPage);
  await waitForGrid(page, menuShows);
  const words = await page.evaluate((all) => {
    const said = document.getElementById("said");
    const before = said.childElementCount;
    for (const { cells, note } of all) Module.page.present(Uint8Array.from(cells), 0, cells.length / 3, note);
    const lines = (element) => [...element.children].map((line) => line.textContent);
    return { said: lines(said).slice(before).join(" "), state: lines(document.getElementById("state")) };
  }, screens);
  await page.context().close();
  return words;
}

const numbers = (line) => (line ?? "").replace(/^[^:]*: /, "").replace(/\.$/, "").split(", ").map(Number);

describe("the page reads the program's screens", () => {
  test("the main menu: its list, its highlight and what the list is", async () => {
    const { state } = await read(drawn([]).screen);
    assert.ok(state.includes("Main menu."), state.join("\n"));
    assert.ok(state.includes("Learn to Pickadoro, 1 of 4."), state.join("\n"));
  });

  test("the board while marking: the cursor's number and the marks", async () => {
    // 1 and 2 marked, the cursor moved on to 4; then 15 marked under the cursor.
    const { state } = await read(drawn([...kToTheBoard, "Enter", "Right", "Enter", "Right", "Right"]).screen);
    assert.ok(state.includes("Number 4."), state.join("\n"));
    assert.ok(state.includes("Marked: 1, 2."), state.join("\n"));
    const under = await read(drawn([...kToTheBoard, "Enter", "Down", "Right", "Right", "Right", "Right", "Enter"]).screen);
    assert.ok(under.state.includes("Number 15, marked."), under.state.join("\n"));
    assert.ok(under.state.includes("Marked: 1, 15."), under.state.join("\n"));
  });

  test("a round's end: twenty drawn, hits only among the marks, the catch and the win, not the clock", async () => {
    const marks = [];
    for (let i = 0; i < 5; ++i) marks.push("Enter", "Right");
    const { cells, note, rows } = drawn([...kToTheBoard, ...marks]);
    const { said, state } = await read({ cells, note });
    const all = state.join("\n");
    const hits = numbers(state.find((line) => line.startsWith("Drawn, hits: ")));
    const misses = numbers(state.find((line) => line.startsWith("Drawn, misses: ")));
    assert.equal(hits.length + misses.length, 20, all);
    for (const n of hits) assert.ok(n >= 1 && n <= 5, `${n} a hit: ${all}`);
    for (const n of misses) assert.ok(n > 5, `${n} a miss: ${all}`);
    assert.ok(state.includes(`Caught ${hits.length} of 5.`), all);
    assert.ok(state.includes("Play Again? (Y or N)."), all);
    // Drawn with a win (its text at row 13, column 68), which is said, and no "No win".
    assert.equal(rows[12].slice(67, 74), "You won");
    assert.ok(state.some((line) => line.startsWith("You won $")), all);
    assert.ok(!all.includes("No win"), all);
    // The clock beside the question is in the state, never said.
    const clock = rows[2].slice(28, 47).trim();
    assert.ok(all.includes(clock), `${clock} not in ${all}`);
    assert.ok(!said.includes(clock), `${clock} said: ${said}`);
  });

  test("a replay: the same marks back on a fresh board after \"Same Bet?\"", async () => {
    // At the normal pace the draw takes some 20 seconds; the answers come well after it.
    const marks = [];
    for (let i = 0; i < 5; ++i) marks.push("Enter", "Right");
    const round = [...kToTheBoard.filter((key) => key !== "F"), ...marks];
    const marking = drawn(round.slice(0, -2));
    const sameBet = drawn([...round, "@100", "y"]);
    assert.equal(sameBet.rows[1].slice(2, 13), " Same Bet? ");
    // Before the replay's draw lights its first number.
    const replay = drawn([...round, "@100", "y", "y"], 100.5);
    const { said, state } = await read(marking.screen, sameBet.screen, replay.screen);
    const all = state.join("\n");
    assert.ok(said.includes("5 numbers marked: 1, 2, 3, 4, 5."), said);
    assert.ok(state.includes("Marked: 1, 2, 3, 4, 5."), all);
    assert.ok(!all.includes("Drawn"), all);
  });

  test("the chart viewer: each of its lines on its own, in words", async () => {
    const { cells, note, rows } = drawn(["Enter", "x"]);
    const { state } = await read({ cells, note });
    // The lines inside the viewer's window, between its sides, as shown.
    const lines = rows
      .map((row) => row.split("\u2551")[1]?.replace(/\s+/g, " ").trim())
      .filter(Boolean);
    assert.ok(lines.length > 5, rows.join("\n"));
    // Each in words: the same letters and figures, without the rules of dashes or the title
    // spaced out letter by letter.
    const letters = (words) => words.replace(/-{2,}/g, "").replace(/[^A-Za-z0-9$%]/g, "");
    for (const line of lines.filter((l) => letters(l) !== "")) {
      assert.ok(state.some((s) => letters(s) === letters(line)), `"${line}" not alone in:\n${state.join("\n")}`);
    }
    for (const words of state) assert.doesNotMatch(words, /--|\b[A-Z] [A-Z] [A-Z]\b/, "a line said as it is drawn");
  });

  test("the count typed for the personal numbers is said as typed, not as a number drawn", async () => {
    const { rows, cells, note } = drawn(["Up", "Up", "Enter", "1"]);
    assert.equal(rows[11].slice(62, 63), "1");
    const { said, state } = await read({ cells, note });
    assert.ok(state.includes("1."), state.join("\n"));
    assert.ok(!state.some((line) => line.startsWith("Your numbers")), state.join("\n"));
    assert.match(said, /\b1\.$/);
  });

  test("the personal numbers, said once GOOD LUCK!! shows", async () => {
    const { cells, note, rows } = drawn(["Up", "Up", "Enter", "0", "3"]);
    assert.equal(rows[15].slice(34, 45), "GOOD LUCK!!");
    const shown = rows[11].split("\u2551")[1].trim().split(/ +/).join(", ");
    const { said } = await read({ cells, note });
    assert.ok(said.includes(`Your numbers: ${shown}.`), `"${shown}" not in: ${said}`);
  });
});

// The keys the page's tap code gives for a tap at (x, y) cells from the grid's corner on a
// screen with the note (JSON), run in node with the program's tables.
function tapKeys(note, x, y) {
  const script = `import { keysForTap } from "./web/js/taps.mjs";
    console.log(JSON.stringify(keysForTap(JSON.parse(process.argv[1]), ${x}, ${y})));`;
  const out = execFileSync(process.execPath, ["--import", "./tests/web/tables-hook.mjs", "--input-type=module", "-e", script, note]);
  return JSON.parse(out.toString());
}

describe("taps on the program's screens", () => {
  test("lead the program to the entry or number tapped, by the keys the page sends", () => {
    const { note: counts } = drawn(kToTheBoard.slice(0, -5));
    const { note: board } = drawn([...kToTheBoard, "Right", "Down"]); // the cursor on 12
    const cases = [
      // The count list, its highlight on 1: count 9 tapped at the window's right frame.
      [kToTheBoard.slice(0, -5), counts, 39.5, 12.5, (n) => n.screen === "marking" && n.spots === 9],
      // The board: 80 on the board's frame under it, 1 on the frame above it, 33 on the
      // separator under it.
      [[...kToTheBoard, "Right", "Down"], board, 61, 21.5, (n) => n.marked.includes(80)],
      [[...kToTheBoard, "Right", "Down"], board, 15, 3.2, (n) => n.marked.includes(1)],
      [[...kToTheBoard, "Right", "Down"], board, 25, 11.3, (n) => n.marked.includes(33)],
    ];
    for (const [before, note, x, y, chosen] of cases) {
      const keys = tapKeys(note, x, y);
      assert.ok(keys.length > 0, `no keys for a tap at ${x}, ${y}`);
      const after = JSON.parse(drawn([...before, ...keys]).note);
      assert.ok(chosen(after), `${keys.join(" ")} led to ${JSON.stringify(after)}`);
    }
  });
});

describe("the page's script, bundled from its modules and the program's tables", () => {
  test("defines no global but Module", async () => {
    // The page's shell before Emscripten adds the program: the page's own script alone.
    const globals = async (url) => {
      const page = await open(browser, url);
      const names = await page.evaluate(() => Object.getOwnPropertyNames(window));
      await page.context().close();
      return names;
    };
    // Beside an empty page from disk, which the browser gives the same globals.
    const folder = mkdtempSync(path.join(tmpdir(), "pickadoro-"));
    const empty = path.join(folder, "empty.html");
    writeFileSync(empty, "<!doctype html><title>empty</title>");
    const blank = new Set(await globals(pageUrl(empty)));
    rmSync(folder, { recursive: true });
    const added = (await globals(pageUrl(kShell))).filter((name) => !blank.has(name));
    assert.deepEqual(added, ["Module"]);
  });
});
