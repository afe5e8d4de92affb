// Takes the README's pictures from the browser edition in headless Chromium: the main menu,
// and the board of a round with some numbers marked. Each is the page's screen alone, as
// the program drew it: 80x25 cells of 10x20 pixels, 800x500 in all.
//
//   PICKADORO_TEST_MODULES=<folder with node_modules> node tools/pictures.mjs PAGE OUT_FOLDER
import path from "node:path";

import { gridText, launch, menuShows, open, waitForGrid } from "../tests/web/browser.mjs";

const [pageFile, outFolder] = process.argv.slice(2);
if (!pageFile || !outFolder) {
  console.error("usage: node tools/pictures.mjs PAGE OUT_FOLDER");
  process.exit(2);
}

// The menu's highlight on the game, $5.00, eight spots, and six of them marked; the
// highlight stays on 45, the next number to mark.
const kMarked = [7, 12, 23, 34, 38, 61];
const kHighlighted = 45;

// The keys from the menu to the board with kMarked marked and the highlight on kHighlighted.
function keysToBoard() {
  const keys = ["ArrowDown", "Enter", "ArrowDown", "ArrowDown", "Enter"];
  for (let i = 1; i < 8; ++i) keys.push("ArrowDown");
  keys.push("Enter");
  let at = 1;
  const moveTo = (n) => {
    const rows = Math.floor((n - 1) / 10) - Math.floor((at - 1) / 10);
    const columns = ((n - 1) % 10) - ((at - 1) % 10);
    for (let i = 0; i < Math.abs(rows); ++i) keys.push(rows > 0 ? "ArrowDown" : "ArrowUp");
    for (let i = 0; i < Math.abs(columns); ++i) keys.push(columns > 0 ? "ArrowRight" : "ArrowLeft");
    at = n;
  };
  for (const n of kMarked) {
    moveTo(n);
    keys.push("Enter");
  }
  moveTo(kHighlighted);
  return keys;
}

// The screen of the page, once its font is in and the next frame is painted.
async function shoot(page, file) {
  await page.evaluate(async () => {
    await document.fonts.ready;
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  });
  await page.locator("#screen").screenshot({ path: path.join(outFolder, file) });
}

const browser = await launch();
try {
  const page = await open(browser, pageFile);
  await page.setViewportSize({ width: 820, height: 620 });
  const menu = await waitForGrid(page, menuShows);
  if (!menu.ok) throw new Error("the menu did not show");
  await shoot(page, "menu.png");

  for (const key of keysToBoard()) await page.keyboard.press(key);
  // The prompt for the numbers stands at the top while numbers are still to be marked.
  const board = await waitForGrid(page, (grid) => gridText(grid, 2, 1, 80).includes("number"));
  if (!board.ok) throw new Error(`the board did not show: "${gridText(board.grid, 2, 1, 80).trim()}"`);
  await shoot(page, "board.png");
} finally {
  await browser.close();
}
