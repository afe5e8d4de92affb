"""The page's icon: the game's board in four rectangles, as a PNG data URL, and the same
drawing at the app's sizes (web/app/make_app.py).

A PNG rather than an SVG: each time the page starts to sound, the browser's own process
works with the tab's icon, and with an SVG icon that cost it about 0.7 % of a core through
a draw (a tone each second); with this small bitmap the cost does not show.
"""
import base64
import struct
import zlib

# The icon drawn on a 16 by 16 grid: (x, y, width, height, colour role), later over earlier,
# in the colours the program gives those roles.
RECTANGLES = [
    (0, 0, 16, 16, "screen"),  # the screen around the board
    (2, 3, 12, 10, "board"),
    (4, 5, 3, 2, "highlight"),  # the board's cursor
    (9, 9, 3, 2, "marked"),  # a marked number
]
GRID = 16
TAB_SIZE = 32  # sharp on a tab at twice the pixel density
# A maskable icon is cut to a shape of the system's choosing that keeps at least the circle
# of 40 % of its size around its middle: there the drawing has this much more of the screen
# around the board on each side, which puts the board's corners inside that circle.
MASKABLE_MARGIN = 2


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def icon_png(palette, colours, size=TAB_SIZE, margin=0):
    """The icon as the bytes of a size by size RGB PNG, given the palette (CSS hex colours by
    number) and the palette numbers of the colour roles; with margin grid squares more of the
    background (the first rectangle, the whole drawing) on each side."""
    grid = GRID + 2 * margin

    def rgb(role):
        hex_colour = palette[colours[role] % len(palette)]
        return bytes(int(hex_colour[i : i + 2], 16) for i in (1, 3, 5))

    def pixels(start, length):  # grid squares to whole pixels
        return range(round(start * size / grid), round((start + length) * size / grid))

    background = rgb(RECTANGLES[0][4])
    spans = [(pixels(x + margin, width), pixels(y + margin, height), rgb(role))
             for x, y, width, height, role in RECTANGLES[1:]]
    rows = []
    for row in range(size):
        line = [background] * size
        for cols, rows_covered, colour in spans:
            if row in rows_covered:
                line[cols.start:cols.stop] = [colour] * len(cols)
        # Each row starts with its filter type, 0: the bytes as they are.
        rows.append(b"\0" + b"".join(line))
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB, no interlace
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + _chunk(b"IEND", b""))


def icon_data_url(palette, colours):
    return "data:image/png;base64," + base64.b64encode(icon_png(palette, colours)).decode("ascii")
