#!/usr/bin/env python3
"""Writes the page's HTML shell: the styles with the console font inside, and the page's script.

The console font's faces come from console_font.py: DejaVu Sans Mono cut down to the
256 characters of code page 437 (as the program's own table gives them, printed by
page_tables), with the frame and block characters drawn anew. The script is the page's
modules (web/js/) bundled into one (page_bundle.py); the icon is drawn by page_icon.py.
"""
import argparse

import page_bundle  # beside this script
from console_font import font_faces  # beside this script
from page_icon import icon_data_url  # beside this script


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


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--font", required=True)
    parser.add_argument("--code-points", required=True, help="the code points page_tables printed")
    parser.add_argument("--template", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--entry", required=True, help="the page's entry module")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    faces = font_faces(args.font, cp437_code_points(args.code_points))
    with open(args.style, encoding="utf-8") as f:
        style = f.read().replace("@FONT_FACES@", faces)
    try:
        script = page_bundle.bundle(args.entry)
    except page_bundle.BundleError as error:
        raise SystemExit(f"make_shell: {error}") from error
    with open(args.template, encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@STYLE@", style).replace("@PAGE_SCRIPT@", script).replace("@ICON@", icon_data_url())
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
