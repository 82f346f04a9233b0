#!/usr/bin/env python3
"""Pictures every screen of the game in both orientations and tiles them into one contact sheet;
with --levels, pictures every level from above instead.

    xvfb-run -a -s '-screen 0 1280x1280x24' python3 tools/contact-sheet.py build/shadow-heist docs/screens.png
    xvfb-run -a -s '-screen 0 1280x1280x24' python3 tools/contact-sheet.py --levels build/shadow-heist docs/levels.png

Each screen is opened by the game itself (--show SCREEN --screenshot FILE) in a fresh data folder,
once in landscape and once in portrait. The sheet has one cell per screen, in the game's screen
order, left to right and top to bottom; a cell holds the landscape picture with the portrait one
beside it. The level sheet has one landscape picture per level the level spawner lists (--show
LevelN), level 1 first. Needs only python3 (the PNG reading and writing is here).
"""
import json
import argparse
import concurrent.futures
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SCREENS = ["MainMenu", "Consent", "Settings", "Exit", "Store", "PlayerSelection",
           "GamePlay", "Pause", "LeaveHeist", "Win", "Loss", "Finale"]
SPAWNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Templates", "LevelSpawner.json")
SHRINK = 4          # each picture is shown at 1/SHRINK of its size
GAP = 12            # pixels between pictures and around the sheet
BACKGROUND = (24, 27, 34)


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise ValueError(f"{path}: truncated chunk")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError(f"{path}: no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(b"".join(idat))
    if len(raw) != height * (stride + 1):
        raise ValueError(f"{path}: image data of the wrong size")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        unfilter(kind, line, previous, channels)
        rgb = line if channels == 3 else bytearray(b for i, b in enumerate(line) if i % 4 != 3)
        rows.append(rgb)
        previous = line
    return width, height, rows


def unfilter(kind, line, previous, bpp):
    if kind == 0:
        return
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up = previous[i]
        if kind == 1:
            line[i] = (line[i] + left) & 255
        elif kind == 2:
            line[i] = (line[i] + up) & 255
        elif kind == 3:
            line[i] = (line[i] + ((left + up) >> 1)) & 255
        elif kind == 4:
            corner = previous[i - bpp] if i >= bpp else 0
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        else:
            raise ValueError(f"unknown PNG filter {kind}")


def shrink(width, height, rows, factor):
    """The picture at 1/factor of its size, each pixel the mean of a factor x factor block."""
    w, h = width // factor, height // factor
    out = []
    for y in range(h):
        sums = [0] * (w * 3)
        for row in rows[y * factor:(y + 1) * factor]:
            for x in range(w):
                block = row[x * factor * 3:(x + 1) * factor * 3]
                sums[x * 3] += sum(block[0::3])
                sums[x * 3 + 1] += sum(block[1::3])
                sums[x * 3 + 2] += sum(block[2::3])
        out.append(bytearray(s // (factor * factor) for s in sums))
    return w, h, out


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def picture(game, screen, orientation, folder):
    """Runs the game to the screen and returns the path of its picture."""
    data = os.path.join(folder, f"{screen}-{orientation}")
    os.makedirs(data)
    shot = data + ".png"
    # The screens as the game draws them: no network test ad over them (--ad-fill 0).
    result = subprocess.run([game, "--show", screen, "--orientation", orientation, "--fixed-dt", "0.0333333",
                             "--seconds", "60", "--data-dir", data, "--screenshot", shot, "--ad-fill", "0"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    if result.returncode != 0 or not os.path.exists(shot):
        raise RuntimeError(f"{screen} ({orientation}): no picture\n{result.stderr[-2000:]}")
    return shot


def shipped_levels():
    """The number of levels the shipped level spawner lists."""
    with open(SPAWNER) as f:
        spawner = json.load(f)
    for c in spawner.get("components", []):
        if c.get("type") == "LevelSpawner":
            return len(c["fields"]["GameLevels"])
    raise ValueError(f"{SPAWNER}: no LevelSpawner")


def tile(pictures, columns, path):
    """Writes the pictures (width, height, rows), all of one size, in rows of `columns`."""
    w, h = pictures[0][0], pictures[0][1]
    lines = (len(pictures) + columns - 1) // columns
    width, height = GAP + columns * (w + GAP), GAP + lines * (h + GAP)
    sheet = [bytearray(BACKGROUND * width) for _ in range(height)]
    for i, (_, _, rows) in enumerate(pictures):
        left, top = GAP + (i % columns) * (w + GAP), GAP + (i // columns) * (h + GAP)
        for y, row in enumerate(rows):
            sheet[top + y][left * 3:(left + w) * 3] = row
    write_png(path, width, height, sheet)
    return width, height


def level_sheet(game, path):
    names = ["Level%d" % n for n in range(1, shipped_levels() + 1)]
    with tempfile.TemporaryDirectory(prefix="level-sheet-") as folder:
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            shots = list(pool.map(lambda name: picture(game, name, "landscape", folder), names))
        thumbs = [shrink(*read_png(shot), SHRINK // 2) for shot in shots]
    width, height = tile(thumbs, 2, path)
    print(f"{path}: {len(names)} levels, {width} x {height}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--levels", action="store_true", help="picture every level from above instead of the screens")
    parser.add_argument("game", help="the shadow-heist executable")
    parser.add_argument("sheet", help="the PNG file to write")
    args = parser.parse_args()
    game = os.path.abspath(args.game)
    if args.levels:
        return level_sheet(game, args.sheet)
    with tempfile.TemporaryDirectory(prefix="contact-sheet-") as folder:
        jobs = [(s, o) for s in SCREENS for o in ("landscape", "portrait")]
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            shots = dict(zip(jobs, pool.map(lambda job: picture(game, job[0], job[1], folder), jobs)))
        thumbs = {job: shrink(*read_png(path), SHRINK) for job, path in shots.items()}

    land = thumbs[(SCREENS[0], "landscape")]
    port = thumbs[(SCREENS[0], "portrait")]
    cell_w, cell_h = land[0] + GAP + port[0], max(land[1], port[1])
    columns = 2
    lines = (len(SCREENS) + columns - 1) // columns
    width = GAP + columns * (cell_w + GAP)
    height = GAP + lines * (cell_h + GAP)
    sheet = [bytearray(BACKGROUND * width) for _ in range(height)]
    for i, screen in enumerate(SCREENS):
        left = GAP + (i % columns) * (cell_w + GAP)
        top = GAP + (i // columns) * (cell_h + GAP)
        for offset, orientation in ((0, "landscape"), (land[0] + GAP, "portrait")):
            w, h, rows = thumbs[(screen, orientation)]
            for y, row in enumerate(rows):
                x = (left + offset) * 3
                sheet[top + y][x:x + w * 3] = row
    write_png(args.sheet, width, height, sheet)
    print(f"{args.sheet}: {len(SCREENS)} screens, {width} x {height}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
