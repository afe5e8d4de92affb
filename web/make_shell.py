#!/usr/bin/env python3
"""Writes the page's HTML shell: the styles with the console font inside, and the page's script.

The console font's faces come from console_font.py: DejaVu Sans Mono cut down to the
256 characters of code page 437 (read from the program's own table), with the frame
and block characters drawn anew.
"""
import argparse
import re

from console_font import font_faces


def cp437_code_points(table_source):
    with open(table_source, encoding="utf-8") as f:
        points = [int(x, 16) for x in re.findall(r"U'\\x([0-9A-Fa-f]{4})'", f.read())]
    if len(points) != 256:
        raise SystemExit(f"{table_source}: expected 256 code points, found {len(points)}")
    return points


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--font", required=True)
    parser.add_argument("--cp437", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    faces = font_faces(args.font, cp437_code_points(args.cp437))
    with open(args.style, encoding="utf-8") as f:
        style = f.read().replace("@FONT_FACES@", faces)
    with open(args.script, encoding="utf-8") as f:
        script = f.read()
    with open(args.template, encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@STYLE@", style).replace("@PAGE_SCRIPT@", script)
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
