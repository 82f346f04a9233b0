"""Level geometry: the layout model of the level templates and the boxes derived from it.

A layout is a set of floor rectangles on a 1 m grid (walls are raised along the outline), a path
of gates, tunnels, blades, crates, guards and the goal. Coordinates: x to the right, z forward,
metres, the level's origin on the floor.
"""
import json
import math
import os

WALL_HEIGHT = 3.0
WALL_THICKNESS = 0.3
FLOOR_THICKNESS = 0.2

RIG_TEMPLATE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Resources",
                                             "Templates", "Player", "PlayerRig.json"))


def read_rig(path):
    """The player rig's dimensions as the game builds it from its template: the character
    controller's capsule radius and height (the rig's origin is the capsule's centre), the radius
    of the body trigger that touches goals, blades and tunnels, and the controller's run speed and
    turn rate."""
    with open(path) as f:
        root = json.load(f)
    found = {}
    todo = [root]
    while todo:
        node = todo.pop()
        for c in node.get("components", []):
            kind, fields = c.get("type"), c.get("fields", {})
            if kind == "CapsuleCollider" and fields.get("isTrigger"):
                found.setdefault("trigger", fields)
            elif kind in ("CharacterController", "FirstPersonController"):
                found.setdefault(kind, fields)
        todo.extend(node.get("children", []))
    missing = {"trigger", "CharacterController", "FirstPersonController"} - found.keys()
    if missing:
        raise ValueError(f"{path}: the rig has no {', '.join(sorted(missing))}")
    capsule, controller = found["CharacterController"], found["FirstPersonController"]
    return (capsule["radius"], capsule["height"], found["trigger"]["radius"], controller["m_RunSpeed"],
            controller["RotateSpeed"])


RIG_RADIUS, RIG_HEIGHT, RIG_TRIGGER_RADIUS, RIG_RUN_SPEED, RIG_ROTATE_SPEED = read_rig(RIG_TEMPLATE)
TUNNEL_SPEED = 1.0
TUNNEL_HEIGHT = 1.5
SPAWN_LIFT = 0.05  # above the floor, so the rig settles onto it

# Tunnel prop, in its own frame (travel along +z): a 4 m low passage, 2.4 m wide, with a 1.7 m
# clearance, in a trigger that starts 1.5 m before each mouth so the rig is low before the ceiling.
TUNNEL_LENGTH = 4.0
TUNNEL_INNER_WIDTH = 2.4
TUNNEL_CLEARANCE = 1.7
TUNNEL_TRIGGER = (3.6, 2.6, 7.0)
CORRIDOR_WIDTH = 4.0

# Blades prop, in its own frame: five saw discs in a floor slot along x, raised and sunk by the
# controller Animations/Blades (BLADES_TRAVEL seconds each way, BLADES_DROP metres down).
BLADES_TRIGGER = (3.6, 1.2, 1.1)
BLADES_CONTROLLER = "Animations/Blades"
BLADES_SPEED = 3.0
BLADES_TRAVEL = 0.25
BLADES_DROP = 1.1

# Floors of these materials get walls of their own colour.
WALL_MATERIAL_FOR_FLOOR = {"FloorVault": "WallVault"}

# A theme's column: a solid square of this side, as tall as the walls.
COLUMN_SIZE = 0.7

GOAL_TRIGGER = (2.0, 2.4, 2.0)
PEDESTAL = (0.9, 1.0, 0.9)



class Rect:
    def __init__(self, x0, z0, x1, z1, floor):
        self.x0, self.z0, self.x1, self.z1, self.floor = x0, z0, x1, z1, floor


class Layout:
    """One level: floor rectangles, spawn, gates, props. Gates are (name, centre x, z, size x, z)."""

    def __init__(self, name):
        self.name = name
        self.rects = []
        self.spawn = (0.0, 0.0, 0.0)  # x, z, yaw in degrees
        self.gates = []
        self.goal = (0.0, 0.0)
        self.tunnels = []  # (x, z, yaw)
        self.blades = []  # (name, x, z, yaw)
        self.crates = []  # (x, z, size, yaw)
        self.straight_cut = None  # ((x0, z0), (x1, z1)): a straight walk that blades must cut
        self.columns = []  # (x, z): the theme's columns, placed by themes.columns
        self.guards = []  # Guard

    def cells(self):
        out = {}
        for rc in self.rects:
            for i in range(rc.x0, rc.x1):
                for j in range(rc.z0, rc.z1):
                    out[(i, j)] = rc.floor
        return out


