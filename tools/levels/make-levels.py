#!/usr/bin/env python3
"""Writes the stealth game's level content: the level templates, their props, materials, the
goal's win animation, the blades' animation and the level spawner template. This script is the
source of those files; edit the layouts (layouts.py) and run it again:

    python3 tools/levels/make-levels.py            # writes into Resources/
    python3 tools/levels/make-levels.py --check    # verifies the layouts and that Resources/
                                                   # holds exactly what it would write
    python3 tools/levels/make-levels.py --map 3    # prints a plan of level 3 (design aid)
    python3 tools/levels/make-levels.py --only 3   # plays level 3 only, writes nothing

Before writing, every level is played as the game runs it (playtest.py has the rules): a patient
player who follows the path and waits while the next stretch of it lies in a guard's view must win
from every start delay, touching no wall and no blade, passing every gate exactly once and
crouching through every tunnel; a player who follows the path without ever waiting must be busted
(or cut); and a level with blades names a straight walk that meets them.

Each level has a theme (themes.py): its materials, its furniture in place of the layout's clutter
boxes, columns, lamps over the guards' beats, and its night light.

The layout model (floor rectangles on a 1 m grid with walls raised along the outline, gates,
tunnels, blades, crates, guards with their patrols, the goal) is in levelgeom.py. Guards are
instances of the shipped guard template (Resources/Templates/Guard/Guard.json), placed `offset`
metres along their patrol facing the way they walk, with their patrol points as waypoints in the
level's space.
"""
import argparse
import json
import math
import os
import sys

from layouts import LEVELS
from levelgeom import (BLADES_CONTROLLER, BLADES_DROP, BLADES_SPEED, BLADES_TRAVEL, BLADES_TRIGGER, CORRIDOR_WIDTH,
                       FLOOR_THICKNESS, GOAL_TRIGGER, PEDESTAL, RIG_HEIGHT, SPAWN_LIFT, TUNNEL_CLEARANCE,
                       TUNNEL_LENGTH, TUNNEL_TRIGGER, WALL_HEIGHT, WALL_THICKNESS, COLUMN_SIZE, floor_rects,
                       outline_walls, tunnel_solids)
import playtest
import themes

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RESOURCES = os.path.join(ROOT, "Resources")

# Shared by every theme (the props' own parts, and the floor and wall templates' defaults; a
# level's floors and walls take its theme's).
MATERIALS = {
    "FloorCorridor": "#3e4650ff",
    "Wall": "#c9c1b1ff",
    "Tunnel": "#a08a78ff",
    "Accent": "#d9a441ff",
    "Pedestal": "#5b6577ff",
    "Gold": "#f5c242ff",
    "Steel": "#c8ccd2ff",
    "Danger": "#b8322aff",
    "Crate": "#9c6b3cff",
}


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


def prop_lamp():
    # The root is turned to point down (its light shines along its forward axis); the fixture
    # under it is turned back upright.
    bulb = {"name": "Bulb", "transform": {"position": [0, -0.12, 0], "scale": [0.16, 0.16, 0.16]},
            "components": mesh("Sphere", "LampBulb")}
    shade = {"name": "Shade", "transform": {"position": [0, 0, 0], "scale": [0.5, 0.12, 0.5]},
             "components": mesh("Cylinder", "LampShade")}
    cable = {"name": "Cable", "transform": {"position": [0, 0.45, 0], "scale": [0.03, 0.9, 0.03]},
             "components": mesh("Box", "LampShade")}
    return {
        "name": "Lamp",
        "components": [{"type": "Light", "fields": {"type": "Spot", "color": "#ffe2b0ff", "intensity": 2.2,
                                                     "range": 6.5, "spotAngle": 105}}],
        "children": [{"name": "Fixture", "transform": {"rotation": [-90, 0, 0]}, "children": [cable, shade, bulb]}],
    }


def themed_prop(theme, name, parts):
    """A theme's prop: the unit-cube collider of the layout's box, its parts inside it."""
    children = []
    for p in parts:
        c = {"name": p["name"], "transform": {"position": r(p["position"]), "scale": r(p["scale"])},
             "components": [{"type": "MeshFilter", "fields": {"primitive": p["primitive"]}},
                            {"type": "MeshRenderer", "fields": {"material": theme.material(p["material"])}}]}
        if "rotation" in p:
            c["transform"]["rotation"] = r(p["rotation"])
        children.append(c)
    return {"name": name, "components": [{"type": "BoxCollider"}], "children": children}


