// The page's reading of the program's notes, with no browser: which pad keys and taps answer
// a question and when the guard holds them back, the keys a tap on the grid gives, and the
// words said for a run of screens. Run with the tables hook (tools/web-test runs it).
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { answers, kNoNote, makeGuard, parseNote } from "../../web/js/note.mjs";
import { keysForTap } from "../../web/js/taps.mjs";
import { startReading, wordsFor } from "../../web/js/words.mjs";
import { codePoints } from "pickadoro:tables";

const note = (fields) => ({ ...kNoNote, ...fields });
const kMenu = note({
  screen: "menu", waits: "list", question: 1, board: true,
  entries: ["  Learn to Pickadoro   ", "      Pickadoro        ", "Pick real Keno numbers ", "        EXIT           "],
  list: [11, 21, 55],
});
const kCounts = note({
  screen: "counts", waits: "list", question: 3, board: true, entries: Array.from({ length: 15 }, (_, i) => String(i + 1)),
  list: [5, 34, 40], highlighted: 2,
});
const kMarking = note({ screen: "marking", waits: "board", question: 4, board: true, cursor: 1, spots: 5, round: 1 });
const kPlayAgain = note({ screen: "playAgain", waits: "yesNo", question: 5, board: true, round: 1 });
const kSameBet = note({ ...kPlayAgain, screen: "sameBet", question: 6 });

describe("the guard", () => {
  test("knows the keys that answer each screen from those that move or are typed", () => {
    const cases = [
      [kMenu, ["Enter", "q"], ["Up", "Down", "8", "2", "Esc", "y", "Left"]],
      [kCounts, ["Enter"], ["Up", "Down", "8", "2", "q", "n"]],
      [kMarking, ["Enter"], ["Up", "Down", "Left", "Right", "5"]],
      [kPlayAgain, ["y", "n", "Y", "N"], ["Up", "Down", "8", "2", "Enter", "q"]],
      [note({ screen: "chart", waits: "exitKey" }), ["Esc", "q", "Q"], ["Up", "Down", "Enter", "y"]],
      [note({ screen: "rules", waits: "anyKey" }), ["Enter", "Up", "x", "5"], []],
      [note({ screen: "pickCount", waits: "digits" }), [], ["0", "3", "Enter", "Up"]],
      [note({ screen: "draw", waits: "nothing" }), [], ["Enter", "y", "Esc"]],
    ];
    for (const [shown, answering, others] of cases) {
      for (const key of answering) assert.equal(answers(key, shown), true, `${key} at ${shown.screen}`);
      for (const key of others) assert.equal(answers(key, shown), false, `${key} at ${shown.screen}`);
    }
  });

  test("lets an answer go once its question has shown 350 ms, never before, and a move always", () => {
    // Each case: what happens, at virtual milliseconds; "show" presents a note, "wait" is the
    // program waiting with every key taken; a list of keys is a tap, expected to go or not.
    const cases = [
      ["a double tap on Y at Play Again?", [[0, "show", kPlayAgain], [1000, "wait"], [2000, ["y"], true], [2005, "show", kSameBet], [2006, "wait"], [2024, ["y"], false], [2257, ["y"], false], [2360, ["y"], true]]],
      ["the second Y before Same Bet? shows", [[0, "show", kPlayAgain], [1000, ["y"], true], [1010, ["y"], false], [1020, "show", kSameBet], [1021, "wait"], [1400, ["y"], true]]],
      ["Enter on a list just shown", [[0, "show", kCounts], [100, ["Enter"], false], [349, ["Down", "Enter"], false], [351, ["Enter"], true]]],
      ["moves on a list just shown, twice at once", [[0, "show", kCounts], [10, ["Down"], true], [11, ["Down"], true], [12, ["8"], true]]],
      ["marks on the board, each after the one before is shown", [[0, "show", kMarking], [400, ["Right", "Enter"], true], [420, "show", { ...kMarking, cursor: 2, marked: [2] }], [421, "wait"], [500, ["Enter"], true]]],
      ["a timed pause answers nothing, and asks no question", [[0, "show", kPlayAgain], [500, "show", note({ screen: "draw", question: 5 })], [510, ["y"], true]]],
    ];
    for (const [what, steps] of cases) {
      let now = 0;
      const guard = makeGuard(() => now);
      for (const [at, action, arg] of steps) {
        now = at;
        if (action === "show") guard.shown(arg);
        else if (action === "wait") guard.waiting();
        else assert.equal(guard.letGo(action), arg, `${what}: ${action} at ${at} ms`);
      }
    }
  });

  test("reads the note as the program writes it, and an unreadable one as none", () => {
    assert.deepEqual(parseNote('{"screen":"rules","waits":"anyKey","question":2}'), { ...kNoNote, screen: "rules", waits: "anyKey", question: 2 });
    assert.deepEqual(parseNote(undefined), kNoNote);
    assert.deepEqual(parseNote("{"), kNoNote);
  });
});

