// The grid's shape and its fit to the space it has: the one place its sizes are decided.
import { columns, fontCell, rows } from "pickadoro:tables";

// The program's screen, rows by columns.
export const kRows = rows;
export const kColumns = columns;

// The console font's cell, width to height, as the font cutter measured it.
export const kCellRatio = fontCell.width / fontCell.height;

// Cells less high than this, in CSS pixels, are too small to read.
export const kSmallestCellHeight = 4;

// The largest cells, in whole device pixels, that fit a space of `width` by `height` device
// pixels and keep the font's shape, and the grid's place in that space, centred on a whole
// device pixel. The grid is laid out in device pixels and scaled to CSS pixels as a whole,
// so that every edge between two cells falls between device pixels at any pixel ratio.
export function fitGrid(width, height) {
  // Each cell as wide as its height times the font's shape, rounded: the highest cells whose
  // rounded width still fits, which may be a little narrower than the shape for their height.
  const widthOf = (cellHeight) => Math.max(1, Math.round(cellHeight * kCellRatio));
  let cellHeight = Math.max(2, Math.floor(height / kRows));
  while (cellHeight > 2 && widthOf(cellHeight) * kColumns > width) cellHeight--;
  const cellWidth = widthOf(cellHeight);
  return {
    cellWidth,
    cellHeight,
    left: Math.floor((width - cellWidth * kColumns) / 2),
    top: Math.floor((height - cellHeight * kRows) / 2),
  };
}

// Whether cells of a height in device pixels can be read at a device pixel ratio.
export function legible(cellHeight, pixelRatio) {
  return cellHeight >= kSmallestCellHeight * pixelRatio - 1e-9;
}

// The smallest space, in whole CSS pixels, in which the grid's cells can be read.
export function smallestSpace(pixelRatio) {
  const cellHeight = Math.ceil(kSmallestCellHeight * pixelRatio - 1e-9);
  const cellWidth = Math.max(1, Math.round(cellHeight * kCellRatio));
  return {
    width: Math.ceil((cellWidth * kColumns) / pixelRatio - 1e-9),
    height: Math.ceil((cellHeight * kRows) / pixelRatio - 1e-9),
  };
}
