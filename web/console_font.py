"""The page's console font, as the CSS of its two faces with the fonts inside, and the
page's own drawing of the frame and block characters in the grid.

The text face is DejaVu Sans Mono cut down to the characters of code page 437. The box-
drawing and block characters (U+2500 to U+259F) come from a second face of the same
family, drawn here: every glyph from one table of stroke positions, so that a stroke
leaving one cell meets its neighbour's stroke exactly, at any size.

That face is a CFF font, not a TrueType one. Rasterizers hint the outlines of an
unhinted TrueType font automatically, each glyph by its own reckoning, and so move the
same stroke by different fractions of a pixel in different glyphs; CFF outlines without
hints are only scaled.

A stroke that reaches the cell's left edge ends exactly on it, where the page puts the
cell on a whole device pixel. One that reaches the right, top or bottom edge runs OVERLAP
past it, to fill the cell's edge pixels wherever the font's cell and the page's differ by
a rounding: on the right under the next cell, which paints its background over it, and
above and below outside the row, which the page clips to its box.

Browsers still place a glyph's outline at a fraction of a pixel and smooth its edges, each
in its own way, so the grid does not show these characters by the font: its cells draw
the same rectangles as their background, each edge rounded to a whole device pixel (the
grid is laid out in device pixels), the same edge alike in every cell. The face serves
the rest of the page, and browsers that cannot round in CSS.
"""
import base64
import io

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont

# How far a stroke runs past the cell's right, top and bottom edges, in font units (2048 to
# the em, a cell 2384 high): over a device pixel even in a cell 4 pixels high.
OVERLAP = 640

FAMILY = "Pickadoro Console"
FRAMES = range(0x2500, 0x25A0)  # the code points the drawn face stands for

# Where the strokes cross the cell, in font units: the x ranges of the vertical strokes
# and the y ranges of the horizontal ones, for a single line and for the two rails of a
# double line (DejaVu Sans Mono's own positions).
VERTICAL = {"s": [(536, 696)], "d": [(376, 536), (696, 856)]}
HORIZONTAL = {"s": [(618, 790)], "d": [(446, 618), (790, 962)]}

# The line each box-drawing character of code page 437 draws from its centre to an edge
# of the cell, up, right, down and left: "s" a single line, "d" a double one.
BOX = {
    0x2500: "-s-s", 0x2502: "s-s-", 0x250C: "-ss-", 0x2510: "--ss", 0x2514: "ss--",
    0x2518: "s--s", 0x251C: "sss-", 0x2524: "s-ss", 0x252C: "-sss", 0x2534: "ss-s",
    0x253C: "ssss", 0x2550: "-d-d", 0x2551: "d-d-", 0x2552: "-ds-", 0x2553: "-sd-",
    0x2554: "-dd-", 0x2555: "--sd", 0x2556: "--ds", 0x2557: "--dd", 0x2558: "sd--",
    0x2559: "ds--", 0x255A: "dd--", 0x255B: "s--d", 0x255C: "d--s", 0x255D: "d--d",
    0x255E: "sds-", 0x255F: "dsd-", 0x2560: "ddd-", 0x2561: "s-sd", 0x2562: "d-ds",
    0x2563: "d-dd", 0x2564: "-dsd", 0x2565: "-sds", 0x2566: "-ddd", 0x2567: "sd-d",
    0x2568: "ds-s", 0x2569: "dd-d", 0x256A: "sdsd", 0x256B: "dsds", 0x256C: "dddd",
}
ARMS = ("up", "right", "down", "left")
OPPOSITE = {"up": "down", "down": "up", "right": "left", "left": "right"}


