#!/usr/bin/env python3
"""Writes fuzz/corpus/font/tiny.ttf: a TrueType font of a few glyphs (space, '?', 'A', and 'B'
as a composite of 'A') with a format-4 character map and a kern pair, small enough for the
fuzzer to mutate every table of it."""
import struct
import sys


def simple_glyph(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    data = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys))
    data += struct.pack(">HH", len(points) - 1, 0)  # one contour, no instructions
    data += bytes([0x01] * len(points))  # on-curve points, two-byte deltas
    x = y = 0
    dx, dy = b"", b""
    for px, py in points:
        dx += struct.pack(">h", px - x)
        dy += struct.pack(">h", py - y)
        x, y = px, py
    return data + dx + dy


def composite_glyph(component, bbox, shift):
    data = struct.pack(">hhhhh", -1, *bbox)
    return data + struct.pack(">HHhh", 0x0003, component, shift, 0)  # words, offsets, no more


glyphs = [
    b"",  # .notdef
    simple_glyph([(100, 0), (100, 700), (500, 700), (500, 0)]),  # '?'
    simple_glyph([(50, 0), (300, 700), (550, 0)]),  # 'A'
    composite_glyph(2, (150, 0, 650, 700), 100),  # 'B'
    b"",  # space
]
advances = [600, 600, 600, 700, 300]

glyf, loca = b"", []
for g in glyphs:
    loca.append(len(glyf) // 2)
    glyf += g + (b"\0" if len(g) % 2 else b"")
loca.append(len(glyf) // 2)

head = struct.pack(">IIIIHH", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000) + bytes(16)
head += struct.pack(">hhhhHHhhh", 0, -200, 700, 800, 0, 8, 2, 0, 0)
hhea = struct.pack(">Ihhh", 0x00010000, 800, -200, 0) + bytes(24) + struct.pack(">H", len(glyphs))
maxp = struct.pack(">IH", 0x00005000, len(glyphs))
hmtx = b"".join(struct.pack(">Hh", a, 0) for a in advances)

segments = [(32, 32, 4 - 32), (63, 63, 1 - 63), (65, 66, 2 - 65), (0xFFFF, 0xFFFF, 1)]
n = len(segments)
search = 2 ** (n.bit_length() - 1)
fmt4 = struct.pack(">HHHHHHH", 4, 16 + 8 * n, 0, 2 * n, 2 * search, search.bit_length() - 1, 2 * (n - search))
fmt4 += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
fmt4 += b"".join(struct.pack(">H", s[0]) for s in segments)
fmt4 += b"".join(struct.pack(">h", (s[2] + 0x8000) % 0x10000 - 0x8000) for s in segments)
fmt4 += bytes(2 * n)
cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + fmt4

kern = struct.pack(">HHHHHHHHHHHh", 0, 1, 0, 20, 1, 1, 6, 0, 0, 2, 3, -50)

tables = sorted({"cmap": cmap, "glyf": glyf, "head": head, "hhea": hhea, "hmtx": hmtx, "kern": kern,
                 "loca": b"".join(struct.pack(">H", o) for o in loca), "maxp": maxp}.items())
offset = 12 + 16 * len(tables)
directory, body = b"", b""
for tag, data in tables:
    directory += struct.pack(">4sIII", tag.encode(), 0, offset + len(body), len(data))
    body += data + bytes(-len(data) % 4)
font = struct.pack(">IHHHH", 0x00010000, len(tables), 0, 0, 0) + directory + body
with open(sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus/font/tiny.ttf", "wb") as f:
    f.write(font)
