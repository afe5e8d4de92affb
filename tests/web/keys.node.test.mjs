// The page's key mapping, with no browser: browser key events (plain objects with the
// fields KeyboardEvent has) to the PC keys of the program's own table, and to the bytes
// the program reads. The table and the code points come from the tables module the browser
// build wrote ("pickadoro:tables", resolved by tables-hook.mjs).
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { codePoints, keyTable } from "pickadoro:tables";

import { codesOfCharacters, keyBytes, keyName, namesUsed } from "../../web/js/keys.mjs";

const kProgramKeys = new Map(Object.entries(keyTable));
const kGlyphs = codePoints.map((point) => String.fromCodePoint(point));

describe("the page's keys", () => {
  test("map each browser key event to its PC key, or to nothing", () => {
    const cases = [
      // The cursor keys by the browser's names, as the keypad gives them with NumLock off too.
      [{ key: "ArrowUp" }, "Up"],
      [{ key: "ArrowDown" }, "Down"],
      [{ key: "ArrowDown", code: "Numpad2" }, "Down"],
      [{ key: "ArrowLeft" }, "Left"],
      [{ key: "ArrowRight" }, "Right"],
      [{ key: "Home" }, "Home"],
      [{ key: "End" }, "End"],
      [{ key: "PageUp" }, "PgUp"],
      [{ key: "PageDown" }, "PgDn"],
      [{ key: "Insert" }, "Ins"],
      [{ key: "Delete" }, "Del"],
      [{ key: "Clear", code: "Numpad5" }, "Keypad5"],
      [{ key: "Enter" }, "Enter"],
      [{ key: "Enter", code: "NumpadEnter" }, "Enter"],
      [{ key: "Escape" }, "Esc"],
      [{ key: "Backspace" }, "Backspace"],
      [{ key: "Tab" }, "Tab"],
      [{ key: "Tab", shiftKey: true }, "ShiftTab"],
      // Shift changes no other named key.
      [{ key: "ArrowUp", shiftKey: true }, "Up"],
      [{ key: "Enter", shiftKey: true }, "Enter"],
      // Shift or Ctrl with a cursor key is the plain key, as in the terminal.
      [{ key: "ArrowDown", ctrlKey: true }, "Down"],
      [{ key: "ArrowLeft", shiftKey: true }, "Left"],
      [{ key: "ArrowRight", ctrlKey: true, shiftKey: true }, "Right"],
      [{ key: "ArrowUp", ctrlKey: true }, "Up"],
      [{ key: "Home", ctrlKey: true }, "Home"],
      [{ key: "End", shiftKey: true }, "End"],
      [{ key: "PageUp", ctrlKey: true }, "PgUp"],
      [{ key: "PageDown", ctrlKey: true, shiftKey: true }, "PgDn"],
      // The function keys the browser has no use for, with Shift too; the program refuses them.
      [{ key: "F2" }, "F2"],
      [{ key: "F4" }, "F4"],
      [{ key: "F8" }, "F8"],
      [{ key: "F9", shiftKey: true }, "F9"],
      // Typed characters are themselves, whichever key typed them.
      [{ key: "a" }, "a"],
      [{ key: "Q", shiftKey: true }, "Q"],
      [{ key: " " }, " "],
      [{ key: "2", code: "Numpad2" }, "2"],
      [{ key: "é" }, "é"],
      // Shortcuts stay the browser's.
      [{ key: "c", ctrlKey: true }, null],
      [{ key: "q", altKey: true }, null],
      [{ key: "a", metaKey: true }, null],
      [{ key: "ArrowLeft", altKey: true }, null],
      [{ key: "ArrowRight", altKey: true }, null],
      [{ key: "ArrowDown", ctrlKey: true, altKey: true }, null],
      [{ key: "Home", metaKey: true }, null],
      [{ key: "Tab", ctrlKey: true, shiftKey: true }, null],
      [{ key: "Delete", ctrlKey: true }, null],
      [{ key: "F4", ctrlKey: true }, null],
      [{ key: "F4", altKey: true }, null],
      // The function keys the browser uses, and other keys the program never sees.
      ...["F1", "F3", "F5", "F6", "F7", "F10", "F11", "F12"].map((key) => [{ key }, null]),
      [{ key: "Shift", shiftKey: true }, null],
      [{ key: "Control", ctrlKey: true }, null],
      [{ key: "Dead" }, null],
      [{ key: "Unidentified" }, null],
      [{ key: "😀" }, null],
      [{}, null],
    ];
    for (const [event, name] of cases) assert.equal(keyName(event), name, JSON.stringify(event));
  });

  test("name only keys of the program's table", () => {
    for (const name of namesUsed()) assert.ok(kProgramKeys.has(name), `${name} is not in the program's key table`);
  });

  test("give the program's bytes: the table's text, ASCII, or the code page 437 code", () => {
    const codes = codesOfCharacters(kGlyphs);
    const cases = [
      ["Up", [0, 72]],
      ["ShiftTab", [0, 15]],
      ["Enter", [13]],
      ["Keypad5", [0, 76]],
      ["F2", [0, 60]],
      ["F9", [0, 67]],
      ["a", [97]],
      ["~", [126]],
      ["é", [0x82]],
      ["½", [0xab]],
      ["░", [0xb0]],
      // Characters code page 437 has not, and names the table has not.
      ["€", null],
      ["Pause", null],
      [null, null],
    ];
    for (const [name, bytes] of cases) assert.deepEqual(keyBytes(name, kProgramKeys, codes), bytes, name);
  });
});
