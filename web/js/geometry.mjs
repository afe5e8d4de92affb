// The grid's shape and its fit to the window: the one place its sizes are decided.

export const kRows = 25;
export const kColumns = 80;

// The console font's cell: 1233 font units wide and 2384 high.
export const kCellRatio = 1233 / 2384;

// The largest cells, in whole device pixels, that fit a window of the given CSS size at
// the given device pixel ratio and keep the font's shape, and the grid's place, centred
// on a whole device pixel. Sizes and place come back in device pixels: the grid is laid
// out in them and scaled to CSS pixels as a whole (by `scale`), so that every edge
// between two cells falls between device pixels at any ratio.
export function fitGrid(windowWidth, windowHeight, pixelRatio) {
  const ratio = pixelRatio || 1;
  const width = windowWidth * ratio;
  const height = windowHeight * ratio;
  let cellHeight = Math.max(2, Math.floor(Math.min(height / kRows, width / (kColumns * kCellRatio))));
  let cellWidth = Math.max(1, Math.round(cellHeight * kCellRatio));
  // Rounded up, the width may not fit: a row less height, rather than a narrower cell.
  while (cellWidth * kColumns > width && cellHeight > 2) {
    cellHeight--;
    cellWidth = Math.max(1, Math.round(cellHeight * kCellRatio));
  }
  return {
    cellWidth,
    cellHeight,
    left: Math.floor((width - cellWidth * kColumns) / 2),
    top: Math.floor((height - cellHeight * kRows) / 2),
    scale: 1 / ratio,
  };
}
