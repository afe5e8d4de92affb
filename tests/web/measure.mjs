// Measures the browser edition in headless Chromium and prints a table: the page's size,
// opening to the complete menu, a key to its painted update, the idle tab's CPU at the
// menu, the CPU of all the browser's processes at rest after keys, at "Play Again?" with
// blinking hits and during a draw, each beside an empty page's in the same run, and the
// frames' misaligned joins in each view.
import { readdirSync, readFileSync, statSync } from "node:fs";

import { gridText, launch, menuShows, open, readGrid, waitForGrid } from "./browser.mjs";
import { joinsInAllViews, viewName } from "./joins.mjs";

const kPage = process.env.PICKADORO_PAGE;
const kOpenings = Number(process.env.PICKADORO_OPENINGS ?? 20);
const kMoves = Number(process.env.PICKADORO_MOVES ?? 100);
const kIdleSeconds = Number(process.env.PICKADORO_IDLE_SECONDS ?? 10);
// PICKADORO_ONLY_REST=1: only the rows of all the browser's processes at rest.
const kOnlyRest = process.env.PICKADORO_ONLY_REST === "1";
// How many of the picks the draw hits at "Play Again?".
const kBlinkingHits = 11;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// Notes, from before the page's own scripts run, when the menu is first in the document
// and when the frame that shows it has been painted (a task queued from the next frame).
function watchForMenu() {
  window.__menu = {};
  const observer = new MutationObserver(() => {
    const row = document.querySelectorAll("#screen .row")[10];
    if (!row || !row.textContent.includes("Learn to Pickadoro")) return;
    observer.disconnect();
    window.__menu.inDocument = performance.now();
    document.fonts.ready.then(() => {
      requestAnimationFrame(() =>
        setTimeout(() => {
          window.__menu.painted = performance.now();
        }, 0),
      );
    });
  });
  observer.observe(document, { childList: true, subtree: true, characterData: true });
}

async function openingTimes(browser) {
  const painted = [];
  const inDocument = [];
  for (let i = 0; i < kOpenings; ++i) {
    const page = await open(browser, kPage, watchForMenu);
    await page.waitForFunction(() => window.__menu.painted !== undefined);
    const menu = await page.evaluate(() => window.__menu);
    painted.push(menu.painted);
    inDocument.push(menu.inDocument);
    await page.context().close();
  }
  return { painted, inDocument };
}

// A key typed at the menu (the highlight moves down) to the frame that shows it.
async function keyTimes(browser) {
  const page = await open(browser, kPage, watchForMenu);
  await page.waitForFunction(() => window.__menu.painted !== undefined);
  const times = await page.evaluate(async (moves) => {
    const out = { updated: [], painted: [] };
    for (let i = 0; i < moves; ++i) {
      const start = performance.now();
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown", cancelable: true }));
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      out.updated.push(Module.page.stats.lastPresentAt - start);
      out.painted.push(performance.now() - start);
    }
    return out;
  }, kMoves);
  await page.context().close();
  return times;
}

// Nanoseconds on the CPU of every thread of a process, as the kernel counts them.
function cpuNanoseconds(pid) {
  let sum = 0;
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      sum += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
    }
  } catch {
    // the process has ended
  }
  return sum;
}

// The CPU of the renderer processes (and the tab's main-thread tasks) while a page waits,
// in a browser of its own so that no other page's work is counted, measured once
// kSettledMs have passed since the moment given (see besideEmpty).
async function idleCpu(url, since) {
  const browser = await launch();
  try {
    const page = await open(browser, url, watchForMenu);
    if (url === kPage) await page.waitForFunction(() => window.__menu.painted !== undefined);
    await new Promise((resolve) => setTimeout(resolve, Math.max(2000, since + kSettledMs - Date.now())));
    const system = await browser.newBrowserCDPSession();
    const { processInfo } = await system.send("SystemInfo.getProcessInfo");
    const renderers = processInfo.filter((p) => p.type === "renderer").map((p) => p.id);
    const tab = await page.context().newCDPSession(page);
    await tab.send("Performance.enable");
    const taskSeconds = async () =>
      (await tab.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const cpu = () => renderers.reduce((sum, pid) => sum + cpuNanoseconds(pid), 0);
    const tasks0 = await taskSeconds();
    const cpu0 = cpu();
    const started = process.hrtime.bigint();
    await new Promise((resolve) => setTimeout(resolve, kIdleSeconds * 1000));
    const seconds = Number(process.hrtime.bigint() - started) / 1e9;
    const used = (cpu() - cpu0) / 1e9;
    const tasks = (await taskSeconds()) - tasks0;
    const timers = url === kPage ? await page.evaluate(() => Module.page.stats.timersStarted) : 0;
    return { renderer: (100 * used) / seconds, tasks: (100 * tasks) / seconds, seconds, timers };
  } finally {
    await browser.close();
  }
}

// Every process of a browser: its first process and all that descend from it (the
// zygotes, the GPU process, the renderers, the audio and other services).
function browserProcesses(root) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // the process has ended
    }
  }
  const all = [];
  const visit = (pid) => {
    all.push(pid);
    for (const child of children.get(pid) ?? []) visit(child);
  };
  visit(root);
  return all;
}