def sparse(column, row):
    return row % 2 == 0 and (column + row // 2) % 2 == 0


# The shades as patterns on a grid of 4 by 8 squares per cell, so that they tile:
# whether the square in a column and a row (from the bottom) is filled.
SHADES = {
    0x2591: sparse,
    0x2592: lambda column, row: (column + row) % 2 == 0,
    0x2593: lambda column, row: not sparse(column, row),
}


class Cell:
    """The cell in font units: the advance, and the ascent and descent the page fits to a row."""

    def __init__(self, font):
        self.width = font["hmtx"]["space"][0]
        self.bottom = font["hhea"].descent
        self.top = font["hhea"].ascent
        self.middle_x = self.width // 2
        self.middle_y = (self.bottom + self.top) // 2
        # Where a stroke to each edge ends.
        self.reach = {
            "left": 0, "right": self.width + OVERLAP,
            "down": self.bottom - OVERLAP, "up": self.top + OVERLAP,
        }


def arm_rectangles(arms, arm, cell):
    """The rectangles of one arm of a box-drawing character, from the cell's edge inwards.

    A single line, or each rail of a double one, runs from the edge (and beyond it, as
    Cell.reach says) to where it meets the lines across it: on to the opposite edge when
    the opposite arm goes on, to the far side of the nearer crossing rail when it turns a
    corner there, and otherwise to the far side of the crossing lines, closing the junction.
    """
    kind = arms[arm]
    vertical = arm in ("up", "down")
    toward_high = arm in ("up", "right")
    sides = ("left", "right") if vertical else ("down", "up")
    own = (VERTICAL if vertical else HORIZONTAL)[kind]
    across_kind = arms[sides[0]] or arms[sides[1]]
    across = (HORIZONTAL if vertical else VERTICAL).get(across_kind, [])
    edge, opposite_edge = cell.reach[arm], cell.reach[OPPOSITE[arm]]
    goes_on = arms[OPPOSITE[arm]] is not None
    if across:
        nearer, farther = (across[-1], across[0]) if toward_high else (across[0], across[-1])

    def far_side(line):
        return line[0] if toward_high else line[1]

    rectangles = []
    for rail, side in zip(own, sides if kind == "d" else (None,)):
        if kind == "d" and across_kind == "d":
            if arms[side] is not None:
                end = far_side(nearer)
            elif goes_on:
                end = opposite_edge
            else:
                end = far_side(farther)
        elif goes_on:
            end = opposite_edge
        elif across_kind == "d":
            both = arms[sides[0]] is not None and arms[sides[1]] is not None
            end = far_side(nearer if both else farther)
        elif across_kind == "s":
            end = far_side(across[0])
        else:
            end = cell.middle_y if vertical else cell.middle_x
        along = (min(end, edge), max(end, edge))
        if vertical:
            rectangles.append((rail[0], along[0], rail[1], along[1]))
        else:
            rectangles.append((along[0], rail[0], along[1], rail[1]))
    return rectangles


def box_rectangles(code, cell):
    arms = {arm: (None if k == "-" else k) for arm, k in zip(ARMS, BOX[code])}
    rectangles = set()
    for arm in ARMS:
        if arms[arm] is not None:
            rectangles.update(arm_rectangles(arms, arm, cell))
    return sorted(rectangles)


BLOCKS = (0x2580, 0x2584, 0x2588, 0x258C, 0x2590)


def block_rectangles(code, cell):
    left, right = cell.reach["left"], cell.reach["right"]
    bottom, top = cell.reach["down"], cell.reach["up"]
    if code in SHADES:
        filled = SHADES[code]
        xs = [round(i * cell.width / 4) for i in range(5)]
        ys = [cell.bottom + round(j * (cell.top - cell.bottom) / 8) for j in range(9)]
        return [(xs[i], ys[j], xs[i + 1], ys[j + 1]) for j in range(8) for i in range(4) if filled(i, j)]
    return {
        0x2580: [(left, cell.middle_y, right, top)],
        0x2584: [(left, bottom, right, cell.middle_y)],
        0x2588: [(left, bottom, right, top)],
        0x258C: [(left, bottom, cell.middle_x, top)],
        0x2590: [(cell.middle_x, bottom, right, top)],
    }[code]


def drawn(code):
    return code in BOX or code in BLOCKS or code in SHADES


def text_font(source, code_points):
    """DejaVu Sans Mono cut down to the code points, as a TTFont."""
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # keep the copyright and licence
    options.notdef_outline = True
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_points)
    subsetter.subset(font)
    # Saved with the times of the font it was cut from: a cut stamped with the time it was
    # made would make each build of the same source differ.
    font.recalcTimestamp = False
    # A different family name, as the font's licence asks of a changed font.
    for record in font["name"].names:
        if record.nameID in (1, 3, 4, 6, 16):
            text = record.toUnicode().replace("DejaVu Sans Mono", FAMILY)
            text = text.replace("DejaVuSansMono", "PickadoroConsole")
            record.string = text
    return font


def frames_font(text, code_points):
    """The box-drawing and block characters among the code points, drawn on the text font's cell."""
    cell = Cell(text)
    codes = [code for code in code_points if drawn(code)]
    names = {code: f"uni{code:04X}" for code in codes}
    charstrings = {".notdef": T2CharStringPen(cell.width, None).getCharString()}
    metrics = {".notdef": (cell.width, 0)}
    for code in codes:
        rectangles = box_rectangles(code, cell) if code in BOX else block_rectangles(code, cell)
        pen = T2CharStringPen(cell.width, None)
        for x0, y0, x1, y1 in rectangles:
            # Counter-clockwise, as CFF's filled contours run; overlaps fill as one.
            pen.moveTo((x0, y0))
            pen.lineTo((x1, y0))
            pen.lineTo((x1, y1))
            pen.lineTo((x0, y1))
            pen.closePath()
        charstrings[names[code]] = pen.getCharString()
        metrics[names[code]] = (cell.width, min(r[0] for r in rectangles))

    builder = FontBuilder(text["head"].unitsPerEm, isTTF=False)
    builder.setupGlyphOrder(list(charstrings))
    builder.setupCharacterMap({code: names[code] for code in codes})
    ps_name = "PickadoroConsole-Frames"
    builder.setupCFF(ps_name, {"FullName": f"{FAMILY} Frames"}, charstrings, {})
    builder.setupHorizontalMetrics(metrics)
    # The text font's vertical metrics, so that both faces put the cell in the same place.
    hhea, os2 = text["hhea"], text["OS/2"]
    builder.setupHorizontalHeader(ascent=hhea.ascent, descent=hhea.descent, lineGap=hhea.lineGap)
    notices = {record.nameID: record.toUnicode() for record in text["name"].names if record.nameID in (0, 13, 14)}
    builder.setupNameTable({
        "copyright": notices.get(0, ""), "familyName": FAMILY, "styleName": "Frames",
        "psName": ps_name, "licenseDescription": notices.get(13, ""), "licenseInfoURL": notices.get(14, ""),
    }, mac=False)
    builder.setupOS2(
        sTypoAscender=os2.sTypoAscender, sTypoDescender=os2.sTypoDescender,
        sTypoLineGap=os2.sTypoLineGap, usWinAscent=os2.usWinAscent, usWinDescent=os2.usWinDescent,
        fsSelection=os2.fsSelection, achVendID=os2.achVendID,
    )
    builder.setupPost(isFixedPitch=1)
    # The text font's times, not the time of the build (as for the text font).
    head = builder.font["head"]
    head.created, head.modified = text["head"].created, text["head"].modified
    builder.font.recalcTimestamp = False
    return builder.font


