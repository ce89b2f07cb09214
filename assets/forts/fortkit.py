"""Building kit for the fort layouts: blocks, enemy spots and the XML the battle reads.

Designs are written in battle pixels (the 1280-wide world, 30 to a physics metre), x to the right
of the fort's origin and *up* from the ground, with the block sizes the battle really builds
(design px x 16/9, fractions dropped). The files carry design units: x and y in design metres
(battle px x 9/16 / 30, y down), width and height in design px, rotation in radians.
"""

import math

HD = 1280 / 720
PPM = 30

# Box2D keeps polygon skins this far apart at rest (two skins of 0.01 m less the 0.005 m slop);
# blocks placed at that distance start at rest instead of being pushed apart on the first steps.
GAP = 0.015 * PPM
# A circle has no skin, so an enemy's legs come to rest closer to what they stand on.
FOOT_GAP = 0.005 * PPM

# The enemy body (design px: torso box, legs and head circles) measured from its centre.
FEET = 56 * HD
HEAD = 46 * HD
UNIT_HALF_WIDTH = 11 * HD

# The flat fort zone, from the fort's origin.
ZONE_LEFT = 0
ZONE_RIGHT = 806
# Designs keep a little inside it, where the ground is sure to be level (0.3 to 15 design metres).
KEEP_LEFT = 0.3 * HD * PPM
KEEP_RIGHT = 15 * HD * PPM
# The zoomed-out first view shows about 750 px above the fort's ground; keep every head below this.
CEILING = 700

UPRIGHT = math.pi / 2

# The ramp outline at 32 px a metre, centred on its picture (battle px, y down).
RAMP_W = 31.64
RAMP_H = 20.57
_RAMP_AUTHORED = [(0, 0), (8, 1), (60, 34), (60, 39), (0, 39)]
RAMP_OUTLINE = [(x * PPM / 32 - 60 * PPM / 64, y * PPM / 32 - 39 * PPM / 64) for x, y in _RAMP_AUTHORED]

TYPES = {
    "stone": {"cube": "STONE", "beam": "STONE_LONG", "plank": "STONE_LONG_SLIM", "ramp": "STONE_TRIANGLE"},
    "wood": {"cube": "WOOD", "beam": "WOOD_LONG", "plank": "WOOD_LONG_SLIM", "ramp": "WOOD_TRIANGLE"},
}


def built(design_px):
    """The battle size of a design size; sizes whose product is whole would round unreliably."""
    v = design_px * HD
    assert abs(v - round(v)) > 1e-6, design_px
    return math.floor(v)


def _num(v):
    text = f"{v:.6f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Piece:
    def __init__(self, kind, type_, width, height, rotation, cx, cy, extent):
        self.kind = kind
        self.type = type_
        self.width = width
        self.height = height
        self.rotation = rotation
        self.cx = cx
        self.cy = cy
        self.left, self.right, self.bottom, self.top = extent

    @property
    def mid(self):
        return (self.left + self.right) / 2