describe("taps on the grid", () => {
  // The middle of the cell at row r, column c is (c - 0.5, r - 0.5).
  const at = (row, col, dx = 0.5, dy = 0.5) => [col - 1 + dx, row - 1 + dy];
  test("give the keys that reach and choose what they point at, or none", () => {
    const cases = [
      ["any key: anywhere", note({ screen: "rules", waits: "anyKey" }), at(1, 1), ["Enter"]],
      ["any key: the program's end", note({ screen: "startAgain", waits: "anyKey" }), at(25, 80), ["Enter"]],
      ["the menu's third entry", kMenu, at(13, 30), ["Down", "Down", "Enter"]],
      ["the menu's entry at the window's left frame", kMenu, at(12, 21), ["Down", "Enter"]],
      ["the menu's entry at the window's right frame", kMenu, at(14, 55), ["Down", "Down", "Down", "Enter"]],
      ["beside the menu's window", kMenu, at(12, 20), []],
      ["under the menu's last entry", kMenu, at(15, 30), []],
      ["a count across the list's width", kCounts, at(5, 34), ["Up", "Up", "Enter"]],
      ["a count at the list's right", kCounts, at(19, 40), [...Array(12).fill("Down"), "Enter"]],
      ["the highlighted count", kCounts, at(7, 37), ["Enter"]],
      ["number 1, on its digits", kMarking, at(5, 15), ["Enter"]],
      ["number 1, on the frame above it", kMarking, at(4, 14, 0.5, 0.1), ["Enter"]],
      ["number 2, on the frame left of it", kMarking, at(5, 18, 0.9), ["Right", "Enter"]],
      ["number 1, on the frame right of it", kMarking, at(5, 18, 0.1), ["Enter"]],
      ["number 11, on the separator's lower half", kMarking, at(6, 15, 0.5, 0.7), ["Down", "Enter"]],
      ["number 1, on the separator's upper half", kMarking, at(6, 15, 0.5, 0.3), ["Enter"]],
      ["number 31, on the frame under it", kMarking, at(12, 15, 0.5, 0.9), ["Down", "Down", "Down", "Enter"]],
      ["number 80, at the board's right frame", { ...kMarking, cursor: 80 }, at(21, 63, 0.9), ["Enter"]],
      ["number 41 from 33, on its digits", { ...kMarking, cursor: 33 }, at(15, 15), ["Down", "Left", "Left", "Enter"]],
      ["the title strip between the blocks", kMarking, at(13, 30), []],
      ["beside the board", kMarking, at(10, 70), []],
      ["the board while it is drawn", note({ screen: "draw", board: true }), at(5, 15), []],
      ["the board behind the menu", kMenu, at(5, 15), []],
      ["Play Again? waits for Y or N", kPlayAgain, at(2, 5), []],
      ["off the grid", kMenu, [-0.1, 12], []],
    ];
    for (const [what, shown, [x, y], keys] of cases) assert.deepEqual(keysForTap(shown, x, y), keys, what);
  });
});

