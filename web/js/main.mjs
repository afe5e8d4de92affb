// The page's entry: wires the modules to the document and hands the program (through
// Module, the one global, which Emscripten reads) the entry points it calls.
//
// Each concern is a module of this folder, imported here or by another module with
// `import { name } from "./module.mjs";` and exporting its declarations; the build
// bundles every module reached from here with esbuild, and "pickadoro:tables", the program's
// tables it writes while the page is built (web/tables_module.py says what they are).
// A module keeps its state to itself and touches the document only through what it is
// handed or the elements it owns; a new entry point for the program goes into `page`
// below and is called from web/web_platform.cc as Module.page.name.
import { keepForOffline } from "./app.mjs";
import { startAudio, playTone, stopSound } from "./audio.mjs";
import { addCounters, countersWanted } from "./counters.mjs";
import { noteFailuresOf, programStarted, watchForFailures } from "./failure.mjs";
import { isGameKey, setUpFocus } from "./focus.mjs";
import { setUpFurniture, whenSoundOn } from "./furniture.mjs";
import { blameKeys, buildGrid, keepFitted, present } from "./grid.mjs";
import { codesOfCharacters, keyBytes, keyName } from "./keys.mjs";
import { currentNote, letGo, noteShown, parseNote, programWaiting } from "./note.mjs";
import { arrangePage, buildPad, onKeysInTheWay } from "./pad.mjs";
import { watchTaps } from "./taps.mjs";
import { keyWaiting, queueKey, readKey, sleep, waitForKey } from "./waits.mjs";
import { readScreen, startWords } from "./words.mjs";
import { codePoints, keyTable } from "pickadoro:tables";

// The program starts the page: the glyphs of its 256 codes and its key table are the page's own.
function start() {
  const glyphs = codePoints.map((point) => String.fromCodePoint(point));
  const table = new Map(Object.entries(keyTable));
  const codes = codesOfCharacters(glyphs);
  programStarted();
  // Fitted before its cells are laid out: measuring the grid's box lays the page out,
  // which is quick without them.
  const screen = document.getElementById("screen");
  screen.hidden = true;
  buildGrid(screen, glyphs);
  keepFitted();
  screen.hidden = false;
  startWords(document.getElementById("said"), document.getElementById("state"), glyphs);
  // The key pad's keys, and taps on the grid, go the keyboard's way, but for an answer to a
  // question just shown, which the guard holds back.
  const sendKey = (name) => {
    const bytes = keyBytes(name, table, codes);
    startAudio();
    if (bytes !== null) queueKey(bytes);
  };
  const sendPadKey = (name) => {
    if (letGo([name])) sendKey(name);
    else startAudio();
  };
  buildPad(document.getElementById("moves"), document.getElementById("digits"), sendPadKey);
  watchTaps(document.getElementById("stage"), screen, currentNote, letGo, sendKey);
  window.addEventListener("keydown", (event) => {
    if (!isGameKey(event)) return;
    const bytes = keyBytes(keyName(event), table, codes);
    // Browsers let a page start its audio only from a user's gesture.
    startAudio();
    if (bytes === null) return;
    event.preventDefault();
    queueKey(bytes);
  });
  window.addEventListener("pointerdown", startAudio);
}

// What the program calls (web/web_platform.cc), looked up at each call.
const page = {
  start,
  present(heap, cells, count, json) {
    const note = parseNote(json);
    present(heap, cells, count);
    noteShown(note);
    readScreen(heap, cells, count, note);
  },
  keyWaiting,
  readKey,
  waitForKey(ms) {
    if (!keyWaiting()) programWaiting();
    return waitForKey(ms);
  },
  sleep,
  playTone: whenSoundOn(playTone),
  stopSound,
};
if (countersWanted(location.search)) addCounters(page);
noteFailuresOf(page);

setUpFurniture(arrangePage, stopSound);
onKeysInTheWay(blameKeys);
setUpFocus(document.getElementById("stage"), document.getElementById("leave"), document.getElementById("bar"));
const module = { print() {}, printErr() {}, page };
watchForFailures(module);
globalThis.Module = module;
keepForOffline();
