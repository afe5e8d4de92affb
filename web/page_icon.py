"""The page's icon: the game's board in four rectangles, as a PNG data URL.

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
SCALE = 2  # 32 by 32 pixels, sharp on a tab at twice the pixel density


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def icon_png(palette, colours):
    """The icon as the bytes of an RGB PNG, given the palette (CSS hex colours by number) and
    the palette numbers of the colour roles."""
    size = GRID * SCALE
    pixels = [[(0, 0, 0)] * size for _ in range(size)]
    for x, y, width, height, role in RECTANGLES:
        hex_colour = palette[colours[role] % len(palette)]
        colour = tuple(int(hex_colour[i : i + 2], 16) for i in (1, 3, 5))
        for row in range(y * SCALE, (y + height) * SCALE):
            for col in range(x * SCALE, (x + width) * SCALE):
                pixels[row][col] = colour
    # Each row starts with its filter type, 0: the bytes as they are.
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in pixels)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB, no interlace
    return b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")


def icon_data_url(palette, colours):
    return "data:image/png;base64," + base64.b64encode(icon_png(palette, colours)).decode("ascii")