class Fort:
    def __init__(self, area, number, title):
        self.area = area
        self.number = number
        self.title = title
        self.pieces = []
        self.spots = []

    # --- placing ---------------------------------------------------------------------------------

    def _box(self, type_, w, h, cx, base, rotation=0.0):
        bw, bh = built(w), built(h)
        if abs(rotation - UPRIGHT) < 1e-9:
            bw, bh = bh, bw
        cy = base + GAP + bh / 2
        piece = Piece("box", type_, w, h, rotation, cx, cy, (cx - bw / 2, cx + bw / 2, cy - bh / 2, cy + bh / 2))
        return self._add(piece)

    def _add(self, piece):
        for other in self.pieces:
            if (piece.left < other.right - 0.1 and other.left < piece.right - 0.1 and
                    piece.bottom < other.top - 0.1 and other.bottom < piece.top - 0.1):
                raise ValueError(f"{self.area} Fort{self.number}: {piece.type} at {piece.mid:.1f},"
                                 f"{piece.bottom:.1f} overlaps {other.type} at {other.mid:.1f},{other.bottom:.1f}")
        self.pieces.append(piece)
        return piece

    def cube(self, mat, cx, base, size=40):
        return self._box(TYPES[mat]["cube"], size, size, cx, base)

    def crate(self, cx, base, size=40):
        return self._box("CRATE", size, size, cx, base)

    def keg(self, cx, base, size=40):
        return self._box("GUNPOWDER", size, size, cx, base)

    def beam(self, mat, cx, base, length=160):
        return self._box(TYPES[mat]["beam"], length, 40, cx, base)

    def plank(self, mat, cx, base, length=160):
        return self._box(TYPES[mat]["plank"], length, 20, cx, base)

    def post(self, mat, cx, base, length=160):
        """A slim plank stood on its end."""
        return self._box(TYPES[mat]["plank"], length, 20, cx, base, UPRIGHT)

    def pillar(self, mat, cx, base, length=160):
        """A long block stood on its end."""
        return self._box(TYPES[mat]["beam"], length, 40, cx, base, UPRIGHT)

    def ramp(self, mat, cx, base, high="left"):
        """A ramp with its tall side on the left (lying on its long edge) or on the right (stood up)."""
        rotation = 0.0 if high == "left" else -UPRIGHT
        c, s = math.cos(rotation), math.sin(rotation)
        pts = [(x * c - y * s, x * s + y * c) for x, y in RAMP_OUTLINE]
        xs = [p[0] for p in pts]
        ys = [-p[1] for p in pts]
        body_x = cx - (min(xs) + max(xs)) / 2
        body_y = base + GAP - min(ys)
        extent = (body_x + min(xs), body_x + max(xs), body_y + min(ys), body_y + max(ys))
        piece = Piece("ramp", TYPES[mat]["ramp"], RAMP_W, RAMP_H, rotation, body_x, body_y, extent)
        return self._add(piece)

    def enemy(self, cx, base):
        """The next enemy spot in wave order (the first is the commander's, where a wave has one)."""
        self.spots.append((cx, base + FOOT_GAP + FEET))

    # --- queries for designs ---------------------------------------------------------------------

    def width(self):
        return max(p.right for p in self.pieces) - min(p.left for p in self.pieces)

    def height(self):
        return max(p.top for p in self.pieces)

    # --- output ----------------------------------------------------------------------------------

    def check(self, wave):
        assert len(self.spots) >= wave, f"{self.area} Fort{self.number}: {len(self.spots)} spots for {wave}"
        for p in self.pieces:
            assert p.left >= KEEP_LEFT and p.right <= KEEP_RIGHT, \
                f"{self.area} Fort{self.number}: {p.type} at {p.left:.0f}..{p.right:.0f} leaves the fort zone"
        for x, y in self.spots:
            assert KEEP_LEFT <= x - UNIT_HALF_WIDTH and x + UNIT_HALF_WIDTH <= KEEP_RIGHT
            assert y + HEAD <= CEILING, f"{self.area} Fort{self.number}: enemy at {x:.0f} stands too high"
        assert self.height() <= CEILING, f"{self.area} Fort{self.number}: too tall"

    def xml(self):
        def design_m(v):
            return v / HD / PPM

        lines = ['<?xml version="1.0" encoding="utf-8"?>',
                 f"<!-- {self.area} Fort{self.number}: {self.title}. Written by generate_forts.py. -->",
                 "<fort>"]
        for p in self.pieces:
            lines.append(
                f"  <object><type>{p.type}</type><x>{_num(design_m(p.cx))}</x><y>{_num(-design_m(p.cy))}</y>"
                f"<width>{_num(p.width)}</width><height>{_num(p.height)}</height>"
                f"<rotation>{_num(p.rotation)}</rotation></object>")
        # The battle counts enemy positions from the last UNIT of the file backwards.
        for x, y in reversed(self.spots):
            lines.append(f"  <object><type>UNIT</type><x>{_num(design_m(x))}</x><y>{_num(-design_m(y))}</y></object>")
        lines.append("</fort>")
        return "\n".join(lines) + "\n"

    def svg(self):
        """A quick picture of the layout for reviewing designs (not an asset)."""
        colours = {"STONE": "#9aa3ad", "WOOD": "#b07a45", "CRATE": "#d8a060", "GUNPOWDER": "#402818"}
        out = ['<svg xmlns="http://www.w3.org/2000/svg" width="840" height="760" viewBox="-20 -700 840 760">',
               '<rect x="-20" y="-700" width="840" height="760" fill="#dfe8f0"/>',
               '<rect x="-20" y="0" width="840" height="60" fill="#6a8f3a"/>',
               f'<line x1="{ZONE_LEFT}" y1="-700" x2="{ZONE_LEFT}" y2="0" stroke="#c00"/>',
               f'<line x1="{ZONE_RIGHT}" y1="-700" x2="{ZONE_RIGHT}" y2="0" stroke="#c00"/>']
        for p in self.pieces:
            base_type = p.type.split("_")[0]
            fill = colours.get(base_type, "#888")
            if p.kind == "ramp":
                c, s = math.cos(p.rotation), math.sin(p.rotation)
                pts = " ".join(f"{p.cx + x * c - y * s:.2f},{-p.cy + x * s + y * c:.2f}" for x, y in RAMP_OUTLINE)
                out.append(f'<polygon points="{pts}" fill="{fill}" stroke="#222" stroke-width="1"/>')
            else:
                out.append(f'<rect x="{p.left:.2f}" y="{-p.top:.2f}" width="{p.right - p.left:.2f}" '
                           f'height="{p.top - p.bottom:.2f}" fill="{fill}" stroke="#222" stroke-width="1"/>')
        for i, (x, y) in enumerate(self.spots):
            out.append(f'<rect x="{x - 8 * HD:.1f}" y="{-(y + 30 * HD - 5 * HD):.1f}" width="{18 * HD:.1f}" '
                       f'height="{60 * HD:.1f}" fill="#c03030"/>')
            out.append(f'<circle cx="{x:.1f}" cy="{-(y + 35 * HD):.1f}" r="{11 * HD:.1f}" fill="#c03030"/>')
            out.append(f'<circle cx="{x:.1f}" cy="{-(y - 45 * HD):.1f}" r="{11 * HD:.1f}" fill="#802020"/>')
            out.append(f'<text x="{x - 5:.1f}" y="{-(y + 25):.1f}" font-size="16" fill="white">{i}</text>')
        out.append(f'<text x="0" y="-680" font-size="18">{self.area} Fort{self.number}: {self.title}</text>')
        out.append("</svg>")
        return "\n".join(out) + "\n"
