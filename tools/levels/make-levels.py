#!/usr/bin/env python3
"""Writes the stealth game's level content: the level templates, their props, materials, the
goal's win animation and the level spawner template. This script is the source of those files;
edit the layouts here and run it again:

    python3 tools/levels/make-levels.py            # writes into Resources/
    python3 tools/levels/make-levels.py --check    # verifies the layouts and that Resources/
                                                   # holds exactly what it would write

Before writing, every level is verified by walking it as the game does: the player rig (capsule
radius 0.35, trigger radius 0.45, run speed 3.0, steering rate 2.0) holds the joystick forward and
turns towards the path point its path gates hand it. The walk must touch no wall and no blade,
pass every gate exactly once, crouch through the tunnel and reach the goal. Level 2 also checks
that a player walking straight through the blade hall is cut.

A layout is a set of floor rectangles on a 1 m grid (walls are raised along the outline), a path
of gates, a tunnel, blades, crates and the goal. Coordinates: x to the right, z forward, metres,
the level's origin on the floor.
"""
import argparse
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RESOURCES = os.path.join(ROOT, "Resources")

WALL_HEIGHT = 3.0
WALL_THICKNESS = 0.3
FLOOR_THICKNESS = 0.2

# The shipped player rig (Resources/Templates/Player/PlayerRig.json): the rig's origin is the
# capsule's centre.
RIG_RADIUS = 0.35
RIG_HEIGHT = 1.8
RIG_TRIGGER_RADIUS = 0.45
RIG_RUN_SPEED = 3.0
RIG_ROTATE_SPEED = 2.0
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

GOAL_TRIGGER = (2.0, 2.4, 2.0)
PEDESTAL = (0.9, 1.0, 0.9)

MATERIALS = {
    "FloorStart": "#4f5b66ff",
    "FloorCorridor": "#3e4650ff",
    "FloorHall": "#58636eff",
    "FloorVault": "#5a4a3cff",
    "Wall": "#c9c1b1ff",
    "WallVault": "#8e4d5cff",
    "Tunnel": "#a08a78ff",
    "Accent": "#d9a441ff",
    "Pedestal": "#5b6577ff",
    "Gold": "#f5c242ff",
    "Steel": "#c8ccd2ff",
    "Danger": "#b8322aff",
    "Crate": "#9c6b3cff",
}
WALL_MATERIAL_FOR_FLOOR = {"FloorVault": "WallVault"}


def mat(name):
    return "Materials/Level/" + name


def r(v):
    """Rounds for stable, readable files."""
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    v = round(float(v), 4)
    return int(v) if v == int(v) else v


def mesh(primitive, material):
    return [
        {"type": "MeshFilter", "fields": {"primitive": primitive}},
        {"type": "MeshRenderer", "fields": {"material": mat(material)}},
    ]


def box_object(name, position, scale, material, solid=True, rotation=None):
    o = {"name": name, "transform": {"position": r(position), "scale": r(scale)}}
    if rotation:
        o["transform"]["rotation"] = r(rotation)
    o["components"] = mesh("Box", material) + ([{"type": "BoxCollider"}] if solid else [])
    return o


# ---- props (Resources/Templates/Level/)


def prop_wall():
    return {"name": "Wall", "components": mesh("Box", "Wall") + [{"type": "BoxCollider"}]}


def prop_floor():
    return {"name": "Floor", "components": mesh("Box", "FloorCorridor") + [{"type": "BoxCollider"}]}


def prop_crate():
    return {
        "name": "Crate",
        "components": mesh("Box", "Crate") + [{"type": "BoxCollider"}],
        "children": [box_object("Band", [0, 0, 0], [1.02, 0.12, 1.02], "Pedestal", solid=False)],
    }


def prop_path_point():
    # Inactive until the gate before it hands it on, so the rig's search for a path point finds
    # the level's first one.
    return {
        "name": "PathPoint",
        "tag": "PathPoint",
        "active": False,
        "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1.5, 0], "size": [4, 3, 1]}},
            {"type": "PathPoinstHandle"},
        ],
    }