def material_document(colour, shading="Lit"):
    return {"shading": shading, "color": colour}


# ---- level documents


def level_document(L, theme):
    floors = []
    for k, (x0, z0, x1, z1, m) in enumerate(floor_rects(L)):
        floors.append({
            "template": "Templates/Level/Floor", "name": "Floor %d" % (k + 1),
            "transform": {"position": r([(x0 + x1) / 2, -FLOOR_THICKNESS / 2, (z0 + z1) / 2]),
                          "scale": r([x1 - x0, FLOOR_THICKNESS, z1 - z0])},
            "overrides": {"MeshRenderer": {"material": theme.material(m)}},
        })
    walls = []
    for k, (x, z, sx, sz, m) in enumerate(outline_walls(L)):
        w = {"template": "Templates/Level/Wall", "name": "Wall %d" % (k + 1),
             "transform": {"position": r([x, (WALL_HEIGHT - FLOOR_THICKNESS) / 2, z]),
                           "scale": r([sx, WALL_HEIGHT + FLOOR_THICKNESS, sz])}}
        w["overrides"] = {"MeshRenderer": {"material": theme.material(m)}}
        walls.append(w)
    furniture = "Templates/Level/%s/%s" % (theme.name, theme.furniture[0])
    props = [{"template": furniture, "name": "%s %d" % (theme.furniture[0], k + 1),
              "transform": {"position": r([x, s / 2, z]), "rotation": r([0, yaw, 0]), "scale": r([s, s, s])}}
             for k, (x, z, s, yaw) in enumerate(L.crates)]
    if theme.column:
        props += [{"template": "Templates/Level/%s/Column" % theme.name, "name": "Column %d" % (k + 1),
                   "transform": {"position": r([x, WALL_HEIGHT / 2, z]),
                                 "scale": r([COLUMN_SIZE, WALL_HEIGHT, COLUMN_SIZE])}}
                  for k, (x, z) in enumerate(L.columns)]
    lamps = [{"template": "Templates/Level/Lamp", "name": "Lamp %d" % (k + 1),
              "transform": {"position": r([x, themes.LAMP_HEIGHT, z]), "rotation": [90, 0, 0]},
              "overrides": {"Light": {"color": theme.lamp, "intensity": r(intensity)}}}
             for k, (x, z, intensity) in enumerate(themes.lamps(L))]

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
    children = [
        {"name": "Geometry", "children": [{"name": "Floors", "children": floors},
                                          {"name": "Walls", "children": walls},
                                          {"name": "Props", "children": props}]},
        {"name": "Lamps", "children": lamps},
        {"name": "SpawnPoint", "id": spawn_id,
         "transform": {"position": r([L.spawn[0], RIG_HEIGHT / 2 + SPAWN_LIFT, L.spawn[1]]),
                       "rotation": r([0, L.spawn[2], 0])}},
        {"name": "Path", "children": gates},
    ]
    for k, (tx, tz, tyaw) in enumerate(L.tunnels):
        children.append({"template": "Templates/Level/Tunnel", "name": "Tunnel" if k == 0 else "Tunnel %d" % (k + 1),
                         "transform": {"position": r([tx, 0, tz]), "rotation": r([0, tyaw, 0])}})
    if L.blades:
        children.append({"name": "Traps", "children": [
            {"template": "Templates/Level/Blades", "name": name,
             "transform": {"position": r([x, 0, z]), "rotation": r([0, yaw, 0])}}
            for name, x, z, yaw in L.blades]})
    children.append({"name": "Guards", "children": [guard_document(g) for g in L.guards]})
    children.append({"template": "Templates/Level/Goal", "id": goal_id, "name": "Goal",
                     "transform": {"position": r([L.goal[0], 0, L.goal[1]])},
                     "overrides": {"WinAnimationHandle": {"PlayerSpawnPoint": {"ref": spawn_id}}}})
    return {"name": L.name, "components": [{"type": "LevelAtmosphere", "fields": dict(theme.night)}],
            "children": children}


def guard_document(g):
    x, z, yaw, heading_for = g.start()
    follower = {"waypoints": [r([px, 0, pz]) for px, pz in g.points], "startPoint": heading_for}
    if g.speed is not None:
        follower["speed"] = r(g.speed)
    return {"template": playtest.GUARD_TEMPLATE, "name": g.name,
            "transform": {"position": r([x, 0, z]), "rotation": r([0, yaw, 0])},
            "overrides": {"WaypointFollower": follower}}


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