class Guard:
    """A guard of the shipped template on a looping patrol over `points` (back to the first after
    the last). It starts `offset` metres along the loop from the first point, facing the way it
    walks. `speed` (m/s) overrides the template's when given."""

    def __init__(self, name, points, offset=0.0, speed=None):
        assert len(points) >= 2, "a patrol needs two points"
        self.name, self.points, self.offset, self.speed = name, [tuple(map(float, p)) for p in points], offset, speed

    def start(self):
        """(x, z, yaw in degrees, index of the point headed for) where the patrol begins."""
        n = len(self.points)
        lap = sum(math.dist(self.points[k], self.points[(k + 1) % n]) for k in range(n))
        left = self.offset % lap if lap > 0 else 0.0
        k = 0
        while True:
            a, b = self.points[k], self.points[(k + 1) % n]
            seg = math.dist(a, b)
            if left < seg or seg == 0 and k == n - 1:
                f = left / seg if seg > 0 else 0.0
                yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
                return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, yaw, (k + 1) % n)
            left -= seg
            k = (k + 1) % n


# How far the way back of a beat runs beside the way out, so every turn at its ends is a quarter
# turn to a known side instead of an about-turn whose side would be left to rounding.
BEAT_WIDTH = 0.6


def beat(name, start, end, side, offset=0.0, speed=1.0):
    """A guard walking from `start` to `end` and back, the way back BEAT_WIDTH to its `side`
    ("left" or "right" of the way out): at each end it turns towards that side."""
    (x0, z0), (x1, z1) = start, end
    length = math.dist(start, end)
    dx, dz = (x1 - x0) / length, (z1 - z0) / length
    # Right of a heading (dx, dz) in the x-right, z-forward plane is (dz, -dx).
    sx, sz = (dz, -dx) if side == "right" else (-dz, dx)
    w = BEAT_WIDTH
    return Guard(name, [start, end, (x1 + sx * w, z1 + sz * w), (x0 + sx * w, z0 + sz * w)], offset, speed)


def tunnel_solids():
    """The tunnel's solid parts in its own frame: (name, centre, size, material)."""
    half_w = CORRIDOR_WIDTH / 2 + WALL_THICKNESS / 2  # reaches into the corridor's walls
    inner = TUNNEL_INNER_WIDTH / 2
    side_w = half_w - inner
    roof_h = WALL_HEIGHT - TUNNEL_CLEARANCE
    return [
        ("Roof", [0, TUNNEL_CLEARANCE + roof_h / 2, 0], [2 * half_w, roof_h, TUNNEL_LENGTH], "Tunnel"),
        ("Left side", [-(inner + side_w / 2), TUNNEL_CLEARANCE / 2, 0], [side_w, TUNNEL_CLEARANCE, TUNNEL_LENGTH],
         "Tunnel"),
        ("Right side", [inner + side_w / 2, TUNNEL_CLEARANCE / 2, 0], [side_w, TUNNEL_CLEARANCE, TUNNEL_LENGTH],
         "Tunnel"),
    ]


def outline_walls(L):
    """Wall boxes (centre x, z, size x, z, material) along the outline of the floor cells."""
    cells = L.cells()
    walls = []
    # Edges along x at z = j, between cells (i, j - 1) and (i, j); along z at x = i likewise.
    runs = {}
    for (i, j), floor in cells.items():
        for di, dj, key in ((0, -1, ("h", j)), (0, 1, ("h", j + 1)), (-1, 0, ("v", i)), (1, 0, ("v", i + 1))):
            if (i + di, j + dj) in cells:
                continue
            along = i if key[0] == "h" else j
            runs.setdefault(key, []).append((along, WALL_MATERIAL_FOR_FLOOR.get(floor, "Wall")))
    for (kind, line), items in sorted(runs.items()):
        items.sort()
        start = prev = None
        material = None
        for along, m in items + [(None, None)]:
            if start is not None and (along != prev + 1 or m != material):
                a0, a1 = start - WALL_THICKNESS / 2, prev + 1 + WALL_THICKNESS / 2
                if kind == "h":
                    walls.append(((a0 + a1) / 2, line, a1 - a0, WALL_THICKNESS, material))
                else:
                    walls.append((line, (a0 + a1) / 2, WALL_THICKNESS, a1 - a0, material))
                start = None
            if along is None:
                break
            if start is None:
                start, material = along, m
            prev = along
    return walls