def prop_goal():
    top = PEDESTAL[1]
    gem_y = top + 0.55
    return {
        "name": "Goal",
        "tag": "StealObject",
        "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, GOAL_TRIGGER[1] / 2, 0],
                                               "size": list(GOAL_TRIGGER)}},
            {"type": "WinAnimationHandle", "fields": {"WinObjectAnimator": {"ref": 2}, "WinParticels": {"ref": 3},
                                                      "PlayAnimation": True}},
            {"type": "Animator", "id": 2, "enabled": False, "fields": {"controller": "Levels/Animations/GoalWin"}},
        ],
        "children": [
            box_object("Pedestal", [0, top / 2, 0], PEDESTAL, "Pedestal"),
            box_object("Cap", [0, top + 0.03, 0], [1.1, 0.06, 1.1], "Accent", solid=False),
            {
                "name": "Gem",
                "transform": {"position": r([0, gem_y, 0])},
                "components": [
                    {"type": "Rotator", "fields": {"axis": [0, 1, 0], "degreesPerSecond": 60}},
                    {"type": "Bobber", "fields": {"axis": [0, 1, 0], "amplitude": 0.08, "frequency": 0.4}},
                ],
                "children": [
                    {"name": "Crown", "transform": {"position": [0, 0.1, 0], "scale": [0.5, 0.2, 0.5]},
                     "components": mesh("Cone", "Gold")},
                    {"name": "Pavilion", "transform": {"position": [0, -0.2, 0], "rotation": [180, 0, 0],
                                                       "scale": [0.5, 0.4, 0.5]},
                     "components": mesh("Cone", "Gold")},
                ],
            },
            {
                "name": "WinParticles",
                "transform": {"position": r([0, gem_y, 0])},
                "components": [
                    {"type": "ParticleSystem", "id": 3, "fields": {
                        "duration": 1.0, "loop": False, "playOnAwake": False, "startColor": MATERIALS["Gold"],
                        "startSize": 0.12, "startSpeed": 3.0, "startLifetime": 1.2, "emissionRate": 0,
                        "burstCount": 80, "maxParticles": 120, "gravityModifier": 0.4, "shapeAngle": 70}},
                    {"type": "PEDestoryTimed"},
                ],
            },
        ],
    }


def prop_blades():
    # The trigger is the whole slot and stays put: the blades cut in every phase of their
    # animation, the saws only show the rhythm. The animator sinks and raises "Saws"; the blades'
    # handle drives its "Down" bool.
    w, h, d = BLADES_TRIGGER
    saws = []
    for i, x in enumerate([-1.6, -0.8, 0.0, 0.8, 1.6]):
        saws.append({
            "name": "Blade %d" % (i + 1),
            "transform": {"position": r([x, 0.5, 0]), "rotation": [0, 0, 90], "scale": [1.0, 0.03, 1.0]},
            "components": mesh("Cylinder", "Steel"),
        })
    return {
        "name": "Blades",
        "tag": "Blades",
        "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, h / 2, 0], "size": list(BLADES_TRIGGER)}},
            {"type": "Animator", "fields": {"controller": BLADES_CONTROLLER}},
            {"type": "BladesHandle", "fields": {"BladesSpeed": BLADES_SPEED}},
        ],
        "children": [
            box_object("Slot", [0, 0.03, 0], [w + 0.4, 0.06, d + 0.3], "Danger", solid=False),
            {"name": "Saws", "children": saws},
        ],
    }


def blades_animation():
    """The saws' controller: "Down" sinks them into the floor, its end raises them again."""
    def state(name, length, loop, keys):
        return {"name": name, "length": length, "loop": loop, "tracks": [
            {"path": "Saws", "property": "position", "keys": [{"time": t, "value": [0, y, 0]} for t, y in keys]}]}

    def when(down):
        return [{"parameter": "Down", "is": down}]

    low = -BLADES_DROP
    return {
        "parameters": [{"name": "Down", "type": "bool", "default": True}],
        "layers": [{
            "name": "Base", "defaultState": "Lowered",
            "states": [
                state("Lowered", 1.0, True, [(0, low)]),
                state("Rising", BLADES_TRAVEL, False, [(0, low), (1, 0)]),
                # A slight judder while up, so raised saws read as running.
                state("Raised", 0.2, True, [(0, 0), (0.5, 0.03), (1, 0)]),
                state("Sinking", BLADES_TRAVEL, False, [(0, 0), (1, low)]),
            ],
            "transitions": [
                {"from": "Lowered", "to": "Rising", "conditions": when(False)},
                {"from": "Rising", "to": "Sinking", "conditions": when(True)},
                {"from": "Rising", "to": "Raised", "hasExitTime": True, "exitTime": 1},
                {"from": "Raised", "to": "Sinking", "conditions": when(True)},
                {"from": "Sinking", "to": "Rising", "conditions": when(False)},
                {"from": "Sinking", "to": "Lowered", "hasExitTime": True, "exitTime": 1},
            ],
        }],
    }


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


