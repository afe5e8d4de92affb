// The labels of the page's buttons (the key pad's and the page's own), as shown: what is
// wrong with them, a label on more than one line, nearer its button's sides than 3.5 px
// (2.5 inside its border of 1 px), or at its top or bottom. For any page with
// evaluate(function), Playwright's or engines.mjs's.
export function labelFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    for (const button of document.querySelectorAll(".key, .bar button")) {
      if (button.offsetParent === null) continue;
      const box = button.getBoundingClientRect();
      // Each part of the label: a key's glyph above its name, and the name.
      for (const part of button.childNodes) {
        const range = document.createRange();
        range.selectNodeContents(part);
        const lines = [...range.getClientRects()].filter((r) => r.width > 0 && r.height > 0);
        if (lines.length === 0) continue;
        const text = part.textContent;
        const tops = new Set(lines.map((r) => Math.round(r.top)));
        if (tops.size > 1) faults.push(`"${text}" on ${tops.size} lines`);
        const [left, right] = [Math.min(...lines.map((r) => r.left)), Math.max(...lines.map((r) => r.right))];
        const [top, bottom] = [Math.min(...lines.map((r) => r.top)), Math.max(...lines.map((r) => r.bottom))];
        const clear = Math.min(left - box.left, box.right - right);
        if (clear < 3.5) faults.push(`"${text}" ${clear.toFixed(1)} px from its button's side (${box.width.toFixed(1)} px wide)`);
        if (top < box.top + 1 || bottom > box.bottom - 1) faults.push(`"${text}" at its button's top or bottom`);
      }
    }
    return faults;
  });
}
