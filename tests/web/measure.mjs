// Measures the browser edition in headless Chromium and prints a table: the page's size,
// opening to the complete menu, a key to its painted update, the idle tab's CPU at the menu,
// and the frames' misaligned joins in each view.
import { readdirSync, readFileSync, statSync } from "node:fs";

import { launch, open } from "./browser.mjs";
import { joinsInAllViews, viewName } from "./joins.mjs";

const kPage = process.env.PICKADORO_PAGE;
const kOpenings = Number(process.env.PICKADORO_OPENINGS ?? 20);
const kMoves = Number(process.env.PICKADORO_MOVES ?? 100);
const kIdleSeconds = Number(process.env.PICKADORO_IDLE_SECONDS ?? 10);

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
// in a browser of its own so that no other page's work is counted.
async function idleCpu(url) {
  const browser = await launch();
  try {
    const page = await open(browser, url, watchForMenu);
    if (url === kPage) await page.waitForFunction(() => window.__menu.painted !== undefined);
    await new Promise((resolve) => setTimeout(resolve, 2000));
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
  const idle = await idleCpu(kPage);
  const blank = await idleCpu("about:blank");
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
    ...joins.map(({ view, screens }) => {
      const total = (key) => screens.reduce((sum, s) => sum + s[key], 0);
      return [
        `Misaligned frame joins, ${viewName(view)} (menu, board, result screen)`, "0",
        `${total("misaligned")} of ${total("joins")}; ${total("gaps")} gap, ${total("strays")} stray pixels`,
      ];
    }),
  ];
  console.log("| Figure | Measured | Goal |");
  console.log("|---|---|---|");
  for (const [figure, goal, measured] of rows) console.log(`| ${figure} | ${measured} | ${goal} |`);
}