def floor_rects(L):
    """Non-overlapping floor rectangles (x0, z0, x1, z1, material) merged from the cells."""
    cells = dict(L.cells())
    out = []
    for (i, j) in sorted(cells, key=lambda c: (c[1], c[0])):
        if (i, j) not in cells:
            continue
        m = cells[(i, j)]
        i1 = i
        while (i1 + 1, j) in cells and cells[(i1 + 1, j)] == m:
            i1 += 1
        j1 = j
        while all((k, j1 + 1) in cells and cells[(k, j1 + 1)] == m for k in range(i, i1 + 1)):
            j1 += 1
        for k in range(i, i1 + 1):
            for l in range(j, j1 + 1):
                del cells[(k, l)]
        out.append((i, j, i1 + 1, j1 + 1, m))
    return out


def rotate_xz(x, z, yaw):
    a = math.radians(yaw)
    return (x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a))


def rotated_extent(sx, sz, yaw):
    q = round(yaw / 90.0) % 2
    assert abs(yaw - 90.0 * round(yaw / 90.0)) < 1e-6, "props are placed at right angles only"
    return (sz, sx) if q else (sx, sz)


def solid_boxes(L):
    """Every solid box the rig may touch: (x0, z0, x1, z1, y0, y1)."""
    out = []
    for x, z, sx, sz, _ in outline_walls(L):
        out.append((x - sx / 2, z - sz / 2, x + sx / 2, z + sz / 2, -FLOOR_THICKNESS, WALL_HEIGHT))
    for x, z, size, _ in L.crates:
        h = size * math.sqrt(2) / 2  # a turned crate stays inside its circumscribed square
        out.append((x - h, z - h, x + h, z + h, 0, size))
    for tx, tz, tyaw in L.tunnels:
        for _, c, s, _ in tunnel_solids():
            cx, cz = rotate_xz(c[0], c[2], tyaw)
            ex, ez = rotated_extent(s[0], s[2], tyaw)
            out.append((tx + cx - ex / 2, tz + cz - ez / 2, tx + cx + ex / 2, tz + cz + ez / 2, c[1] - s[1] / 2,
                        c[1] + s[1] / 2))
    for x, z in L.columns:
        h = COLUMN_SIZE / 2
        out.append((x - h, z - h, x + h, z + h, 0, WALL_HEIGHT))
    gx, gz = L.goal
    out.append((gx - PEDESTAL[0] / 2, gz - PEDESTAL[2] / 2, gx + PEDESTAL[0] / 2, gz + PEDESTAL[2] / 2, 0,
                PEDESTAL[1]))
    return out


def centred_box(x, z, sx, sz):
    return (x - sx / 2, z - sz / 2, x + sx / 2, z + sz / 2)


def blade_boxes(L):
    out = []
    for name, x, z, yaw in L.blades:
        ex, ez = rotated_extent(BLADES_TRIGGER[0], BLADES_TRIGGER[2], yaw)
        out.append((name, centred_box(x, z, ex, ez)))
    return out


def tunnel_boxes(L):
    """The tunnels' trigger volumes, flat: (x0, z0, x1, z1)."""
    out = []
    for tx, tz, tyaw in L.tunnels:
        ex, ez = rotated_extent(TUNNEL_TRIGGER[0], TUNNEL_TRIGGER[2], tyaw)
        out.append(centred_box(tx, tz, ex, ez))
    return out


def circle_box_distance(px, pz, b):
    dx = max(b[0] - px, 0, px - b[2])
    dz = max(b[1] - pz, 0, pz - b[3])
    return math.hypot(dx, dz)


def segment_hits_box(p0, p1, b, radius):
    steps = 400
    for k in range(steps + 1):
        t = k / steps
        if circle_box_distance(p0[0] + (p1[0] - p0[0]) * t, p0[1] + (p1[1] - p0[1]) * t, b) < radius:
            return True
    return False
