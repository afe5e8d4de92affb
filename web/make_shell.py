#!/usr/bin/env python3
"""Writes the page's HTML shell: the styles with the console font inside, and the page's script.

The console font's faces come from console_font.py: DejaVu Sans Mono cut down to the
256 characters of code page 437 (as the program's own table gives them, printed by
page_tables), with the frame and block characters drawn anew. The styles take the palette
and the font's cell from the build, as custom properties; the script is the page's modules
(web/js/) as esbuild bundled them; the icon is drawn by page_icon.py.
"""
import argparse

from console_font import cell_metrics, font_faces  # beside this script
from page_icon import icon_data_url  # beside this script
from tables_module import read_tables  # beside this script


def built_style(tables, font):
    """The styles the build gives: the font's faces, the palette as --pc-0 to --pc-15, the
    font's cell height in ems as --cell-height-in-ems (the font size that makes a row a cell),
    and where its baseline lies: --cell-ascent-share of the cell from the top, and
    --cell-ascent-above-middle-in-ems below the cell's middle."""
    faces = font_faces(font, tables["codePoints"])
    cell = cell_metrics(font)
    values = [f"  --pc-{number}: {colour};" for number, colour in enumerate(tables["palette"])]
    values.append(f"  --cell-height-in-ems: {cell['height'] / cell['em']!r};")
    values.append(f"  --cell-ascent-share: {cell['ascent'] / cell['height']!r};")
    values.append(f"  --cell-ascent-above-middle-in-ems: {(cell['ascent'] - cell['height'] / 2) / cell['em']!r};")
    return faces + ":root {\n" + "\n".join(values) + "\n}\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--font", required=True)
    parser.add_argument("--tables", required=True, help="the JSON page_tables printed")
    parser.add_argument("--template", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--script", required=True, help="the page's modules, bundled")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    tables = read_tables(args.tables)
    with open(args.style, encoding="utf-8") as f:
        style = f.read().replace("@BUILT_STYLE@", built_style(tables, args.font))
    with open(args.script, encoding="utf-8") as f:
        script = f.read()
    # The script goes inside a script element of the template Emscripten fills in.
    for forbidden in ("</script", "{{{"):
        if forbidden in script.lower():
            raise SystemExit(f"make_shell: the page's script holds {forbidden!r}, which would end or break the page")
    with open(args.template, encoding="utf-8") as f:
        page = f.read()
    icon = icon_data_url(tables["palette"], tables["colours"])
    page = page.replace("@STYLE@", style).replace("@PAGE_SCRIPT@", script).replace("@ICON@", icon)
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