// The CPU of all of a browser's processes over kIdleSeconds, as a share of one core, and
// its split by kind of process: those that start meanwhile count from their start.
async function allProcessesCpu(browser) {
  const system = await browser.newBrowserCDPSession();
  const { processInfo } = await system.send("SystemInfo.getProcessInfo");
  const root = processInfo.find((p) => p.type === "browser").id;
  const before = new Map(browserProcesses(root).map((pid) => [pid, cpuNanoseconds(pid)]));
  const started = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, kIdleSeconds * 1000));
  const after = new Map(browserProcesses(root).map((pid) => [pid, cpuNanoseconds(pid)]));
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  let used = 0;
  const byKind = {};
  // A process that ended meanwhile is missing its last moments; there are none at rest.
  for (const [pid, ns] of after) {
    used += ns - (before.get(pid) ?? 0);
    const kind = processKind(pid);
    byKind[kind] = (byKind[kind] ?? 0) + (100 * (ns - (before.get(pid) ?? 0))) / 1e9 / seconds;
  }
  return { share: (100 * used) / 1e9 / seconds, byKind };
}

// What a process of the browser does: its --type (renderer, gpu-process, ...), or for a
// utility process the service it runs (audio.mojom.AudioService, ...). A child process
// rewrites its command line as one string, so the arguments are split at spaces too.
function processKind(pid) {
  try {
    const args = readFileSync(`/proc/${pid}/cmdline`, "utf8").split(/[\0 ]/);
    const value = (name) => args.find((a) => a.startsWith(`--${name}=`))?.split("=")[1];
    return value("utility-sub-type") ?? value("type") ?? "browser";
  } catch {
    return "ended";
  }
}

// The same draw on every opening: before the page's scripts run, its random source is
// replaced by a fixed sequence and its time of day (which the draw mixes in) stands still.
function fixedDraw() {
  let state = 20240611;
  const next = () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state >>> 24;
  };
  Object.defineProperty(crypto, "getRandomValues", {
    value: (array) => {
      for (let i = 0; i < array.length; ++i) array[i] = next();
      return array;
    },
  });
  const noon = Date.UTC(2024, 5, 11, 12);
  Date.now = () => noon;
}

const playAgainShows = (grid) => gridText(grid, 2, 3, 11) === "Play Again?" && gridText(grid, 24, 14, 53).trim() !== "";

// The numbers lit on the board: each a run of digits on the board's light grey, as a
// blinking hit (light red) or a miss (yellow).
function litNumbers(grid) {
  const lit = { hits: [], misses: [] };
  grid.forEach((row) => {
    let digits = "";
    let kind = null;
    row.forEach(([code, fg, bg, blink], c) => {
      const hit = fg === 12 && blink === 1 && bg === 7;
      const miss = fg === 14 && blink === 0 && bg === 7;
      const digit = code >= 48 && code <= 57 && (hit || miss);
      if (digit) {
        digits += String.fromCharCode(code);
        kind = hit ? "hits" : "misses";
      }
      if ((!digit || c === row.length - 1) && digits !== "") {
        lit[kind].push(Number(digits));
        digits = "";
      }
    });
  });
  return lit;
}

// A game of one round from the menu: $5.00 on the given numbers, with the fast draw or not.
async function playRound(page, numbers, fast) {
  const keys = ["ArrowDown", "Enter", ...(fast ? ["F"] : []), "ArrowDown", "ArrowDown", "Enter"];
  for (let i = 1; i < numbers.length; ++i) keys.push("ArrowDown");
  keys.push("Enter");
  let at = 1;
  for (const n of [...numbers].sort((a, b) => a - b)) {
    const rows = Math.floor((n - 1) / 10) - Math.floor((at - 1) / 10);
    const columns = ((n - 1) % 10) - ((at - 1) % 10);
    for (let i = 0; i < Math.abs(rows); ++i) keys.push(rows > 0 ? "ArrowDown" : "ArrowUp");
    for (let i = 0; i < Math.abs(columns); ++i) keys.push(columns > 0 ? "ArrowRight" : "ArrowLeft");
    keys.push("Enter");
    at = n;
  }
  for (const key of keys) await page.keyboard.press(key);
}