def prop_tunnel():
    w, h, d = TUNNEL_TRIGGER
    children = [box_object(n, c, s, m) for n, c, s, m in tunnel_solids()]
    half_w = CORRIDOR_WIDTH / 2 + WALL_THICKNESS / 2
    for name, z in (("Front lintel", -TUNNEL_LENGTH / 2), ("Back lintel", TUNNEL_LENGTH / 2)):
        children.append(box_object(name, [0, TUNNEL_CLEARANCE + 0.15, z], [2 * half_w, 0.3, 0.2], "Accent",
                                   solid=False))
    return {
        "name": "Tunnel",
        "tag": "tunnel",
        "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, h / 2, 0],
                                                          "size": list(TUNNEL_TRIGGER)}}],
        "children": children,
    }


def goal_win_animation():
    # The gem swells, then shrinks away: it has been stolen.
    return {
        "parameters": [],
        "layers": [{
            "name": "Base", "defaultState": "Stolen",
            "states": [{
                "name": "Stolen", "length": 1.2, "loop": False,
                "tracks": [{"path": "Gem", "property": "scale", "keys": [
                    {"time": 0, "value": [1, 1, 1]}, {"time": 0.25, "value": [1.5, 1.5, 1.5]},
                    {"time": 1, "value": [0, 0, 0]}]}],
            }],
            "transitions": [],
        }],
    }


# ---- layouts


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
        self.tunnel = None  # (x, z, yaw)
        self.blades = []  # (name, x, z, yaw)
        self.crates = []  # (x, z, size, yaw)
        self.straight_cut = None  # ((x0, z0), (x1, z1)): a straight walk that blades must cut

    def cells(self):
        out = {}
        for rc in self.rects:
            for i in range(rc.x0, rc.x1):
                for j in range(rc.z0, rc.z1):
                    out[(i, j)] = rc.floor
        return out


def level1():
    L = Layout("Level1")
    L.rects = [
        Rect(-4, 0, 4, 8, "FloorStart"),
        Rect(-2, 8, 2, 16, "FloorCorridor"),
        Rect(-2, 16, 14, 20, "FloorCorridor"),
        Rect(14, 12, 22, 24, "FloorVault"),
    ]
    L.spawn = (0.0, 1.5, 0.0)
    L.gates = [
        ("PathPoint 1", 0.0, 9.0, 4.0, 1.0),
        ("PathPoint 2", 0.0, 18.0, 4.0, 4.0),
        ("PathPoint 3", 15.5, 18.0, 1.0, 4.0),
    ]
    L.goal = (19.0, 18.0)
    L.tunnel = (8.5, 18.0, 90.0)
    L.crates = [(-3.0, 7.0, 1.0, 15.0), (-2.9, 5.8, 0.8, -10.0), (20.8, 13.2, 1.2, 0.0), (16.0, 23.0, 1.0, 30.0)]
    return L


def level2():
    L = Layout("Level2")
    L.rects = [
        Rect(-4, 0, 4, 8, "FloorStart"),
        Rect(-2, 8, 2, 14, "FloorCorridor"),
        Rect(-7, 14, 7, 27, "FloorHall"),
        Rect(-2, 27, 2, 35, "FloorCorridor"),
        Rect(2, 29, 4, 33, "FloorCorridor"),
        Rect(-2, 35, 16, 39, "FloorCorridor"),
        Rect(16, 31, 26, 43, "FloorVault"),
    ]
    L.spawn = (0.0, 1.5, 0.0)
    L.gates = [
        ("PathPoint 1", 0.0, 9.5, 4.0, 1.0),
        ("PathPoint 2", 0.0, 15.5, 4.0, 1.0),
        ("PathPoint 3", -4.0, 18.5, 3.0, 3.0),
        ("PathPoint 4", -4.0, 22.5, 3.0, 3.0),
        ("PathPoint 5", 0.0, 25.5, 4.0, 1.5),
        ("PathPoint 6", 0.0, 37.0, 4.0, 4.0),
        ("PathPoint 7", 17.5, 37.0, 1.0, 4.0),
    ]
    L.goal = (22.0, 37.0)
    L.tunnel = (9.0, 37.0, 90.0)
    L.blades = [("Hall blades", 0.0, 20.5, 0.0), ("Alcove blades", 3.2, 31.0, 90.0)]
    L.crates = [(6.0, 15.0, 1.2, 10.0), (5.9, 26.0, 1.0, -20.0), (-6.0, 26.0, 1.0, 0.0),
                (-3.0, 1.0, 0.9, 25.0), (25.0, 42.0, 1.2, 0.0), (17.0, 32.0, 1.0, 15.0)]
    L.straight_cut = ((0.0, 15.0), (0.0, 26.5))
    return L


