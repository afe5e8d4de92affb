// The page's entry: wires the modules to the document and hands the program (through
// Module, the one global, which Emscripten reads) the entry points it calls.
//
// Each concern is a module of this folder, imported here or by another module with
// `import { name } from "./module.mjs";` and exporting its declarations; the build
// bundles every module reached from here (web/page_bundle.py says which forms it reads).
// A module keeps its state to itself and touches the document only through what it is
// handed or the elements it owns; a new entry point for the program goes into `page`
// below and is called from web/web_platform.cc as Module.page.name.
import { startAudio, playTone, stopSound } from "./audio.mjs";
import { addCounters, countersWanted } from "./counters.mjs";
import { watchForFailures } from "./failure.mjs";
import { buildGrid, keepFitted, present } from "./grid.mjs";
import { codesOfCharacters, keyBytes, keyName, parseKeyTable } from "./keys.mjs";
import { keyWaiting, queueKey, readKey, sleep, waitForKey } from "./waits.mjs";

// The program starts the page with its 256 glyphs (code points, from heap[glyphIndex])
// and its key table (see parseKeyTable).
function start(heap, glyphIndex, keyTable) {
  const glyphs = [];
  for (let code = 0; code < 256; ++code) glyphs.push(String.fromCodePoint(heap[glyphIndex + code]));
  const table = parseKeyTable(keyTable);
  const codes = codesOfCharacters(glyphs);
  buildGrid(document.getElementById("screen"), glyphs);
  keepFitted();
  window.addEventListener("keydown", (event) => {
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
const page = { start, present, keyWaiting, readKey, waitForKey, sleep, playTone, stopSound };
if (countersWanted(location.search)) addCounters(page);

document.getElementById("screen").focus();
const module = { print() {}, printErr() {}, page };
watchForFailures(module);
globalThis.Module = module;