// Opens the url in a browser of its own and brings the page to a state (reach, which
// returns what it found); the browser stays open for measuring.
async function prepare(url, init, reach) {
  const browser = await launch();
  try {
    const page = await open(browser, url, init);
    return { browser, page, found: await reach(page) };
  } catch (error) {
    await browser.close();
    throw error;
  }
}


// A browser works on its own for its first half minute or so (with a burst about 30 s
// after its start); from then on an empty page costs next to nothing.
const kSettledMs = 40000;

// The least a page can do to show the same at rest: reference.html, #blink or #draw.
const kReference = new URL("./reference.html", import.meta.url).href;

// A page in a state beside an empty page (about:blank), each in a browser of its own,
// both started together and measured over the same kIdleSeconds once kSettledMs have
// passed, so that neither the browsers' own work nor whatever else the machine does
// weighs more on one than on the other. reach(page, settled) brings the page to its
// state; settled() resolves once the browsers have settled. With a reference (the part
// of kReference after its #), the reference page is measured alongside in a third
// browser, from a key that starts its sound. Returns the shares (the reference's, if
// any) and the page's grid afterwards.
async function besideEmpty(init, reach, reference = null) {
  const started = Date.now();
  const settled = () => new Promise((resolve) => setTimeout(resolve, Math.max(0, started + kSettledMs - Date.now())));
  const browsers = await Promise.all([
    prepare("about:blank", null, async () => {}),
    prepare(kPage, init, (page) => reach(page, settled)),
    ...(reference === null ? [] : [prepare(`${kReference}#${reference}`, null, (page) => page.keyboard.press("Enter"))]),
  ]);
  try {
    await settled();
    const [emptyCpu, pageCpu, referenceCpu] = await Promise.all(browsers.map(({ browser }) => allProcessesCpu(browser)));
    return {
      empty: emptyCpu.share,
      cpu: pageCpu.share,
      byKind: pageCpu.byKind,
      reference: referenceCpu && { cpu: referenceCpu.share, empty: emptyCpu.share, byKind: referenceCpu.byKind },
      found: browsers[1].found,
      after: await readGrid(browsers[1].page),
    };
  } finally {
    await Promise.all(browsers.map(({ browser }) => browser.close()));
  }
}

// All the browser's processes in three states, each beside an empty page: at the menu
// after keys and their tones; at "Play Again?" with kBlinkingHits hits blinking; during a draw.
async function restCpu() {
  const afterKeys = await besideEmpty(null, async (page) => {
    await waitForGrid(page, menuShows);
    // Moves, and a refused key for the error tone.
    for (const key of ["ArrowDown", "ArrowDown", "ArrowUp", "ArrowUp", "x"]) await page.keyboard.press(key);
  });
  // The draw the fixed random source gives, read once, for picks that it all hits.
  const reading = await prepare(kPage, fixedDraw, async (page) => {
    await waitForGrid(page, menuShows);
    await playRound(page, [1, 2, 3, 4, 5], true);
    const { grid } = await waitForGrid(page, playAgainShows, 15000);
    const { hits, misses } = litNumbers(grid);
    return [...hits, ...misses];
  });
  await reading.browser.close();
  const picks = reading.found.slice(0, kBlinkingHits);
  const playAgain = await besideEmpty(fixedDraw, async (page) => {
    await waitForGrid(page, menuShows);
    await playRound(page, picks, true);
    await waitForGrid(page, playAgainShows, 15000);
  }, "blink");
  const draw = await besideEmpty(fixedDraw, async (page, settled) => {
    await waitForGrid(page, menuShows);
    await settled();
    await playRound(page, picks, false);
    // From the first number lit: the draw lights one a second, 20 in all.
    await waitForGrid(page, (g) => lit(g) >= 1, 10000);
    return lit(await readGrid(page));
  }, "draw");
  return {
    afterKeys,
    playAgain: { ...playAgain, blinking: litNumbers(playAgain.after).hits.length, shown: playAgainShows(playAgain.after) },
    draw: { ...draw, lit: lit(draw.after) - draw.found },
  };
}

const lit = (grid) => {
  const { hits, misses } = litNumbers(grid);
  return hits.length + misses.length;
};

