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
        .filter((s) => s.misaligned + s.gaps + s.strays > 0)
        .map((s) => `${viewName(view)}, ${s.screen}: ${s.misaligned} of ${s.joins} joins misaligned, ` +
          `${s.gaps} gap pixels, ${s.strays} stray pixels\n  ${s.faults.slice(0, 4).join("\n  ")}`),
    );
    assert.deepEqual(faults, [], faults.join("\n"));
  });

  // The check itself, on faults made in the page: a stroke one device pixel out of line with
  // its neighbours, and blocks painting over the row above. The menu's top board line has
  // double lines in columns 14 to 17 of row 4; its right shadow has blocks from row 5 on.
  // Each fault is a style on a cell, or on a whole row (column 0).
  test("are seen to fail where a stroke is a pixel out of line or a block leaves its row", async () => {
    const cases = [
      {
        what: "a double line a pixel low", row: 4, col: 15, style: "box-sizing: border-box; padding-top: 1px",
        seen: (r) => r.misaligned === 2 && r.gaps === 0 && r.strays === 0, // its joins left and right
      },
      { what: "a row of blocks not clipped to its row", row: 5, col: 0, style: "overflow: visible", seen: (r) => r.strays > 0 },
    ];
    for (const fault of cases) {
      const [menu] = await joinsInView(browser, kPage, kViews[0], {
        screens: 1,
        prepare: (page) =>
          page.evaluate(({ row, col, style }) => {
            const line = document.querySelectorAll("#screen .row")[row - 1];
            (col === 0 ? line : line.children[col - 1]).style.cssText = style;
          }, { row: fault.row, col: fault.col, style: fault.style }),
      });
      assert.ok(fault.seen(menu), `${fault.what}: ${menu.misaligned} misaligned, ${menu.gaps} gap pixels, ` +
        `${menu.strays} stray pixels\n${menu.faults.join("\n")}`);
    }
  });
});
