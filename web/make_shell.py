#!/usr/bin/env python3
"""Writes the page's HTML shell: the styles with the console font inside, and the page's script.

The font is DejaVu Sans Mono cut down to the 256 characters of code page 437 (as the
program's own table gives them, printed by page_tables), with the box and block strokes
that reach a cell's edge lengthened past it, so that neighbouring strokes overlap at any
size. The script is the page's modules (web/js/) bundled into one (page_bundle.py).
"""
import argparse
import base64
import io

from fontTools import subset
from fontTools.ttLib import TTFont

import page_bundle  # beside this script

# Strokes that reach a cell's edge end this far past it, in font units (2048 to the em):
# more than the half device pixel by which a cell's size may differ from the font's.
OVERLAP = 100


def cp437_code_points(listing):
    """The code points page_tables printed: one hexadecimal number a line, 256 of them."""
    with open(listing, encoding="ascii") as f:
        lines = f.read().split()
    try:
        points = [int(line, 16) for line in lines]
    except ValueError as error:
        raise SystemExit(f"{listing}: {error}") from error
    if len(points) != 256:
        raise SystemExit(f"{listing}: expected 256 code points, found {len(points)}")
    return points


def lengthen_strokes(font):
    hhea = font["hhea"]
    top, bottom = hhea.ascent, hhea.descent
    glyf = font["glyf"]
    for code, name in font.getBestCmap().items():
        if not 0x2500 <= code <= 0x259F:
            continue
        glyph = glyf[name]
        if glyph.numberOfContours <= 0:
            continue
        width = font["hmtx"][name][0]
        coords = glyph.coordinates
        for i, (x, y) in enumerate(coords):
            if x < 0:
                x = -OVERLAP
            elif x > width:
                x = width + OVERLAP
            if y < bottom:
                y = bottom - OVERLAP
            elif y > top:
                y = top + OVERLAP
            coords[i] = (x, y)
        glyph.recalcBounds(glyf)


def console_font(source, code_points):
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # keep the copyright and licence
    options.notdef_outline = True
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_points)
    subsetter.subset(font)
    lengthen_strokes(font)
    # A different family name, as the font's licence asks of a changed font.
    for record in font["name"].names:
        if record.nameID in (1, 3, 4, 6, 16):
            text = record.toUnicode().replace("DejaVu Sans Mono", "Pickadoro Console")
            text = text.replace("DejaVuSansMono", "PickadoroConsole")
            record.string = text
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--font", required=True)
    parser.add_argument("--code-points", required=True, help="the code points page_tables printed")
    parser.add_argument("--template", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--entry", required=True, help="the page's entry module")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    font = console_font(args.font, cp437_code_points(args.code_points))
    with open(args.style, encoding="utf-8") as f:
        style = f.read().replace("@FONT@", base64.b64encode(font).decode("ascii"))
    try:
        script = page_bundle.bundle(args.entry)
    except page_bundle.BundleError as error:
        raise SystemExit(f"make_shell: {error}") from error
    with open(args.template, encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@STYLE@", style).replace("@PAGE_SCRIPT@", script)
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
