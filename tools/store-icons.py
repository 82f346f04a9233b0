#!/usr/bin/env python3
"""Draws the store's item icons (128 x 128 RGBA PNGs) from simple shapes.

    python3 tools/store-icons.py --out Resources/HalvaneInteractive/Portico/Store

The script, not the pictures, is their source: change a shape here and run it again.
"""
import argparse
import math
import os
import struct
import zlib

SIZE = 128
SUB = 4  # samples per pixel side, for smooth edges


class Canvas:
    def __init__(self):
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(SIZE * SIZE)]

    def fill(self, inside, color):
        """Blends `color` (r, g, b, a in 0..1) over every pixel by the share of its samples inside."""
        step = 1.0 / SUB
        for y in range(SIZE):
            for x in range(SIZE):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if not hits:
                    continue
                a = color[3] * hits / (SUB * SUB)
                p = self.px[y * SIZE + x]
                out_a = a + p[3] * (1 - a)
                for i in range(3):
                    p[i] = (color[i] * a + p[i] * p[3] * (1 - a)) / out_a if out_a else 0
                p[3] = out_a

    def write_png(self, path):
        rows = b""
        for y in range(SIZE):
            row = bytearray([0])
            for x in range(SIZE):
                row += bytes(max(0, min(255, round(c * 255))) for c in self.px[y * SIZE + x])
            rows += bytes(row)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def hexcolor(text, alpha=1.0):
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4)) + (alpha,)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def bullets():
    c = Canvas()
    for cx in (40, 64, 88):
        c.fill(rounded_rect(cx - 10, 58, cx + 10, 108, 3), hexcolor("b8862b"))     # casing
        c.fill(rect(cx - 10, 98, cx + 10, 104), hexcolor("8a6420"))                 # rim
        c.fill(lambda x, y, cx=cx: 28 <= y <= 60 and abs(x - cx) <= 10 * math.sqrt(max(0, (y - 20) / 40)),
               hexcolor("d9a35a"))                                                  # tip
        c.fill(rect(cx - 3, 64, cx - 1, 96), hexcolor("f0d18a", 0.7))              # shine
    return c


def smoke_bomb():
    c = Canvas()
    c.fill(circle(60, 72, 38), hexcolor("2b2f38"))
    c.fill(circle(48, 60, 12), hexcolor("5b6270", 0.8))
    c.fill(rect(78, 26, 86, 42), hexcolor("7a5a3a"))                                # fuse
    c.fill(rounded_rect(72, 36, 92, 46, 3), hexcolor("3d424d"))                     # cap
    for (sx, sy, r) in ((88, 20, 7), (98, 14, 4), (80, 12, 3)):
        c.fill(circle(sx, sy, r), hexcolor("f4b33a"))                               # spark
    return c


def lockpick_set():
    c = Canvas()
    c.fill(lambda x, y: 14 ** 2 <= (x - 36) ** 2 + (y - 64) ** 2 <= 24 ** 2, hexcolor("c9ced6"))  # ring
    c.fill(rect(58, 59, 112, 69), hexcolor("c9ced6"))                               # shaft
    for tx in (80, 92, 104):
        c.fill(rect(tx, 69, tx + 6, 82), hexcolor("c9ced6"))                        # teeth
    c.fill(polygon([(58, 46), (116, 40), (116, 44), (58, 52)]), hexcolor("9aa3ae"))  # pick
    c.fill(rect(60, 60, 110, 62), hexcolor("ffffff", 0.6))
    return c


def shadow_cloak():
    c = Canvas()
    c.fill(polygon([(64, 14), (104, 112), (24, 112)]), hexcolor("3a2e5c"))          # cloak
    c.fill(circle(64, 44, 22), hexcolor("4a3b75"))                                  # hood
    c.fill(circle(64, 48, 14), hexcolor("0d0b14"))                                  # face
    c.fill(rect(55, 46, 61, 49), hexcolor("e6edf3"))                                # eyes
    c.fill(rect(67, 46, 73, 49), hexcolor("e6edf3"))
    c.fill(polygon([(64, 70), (72, 112), (56, 112)]), hexcolor("2a2145"))           # fold
    return c


ICONS = {"Bullets": bullets, "SmokeBomb": smoke_bomb, "LockpickSet": lockpick_set, "ShadowCloak": shadow_cloak}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder the PNGs are written to")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, draw in ICONS.items():
        draw().write_png(os.path.join(args.out, name + ".png"))


if __name__ == "__main__":
    main()