# ---- geometry from a layout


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
    tx, tz, tyaw = L.tunnel
    for _, c, s, _ in tunnel_solids():
        cx, cz = rotate_xz(c[0], c[2], tyaw)
        ex, ez = rotated_extent(s[0], s[2], tyaw)
        out.append((tx + cx - ex / 2, tz + cz - ez / 2, tx + cx + ex / 2, tz + cz + ez / 2, c[1] - s[1] / 2,
                    c[1] + s[1] / 2))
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


# ---- the walk


def yaw_quat(yaw_deg):
    a = math.radians(yaw_deg) / 2
    return (math.cos(a), math.sin(a))  # (w, y) of a rotation about the up axis


def look_quat(dx, dz):
    return yaw_quat(math.degrees(math.atan2(dx, dz)))


def nlerp(a, b, t):
    if a[0] * b[0] + a[1] * b[1] < 0:
        b = (-b[0], -b[1])
    w, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
    n = math.hypot(w, y)
    return (w / n, y / n)


def quat_forward(q):
    yaw = 2 * math.atan2(q[1], q[0])
    return (math.sin(yaw), math.cos(yaw))


def walk(L, log):
    """Walks the level as the rig does; returns a list of problems (empty when it plays)."""
    problems = []
    frame, fixed = 1.0 / 60.0, 0.02
    solids = solid_boxes(L)
    blades = blade_boxes(L)
    gates = [(name, centred_box(x, z, sx, sz)) for name, x, z, sx, sz in L.gates]
    goal = centred_box(L.goal[0], L.goal[1], GOAL_TRIGGER[0], GOAL_TRIGGER[2])
    tx, tz, tyaw = L.tunnel
    ex, ez = rotated_extent(TUNNEL_TRIGGER[0], TUNNEL_TRIGGER[2], tyaw)
    tunnel = centred_box(tx, tz, ex, ez)

    px, pz = L.spawn[0], L.spawn[1]
    q = yaw_quat(L.spawn[2])
    target = (L.gates[0][1], L.gates[0][2])  # the rig finds the only active path point
    inside = [False] * len(gates)
    entries, exits = [0] * len(gates), [0] * len(gates)
    in_tunnel = False
    crouched_under_roof = True
    distance = 0.0
    closest_wall = closest_blade = 1e9
    acc = 0.0
    for _ in range(int(120 / frame)):
        acc += frame
        while acc >= fixed - 1e-9:
            acc -= fixed
            speed = TUNNEL_SPEED if in_tunnel else RIG_RUN_SPEED
            fx, fz = quat_forward(q)
            px, pz = px + fx * speed * fixed, pz + fz * speed * fixed
            distance += speed * fixed
            height = TUNNEL_HEIGHT if in_tunnel else RIG_HEIGHT
            for b in solids:
                d = circle_box_distance(px, pz, b[:4])
                # Boxes entirely above the (crouched) capsule are passed under.
                if b[4] >= height + 0.05:
                    continue
                closest_wall = min(closest_wall, d)
            for name, b in blades:
                closest_blade = min(closest_blade, circle_box_distance(px, pz, b))
            for k, (name, b) in enumerate(gates):
                now = circle_box_distance(px, pz, b) < RIG_RADIUS
                if now and not inside[k]:
                    entries[k] += 1
                    if entries[k] == 1:
                        target = (L.gates[k + 1][1], L.gates[k + 1][2]) if k + 1 < len(gates) else L.goal
                if not now and inside[k]:
                    exits[k] += 1
                inside[k] = now
            was = in_tunnel
            in_tunnel = circle_box_distance(px, pz, tunnel) < RIG_TRIGGER_RADIUS
            if was != in_tunnel:
                log("  %s: %s the tunnel at (%.1f, %.1f)" % (L.name, "into" if in_tunnel else "out of", px, pz))
            for b in solids:
                if b[4] >= RIG_HEIGHT - 0.2 and b[4] < WALL_HEIGHT and circle_box_distance(px, pz, b[:4]) < RIG_RADIUS:
                    crouched_under_roof = crouched_under_roof and in_tunnel
            if circle_box_distance(px, pz, goal) < RIG_TRIGGER_RADIUS:
                log("  %s: goal reached after %.1f m of walking" % (L.name, distance))
                if closest_wall < RIG_RADIUS + 0.05:
                    problems.append("%s: the walk comes within %.2f m of a wall" % (L.name, closest_wall))
                if closest_blade < RIG_TRIGGER_RADIUS + 0.5:
                    problems.append("%s: the walk comes within %.2f m of blades" % (L.name, closest_blade))
                for k, (name, _) in enumerate(gates):
                    if entries[k] != 1 or exits[k] != 1:
                        problems.append("%s: %s entered %d and left %d times" % (L.name, name, entries[k], exits[k]))
                if not crouched_under_roof:
                    problems.append("%s: the rig reaches the tunnel's roof standing" % L.name)
                log("  %s: closest wall %.2f m, closest blades %.2f m" % (L.name, closest_wall, closest_blade))
                return problems, distance
        d = (target[0] - px, target[1] - pz)
        if d[0] * d[0] + d[1] * d[1] > 1e-8:
            q = nlerp(q, look_quat(*d), min(1.0, RIG_ROTATE_SPEED * frame))
    problems.append("%s: the goal is not reached within 120 s (stuck near (%.1f, %.1f))" % (L.name, px, pz))
    return problems, distance