describe("the words for a run of screens", () => {
  const glyphs = codePoints.map((point) => String.fromCodePoint(point));
  const blank = new Uint8Array(3 * 80 * 25).map((_, i) => (i % 3 === 0 ? 32 : i % 3 === 1 ? 7 : 1));
  // What each screen of the run adds to what is said, and the state after the last.
  function run(...notes) {
    startReading(glyphs);
    const said = [];
    let state = [];
    for (const shown of notes) {
      const words = wordsFor(blank, shown);
      if (words === null) continue;
      said.push(words.said);
      state = words.state;
    }
    return { said, state };
  }

  test("say what each screen means, new things once, and keep the rest in the state", () => {
    const marked = (...marks) => ({ ...kMarking, marked: marks, cursor: marks.at(-1) ?? 1 });
    const drawn = [1, 70, 2, 69, 68, 67, 66, 65, 64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53];
    const cases = [
      ["the menu: only its description at first, then a move", [kMenu, { ...kMenu, highlighted: 1 }],
        ["", "Pickadoro, 2 of 4."], ["Main menu.", "Pickadoro, 2 of 4.", "Choices: Learn to Pickadoro, Pickadoro, Pick real Keno numbers, EXIT."]],
      // A tap reaches a number and marks it in one screen: its mark is said, not the cursor too;
      // the cursor back on a marked number is.
      ["marks, each with how many", [kMenu, marked(), marked(1), marked(1, 12), { ...marked(1, 12), cursor: 13 }, marked(1, 12)],
        ["", "Number 1.", "1 marked. 1 of 5 marked.", "12 marked. 2 of 5 marked.", "Number 13.", "Number 12, marked."], ["Marked: 1, 12.", "Number 12, marked."]],
      ["the last mark, said as the draw begins", [kMenu, marked(1), note({ ...marked(1, 2), screen: "draw", waits: "nothing", cursor: 0, spots: 2 })],
        ["", "1 marked. 1 of 5 marked.", "2 marked. 2 of 2 marked."], ["Marked: 1, 2."]],
      ["the draw and the round's end without a win", [kMenu,
        note({ screen: "draw", board: true, round: 1, spots: 2, marked: [1, 2], drawn: [1] }),
        note({ screen: "draw", board: true, round: 1, spots: 2, marked: [1, 2], drawn: [1, 70] }),
        note({ ...kPlayAgain, spots: 2, marked: [1, 2], drawn, catches: 2, win: 0, clock: "01-05-2027 2:42 AM",
          chart: ["--------- 2 SPOTS - CATCH 2 - TOP WIN $120 ----------", "Catch   $1 bet   $5 bet  $10 bet    Odds of the catch"], chartAt: [23, 14] })],
        ["", "1, hit.", "70, miss.", "2, hit. 69, miss. 68, miss. 67, miss. 66, miss. 65, miss. 64, miss. 63, miss. 62, miss. 61, miss. 60, miss. 59, miss. 58, miss. 57, miss. 56, miss. 55, miss. 54, miss. 53, miss. Caught 2 of 2. No win. 2 SPOTS, CATCH 2, TOP WIN $120."],
        ["Marked: 1, 2.", "Drawn, hits: 1, 2.", `Drawn, misses: ${drawn.filter((n) => n > 2).sort((a, b) => a - b).join(", ")}.`, "Caught 2 of 2.", "No win.",
          "01-05-2027 2:42 AM.", "2 SPOTS, CATCH 2, TOP WIN $120.", "Catch $1 bet $5 bet $10 bet Odds of the catch."]],
      ["the strip: headings said above figures, a line scrolled in said alone", [kMenu,
        note({ ...kPlayAgain, win: 5, chart: ["Catch   $1 bet   $5 bet  $10 bet    Odds of the catch", "  2        $12      $60     $120           1 in 16.63"], chartAt: [23, 14] }),
        note({ ...kPlayAgain, win: 5, chart: ["  2        $12      $60     $120           1 in 16.63", " Return to player  $1 72.15%  $5 72.15%  $10 72.15%  "], chartAt: [23, 14] })],
        ["", "Caught 0 of 0. Catch $1 bet $5 bet $10 bet Odds of the catch. 2 $12 $60 $120 1 in 16.63.", "Return to player $1 72.15% $5 72.15% $10 72.15%."], null],
      ["a replay's marks once, all together", [kMenu,
        note({ screen: "draw", board: true, round: 2, replay: true, spots: 3, marked: [4, 5, 6] }),
        note({ screen: "draw", board: true, round: 2, replay: true, spots: 3, marked: [4, 5, 6], drawn: [5] })],
        ["", "3 numbers marked: 4, 5, 6.", "5, hit."], ["Marked: 4, 5, 6.", "Drawn, hits: 5."]],
      ["the chart viewer's lines as they come into view", [kMenu,
        note({ screen: "chart", waits: "exitKey", chart: ["       P I C K A D O R O    W I N    C H A R T       ", "---------- 1 SPOT - CATCH 1 - TOP WIN $30 -----------"], chartAt: [6, 15] }),
        note({ screen: "chart", waits: "exitKey", chart: ["---------- 1 SPOT - CATCH 1 - TOP WIN $30 -----------", "  1         $3      $15      $30            1 in 4.00"], chartAt: [6, 15] })],
        ["", "PICKADORO WIN CHART. 1 SPOT, CATCH 1, TOP WIN $30.", "1 $3 $15 $30 1 in 4.00."], ["1 SPOT, CATCH 1, TOP WIN $30.", "1 $3 $15 $30 1 in 4.00."]],
      ["the personal numbers, each as it comes, all once the last shows", [kMenu,
        note({ screen: "personalNumbers", numbers: [7], personalRow: 12 }),
        note({ screen: "personalNumbers", numbers: [7, 41], personalRow: 12 }),
        note({ screen: "personalNumbers", waits: "exitKey", question: 9, numbers: [7, 41], personalRow: 12 })],
        ["", "7.", "41.", "Your numbers: 7, 41."], ["Your numbers: 7, 41."]],
    ];
    for (const [what, notes, said, state] of cases) {
      const words = run(...notes);
      assert.deepEqual(words.said, said, what);
      if (state !== null) assert.deepEqual(words.state, state, what);
    }
  });
});
