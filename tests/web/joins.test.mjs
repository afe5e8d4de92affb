// The page's frames and blocks on screenshots: every stroke meets the next cell's stroke, with
// no gap and nothing painted over a neighbour, at every window size, pixel ratio and zoom.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { browserForTheseTests, required } from "./suite.mjs";
import { joinsInAllViews, joinsInView, kViews, viewName } from "./joins.mjs";

const kPage = required("PICKADORO_PAGE");

const browser = await browserForTheseTests();

describe("the frames", () => {
  test("join on the menu, the board and the result screen at every size, pixel ratio and zoom", async () => {
    const faults = (await joinsInAllViews(browser, kPage)).flatMap(({ view, screens }) =>
      screens
        .filter((s) => s.misaligned + s.gaps + s.strays + s.soft > 0)
        .map((s) => `${viewName(view)}, ${s.screen}: ${s.misaligned} of ${s.joins} joins misaligned, ` +
          `${s.gaps} gap pixels, ${s.strays} stray pixels, ${s.soft} soft pixels\n  ${s.faults.slice(0, 4).join("\n  ")}`),
    );
    assert.deepEqual(faults, [], faults.join("\n"));
  });

  // The check itself, on faults made in the page: a stroke one device pixel out of line with
  // its neighbours, strokes left to the font (its edges inside pixels), and the font's blocks,
  // which run past their cells, in a row not clipped to its box. The menu's top board line
  // has double lines in columns 14 to 17 of row 4; its right shadow has blocks from row 5 on.
  test("are seen to fail where a stroke is a pixel out of line, soft, or a block leaves its row", async () => {
    const font = "-webkit-text-fill-color: currentColor; background-image: none";
    const cases = [
      {
        what: "a double line a pixel low",
        css: "#screen .row:nth-child(4) > :nth-child(15) { position: relative; top: 1px }",
        seen: (r) => r.misaligned === 2 && r.strays === 0 && r.soft === 0, // its joins left and right
      },
      { what: "a double line by the font", css: `#screen .row:nth-child(4) > :nth-child(15) { ${font} }`, seen: (r) => r.soft > 0 },
      {
        what: "a row of the font's blocks not clipped to its row",
        css: `#screen .row:nth-child(5) { overflow: visible } #screen .row:nth-child(5) > * { ${font} }`,
        seen: (r) => r.strays > 0,
      },
    ];
    for (const fault of cases) {
      const [menu] = await joinsInView(browser, kPage, kViews[0], {
        screens: 1,
        prepare: (page) =>
          page.evaluate((css) => {
            const style = document.createElement("style");
            style.textContent = css;
            document.head.append(style);
          }, fault.css),
      });
      assert.ok(fault.seen(menu), `${fault.what}: ${menu.misaligned} misaligned, ${menu.gaps} gap pixels, ` +
        `${menu.strays} stray pixels, ${menu.soft} soft pixels\n${menu.faults.join("\n")}`);
    }
  });
});