def verify(L, log):
    problems, distance = walk(L, log)
    if L.straight_cut:
        p0, p1 = L.straight_cut
        if not any(segment_hits_box(p0, p1, b, RIG_TRIGGER_RADIUS) for _, b in blade_boxes(L)):
            problems.append("%s: walking straight from %s to %s meets no blades" % (L.name, p0, p1))
    return problems, distance


# ---- level documents


def level_document(L):
    floors = []
    for k, (x0, z0, x1, z1, m) in enumerate(floor_rects(L)):
        floors.append({
            "template": "Templates/Level/Floor", "name": "Floor %d" % (k + 1),
            "transform": {"position": r([(x0 + x1) / 2, -FLOOR_THICKNESS / 2, (z0 + z1) / 2]),
                          "scale": r([x1 - x0, FLOOR_THICKNESS, z1 - z0])},
            "overrides": {"MeshRenderer": {"material": mat(m)}},
        })
    walls = []
    for k, (x, z, sx, sz, m) in enumerate(outline_walls(L)):
        w = {"template": "Templates/Level/Wall", "name": "Wall %d" % (k + 1),
             "transform": {"position": r([x, (WALL_HEIGHT - FLOOR_THICKNESS) / 2, z]),
                           "scale": r([sx, WALL_HEIGHT + FLOOR_THICKNESS, sz])}}
        if m != "Wall":
            w["overrides"] = {"MeshRenderer": {"material": mat(m)}}
        walls.append(w)
    crates = [{"template": "Templates/Level/Crate", "name": "Crate %d" % (k + 1),
               "transform": {"position": r([x, s / 2, z]), "rotation": r([0, yaw, 0]), "scale": r([s, s, s])}}
              for k, (x, z, s, yaw) in enumerate(L.crates)]

    spawn_id, goal_id, first_gate_id = 1, 2, 10
    gates = []
    for k, (name, x, z, sx, sz) in enumerate(L.gates):
        handle = {}
        handle["NextPathPoint"] = {"ref": first_gate_id + k + 1 if k + 1 < len(L.gates) else goal_id}
        if k > 0:
            handle["PreviousPathPoint"] = {"ref": first_gate_id + k - 1}
        gates.append({
            "template": "Templates/Level/PathPoint", "id": first_gate_id + k, "name": name, "active": k == 0,
            "transform": {"position": r([x, 0, z])},
            "overrides": {"BoxCollider": {"size": r([sx, 3, sz])}, "PathPoinstHandle": handle},
        })
    tx, tz, tyaw = L.tunnel
    children = [
        {"name": "Geometry", "children": [{"name": "Floors", "children": floors},
                                          {"name": "Walls", "children": walls},
                                          {"name": "Props", "children": crates}]},
        {"name": "SpawnPoint", "id": spawn_id,
         "transform": {"position": r([L.spawn[0], RIG_HEIGHT / 2 + SPAWN_LIFT, L.spawn[1]]),
                       "rotation": r([0, L.spawn[2], 0])}},
        {"name": "Path", "children": gates},
        {"template": "Templates/Level/Tunnel", "name": "Tunnel",
         "transform": {"position": r([tx, 0, tz]), "rotation": r([0, tyaw, 0])}},
    ]
    if L.blades:
        children.append({"name": "Traps", "children": [
            {"template": "Templates/Level/Blades", "name": name,
             "transform": {"position": r([x, 0, z]), "rotation": r([0, yaw, 0])}}
            for name, x, z, yaw in L.blades]})
    # Guards and their patrol paths are added here.
    children.append({"name": "Guards", "children": []})
    children.append({"template": "Templates/Level/Goal", "id": goal_id, "name": "Goal",
                     "transform": {"position": r([L.goal[0], 0, L.goal[1]])},
                     "overrides": {"WinAnimationHandle": {"PlayerSpawnPoint": {"ref": spawn_id}}}})
    return {"name": L.name, "children": children}


