#!/usr/bin/env python3
"""Writes the 40 fort layouts ("GrassLand Fort1.xml" ... "Woods Fort20.xml") next to this script.

Each fort below is a small function that builds it with the kit in fortkit.py. Run
    python3 assets/forts/generate_forts.py [--preview DIR]
to rewrite the XML files (and, with --preview, an SVG picture of each fort for review).
tests/assets/FortSettleTest.cpp checks every layout in the physics world.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches

from fortkit import GAP, Fort, built  # noqa: E402

# Enemies per fort (the wave sizes of the two areas).
WAVES = {
    "GrassLand": [2, 3, 4, 2, 3, 4, 5, 3, 3, 3, 4, 5, 3, 4, 4, 3, 4, 5, 5, 4],
    "Woods": [2, 3, 4, 3, 3, 4, 5, 3, 3, 3, 4, 5, 3, 4, 4, 5, 3, 5, 5, 4],
}

DESIGNS = {}


def fort(area, number, title):
    def register(build):
        DESIGNS[(area, number)] = (title, build)
        return build
    return register


# --- structures -----------------------------------------------------------------------------------

CUBE = built(40)
SLIM = built(20)


def column(f, mat, cx, base, n, size=40):
    """n cubes stacked; returns the top one."""
    piece = None
    for _ in range(n):
        piece = f.cube(mat, cx, base, size)
        base = piece.top
    return piece


def row(f, kind, left, base, n, mat="stone"):
    """n cubes (or crates, kegs) side by side from the left edge; returns them."""
    out = []
    x = left + CUBE / 2
    for _ in range(n):
        if kind == "crate":
            out.append(f.crate(x, base))
        elif kind == "keg":
            out.append(f.keg(x, base))
        else:
            out.append(f.cube(mat, x, base))
        x += CUBE + GAP
    return out


def wall(f, mat, left, base, cols, rows):
    """A block of cubes; returns the top row."""
    top = None
    for _ in range(rows):
        top = row(f, "cube", left, base, cols, mat)
        base = top[0].top
    return top


def platform(f, col_mat, deck_mat, cx, base, cubes, length=160, deck="plank"):
    """A deck carried by two cube columns at its ends."""
    w = built(length)
    for x in (cx - w / 2 + CUBE / 2, cx + w / 2 - CUBE / 2):
        column(f, col_mat, x, base, cubes)
    top = base + cubes * (CUBE + GAP)
    return (f.plank if deck == "plank" else f.beam)(deck_mat, cx, top, length)


def frame(f, post_mat, roof_mat, cx, base, length=160, post=160, inset=0.0, roof="plank", thick=False):
    """A room: two posts (slim, or thick pillars) under a roof; returns the roof."""
    w = built(length)
    pw = CUBE if thick else SLIM
    make = f.pillar if thick else f.post
    left = make(post_mat, cx - w / 2 + pw / 2 + inset, base, post)
    make(post_mat, cx + w / 2 - pw / 2 - inset, base, post)
    return (f.plank if roof == "plank" else f.beam)(roof_mat, cx, left.top, length)


def gable(f, mat, left, base):
    """Two ramps meeting in a ridge: steep face to the left."""
    a = f.ramp(mat, left + 36.5625 / 2, base, "right")
    f.ramp(mat, a.right + GAP + 56.25 / 2, base, "left")
    return a


# --- GrassLand ---------------------------------------------------------------------------------------


@fort("GrassLand", 1, "a watch post")
def grassland_1(f):
    deck = platform(f, "wood", "wood", 300, 0, 1)
    f.enemy(260, deck.top)
    f.enemy(340, deck.top)


@fort("GrassLand", 2, "a stone step")
def grassland_2(f):
    step = f.cube("stone", 150, 0)
    deck = platform(f, "stone", "wood", 400, 0, 1, deck="beam")
    f.enemy(360, deck.top)
    f.enemy(150, step.top)
    f.enemy(440, deck.top)


@fort("GrassLand", 3, "two decks")
def grassland_3(f):
    low = platform(f, "stone", "wood", 220, 0, 1)
    high = platform(f, "stone", "wood", 560, 0, 2)
    f.enemy(600, high.top)
    f.enemy(520, high.top)
    f.enemy(260, low.top)
    f.enemy(180, low.top)


@fort("GrassLand", 4, "the commander's hut")
def grassland_4(f):
    step = column(f, "stone", 180, 0, 2)
    floor = f.beam("stone", 450, 0)
    f.keg(450, floor.top)
    roof = frame(f, "wood", "stone", 450, floor.top, post=100)
    gable(f, "stone", roof.right - 100, roof.top)
    f.enemy(360, roof.top)
    f.enemy(180, step.top)


@fort("GrassLand", 5, "the low wall")
def grassland_5(f):
    top = wall(f, "stone", 265, 0, 3, 2)
    walk = f.beam("wood", top[1].mid, top[0].top)
    f.keg(560, 0)
    f.crate(560, f.pieces[-1].top)
    f.enemy(top[1].mid, walk.top)
    f.enemy(top[1].mid - 80, walk.top)
    f.enemy(top[1].mid + 80, walk.top)


@fort("GrassLand", 6, "two towers and a crate pile")
def grassland_6(f):
    low = platform(f, "stone", "wood", 170, 0, 2, length=120)
    crates = row(f, "crate", 300, 0, 2)
    f.crate((crates[0].mid + crates[1].mid) / 2, crates[0].top)
    high = platform(f, "stone", "wood", 560, 0, 3, length=120)
    f.enemy(600, high.top)
    f.enemy(520, high.top)
    f.enemy(210, low.top)
    f.enemy(130, low.top)


@fort("GrassLand", 7, "the gatehouse")
def grassland_7(f):
    step = f.cube("stone", 100, 0)
    f.keg(390, 0)
    gate = platform(f, "stone", "wood", 390, 0, 2, length=200, deck="beam")
    crates = column(f, "wood", 660, 0, 1)
    lookout = f.crate(660, crates.top)
    f.enemy(390, gate.top)
    f.enemy(300, gate.top)
    f.enemy(480, gate.top)
    f.enemy(660, lookout.top)
    f.enemy(100, step.top)


@fort("GrassLand", 8, "a hall with a gable")
def grassland_8(f):
    porch = platform(f, "stone", "wood", 150, 0, 1, length=100)
    f.keg(400, 0)
    f.crate(520, 0)
    roof = frame(f, "wood", "stone", 450, 0, length=200)
    gable(f, "stone", roof.right - 100, roof.top)
    f.enemy(400, roof.top)
    f.enemy(320, roof.top)
    f.enemy(150, porch.top)


@fort("GrassLand", 9, "the keep")
def grassland_9(f):
    step = column(f, "stone", 160, 0, 2)
    f.crate(400, 0)
    f.keg(480, 0)
    hall = frame(f, "wood", "wood", 480, 0, length=200, post=100)
    upper = frame(f, "wood", "stone", hall.right - built(120) / 2, hall.top, length=120, post=100)
    gable(f, "stone", upper.right - 95, upper.top)
    f.enemy(500, upper.top)
    f.enemy(360, hall.top)
    f.enemy(160, step.top)


@fort("GrassLand", 10, "the bridge")
def grassland_10(f):
    span = built(200)
    west = wall(f, "stone", 400 - span / 2 - CUBE - GAP, 0, 2, 3)
    east = wall(f, "stone", 400 + span / 2 - CUBE, 0, 2, 3)
    f.keg(360, 0)
    f.crate(440, 0)
    bridge = f.beam("wood", 400, west[0].top, 200)
    for x in (bridge.left + CUBE / 2, bridge.right - CUBE / 2):
        f.cube("stone", x, bridge.top)
    f.enemy(430, bridge.top)
    f.enemy(west[0].mid, west[0].top)
    f.enemy(east[1].mid, east[1].top)


@fort("GrassLand", 11, "the barracks")
def grassland_11(f):
    west = frame(f, "wood", "wood", 300, 0)
    east = frame(f, "wood", "wood", west.right + GAP + built(160) / 2, 0)
    f.keg(300, 0)
    f.crate(east.mid - 40, 0)
    f.crate(east.mid + 40, 0)
    ridge = f.beam("stone", (west.right + east.left) / 2, west.top)
    f.enemy(ridge.mid - 40, ridge.top)
    f.enemy(ridge.mid + 40, ridge.top)
    f.enemy(west.left + 45, west.top)
    f.enemy(east.right - 45, east.top)


@fort("GrassLand", 12, "the stair")
def grassland_12(f):
    first = platform(f, "stone", "wood", 130, 0, 1, length=100)
    second = platform(f, "stone", "wood", 330, 0, 2, length=100)
    third = platform(f, "stone", "wood", 580, 0, 3)
    f.keg(580, 0)
    gable(f, "stone", third.right - 100, third.top)
    f.enemy(580, third.top)
    f.enemy(500, third.top)
    f.enemy(360, second.top)
    f.enemy(300, second.top)
    f.enemy(130, first.top)


@fort("GrassLand", 13, "the stepped tower")
def grassland_13(f):
    step = platform(f, "stone", "wood", 150, 0, 1, length=100)
    first = frame(f, "wood", "wood", 500, 0, length=200, post=100)
    f.keg(500, 0)
    second = frame(f, "wood", "wood", first.right - built(120) / 2, first.top, length=120, post=100)
    guard = f.cube("stone", second.left + CUBE / 2, second.top)
    f.ramp("stone", second.right - 30, second.top, "left")
    f.enemy(guard.right + 45, second.top)
    f.enemy(first.left + 60, first.top)
    f.enemy(150, step.top)


@fort("GrassLand", 14, "the fortified camp")
def grassland_14(f):
    front = wall(f, "stone", 120, 0, 2, 2)
    walk = f.plank("wood", (front[0].mid + front[1].mid) / 2, front[0].top, 100)
    tower = frame(f, "stone", "stone", 560, 0, post=120, thick=True, roof="beam")
    f.keg(560, 0)
    top = frame(f, "wood", "wood", tower.right - built(120) / 2, tower.top, length=120, post=100)
    gable(f, "stone", top.right - 95, top.top)
    f.enemy(top.left + 50, top.top)
    f.enemy(tower.left + 40, tower.top)
    f.enemy(walk.mid, walk.top)
    f.enemy(340, 0)


@fort("GrassLand", 15, "twin towers and a wall")
def grassland_15(f):
    west = frame(f, "stone", "stone", 160, 0, length=120, post=160)
    f.crate(160, 0)
    east = frame(f, "stone", "stone", 640, 0, length=120, post=160)
    f.keg(640, 0)
    mid = wall(f, "stone", 330, 0, 2, 2)
    walk = f.beam("wood", (mid[0].mid + mid[1].mid) / 2, mid[0].top, 100)
    f.ramp("stone", west.left + 18.3, west.top, "right")
    f.ramp("stone", east.right - 28.2, east.top, "left")
    f.enemy(east.mid - 10, east.top)
    f.enemy(west.mid + 10, west.top)
    f.enemy(walk.mid - 35, walk.top)
    f.enemy(walk.mid + 35, walk.top)


def merlons(f, mat, deck, inset=0.0):
    """Two cubes on the ends of a deck, with the gap between them for an enemy."""
    a = f.cube(mat, deck.left + CUBE / 2 + inset, deck.top)
    b = f.cube(mat, deck.right - CUBE / 2 - inset, deck.top)
    return a, b


@fort("GrassLand", 16, "the citadel")
def grassland_16(f):
    bastion = wall(f, "stone", 60, 0, 3, 2)
    f.cube("stone", bastion[0].mid, bastion[0].top)
    f.cube("stone", bastion[2].mid, bastion[0].top)
    keep = frame(f, "stone", "stone", 520, 0, length=200, thick=True, roof="beam")
    f.keg(470, 0)
    f.keg(570, 0)
    f.crate(470, f.pieces[-2].top)
    left, right = merlons(f, "stone", keep)
    f.enemy(keep.mid + 45, keep.top)
    f.enemy(keep.mid - 45, keep.top)
    f.enemy(bastion[1].mid, bastion[0].top)


@fort("GrassLand", 17, "the walled yard")
def grassland_17(f):
    front = wall(f, "stone", 60, 0, 2, 2)
    walk = f.plank("wood", (front[0].mid + front[1].mid) / 2, front[0].top, 100)
    f.keg(280, 0)
    f.crate(351.45, 0)
    tower = frame(f, "stone", "stone", 600, 0, length=160, post=160, thick=True, roof="beam")
    keg = f.keg(600, 0)
    f.crate(600, keg.top)
    f.ramp("stone", tower.right - 28.2, tower.top, "left")
    f.enemy(tower.mid - 10, tower.top)
    f.enemy(tower.left + 45, tower.top)
    f.enemy(walk.mid, walk.top)
    f.enemy(420, 0)


@fort("GrassLand", 18, "the fortress")
def grassland_18(f):
    west = frame(f, "stone", "stone", 150, 0, length=120, post=160)
    f.crate(150, 0)
    f.ramp("stone", west.left + 18.3, west.top, "right")
    mid = wall(f, "stone", 300, 0, 3, 2)
    walk = f.beam("wood", mid[1].mid, mid[0].top)
    east = frame(f, "stone", "stone", 680, 0, length=120, post=160, thick=True, roof="beam")
    f.keg(680, 0)
    f.enemy(east.right - 40, east.top)
    f.enemy(east.left + 40, east.top)
    f.enemy(walk.mid + 45, walk.top)
    f.enemy(walk.mid - 45, walk.top)
    f.enemy(west.mid + 15, west.top)


@fort("GrassLand", 19, "the high keep")
def grassland_19(f):
    guard = platform(f, "stone", "wood", 110, 0, 2, length=100)
    front = wall(f, "stone", 222, 0, 2, 2)
    walk = f.plank("wood", (front[0].mid + front[1].mid) / 2, front[0].top, 80)
    keep = frame(f, "stone", "stone", 560, 0, length=200, post=120, thick=True, roof="beam")
    f.keg(520, 0)
    f.crate(600, 0)
    upper = frame(f, "wood", "stone", keep.right - built(120) / 2, keep.top, length=120, post=100)
    gable(f, "stone", upper.right - 95, upper.top)
    f.enemy(upper.left + 50, upper.top)
    f.enemy(keep.left + 50, keep.top)
    f.enemy(guard.mid + 30, guard.top)
    f.enemy(guard.mid - 30, guard.top)
    f.enemy(walk.mid, walk.top)


@fort("GrassLand", 20, "the castle")
def grassland_20(f):
    gate = wall(f, "stone", 30, 0, 2, 3)
    f.cube("stone", gate[0].mid, gate[0].top)
    f.keg(215, 0)
    keep = frame(f, "stone", "stone", 440, 0, length=200, post=120, thick=True, roof="beam")
    f.keg(400, 0)
    f.crate(480, 0)
    upper = frame(f, "stone", "stone", keep.right - built(120) / 2, keep.top, length=120, post=100)
    gable(f, "stone", upper.right - 95, upper.top)
    f.cube("stone", keep.left + CUBE / 2, keep.top)
    tower = frame(f, "wood", "stone", 710, 0, length=100, post=160)
    f.crate(710, 0)
    f.ramp("stone", tower.right - 28.2, tower.top, "left")
    f.enemy(upper.left + 60, upper.top)
    f.enemy(tower.mid - 15, tower.top)
    f.enemy(keep.left + CUBE + 37, keep.top)
    f.enemy(gate[1].mid, gate[0].top)


# --- Woods ------------------------------------------------------------------------------------------


def palisade(f, mat, left, base, n, length=160):
    """n posts side by side from the left edge; returns them."""
    out = []
    x = left + SLIM / 2
    for _ in range(n):
        out.append(f.post(mat, x, base, length))
        x += SLIM + GAP
    return out


def crate_pile(f, left, base, rows):
    """A pyramid of crates, the widest row at the bottom; returns the top crate."""
    top = None
    for r in range(rows, 0, -1):
        top = row(f, "crate", left, base, r)
        base = top[0].top
        left += (CUBE + GAP) / 2
    return top[0]


@fort("Woods", 1, "a log stand")
def woods_1(f):
    deck = platform(f, "wood", "wood", 330, 0, 1)
    f.crate(140, 0)
    f.enemy(370, deck.top)
    f.enemy(290, deck.top)


@fort("Woods", 2, "the crate pile")
def woods_2(f):
    top = crate_pile(f, 100, 0, 3)
    deck = platform(f, "wood", "wood", 520, 0, 1)
    f.enemy(560, deck.top)
    f.enemy(480, deck.top)
    f.enemy(top.mid, top.top)


@fort("Woods", 3, "the lumber decks")
def woods_3(f):
    low = platform(f, "wood", "wood", 190, 0, 1)
    f.keg(385, 0)
    high = platform(f, "wood", "wood", 580, 0, 2, deck="beam")
    f.enemy(620, high.top)
    f.enemy(540, high.top)
    f.enemy(230, low.top)
    f.enemy(150, low.top)


@fort("Woods", 4, "the hunter's lodge")
def woods_4(f):
    steps = column(f, "wood", 140, 0, 1)
    perch = f.crate(140, steps.top)
    f.crate(420, 0)
    f.keg(500, 0)
    roof = frame(f, "wood", "wood", 460, 0, length=200)
    gable(f, "wood", roof.right - 100, roof.top)
    f.enemy(roof.left + 110, roof.top)
    f.enemy(roof.left + 40, roof.top)
    f.enemy(perch.mid, perch.top)


@fort("Woods", 5, "the palisade")
def woods_5(f):
    f.keg(170, 0)
    posts = palisade(f, "wood", 260, 0, 8)
    walk = f.plank("wood", (posts[0].left + posts[-1].right) / 2, posts[0].top)
    f.crate(620, 0)
    f.enemy(walk.mid, walk.top)
    f.enemy(walk.mid - 80, walk.top)
    f.enemy(walk.mid + 80, walk.top)


@fort("Woods", 6, "the tree house")
def woods_6(f):
    step = platform(f, "wood", "wood", 170, 0, 1, length=120)
    f.keg(520, 0)
    house = frame(f, "wood", "wood", 520, 0, length=160, post=200)
    f.ramp("wood", house.right - 28.2, house.top, "left")
    f.enemy(house.mid - 10, house.top)
    f.enemy(house.left + 40, house.top)
    f.enemy(step.mid + 35, step.top)
    f.enemy(step.mid - 35, step.top)


@fort("Woods", 7, "the sawmill")
def woods_7(f):
    yard = platform(f, "wood", "wood", 130, 0, 1, length=120)
    f.keg(275, 0)
    mill = platform(f, "wood", "wood", 490, 0, 2, length=200, deck="beam")
    f.crate(450, 0)
    f.crate(530, 0)
    lookout = column(f, "wood", 725, 0, 1)
    lookout = f.crate(725, lookout.top)
    f.enemy(mill.mid, mill.top)
    f.enemy(mill.mid - 80, mill.top)
    f.enemy(lookout.mid, lookout.top)
    f.enemy(yard.mid + 35, yard.top)
    f.enemy(yard.mid - 35, yard.top)


@fort("Woods", 8, "the stilt hut")
def woods_8(f):
    perch = crate_pile(f, 90, 0, 2)
    stilts = frame(f, "wood", "wood", 500, 0, length=200, post=120)
    f.keg(500, 0)
    hut = frame(f, "wood", "wood", stilts.right - built(120) / 2, stilts.top, length=120, post=100)
    gable(f, "wood", hut.right - 95, hut.top)
    f.enemy(hut.left + 50, hut.top)
    f.enemy(stilts.left + 55, stilts.top)
    f.enemy(perch.mid, perch.top)


@fort("Woods", 9, "the chieftain's hall")
def woods_9(f):
    f.crate(120, 0)
    west = frame(f, "wood", "wood", 330, 0)
    east = frame(f, "wood", "wood", west.right + GAP + built(160) / 2, 0)
    f.keg(330, 0)
    f.keg(east.mid, 0)
    ridge = f.beam("wood", (west.right + east.left) / 2, west.top)
    gable(f, "stone", ridge.right - 95, ridge.top)
    f.enemy(ridge.left + 60, ridge.top)
    f.enemy(west.left + 45, west.top)
    f.enemy(east.right - 45, east.top)


@fort("Woods", 10, "the log bridge")
def woods_10(f):
    span = built(200)
    west = wall(f, "wood", 400 - span / 2 - CUBE - GAP, 0, 2, 3)
    east = wall(f, "wood", 400 + span / 2 - CUBE, 0, 2, 3)
    f.crate(360, 0)
    f.keg(440, 0)
    bridge = f.beam("wood", 400, west[0].top, 200)
    f.ramp("wood", west[0].mid, west[0].top, "right")
    f.ramp("wood", east[1].mid, east[1].top, "left")
    f.enemy(bridge.mid, bridge.top)
    f.enemy(bridge.mid - 80, bridge.top)
    f.enemy(bridge.mid + 80, bridge.top)


@fort("Woods", 11, "the stockade")
def woods_11(f):
    posts = palisade(f, "wood", 120, 0, 6, length=120)
    walk = f.plank("wood", (posts[0].left + posts[-1].right) / 2, posts[0].top, 120)
    f.keg(470, 0)
    lookout = frame(f, "wood", "wood", 650, 0)
    f.crate(650, 0)
    f.ramp("wood", lookout.right - 28.2, lookout.top, "left")
    f.enemy(lookout.mid - 10, lookout.top)
    f.enemy(lookout.left + 40, lookout.top)
    f.enemy(walk.mid, walk.top)
    f.enemy(395, 0)


@fort("Woods", 12, "the timber stairs")
def woods_12(f):
    first = frame(f, "wood", "wood", 130, 0, length=120, post=80)
    second = frame(f, "wood", "wood", 355, 0, length=120, post=120)
    f.crate(355, 0)
    third = frame(f, "wood", "wood", 610, 0, length=160, post=160)
    f.keg(610, 0)
    f.ramp("wood", third.right - 28.2, third.top, "left")
    f.enemy(third.mid - 10, third.top)
    f.enemy(third.left + 40, third.top)
    f.enemy(second.mid, second.top)
    f.enemy(first.mid + 35, first.top)
    f.enemy(first.mid - 35, first.top)


@fort("Woods", 13, "the watch tower")
def woods_13(f):
    front = platform(f, "wood", "wood", 170, 0, 1, length=120)
    span = built(120)
    for x in (560 - span / 2 + SLIM / 2, 560 + span / 2 - SLIM / 2):
        f.cube("stone", x + (CUBE - SLIM) / 2 * (1 if x > 560 else -1), 0)
    foot = f.pieces[-1].top
    tower = frame(f, "wood", "wood", 560, foot, length=120, post=200)
    f.keg(560, 0)
    f.enemy(tower.mid + 40, tower.top)
    f.enemy(tower.mid - 40, tower.top)
    f.enemy(front.mid, front.top)


@fort("Woods", 14, "the lodge camp")
def woods_14(f):
    posts = palisade(f, "wood", 60, 0, 5, length=120)
    walk = f.plank("wood", (posts[0].left + posts[-1].right) / 2, posts[0].top, 100)
    pile = crate_pile(f, 280, 0, 3)
    lodge = frame(f, "wood", "wood", 650, 0, roof="beam")
    f.keg(610, 0)
    f.keg(690, 0)
    gable(f, "wood", lodge.right - 100, lodge.top)
    f.enemy(lodge.left + 100, lodge.top)
    f.enemy(lodge.left + 35, lodge.top)
    f.enemy(pile.mid, pile.top)
    f.enemy(walk.mid, walk.top)


@fort("Woods", 15, "the twin lookouts")
def woods_15(f):
    west = frame(f, "wood", "wood", 110, 0, length=100, post=200)
    f.keg(110, 0)
    middle = platform(f, "wood", "wood", 400, 0, 1, deck="beam")
    f.crate(400, 0)
    east = frame(f, "wood", "wood", 690, 0, length=100, post=200)
    f.keg(690, 0)
    f.enemy(east.mid, east.top)
    f.enemy(west.mid, west.top)
    f.enemy(middle.mid + 40, middle.top)
    f.enemy(middle.mid - 40, middle.top)


@fort("Woods", 16, "the crate depot")
def woods_16(f):
    pile = crate_pile(f, 40, 0, 4)
    span = built(200)
    for x in (560 - span / 2 + CUBE / 2, 560 + span / 2 - CUBE / 2):
        bottom = f.crate(x, 0)
        f.crate(x, bottom.top)
    f.keg(520, 0)
    f.keg(600, 0)
    deck = f.beam("wood", 560, f.pieces[-3].top, 200)
    f.enemy(deck.mid - 40, deck.top)
    f.enemy(deck.mid + 40, deck.top)
    f.enemy(pile.mid, pile.top)
    f.enemy(deck.mid + 120, deck.top)
    f.enemy(deck.mid - 120, deck.top)


@fort("Woods", 17, "the stone-footed tower")
def woods_17(f):
    front = platform(f, "wood", "wood", 150, 0, 2, length=100)
    footing = row(f, "cube", 420, 0, 4, "stone")
    tower = frame(f, "wood", "wood", (footing[0].left + footing[-1].right) / 2, footing[0].top)
    f.keg(tower.mid, footing[0].top)
    gable(f, "wood", tower.right - 100, tower.top)
    f.enemy(tower.left + 100, tower.top)
    f.enemy(tower.left + 35, tower.top)
    f.enemy(front.mid, front.top)


@fort("Woods", 18, "the great palisade")
def woods_18(f):
    posts = palisade(f, "wood", 60, 0, 10, length=120)
    walk = f.beam("wood", (posts[0].left + posts[-1].right) / 2, posts[0].top, 200)
    tower = frame(f, "wood", "wood", 620, 0)
    f.keg(600, 0)
    f.crate(672, 0)
    f.ramp("wood", tower.right - 28.2, tower.top, "left")
    f.enemy(tower.mid - 10, tower.top)
    f.enemy(tower.left + 40, tower.top)
    f.enemy(walk.mid, walk.top)
    f.enemy(walk.mid + 100, walk.top)
    f.enemy(walk.mid - 100, walk.top)


@fort("Woods", 19, "the timber keep")
def woods_19(f):
    pile = crate_pile(f, 30, 0, 3)
    keep = frame(f, "wood", "wood", 440, 0, length=200, post=120, thick=True, roof="beam")
    f.keg(400, 0)
    f.crate(480, 0)
    upper = frame(f, "wood", "wood", keep.right - built(120) / 2, keep.top, length=120, post=100)
    gable(f, "stone", upper.right - 95, upper.top)
    guard = platform(f, "wood", "wood", 711, 0, 3, length=100)
    f.enemy(upper.left + 50, upper.top)
    f.enemy(keep.left + 50, keep.top)
    f.enemy(pile.mid, pile.top)
    f.enemy(guard.mid + 30, guard.top)
    f.enemy(guard.mid - 30, guard.top)


@fort("Woods", 20, "the wooden castle")
def woods_20(f):
    posts = palisade(f, "wood", 25, 0, 6)
    walk = f.plank("wood", (posts[0].left + posts[-1].right) / 2, posts[0].top, 120)
    keep = frame(f, "wood", "wood", 445, 0, length=200, post=120, thick=True, roof="beam")
    f.keg(405, 0)
    f.keg(485, 0)
    upper = frame(f, "wood", "stone", keep.right - built(120) / 2, keep.top, length=120, post=100)
    gable(f, "stone", upper.right - 95, upper.top)
    f.cube("stone", keep.left + CUBE / 2, keep.top)
    footing = f.beam("stone", 711, 0, 100)
    tower = frame(f, "wood", "wood", 711, footing.top, length=100, post=120)
    f.enemy(upper.left + 50, upper.top)
    f.enemy(keep.left + CUBE + 37, keep.top)
    f.enemy(tower.mid, tower.top)
    f.enemy(walk.mid, walk.top)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    preview = None
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        preview = sys.argv[2]
        os.makedirs(preview, exist_ok=True)
    for (area, number), (title, build) in sorted(DESIGNS.items()):
        f = Fort(area, number, title)
        build(f)
        f.check(WAVES[area][number - 1])
        name = f"{area} Fort{number}"
        with open(os.path.join(here, name + ".xml"), "w", encoding="utf-8") as out:
            out.write(f.xml())
        if preview:
            with open(os.path.join(preview, name + ".svg"), "w", encoding="utf-8") as out:
                out.write(f.svg())
        print(f"{name}: {len(f.pieces)} blocks, {len(f.spots)} enemies, {f.width():.0f} x {f.height():.0f} px")


if __name__ == "__main__":
    main()