// How many points of a core a page costs more than the empty page beside it.
const over = ({ cpu, empty }) => cpu - empty;
const signed = (x) => `${x < 0 ? "-" : "+"}${Math.abs(x).toFixed(3)}`;
// The page's share beside the empty page's, and the kinds of the page's processes that
// took a tenth of a point or more.
const beside = ({ cpu, empty, byKind }) => {
  const kinds = Object.entries(byKind)
    .filter(([, share]) => share >= 0.1)
    .sort((a, b) => b[1] - a[1])
    .map(([kind, share]) => `${kind.replace(/^.*\.mojom\./, "")} ${share.toFixed(2)}`);
  const split = kinds.length > 0 ? `; ${kinds.join(", ")}` : "";
  return `${cpu.toFixed(3)} % beside ${empty.toFixed(3)} % (${signed(over({ cpu, empty }))}${split})`;
};
// At rest a state may cost at most kRestMargin points more than the page that does only
// what it shows, measured in the same run: the empty page at the menu, where the page does
// nothing at rest, and the reference page at "Play Again?" and in the draw. The goal is
// printed with the bound of this run and whether the page kept within it.
const kRestMargin = 0.3;
const restGoal = (measured, reference, name) => {
  const bound = (reference === null ? 0 : over(reference)) + kRestMargin;
  const verdict = over(measured) <= bound ? "met" : "NOT MET";
  const base = reference === null ? "the empty page" : `${name} ${signed(over(reference))}`;
  return `at most ${signed(bound)} (${base}, plus ${kRestMargin}): ${verdict}`;
};
const restRows = (rest) => [
  [
    `CPU of all the browser's processes at the menu after keys and their tones, beside an empty page, ${kIdleSeconds} s`,
    restGoal(rest.afterKeys, null),
    beside(rest.afterKeys),
  ],
  [
    `The same at "Play Again?" with ${rest.playAgain.blinking} hits blinking${rest.playAgain.shown ? "" : " (the prompt had gone)"}`,
    restGoal(rest.playAgain, rest.playAgain.reference, "#blink"),
    beside(rest.playAgain),
  ],
  [
    "A page that only blinks 11 numbers on the same beat (tests/web/reference.html#blink), same run",
    "the reference of the row above",
    beside(rest.playAgain.reference),
  ],
  [
    `The same during a draw (${rest.draw.lit} numbers lit meanwhile)`,
    restGoal(rest.draw, rest.draw.reference, "#draw"),
    beside(rest.draw),
  ],
  [
    "A page that only blinks the same, writes a number and sounds a tone each second (#draw), same run",
    "the reference of the row above",
    beside(rest.draw.reference),
  ],
];
const printRows = (rows) => {
  console.log("| Figure | Measured | Goal |");
  console.log("|---|---|---|");
  for (const [figure, goal, measured] of rows) console.log(`| ${figure} | ${measured} | ${goal} |`);
};

if (kOnlyRest) {
  printRows(restRows(await restCpu()));
  process.exit(0);
}
const size = statSync(kPage).size;
const browser = await launch();
let opening;
let keys;
let joins;
try {
  opening = await openingTimes(browser);
  keys = await keyTimes(browser);
  joins = await joinsInAllViews(browser, kPage);
} finally {
  await browser.close();
}
{
  const now = Date.now();
  const [idle, blank] = await Promise.all([idleCpu(kPage, now), idleCpu("about:blank", now)]);
  const rest = await restCpu();
  const ms = (x) => `${x.toFixed(1)} ms`;
  const rows = [
    ["Size of pickadoro.html", "under 1 MiB", `${(size / 1024).toFixed(0)} KiB (${size} B)`],
    [`Opening to the complete menu painted, median of ${kOpenings}`, "under 300 ms", ms(median(opening.painted))],
    [`Opening to the complete menu painted, slowest of ${kOpenings}`, "under 300 ms", ms(Math.max(...opening.painted))],
    ["Opening to the menu in the document, median", "", ms(median(opening.inDocument))],
    [`Key to the updated grid, median of ${kMoves}`, "", ms(median(keys.updated))],
    [`Key to the painted update, median of ${kMoves}`, "the next frame (under 20 ms)", ms(median(keys.painted))],
    ["Key to the painted update, 99th percentile", "under 2 frames (33 ms)", ms(percentile(keys.painted, 99))],
    [`CPU of the renderer processes, tab waiting at the menu, ${idle.seconds.toFixed(0)} s`, "at most 0.1 %", `${idle.renderer.toFixed(4)} %`],
    ["The same for an empty tab (about:blank), for comparison", "", `${blank.renderer.toFixed(4)} %`],
    ["Main-thread tasks of the tab at the menu, same time", "", `${idle.tasks.toFixed(4)} %`],
    ["Timers started by the waiting program", "0", `${idle.timers}`],
    ...restRows(rest),
    ...joins.map(({ view, screens }) => {
      const total = (key) => screens.reduce((sum, s) => sum + s[key], 0);
      return [
        `Misaligned frame joins, ${viewName(view)} (menu, board, result screen)`, "0",
        `${total("misaligned")} of ${total("joins")}; ${total("gaps")} gap, ${total("strays")} stray pixels`,
      ];
    }),
  ];
  printRows(rows);
}