def dumps(value, indent=0):
    """JSON with two-space indentation; anything short stays on one line, objects do not."""
    flat = json.dumps(value)
    is_object = isinstance(value, dict) and any(k in value for k in ("name", "template", "children"))
    if not isinstance(value, (dict, list)) or (len(flat) + indent <= 100 and not is_object):
        return flat
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(value, list):
        if not value:
            return "[]"
        return "[\n" + ",\n".join(inner + dumps(v, indent + 2) for v in value) + "\n" + pad + "]"
    if not value:
        return "{}"
    return "{\n" + ",\n".join(inner + json.dumps(k) + ": " + dumps(v, indent + 2) for k, v in value.items()) + \
        "\n" + pad + "}"


def write_json(path, doc, written, check=False):
    """Writes one file; with `check`, only records it when the file on disk differs."""
    full = os.path.join(RESOURCES, path)
    text = dumps(doc) + "\n"
    if check:
        try:
            with open(full) as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            written.append(path)
        return
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)
    written.append(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="verify the layouts and the files in Resources/, write nothing")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    log = (lambda s: None) if args.quiet else print

    levels = [level1(), level2()]
    problems = []
    for L in levels:
        p, _ = verify(L, log)
        problems += p
    if problems:
        for p in problems:
            print("make-levels: " + p, file=sys.stderr)
        return 1
    written = []

    def out(path, doc):
        write_json(path, doc, written, check=args.check)

    for name, colour in MATERIALS.items():
        out("Materials/Level/%s.json" % name, {"shading": "Lit", "color": colour})
    props = {"Wall": prop_wall(), "Floor": prop_floor(), "Crate": prop_crate(), "PathPoint": prop_path_point(),
             "Goal": prop_goal(), "Blades": prop_blades(), "Tunnel": prop_tunnel()}
    for name, doc in props.items():
        out("Templates/Level/%s.json" % name, doc)
    out("Levels/Animations/GoalWin.json", goal_win_animation())
    out("%s.json" % BLADES_CONTROLLER, blades_animation())
    for L in levels:
        out("Levels/%s.json" % L.name, level_document(L))
    out("Templates/LevelSpawner.json", {
        "name": "LevelSpawner",
        "components": [{"type": "LevelSpawner", "fields": {
            "GameLevels": ["Levels/%s" % L.name for L in levels], "GameManager_Instance_Level": 0}}],
    })
    if args.check:
        for path in written:
            print("make-levels: Resources/%s is not what this script writes; run it again" % path, file=sys.stderr)
        return 1 if written else 0
    log("make-levels: wrote %d files under Resources/" % len(written))
    return 0


if __name__ == "__main__":
    sys.exit(main())