def plan(L, scale=2):
    """A text plan, `scale` characters per metre: # wall, . floor, = tunnel, X blades, G goal,
    S spawn, digits: gates, letters: guard patrol points (a for the first guard's, b ...)."""
    from levelgeom import blade_boxes, tunnel_boxes
    cells = L.cells()
    xs = [i for i, _ in cells]
    zs = [j for _, j in cells]
    x0, x1, z0, z1 = min(xs) - 1, max(xs) + 2, min(zs) - 1, max(zs) + 2
    marks = {}

    def mark(x, z, ch):
        marks[(int(math.floor(x * scale)), int(math.floor(z * scale)))] = ch

    for b in tunnel_boxes(L):
        for i in range(int(b[0] * scale), int(b[2] * scale)):
            for j in range(int(b[1] * scale), int(b[3] * scale)):
                marks.setdefault((i, j), "=")
    for _, b in blade_boxes(L):
        for i in range(int(math.floor(b[0] * scale)), int(math.ceil(b[2] * scale))):
            for j in range(int(math.floor(b[1] * scale)), int(math.ceil(b[3] * scale))):
                marks[(i, j)] = "X"
    for k, (_, x, z, _, _) in enumerate(L.gates):
        mark(x, z, str((k + 1) % 10))
    for n, g in enumerate(L.guards):
        for x, z in g.points:
            mark(x, z, chr(ord("a") + n))
    mark(L.goal[0], L.goal[1], "G")
    mark(L.spawn[0], L.spawn[1], "S")
    rows = []
    for j in range(z1 * scale, z0 * scale - 1, -1):
        row = []
        for i in range(x0 * scale, x1 * scale):
            cell = (i // scale, j // scale)
            row.append(marks.get((i, j), "." if cell in cells else "#"))
        rows.append("%4d %s" % (j // scale, "".join(row)) if j % scale == 0 else "     " + "".join(row))
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="verify the layouts and the files in Resources/, write nothing")
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--map", type=int, metavar="N", help="print a plan of level N and stop")
    parser.add_argument("--only", type=int, metavar="N", help="play only level N (writes nothing)")
    args = parser.parse_args()
    log = (lambda s: None) if args.quiet else print

    levels = [make() for make in LEVELS]
    for n, L in enumerate(levels, 1):
        L.columns = themes.columns(L)
    if args.map:
        print(plan(levels[args.map - 1]))
        return 0
    tuning = playtest.GuardTuning(RESOURCES)
    problems = []
    for L in levels if not args.only else [levels[args.only - 1]]:
        problems += playtest.verify(L, tuning, log)
    if args.only:
        for p in problems:
            print("make-levels: " + p, file=sys.stderr)
        return 1 if problems else 0
    if problems:
        for p in problems:
            print("make-levels: " + p, file=sys.stderr)
        return 1
    written = []

    def out(path, doc):
        write_json(path, doc, written, check=args.check)

    for name, colour in MATERIALS.items():
        out("Materials/Level/%s.json" % name, material_document(colour))
    out("Materials/Level/LampBulb.json", material_document("#fff1d0ff", "Unlit"))
    out("Materials/Level/LampShade.json", material_document("#2a2d33ff"))
    props = {"Wall": prop_wall(), "Floor": prop_floor(), "Crate": prop_crate(), "PathPoint": prop_path_point(),
             "Goal": prop_goal(), "Blades": prop_blades(), "Tunnel": prop_tunnel(), "Lamp": prop_lamp()}
    for name, doc in props.items():
        out("Templates/Level/%s.json" % name, doc)
    for theme in themes.THEMES.values():
        for key, (colour, shading) in theme.colours().items():
            out("Materials/Level/%s/%s.json" % (theme.name, key), material_document(colour, shading))
        for name, parts in [theme.furniture] + ([theme.column] if theme.column else []):
            out("Templates/Level/%s/%s.json" % (theme.name, name), themed_prop(theme, name, parts))
    out("Levels/Animations/GoalWin.json", goal_win_animation())
    out("%s.json" % BLADES_CONTROLLER, blades_animation())
    for n, L in enumerate(levels, 1):
        out("Levels/%s.json" % L.name, level_document(L, themes.theme_of(n)))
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
