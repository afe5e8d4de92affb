#!/usr/bin/env python3
"""Writes the page's tables module: what page_tables printed from the program's sources and the
console font's cell, as one ES module the page's modules import as "pickadoro:tables".

It exports rows and columns (the screen's size), blankCell (a cleared cell's code, colour and
background), codePoints (code page 437's 256 characters),
keyTable (each PC key's name to the bytes the program reads for it), palette (the sixteen
colours as CSS hex), fontCell (the font's cell in font units: width, height, em), board (the
numbers and how many are drawn, each number's cell as [row, column], a cell's width) and colours
(the palette numbers of the colours that mean something, by role).
"""
import argparse
import json

from console_font import cell_metrics  # beside this script


def read_tables(path):
    """The tables page_tables printed, checked for the shapes the page relies on."""
    try:
        with open(path, encoding="utf-8") as f:
            tables = json.load(f)
    except (OSError, ValueError) as error:
        raise SystemExit(f"{path}: {error}") from error
    expected = {"codePoints": 256, "palette": 16}
    for name, count in expected.items():
        if len(tables.get(name, [])) != count:
            raise SystemExit(f"{path}: expected {count} entries in {name}")
    return tables


def module_text(tables, font_cell):
    exports = dict(tables, fontCell=font_cell)
    lines = ["// The program's tables for the page, written while the page is built: not to be edited."]
    for name, value in exports.items():
        lines.append(f"export const {name} = {json.dumps(value)};")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tables", required=True, help="the JSON page_tables printed")
    parser.add_argument("--font", required=True, help="the font the console font is cut from")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    text = module_text(read_tables(args.tables), cell_metrics(args.font))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
