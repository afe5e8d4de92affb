#!/usr/bin/env python3
"""Writes the app's folder: the page as index.html, beside what a phone needs to keep it as
an app (its manifest and icons) and to play it offline (a service worker and its list of
the folder's files with the digest of each), ready to copy to any static web server.

The page is the one-file page as it is, with the links to the manifest and the home-screen
icon (and the theme colour beside them) put in at its marker: opened from disk, the one
file has no files beside it to link to.
The icons are the page's own drawing (web/page_icon.py) at the app's sizes, in the program's
palette and colour roles as page_tables printed them; the manifest's colours come from the
same palette.
"""
import argparse
import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from page_icon import MASKABLE_MARGIN, RECTANGLES, icon_png  # noqa: E402  (web/, beside this folder)

NAME = "Pickadoro"
DESCRIPTION = ("A Keno game on a PC text screen: choose a stake, mark up to 15 of the 80 numbers "
               "and watch the 20 drawn. Plays offline once opened.")
# "fullscreen": a game of 25 rows wants every one of them, and on a phone held sideways the
# system's bars take a fifth of the height. Where the system offers no full screen to an app
# (iOS, desktops) the browser falls back to "standalone" by itself.
DISPLAY = "fullscreen"
# The palette number of the page's own background around the grid (page.css, --pc-0): the
# splash screen and the system's bars then meet the page in its colour.
BACKGROUND = 0
THEME = 0
# (file, size in pixels, margin of the drawing's background in grid squares)
ICONS = [
    ("icon-192.png", 192, 0),
    ("icon-512.png", 512, 0),
    ("icon-maskable-512.png", 512, MASKABLE_MARGIN),
    ("apple-touch-icon.png", 180, 0),  # iOS rounds its corners itself
]
MARKER = "<!-- the app's links -->"
APP_LINKS = ('<link rel="manifest" href="manifest.webmanifest">\n'
             '<link rel="apple-touch-icon" href="apple-touch-icon.png">\n'
             '<meta name="theme-color" content="{theme}">')
SERVICE_WORKER = "service-worker.js"


def read_palette(path):
    """The palette and the colour roles page_tables printed (read here without the font
    tools the page's tables module needs for the font's cell)."""
    try:
        with open(path, encoding="utf-8") as f:
            tables = json.load(f)
    except (OSError, ValueError) as error:
        raise SystemExit(f"{path}: {error}") from error
    palette, colours = tables.get("palette", []), tables.get("colours", {})
    if len(palette) != 16:
        raise SystemExit(f"{path}: expected 16 colours in the palette, found {len(palette)}")
    missing = sorted({rectangle[4] for rectangle in RECTANGLES} - set(colours))
    if missing:
        raise SystemExit(f"{path}: no colour for {', '.join(missing)}")
    return palette, colours


def manifest(palette):
    return {
        "name": NAME,
        "short_name": NAME,
        "description": DESCRIPTION,
        # The folder itself, wherever it is served. No "id": the browser knows the app by
        # its start URL, the folder (a relative id would be read from the server's root).
        "start_url": "./",
        "scope": "./",
        "display": DISPLAY,
        "background_color": palette[BACKGROUND],
        "theme_color": palette[THEME],
        "icons": [
            {"src": file, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "maskable" if margin else "any"}
            for file, size, margin in ICONS if file != "apple-touch-icon.png"
        ],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the one-file page")
    parser.add_argument("--tables", required=True, help="the JSON page_tables printed")
    parser.add_argument("--service-worker", required=True, help="the service worker's script")
    parser.add_argument("--output", required=True, help="the app's folder")
    args = parser.parse_args()

    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    if page.count(MARKER) != 1:
        raise SystemExit(f"{args.page}: the marker {MARKER} is not there once")
    palette, colours = read_palette(args.tables)
    files = {
        "index.html": page.replace(MARKER, APP_LINKS.format(theme=palette[THEME])).encode("utf-8"),
        "manifest.webmanifest": (json.dumps(manifest(palette), indent=2) + "\n").encode("utf-8"),
    }
    for file, size, margin in ICONS:
        files[file] = icon_png(palette, colours, size, margin)
    with open(args.service_worker, encoding="utf-8") as f:
        worker = f.read()

    # Each file's digest, which the worker checks every answer of the server against before
    # it keeps a file. The cache is named after all of them and after the worker itself, so
    # that any change to either is a new cache, and a new worker for the browser.
    digests = {file: hashlib.sha256(files[file]).hexdigest() for file in sorted(files)}
    version = hashlib.sha256()
    for file, digest in digests.items():
        version.update(file.encode("utf-8") + b"\0" + bytes.fromhex(digest))
    version.update(hashlib.sha256(worker.encode("utf-8")).digest())
    build = {"version": version.hexdigest()[:16], "files": digests}
    files[SERVICE_WORKER] = (f"const kBuild = {json.dumps(build)};\n" + worker).encode("utf-8")

    os.makedirs(args.output, exist_ok=True)
    for file, data in files.items():
        path = os.path.join(args.output, file)
        with open(path + ".new", "wb") as f:
            f.write(data)
        os.replace(path + ".new", path)


if __name__ == "__main__":
    main()