def font_bytes(font):
    out = io.BytesIO()
    font.save(out)
    return base64.b64encode(out.getvalue()).decode("ascii")


def glyph_rules(text, code_points):
    """The CSS that draws each frame and block character of the code points in the grid's
    cells: the class g<code point> paints its rectangles over the cell's background in its
    colour, on whole device pixels, and hides the font's glyph."""
    cell = Cell(text)
    # Each edge a rectangle may have, across and down from the cell's top left corner,
    # once as a custom property, rounded to a whole pixel.
    edges = {"x": set(), "y": set()}
    layers = {}
    for code in sorted(code for code in code_points if drawn(code)):
        rectangles = box_rectangles(code, cell) if code in BOX else block_rectangles(code, cell)
        boxes = []
        for x0, y0, x1, y1 in rectangles:
            x0, x1 = max(x0, 0), min(x1, cell.width)
            top, bottom = cell.top - min(y1, cell.top), cell.top - max(y0, cell.bottom)
            edges["x"].update((x0, x1))
            edges["y"].update((top, bottom))
            boxes.append((x0, top, x1, bottom))
        layers[code] = boxes
    size = {"x": ("--cell-width", cell.width), "y": ("--cell-height", cell.top - cell.bottom)}
    out = ["@supports (width: round(1px, 1px)) {", "#screen {", "  --ink: linear-gradient(currentColor, currentColor);"]
    for axis in "xy":
        name, units = size[axis]
        for edge in sorted(edges[axis]):
            out.append(f"  --{axis}{edge}: round(calc(var({name}) * {edge} / {units}), 1px);")
    # Each extent at least a pixel, so that a stroke shows in the smallest cells too.
    spans = sorted({("x", b[0], b[2]) for boxes in layers.values() for b in boxes}
                   | {("y", b[1], b[3]) for boxes in layers.values() for b in boxes})
    for axis, low, high in spans:
        out.append(f"  --{axis}{low}-{high}: max(1px, var(--{axis}{high}) - var(--{axis}{low}));")
    out.append("}")
    for code, boxes in layers.items():
        ink = ", ".join(["var(--ink)"] * len(boxes))
        at = ", ".join(f"var(--x{x0}) var(--y{y0})" for x0, y0, _, _ in boxes)
        extent = ", ".join(f"var(--x{x0}-{x1}) var(--y{y0}-{y1})" for x0, y0, x1, y1 in boxes)
        out.append(
            f"#screen .g{code:04X} {{ -webkit-text-fill-color: transparent; background-image: {ink};"
            f" background-position: {at}; background-size: {extent}; background-repeat: no-repeat; }}")
    out.append("}")
    return "\n".join(out) + "\n"


def font_faces(source, code_points):
    """The CSS @font-face rules of the console font, cut from the source for the code points,
    and the rules that draw its frame and block characters in the grid."""
    text = text_font(source, [code for code in code_points if not drawn(code)])
    frames = frames_font(text, code_points)
    return glyph_rules(text, code_points) + (
        f'@font-face {{\n  font-family: "{FAMILY}";\n'
        f'  src: url("data:font/ttf;base64,{font_bytes(text)}") format("truetype");\n'
        "  font-display: block;\n}\n"
        f'@font-face {{\n  font-family: "{FAMILY}";\n'
        f'  src: url("data:font/otf;base64,{font_bytes(frames)}") format("opentype");\n'
        f"  font-display: block;\n  unicode-range: U+{FRAMES.start:04X}-{FRAMES.stop - 1:04X};\n}}\n"
    )


def cell_metrics(source):
    """The console font's cell in font units: its width, its height (the ascent and descent the
    page fits to a row), its ascent and the font's units to the em."""
    font = TTFont(source)
    cell = Cell(font)
    return {"width": cell.width, "height": cell.top - cell.bottom, "ascent": cell.top, "em": font["head"].unitsPerEm}
