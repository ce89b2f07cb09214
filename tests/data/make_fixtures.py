#!/usr/bin/env python3
"""Writes the small render fixtures: an atlas (trimmed, rotated and numbered frames)
and a bitmap font whose glyphs are plain white blocks, so that layouts and pixels
are easy to predict. Run from this folder; the output is committed."""
import struct
import zlib


def png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(c for px in pixels[y * width:(y + 1) * width] for c in px) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def atlas():
    w = h = 16
    px = [(0, 0, 0, 0)] * (w * h)

    def fill(x, y, cw, ch, c):
        for yy in range(y, y + ch):
            for xx in range(x, x + cw):
                px[yy * w + xx] = c

    RED, GREEN, BLUE, YELLOW, WHITE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255), (255, 255, 255, 255)
    fill(0, 0, 4, 4, RED)
    fill(4, 0, 4, 4, GREEN)
    # "arrow" shows 4x2: a white marker top-left, blue on the left half, yellow on the right.
    upright = [[WHITE, BLUE, YELLOW, YELLOW], [BLUE, BLUE, YELLOW, YELLOW]]
    uh = len(upright)
    # Stored turned 90 degrees clockwise: stored(sx, sy) = upright(dx=sy, dy=uh-1-sx).
    for sy in range(4):
        for sx in range(2):
            px[sy * w + 8 + sx] = upright[uh - 1 - sx][sy]
    fill(0, 4, 2, 2, (255, 0, 255, 255))
    fill(2, 4, 2, 2, (0, 255, 255, 255))
    fill(4, 4, 2, 2, (128, 128, 128, 255))
    fill(6, 4, 2, 2, (255, 128, 0, 255))
    fill(0, 8, 4, 4, (255, 255, 255, 128))
    png("atlas/tiny_atlas.png", w, h, px)
    with open("atlas/tiny_atlas.xml", "w") as f:
        f.write("""<?xml version="1.0" encoding="UTF-8"?>
<TextureAtlas imagePath="tiny_atlas.png">
  <SubTexture name="red" x="0" y="0" width="4" height="4"/>
  <SubTexture name="green_trim" x="4" y="0" width="4" height="4" frameX="-2" frameY="-1" frameWidth="8" frameHeight="6"/>
  <SubTexture name="arrow" x="8" y="0" width="2" height="4" rotated="true"/>
  <SubTexture name="walk_10" x="2" y="4" width="2" height="2"/>
  <SubTexture name="walk_01" x="0" y="4" width="2" height="2"/>
  <SubTexture name="run_01" x="6" y="4" width="2" height="2"/>
  <SubTexture name="walk_02" x="4" y="4" width="2" height="2"/>
  <SubTexture name="ghost" x="0" y="8" width="4" height="4"/>
</TextureAtlas>
""")


def font():
    w, h = 128, 64
    px = [(0, 0, 0, 0)] * (w * h)
    codes = [ord(c) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,!?:/"]
    lines = []
    for i, code in enumerate(codes):
        cx, cy = (i % 16) * 8, (i // 16) * 9
        gw, adv = {"W": (7, 8), "i": (1, 2)}.get(chr(code), (5, 6))
        for yy in range(cy, cy + 7):
            for xx in range(cx, cx + gw):
                px[yy * w + xx] = (255, 255, 255, 255)
        lines.append(f'    <char id="{code}" x="{cx}" y="{cy}" width="{gw}" height="7" xoffset="0" yoffset="2" xadvance="{adv}" page="0" chnl="15"/>')
    lines.append('    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="3" page="0" chnl="15"/>')
    png("font/tiny_font.png", w, h, px)
    with open("font/tiny_font.fnt", "w") as f:
        f.write(f"""<?xml version="1.0"?>
<font>
  <info face="TinyFont" size="10" bold="0" italic="0"/>
  <common lineHeight="12" base="10" scaleW="{w}" scaleH="{h}" pages="1"/>
  <pages>
    <page id="0" file="tiny_font.png"/>
  </pages>
  <chars count="{len(lines)}">
""" + "\n".join(lines) + """
  </chars>
  <kernings count="2">
    <kerning first="65" second="86" amount="-2"/>
    <kerning first="86" second="65" amount="-2"/>
  </kernings>
</font>
""")


atlas()
font()
