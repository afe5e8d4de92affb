// The keyboard: which PC key a browser key event is, and the bytes the program reads for it.
//
// The program's table of PC keys (name -> bytes) is built into the page ("pickadoro:tables");
// this module only decides which of those keys, or which typed character, an event stands for.

// The keys the browser names, by their KeyboardEvent.key, and the PC key each is.
// With NumLock off the keypad's keys come as the arrows and the rest by these names,
// its 5 as "Clear".
const kNamed = new Map([
  ["ArrowUp", "Up"],
  ["ArrowDown", "Down"],
  ["ArrowLeft", "Left"],
  ["ArrowRight", "Right"],
  ["Home", "Home"],
  ["End", "End"],
  ["PageUp", "PgUp"],
  ["PageDown", "PgDn"],
  ["Insert", "Ins"],
  ["Delete", "Del"],
  ["Clear", "Keypad5"],
  ["Enter", "Enter"],
  ["Escape", "Esc"],
  ["Backspace", "Backspace"],
  ["Tab", "Tab"],
]);

// The same keys with Shift, where that makes another PC key.
const kShifted = new Map([["Tab", "ShiftTab"]]);

// The cursor keys, which act as the plain keys with Shift or Ctrl held, as in the terminal.
const kCursorKeys = new Set(["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home", "End", "PageUp", "PageDown"]);

// The function keys the browser has no use for: the program receives them as the PC's
// extended keys (and refuses them as in the terminal). The others (F1, F3, F5, F6, F7,
// F10, F11, F12) stay the browser's.
const kFunctionKeys = new Set(["F2", "F4", "F8", "F9"]);

// The PC key an event stands for: a name of the program's key table, the character it
// types (one UTF-16 unit), or null for a key the program never sees (modifiers alone,
// shortcuts with Ctrl, Alt or Meta but Ctrl with a cursor key, the function keys the
// browser uses). Reads only key, shiftKey, ctrlKey, altKey and metaKey, so any object
// with those will do.
export function keyName(event) {
  if (event.altKey || event.metaKey) return null;
  const key = event.key;
  if (typeof key !== "string") return null;
  if (event.ctrlKey) return kCursorKeys.has(key) ? kNamed.get(key) : null;
  if (event.shiftKey && kShifted.has(key)) return kShifted.get(key);
  if (kNamed.has(key)) return kNamed.get(key);
  if (kFunctionKeys.has(key)) return key;
  if (key.length === 1) return key;
  return null;
}

// Every name keyName can give beside typed characters, for checking against the program's table.
export function namesUsed() {
  return [...new Set([...kNamed.values(), ...kShifted.values(), ...kFunctionKeys])];
}

// Code page 437's characters beyond ASCII, each to its code (the first, where one repeats).
export function codesOfCharacters(glyphs) {
  const codes = new Map();
  for (let code = 128; code < glyphs.length; ++code) {
    if (!codes.has(glyphs[code])) codes.set(glyphs[code], code);
  }
  return codes;
}

// The bytes the program reads for a key keyName gave, or null when it has none: a typed
// character is its ASCII code or its code page 437 code.
export function keyBytes(name, table, codes) {
  if (name === null) return null;
  if (table.has(name)) return table.get(name);
  if (name.length !== 1) return null;
  const unit = name.charCodeAt(0);
  if (unit < 128) return [unit];
  return codes.has(name) ? [codes.get(name)] : null;
}
