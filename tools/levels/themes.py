"""The look of each level: a theme gives its floors and walls their materials, turns the layout's
clutter boxes into the theme's own furniture (the same footprint and height, so what blocks a
walk or a view does not change), stands its columns along the walls of big rooms where no guard
looks and no path goes, hangs lamps over the guards' beats and the goal, and sets the level's
night (ambient light, moonlight, fog). make-levels.py writes what the themes describe.

Level n takes THEME_OF_LEVEL[n - 1].
"""
import math

from levelgeom import blade_boxes, circle_box_distance, tunnel_boxes

LAMP_HEIGHT = 2.75
COLUMN_PATROL_CLEARANCE = 7.8  # beyond the guards' view radius: a column never hides anything
COLUMN_PATH_CLEARANCE = 2.4


class Theme:
    def __init__(self, name, floors, walls, furniture, column, lamp, night):
        self.name = name
        self.floors = floors        # floor key of the layout -> colour
        self.walls = walls          # "Wall", "WallVault" -> colour
        self.furniture = furniture  # (name, parts): what a clutter box becomes
        self.column = column        # (name, parts) of a column, or None
        self.lamp = lamp            # the lamps' light colour
        self.night = night          # LevelAtmosphere fields

    def material(self, key):
        return "Materials/Level/%s/%s" % (self.name, key)

    def colours(self):
        """Every material of the theme: name -> (colour, shading)."""
        out = {k: (c, "Lit") for k, c in list(self.floors.items()) + list(self.walls.items())}
        for _, parts in [self.furniture] + ([self.column] if self.column else []):
            for part in parts:
                out.setdefault(part["material"], (part["color"], part.get("shading", "Lit")))
        return out


def part(name, primitive, position, scale, material, color, shading="Lit", rotation=None):
    """A piece of a prop inside its unit cube (the prop's scale makes it its size)."""
    p = {"name": name, "primitive": primitive, "position": position, "scale": scale, "material": material,
         "color": color, "shading": shading}
    if rotation:
        p["rotation"] = rotation
    return p


DISPLAY_CASE = ("DisplayCase", [
    part("Plinth", "Box", [0, -0.22, 0], [1, 0.56, 1], "Plinth", "#3b2a22ff"),
    part("Glass", "Box", [0, 0.28, 0], [0.92, 0.44, 0.92], "Glass", "#9fc4d84d"),
    part("Relic", "Sphere", [0, 0.2, 0], [0.25, 0.25, 0.25], "Relic", "#d9a441ff"),
])
DEPOSIT_BOXES = ("DepositBoxes", [
    part("Cabinet", "Box", [0, 0, 0], [1, 1, 1], "Cabinet", "#5d666fff"),
    part("Doors", "Box", [0, 0.05, 0.5], [0.86, 0.8, 0.02], "Brass", "#a88a45ff"),
])
CRATE = ("Crate", [
    part("Box", "Box", [0, 0, 0], [1, 1, 1], "Crate", "#8a5f36ff"),
    part("Band", "Box", [0, 0, 0], [1.02, 0.12, 1.02], "Strap", "#3c3f44ff"),
])
SLOT_MACHINE = ("SlotMachine", [
    part("Cabinet", "Box", [0, -0.05, 0], [0.9, 0.9, 0.9], "Cabinet", "#4a1f4fff"),
    part("Screen", "Box", [0, 0.15, 0.46], [0.6, 0.3, 0.02], "Screen", "#ffcf5aff", "Unlit"),
    part("Lamp", "Sphere", [0, 0.45, 0], [0.2, 0.1, 0.2], "Beacon", "#ff4f6aff", "Unlit"),
])
SERVER_RACK = ("ServerRack", [
    part("Rack", "Box", [0, 0, 0], [0.9, 1, 0.9], "Rack", "#1d232bff"),
    part("Lights", "Box", [0, 0.1, 0.46], [0.7, 0.6, 0.02], "Diodes", "#3cf0a0ff", "Unlit"),
])
STONE_COLUMN = ("Column", [
    part("Shaft", "Cylinder", [0, 0, 0], [0.8, 1, 0.8], "ColumnStone", "#b9b2a2ff"),
    part("Base", "Box", [0, -0.47, 0], [1, 0.06, 1], "ColumnStone", "#b9b2a2ff"),
])
STEEL_COLUMN = ("Column", [
    part("Shaft", "Box", [0, 0, 0], [0.6, 1, 0.6], "ColumnSteel", "#6f7883ff"),
    part("Flange", "Box", [0, 0.47, 0], [1, 0.06, 1], "ColumnSteel", "#6f7883ff"),
])
MARBLE_COLUMN = ("Column", [
    part("Shaft", "Cylinder", [0, 0, 0], [0.7, 1, 0.7], "ColumnMarble", "#e4dccfff"),
    part("Ring", "Cylinder", [0, 0.45, 0], [0.9, 0.05, 0.9], "Brass", "#a88a45ff"),
])

