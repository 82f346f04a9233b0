#!/usr/bin/env python3
"""Draws the house-ad creatives of the three games Shadow Heist promotes, and their clips.

    python3 tools/halvane-art.py --out tools/product-server/data/ads [--no-video]

For each game (2001 Ember Run, 2002 Tide Keeper, 2003 Clockwork Vault) it writes into
<out>/<project>/:
    icon.png          256 x 256   the store icon (icon ads, and the icon of banners and
                                  interstitials)
    interstitial.jpg  800 x 450   the full-screen ad: scene, title, tag line, play button
    native.png        800 x 450   the in-menu ad: a close-up scene with a "new" badge
    video.mp4         320 x 180   a 3 s clip (H.264), drawn frame by frame and encoded by the
                                  ffmpeg command

JPEG and the clip are encoded by `ffmpeg` (tools/install-deps.sh installs it); the PNGs are
written here with zlib. The script, not the pictures, is their source: change a scene here and
run it again. Only the standard library is used. Exit status 3 when ffmpeg is missing.
"""
import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

# 5 x 7 capitals, digits and a little punctuation; each row is 5 bits, top row first.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "!": "00100 00100 00100 00100 00100 00000 00100", ".": "00000 00000 00000 00000 00000 00000 00100",
    "-": "00000 00000 00000 11111 00000 00000 00000", ":": "00000 00100 00100 00000 00100 00100 00000", "'": "00100 00100 01000 00000 00000 00000 00000",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Canvas:
    """An RGB picture drawn with spans: solid spans are slice writes, so it stays quick in Python."""

    def __init__(self, w, h, color=(0, 0, 0)):
        self.w, self.h = w, h
        self.rows = [bytearray(bytes(color) * w) for _ in range(h)]

    def span(self, y, x0, x1, color, alpha=1.0):
        if y < 0 or y >= self.h:
            return
        x0, x1 = max(0, int(x0)), min(self.w, int(x1))
        if x1 <= x0:
            return
        row = self.rows[y]
        if alpha >= 1.0:
            row[x0 * 3:x1 * 3] = bytes(color) * (x1 - x0)
            return
        a = max(0.0, alpha)
        for x in range(x0, x1):
            i = x * 3
            row[i] = int(row[i] + (color[0] - row[i]) * a)
            row[i + 1] = int(row[i + 1] + (color[1] - row[i + 1]) * a)
            row[i + 2] = int(row[i + 2] + (color[2] - row[i + 2]) * a)

    def blend(self, x, y, color, alpha):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            self.span(y, x, x + 1, color, min(alpha, 1.0))

    def gradient(self, top, bottom, y0=0, y1=None, bands=0):
        """Vertical gradient; with `bands` it is posterised into that many stripes (flat, and small as PNG)."""
        y1 = self.h if y1 is None else y1
        for y in range(max(0, y0), min(self.h, y1)):
            t = (y - y0) / max(1, y1 - y0 - 1)
            if bands:
                t = math.floor(t * bands) / max(1, bands - 1)
            self.rows[y][:] = bytes(mix(top, bottom, min(t, 1.0))) * self.w

    def rect(self, x0, y0, x1, y1, color, alpha=1.0):
        for y in range(int(y0), int(y1)):
            self.span(y, x0, x1, color, alpha)

    def circle(self, cx, cy, r, color, alpha=1.0):
        """A disc with smoothed edges."""
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            dy = y + 0.5 - cy
            if abs(dy) > r + 0.5:
                continue
            half = math.sqrt(max(0.0, r * r - dy * dy))
            inner0, inner1 = math.ceil(cx - half + 0.5), math.floor(cx + half - 0.5)
            self.span(y, inner0, inner1, color, alpha)
            for x in (inner0 - 1, inner1):
                d = math.hypot(x + 0.5 - cx, dy)
                self.blend(x, y, color, alpha * max(0.0, min(1.0, r - d + 0.5)))

    def ring(self, cx, cy, r0, r1, color):
        for y in range(int(cy - r1 - 1), int(cy + r1 + 2)):
            for x in range(int(cx - r1 - 1), int(cx + r1 + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = min(1.0, r1 - d + 0.5) if d > r0 else min(1.0, d - r0 + 0.5)
                self.blend(x, y, color, cover)

    def polygon(self, pts, color, alpha=1.0):
        """Even-odd scanline fill of a closed polygon."""
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            sy = y + 0.5
            xs = []
            for i in range(len(pts)):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
                if (ay <= sy < by) or (by <= sy < ay):
                    xs.append(ax + (sy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                self.span(y, round(xs[i]), round(xs[i + 1]), color, alpha)

    def rounded(self, x0, y0, x1, y1, r, color, alpha=1.0):
        self.rect(x0 + r, y0, x1 - r, y1, color, alpha)
        self.rect(x0, y0 + r, x0 + r, y1 - r, color, alpha)
        self.rect(x1 - r, y0 + r, x1, y1 - r, color, alpha)
        for cx, cy in ((x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)):
            self.circle(cx, cy, r, color, alpha)

    def text(self, x, y, s, scale, color, shadow=None, centre=False):
        width = len(s) * 6 * scale - scale
        if centre:
            x = x - width // 2
        if shadow:
            self.text(x + max(1, scale // 2), y + max(1, scale // 2), s, scale, shadow)
        for n, ch in enumerate(s.upper()):
            rows = FONT.get(ch, FONT[" "]).split()
            for ry, bits in enumerate(rows):
                for rx, bit in enumerate(bits):
                    if bit == "1":
                        gx = x + (n * 6 + rx) * scale
                        self.rect(gx, y + ry * scale, gx + scale, y + (ry + 1) * scale, color)
        return width

    def rgb(self):
        return b"".join(self.rows)


def write_png(path, canvas):
    raw = b"".join(b"\x00" + bytes(row) for row in canvas.rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def ffmpeg(args, stdin=None):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"] + args, input=stdin, check=True)


def write_jpeg(path, canvas):
    ffmpeg(["-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{canvas.w}x{canvas.h}", "-i", "-",
            "-frames:v", "1", "-q:v", "5", "-pix_fmt", "yuvj420p", path], stdin=canvas.rgb())


def write_clip(path, w, h, frames, fps, draw):
    data = b"".join(draw(Canvas(w, h), i, frames).rgb() for i in range(frames))
    ffmpeg(["-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{w}x{h}", "-r", str(fps), "-i", "-",
            "-c:v", "libx264", "-preset", "slow", "-crf", "30", "-pix_fmt", "yuv420p", "-threads", "1",
            "-movflags", "+faststart", "-an", path], stdin=data)


def play_button(c, cx, cy, w, h, color, label_color, label="PLAY FREE"):
    c.rounded(cx - w // 2 + 3, cy - h // 2 + 4, cx + w // 2 + 3, cy + h // 2 + 4, h // 2, (20, 20, 20), 0.5)
    c.rounded(cx - w // 2, cy - h // 2, cx + w // 2, cy + h // 2, h // 2, color)
    scale = max(2, h // 14)
    c.text(cx, cy - (7 * scale) // 2, label, scale, label_color, centre=True)


# ---- Ember Run: a runner ahead of a wall of fire on a scorched ridge ----

EMBER_SKY = ((48, 10, 22), (214, 78, 28))


def flames(c, base_y, x0, x1, phase, scale=1.0):
    """A row of flame tongues: deep red behind, orange, then yellow cores."""
    for layer, (color, height) in enumerate((((170, 24, 14), 1.0), ((244, 112, 22), 0.72), ((255, 208, 64), 0.42))):
        step = int(46 * scale)
        for n, x in enumerate(range(int(x0) - step, int(x1) + step, step)):
            wobble = math.sin(phase * 2.0 + n * 1.7 + layer) * 0.18 + 1.0
            top = base_y - (90 + 50 * math.sin(n * 2.3)) * height * wobble * scale
            half = step * (0.75 - layer * 0.12)
            c.polygon([(x - half, base_y), (x + step * 0.15 * math.sin(phase + n), top), (x + half, base_y)], color)


def runner(c, x, y, s, stride, color=(24, 12, 16)):
    """A running figure in silhouette; `stride` swings the limbs (-1..1)."""
    c.circle(x, y - 58 * s, 9 * s, color)
    c.polygon([(x - 7 * s, y - 48 * s), (x + 9 * s, y - 46 * s), (x + 2 * s, y - 20 * s), (x - 9 * s, y - 22 * s)], color)
    for sign in (1, -1):
        a = stride * sign
        c.polygon([(x - 3 * s, y - 22 * s), (x + 3 * s, y - 22 * s), (x + 22 * a * s + 3 * s, y), (x + 22 * a * s - 4 * s, y)], color)
        c.polygon([(x - 2 * s, y - 44 * s), (x + 3 * s, y - 42 * s), (x - 20 * a * s, y - 26 * s), (x - 22 * a * s, y - 30 * s)], color)


def ember_scene(c, phase, runner_x=None):
    w, h = c.w, c.h
    c.gradient(*EMBER_SKY, 0, int(h * 0.78), bands=10)
    c.circle(w * 0.78, h * 0.28, h * 0.12, (255, 196, 92))
    for n in range(14):  # embers drifting up
        ex = (n * 97 + phase * 40) % w
        ey = h * 0.7 - ((n * 53 + phase * 60) % (h * 0.6))
        c.circle(ex, ey, max(1.5, h / 180), (255, 170, 60))
    flames(c, h * 0.80, -20, w * 0.45, phase, scale=h / 450)
    c.polygon([(0, h), (0, h * 0.78), (w * 0.35, h * 0.74), (w * 0.7, h * 0.8), (w, h * 0.76), (w, h)], (36, 14, 18))
    runner(c, runner_x if runner_x is not None else w * 0.6, h * 0.78, h / 300, math.sin(phase * 6))


def ember_icon(c):
    s = c.w
    c.gradient((88, 16, 24), (232, 96, 30), bands=8)
    flames(c, s * 0.98, -10, s + 10, 0.7, scale=s / 300)
    c.circle(s * 0.5, s * 0.5, s * 0.30, (30, 10, 14))
    runner(c, s * 0.5, s * 0.72, s / 260, 0.7, (255, 206, 90))
    c.ring(s * 0.5, s * 0.5, s * 0.30, s * 0.335, (255, 206, 90))
    c.text(s // 2, int(s * 0.86), "EMBER RUN", max(2, s // 90), (255, 240, 210), shadow=(60, 10, 10), centre=True)


def ember_interstitial(c):
    ember_scene(c, 0.4)
    c.text(c.w // 2, int(c.h * 0.10), "EMBER RUN", c.h // 45, (255, 232, 170), shadow=(90, 16, 16), centre=True)
    c.text(c.w // 2, int(c.h * 0.30), "OUTRUN THE FIRE!", c.h // 150, (255, 250, 240), shadow=(60, 10, 10), centre=True)
    play_button(c, c.w // 2, int(c.h * 0.90), c.w // 3, c.h // 9, (255, 196, 40), (70, 20, 10))


def ember_native(c):
    c.gradient((70, 12, 20), (250, 120, 40), bands=9)
    flames(c, c.h, -30, c.w + 30, 1.9, scale=c.h / 300)
    runner(c, c.w * 0.72, c.h * 0.9, c.h / 160, -0.8)
    c.text(int(c.w * 0.05), int(c.h * 0.08), "EMBER RUN", c.h // 50, (255, 236, 190), shadow=(80, 10, 10))
    c.rounded(int(c.w * 0.05), int(c.h * 0.30), int(c.w * 0.42), int(c.h * 0.42), 14, (40, 10, 14))
    c.text(int(c.w * 0.235), int(c.h * 0.335), "NEW: LAVA CAVES", c.h // 200, (255, 200, 80), centre=True)


def ember_clip(c, i, n):
    t = i / n
    ember_scene(c, t * 6.0, runner_x=c.w * (0.35 + 0.4 * t))
    if t > 0.45:
        c.text(c.w // 2, int(c.h * 0.12), "EMBER RUN", c.h // 45, (255, 232, 170), shadow=(90, 16, 16), centre=True)
    return c


# ---- Tide Keeper: a lighthouse on a rock in a night storm, its beam sweeping the sea ----


def waves(c, y, amp, phase, color, length=90.0):
    for x in range(0, c.w, 2):
        top = y + amp * math.sin(x / length * 6.283 + phase) + amp * 0.4 * math.sin(x / (length * 0.37) + phase * 1.7)
        c.rect(x, top, x + 2, c.h, color)


def lighthouse(c, x, base, s, beam_angle, beam=True):
    top = base - 210 * s
    if beam:
        dx, dy = math.cos(beam_angle), math.sin(beam_angle) * 0.25
        far = c.w * 1.2
        c.polygon([(x, top + 14 * s), (x + dx * far, top + 14 * s + (dy - 0.12) * far),
                   (x + dx * far, top + 14 * s + (dy + 0.12) * far)], (255, 244, 190), 0.35)
    c.polygon([(x - 36 * s, base), (x - 22 * s, top + 30 * s), (x + 22 * s, top + 30 * s), (x + 36 * s, base)], (236, 236, 230))
    for k in range(3):  # red bands
        y0 = base - (40 + k * 55) * s
        c.polygon([(x - 35 * s + k * 4.6 * s, y0), (x - 32 * s + k * 4.6 * s, y0 - 24 * s),
                   (x + 32 * s - k * 4.6 * s, y0 - 24 * s), (x + 35 * s - k * 4.6 * s, y0)], (196, 40, 44))
    c.rect(x - 28 * s, top + 22 * s, x + 28 * s, top + 32 * s, (40, 40, 52))
    c.rect(x - 18 * s, top, x + 18 * s, top + 22 * s, (255, 226, 120))
    c.polygon([(x - 24 * s, top), (x, top - 22 * s), (x + 24 * s, top)], (40, 40, 52))


def tide_scene(c, phase, beam_angle):
    w, h = c.w, c.h
    c.gradient((8, 14, 40), (36, 70, 120), 0, int(h * 0.7), bands=9)
    for n in range(40):  # stars
        c.blend(int((n * 131) % w), int((n * 71) % (h * 0.5)), (230, 236, 255), 0.9)
    c.circle(w * 0.88, h * 0.12, h * 0.06, (236, 240, 255))
    c.circle(w * 0.88 + h * 0.025, h * 0.105, h * 0.055, (10, 16, 44))
    c.rect(0, h * 0.7, w, h, (20, 44, 84))
    lighthouse(c, w * 0.62, h * 0.72, h / 450, beam_angle)
    c.polygon([(w * 0.48, h), (w * 0.52, h * 0.72), (w * 0.72, h * 0.70), (w * 0.78, h)], (34, 30, 40))
    waves(c, h * 0.78, h * 0.025, phase, (26, 58, 104))
    waves(c, h * 0.86, h * 0.03, phase * 1.3 + 1, (18, 40, 80))
    waves(c, h * 0.93, h * 0.02, phase * 1.7 + 2, (12, 26, 56))


def tide_icon(c):
    s = c.w
    c.gradient((14, 24, 64), (60, 110, 170), bands=8)
    lighthouse(c, s * 0.5, s * 0.80, s / 300, -0.35)
    waves(c, s * 0.80, s * 0.03, 0.5, (20, 48, 96), length=40)
    waves(c, s * 0.88, s * 0.02, 2.0, (12, 30, 66), length=30)
    c.text(s // 2, int(s * 0.06), "TIDE KEEPER", max(2, s // 100), (240, 246, 255), shadow=(10, 16, 40), centre=True)


def tide_interstitial(c):
    tide_scene(c, 0.8, -0.25)
    c.text(int(c.w * 0.05), int(c.h * 0.10), "TIDE KEEPER", c.h // 50, (255, 236, 150), shadow=(10, 14, 40))
    c.text(int(c.w * 0.05), int(c.h * 0.28), "HOLD THE LIGHT", c.h // 150, (230, 238, 255), shadow=(10, 14, 40))
    c.text(int(c.w * 0.05), int(c.h * 0.34), "AGAINST THE TIDE.", c.h // 150, (230, 238, 255), shadow=(10, 14, 40))
    play_button(c, int(c.w * 0.22), int(c.h * 0.52), c.w // 3, c.h // 9, (255, 214, 90), (20, 30, 70))


def tide_native(c):
    c.gradient((20, 40, 90), (120, 170, 210), bands=7)
    lighthouse(c, c.w * 0.25, c.h * 1.05, c.h / 260, -0.1)
    waves(c, c.h * 0.82, c.h * 0.04, 1.2, (30, 70, 130), length=120)
    waves(c, c.h * 0.9, c.h * 0.03, 2.6, (18, 46, 96), length=80)
    c.text(int(c.w * 0.45), int(c.h * 0.12), "TIDE KEEPER", c.h // 75, (255, 255, 255), shadow=(20, 30, 70))
    c.rounded(int(c.w * 0.45), int(c.h * 0.32), int(c.w * 0.9), int(c.h * 0.44), 14, (250, 214, 90))
    c.text(int(c.w * 0.675), int(c.h * 0.355), "STORM SEASON IS HERE", c.h // 200, (20, 30, 70), centre=True)


def tide_clip(c, i, n):
    t = i / n
    tide_scene(c, t * 8.0, -0.9 + 1.2 * t)
    if t > 0.5:
        c.text(c.w // 2, int(c.h * 0.08), "TIDE KEEPER", c.h // 50, (255, 236, 150), shadow=(10, 14, 40), centre=True)
    return c


# ---- Clockwork Vault: a round vault door among turning brass gears ----

BRASS, BRASS_DARK, STEEL = (214, 164, 64), (120, 84, 30), (88, 100, 112)


def gear(c, cx, cy, r, teeth, angle, color, hub):
    for k in range(teeth):
        a = angle + k * 6.283 / teeth
        da = 3.1416 / teeth * 0.55
        c.polygon([(cx + math.cos(a - da) * r * 0.9, cy + math.sin(a - da) * r * 0.9),
                   (cx + math.cos(a - da * 0.6) * r * 1.15, cy + math.sin(a - da * 0.6) * r * 1.15),
                   (cx + math.cos(a + da * 0.6) * r * 1.15, cy + math.sin(a + da * 0.6) * r * 1.15),
                   (cx + math.cos(a + da) * r * 0.9, cy + math.sin(a + da) * r * 0.9)], color)
    c.circle(cx, cy, r, color)
    c.circle(cx, cy, r * 0.35, hub)


def vault_door(c, cx, cy, r, angle):
    c.circle(cx, cy, r * 1.08, (40, 46, 54))
    c.circle(cx, cy, r, STEEL)
    c.ring(cx, cy, r * 0.8, r * 0.84, (60, 70, 80))
    for k in range(12):  # bolts
        a = k * 6.283 / 12
        c.circle(cx + math.cos(a) * r * 0.92, cy + math.sin(a) * r * 0.92, r * 0.045, (150, 160, 170))
    for k in range(3):  # the wheel's spokes
        a = angle + k * 3.1416 / 3
        dx, dy = math.cos(a) * r * 0.55, math.sin(a) * r * 0.55
        nx, ny = -math.sin(a) * r * 0.05, math.cos(a) * r * 0.05
        c.polygon([(cx - dx + nx, cy - dy + ny), (cx + dx + nx, cy + dy + ny), (cx + dx - nx, cy + dy - ny),
                   (cx - dx - nx, cy - dy - ny)], BRASS)
    c.circle(cx, cy, r * 0.16, BRASS_DARK)


def vault_scene(c, angle):
    w, h = c.w, c.h
    c.gradient((10, 36, 40), (28, 84, 86), bands=8)
    gear(c, w * 0.14, h * 0.25, h * 0.20, 12, angle, BRASS_DARK, (10, 36, 40))
    gear(c, w * 0.86, h * 0.72, h * 0.26, 14, -angle * 0.8, BRASS_DARK, (20, 60, 62))
    gear(c, w * 0.80, h * 0.20, h * 0.12, 9, angle * 1.6, BRASS, (20, 60, 62))
    vault_door(c, w * 0.5, h * 0.58, h * 0.32, angle * 0.5)


def vault_icon(c):
    s = c.w
    c.gradient((18, 54, 58), (40, 110, 108), bands=6)
    gear(c, s * 0.82, s * 0.18, s * 0.16, 10, 0.3, BRASS, (18, 54, 58))
    vault_door(c, s * 0.48, s * 0.52, s * 0.34, 0.4)
    c.text(s // 2, int(s * 0.90), "VAULT", max(2, s // 70), (255, 226, 140), shadow=(10, 30, 30), centre=True)


def vault_interstitial(c):
    vault_scene(c, 0.2)
    c.rect(0, 0, c.w, c.h * 0.25, (6, 20, 22), 0.6)
    c.text(c.w // 2, int(c.h * 0.05), "CLOCKWORK VAULT", c.h // 60, (255, 222, 130), shadow=(8, 24, 26), centre=True)
    c.text(c.w // 2, int(c.h * 0.17), "CRACK IT BEFORE IT RESETS", c.h // 170, (230, 246, 240), shadow=(8, 24, 26), centre=True)
    play_button(c, c.w // 2, int(c.h * 0.93), c.w // 3, c.h // 10, BRASS, (30, 24, 10))


def vault_native(c):
    c.gradient((30, 24, 16), (110, 80, 40), bands=7)
    gear(c, c.w * 0.75, c.h * 0.55, c.h * 0.42, 16, 0.1, BRASS, (60, 44, 20))
    gear(c, c.w * 0.45, c.h * 0.9, c.h * 0.22, 11, 0.5, BRASS_DARK, (60, 44, 20))
    c.text(int(c.w * 0.05), int(c.h * 0.10), "CLOCKWORK", c.h // 55, (255, 230, 160), shadow=(20, 12, 4))
    c.text(int(c.w * 0.05), int(c.h * 0.26), "VAULT", c.h // 55, (255, 230, 160), shadow=(20, 12, 4))
    c.rounded(int(c.w * 0.05), int(c.h * 0.45), int(c.w * 0.40), int(c.h * 0.56), 12, (16, 60, 62))
    c.text(int(c.w * 0.225), int(c.h * 0.48), "50 NEW PUZZLES", c.h // 200, (255, 226, 140), centre=True)


def vault_clip(c, i, n):
    t = i / n
    vault_scene(c, t * 6.283)
    if t > 0.5:
        c.rect(0, 0, c.w, c.h * 0.16, (6, 20, 22), 0.6)
        c.text(c.w // 2, int(c.h * 0.05), "CLOCKWORK VAULT", c.h // 60, (255, 222, 130), shadow=(8, 24, 26), centre=True)
    return c


GAMES = {
    2001: (ember_icon, ember_interstitial, ember_native, ember_clip),
    2002: (tide_icon, tide_interstitial, tide_native, tide_clip),
    2003: (vault_icon, vault_interstitial, vault_native, vault_clip),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="the folder that gets one sub-folder per promoted game")
    parser.add_argument("--no-video", action="store_true", help="draw the pictures only")
    args = parser.parse_args()
    if shutil.which("ffmpeg") is None:
        print("halvane-art: the ffmpeg command is needed (tools/install-deps.sh installs it)", file=sys.stderr)
        return 3
    for project, (icon, interstitial, native, clip) in GAMES.items():
        folder = os.path.join(args.out, str(project))
        os.makedirs(folder, exist_ok=True)
        c = Canvas(256, 256)
        icon(c)
        write_png(os.path.join(folder, "icon.png"), c)
        c = Canvas(800, 450)
        interstitial(c)
        write_jpeg(os.path.join(folder, "interstitial.jpg"), c)
        c = Canvas(800, 450)
        native(c)
        write_png(os.path.join(folder, "native.png"), c)
        if not args.no_video:
            write_clip(os.path.join(folder, "video.mp4"), 320, 180, 45, 15, clip)
    return 0


if __name__ == "__main__":
    sys.exit(main())