THEMES = {
    "Museum": Theme(
        "Museum",
        {"FloorStart": "#5a5148ff", "FloorCorridor": "#4a4038ff", "FloorHall": "#6b6055ff", "FloorVault": "#5c3b33ff"},
        {"Wall": "#b8ad98ff", "WallVault": "#7d3f45ff"},
        DISPLAY_CASE, STONE_COLUMN, "#ffd9a0ff",
        {"ambientLight": "#262b3aff", "sunColor": "#8ea6d6ff", "sunIntensity": 0.55, "fogDensity": 0.022}),
    "Bank": Theme(
        "Bank",
        {"FloorStart": "#34403cff", "FloorCorridor": "#2b3532ff", "FloorHall": "#3f4c47ff", "FloorVault": "#4b4a42ff"},
        {"Wall": "#8e9a8fff", "WallVault": "#6d6a5cff"},
        DEPOSIT_BOXES, MARBLE_COLUMN, "#fff0c8ff",
        {"ambientLight": "#1f2a2cff", "sunColor": "#94b4c8ff", "sunIntensity": 0.5, "fogDensity": 0.024}),
    "Docks": Theme(
        "Docks",
        {"FloorStart": "#45474aff", "FloorCorridor": "#3a3c3fff", "FloorHall": "#4d4f52ff", "FloorVault": "#4a3f35ff"},
        {"Wall": "#7c7368ff", "WallVault": "#6a4a36ff"},
        CRATE, STEEL_COLUMN, "#ffb45aff",
        {"ambientLight": "#1d2230ff", "sunColor": "#7f95c0ff", "sunIntensity": 0.5, "fogDensity": 0.03}),
    "Casino": Theme(
        "Casino",
        {"FloorStart": "#3a2337ff", "FloorCorridor": "#2f1d2dff", "FloorHall": "#4a2444ff", "FloorVault": "#3d2a1eff"},
        {"Wall": "#8b6f86ff", "WallVault": "#8a6a3aff"},
        SLOT_MACHINE, MARBLE_COLUMN, "#ffc9e6ff",
        {"ambientLight": "#2a1f33ff", "sunColor": "#a08cc8ff", "sunIntensity": 0.45, "fogDensity": 0.02}),
    "Lab": Theme(
        "Lab",
        {"FloorStart": "#3c4650ff", "FloorCorridor": "#323b44ff", "FloorHall": "#44505cff", "FloorVault": "#2f3a48ff"},
        {"Wall": "#a6b2bcff", "WallVault": "#546a82ff"},
        SERVER_RACK, STEEL_COLUMN, "#c8e4ffff",
        {"ambientLight": "#1a2433ff", "sunColor": "#8aa8d8ff", "sunIntensity": 0.5, "fogDensity": 0.026}),
}

THEME_OF_LEVEL = ["Museum", "Bank", "Docks", "Casino", "Lab", "Museum", "Bank", "Docks", "Casino", "Lab"]


def theme_of(level_number):
    return THEMES[THEME_OF_LEVEL[(level_number - 1) % len(THEME_OF_LEVEL)]]


def path_points(L):
    return [(L.spawn[0], L.spawn[1])] + [(x, z) for _, x, z, _, _ in L.gates] + [tuple(L.goal)]


def segment_distance(p, a, b):
    (px, pz), (ax, az), (bx, bz) = p, a, b
    dx, dz = bx - ax, bz - az
    length = dx * dx + dz * dz
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / length))
    return math.hypot(px - (ax + dx * t), pz - (az + dz * t))


def columns(L):
    """Column spots (x, z) along the walls of the big rooms, one every 4 m, 1 m in from the wall,
    kept clear of the path, the guards' beats (beyond their view), traps, tunnels, the goal and
    the clutter."""
    cells = L.cells()
    path = path_points(L)
    beats = [(g.points[k], g.points[(k + 1) % len(g.points)]) for g in L.guards for k in range(len(g.points))]
    keep_out = [b for _, b in blade_boxes(L)] + tunnel_boxes(L)
    out = []
    for rc in L.rects:
        if min(rc.x1 - rc.x0, rc.z1 - rc.z0) < 6:
            continue
        spots = []
        for x in range(rc.x0 + 2, rc.x1 - 1, 4):
            spots += [(x + 0.0, rc.z0 + 1.0), (x + 0.0, rc.z1 - 1.0)]
        for z in range(rc.z0 + 2, rc.z1 - 1, 4):
            spots += [(rc.x0 + 1.0, z + 0.0), (rc.x1 - 1.0, z + 0.0)]
        for x, z in spots:
            # On solid floor all round: not in a doorway or against another room's opening.
            if any((math.floor(x + dx), math.floor(z + dz)) not in cells for dx in (-1.2, 0, 1.2) for dz in (-1.2, 0, 1.2)):
                continue
            if any(segment_distance((x, z), path[k], path[k + 1]) < COLUMN_PATH_CLEARANCE for k in range(len(path) - 1)):
                continue
            if any(segment_distance((x, z), a, b) < COLUMN_PATROL_CLEARANCE for a, b in beats):
                continue
            if any(circle_box_distance(x, z, b) < 2.0 for b in keep_out):
                continue
            if math.dist((x, z), L.goal) < 3.0 or any(math.dist((x, z), (cx, cz)) < 1.8 for cx, cz, _, _ in L.crates):
                continue
            if any(math.dist((x, z), o) < 3.0 for o in out):
                continue
            out.append((x, z))
    return out


def lamps(L):
    """Lamp spots (x, z, intensity): over the middle of each guard's way out, so its beat is a
    pool of light in the dark, over the goal, and over the start."""
    out = []
    for g in L.guards:
        (x0, z0), (x1, z1) = g.points[0], g.points[1]
        out.append(((x0 + x1) / 2, (z0 + z1) / 2, 2.2))
    out.append((L.goal[0], L.goal[1], 2.6))
    out.append((L.spawn[0], L.spawn[1] + 2.0, 1.4))
    return out
