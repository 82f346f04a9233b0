"""The shipped level layouts, level 1 first. Each function returns one Layout (levelgeom.py has the
model); make-levels.py writes them and playtest.py walks them.

Difficulty rises level by level: more guards, shorter windows between their views, blade traps
from level 2 on, longer paths and more tunnels.
"""
import math

from levelgeom import Guard, Layout, Rect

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


def level1():
    # The first guard: a sentry in the hall beside the corridor walks up to the corridor looking
    # across it and back into the hall. Wait while it looks, go while it walks away.
    L = Layout("Level1")
    L.rects = [
        Rect(-4, 0, 4, 8, "FloorStart"),
        Rect(-2, 8, 2, 18, "FloorCorridor"),
        Rect(-13, 10, -2, 16, "FloorHall"),
        Rect(-2, 18, 14, 22, "FloorCorridor"),
        Rect(14, 14, 22, 26, "FloorVault"),
    ]
    L.spawn = (0.0, 1.5, 0.0)
    L.gates = [
        ("PathPoint 1", 0.0, 9.0, 4.0, 1.0),
        ("PathPoint 2", 0.0, 20.0, 4.0, 4.0),
        ("PathPoint 3", 15.5, 20.0, 1.0, 4.0),
    ]
    L.goal = (19.0, 20.0)
    L.tunnels = [(8.5, 20.0, 90.0)]
    L.crates = [(-3.0, 7.0, 1.0, 15.0), (-2.9, 5.8, 0.8, -10.0), (20.8, 15.2, 1.2, 0.0), (16.0, 25.0, 1.0, 30.0),
                (-12.2, 15.2, 1.0, 10.0)]
    L.guards = [beat("Guard 1", (-11.5, 13.0), (-4.0, 13.0), "left", offset=3.5)]
    return L


def level2():
    # Blades: the hall's trap is passed on a detour along its west side. Then a sentry like the
    # first level's watches the north corridor from its hall.
    L = Layout("Level2")
    L.rects = [
        Rect(-4, 0, 4, 8, "FloorStart"),
        Rect(-2, 8, 2, 14, "FloorCorridor"),
        Rect(-7, 14, 7, 27, "FloorHall"),
        Rect(-2, 27, 2, 41, "FloorCorridor"),
        Rect(2, 29, 4, 33, "FloorCorridor"),
        Rect(-13, 32, -2, 38, "FloorHall"),
        Rect(-2, 41, 16, 45, "FloorCorridor"),
        Rect(16, 37, 26, 49, "FloorVault"),
    ]
    L.spawn = (0.0, 1.5, 0.0)
    L.gates = [
        ("PathPoint 1", 0.0, 9.5, 4.0, 1.0),
        ("PathPoint 2", 0.0, 15.5, 4.0, 1.0),
        ("PathPoint 3", -4.0, 18.5, 3.0, 3.0),
        ("PathPoint 4", -4.0, 22.5, 3.0, 3.0),
        ("PathPoint 5", 0.0, 25.5, 4.0, 1.5),
        ("PathPoint 6", 0.0, 43.0, 4.0, 4.0),
        ("PathPoint 7", 17.5, 43.0, 1.0, 4.0),
    ]
    L.goal = (22.0, 43.0)
    L.tunnels = [(9.0, 43.0, 90.0)]
    L.blades = [("Hall blades", 0.0, 20.5, 0.0), ("Alcove blades", 3.2, 31.0, 90.0)]
    L.crates = [(6.0, 15.0, 1.2, 10.0), (5.9, 26.0, 1.0, -20.0), (-6.0, 26.0, 1.0, 0.0),
                (-3.0, 1.0, 0.9, 25.0), (25.0, 48.0, 1.2, 0.0), (17.0, 38.0, 1.0, 15.0), (-12.2, 37.2, 1.0, 10.0)]
    L.straight_cut = ((0.0, 15.0), (0.0, 26.5))
    L.guards = [beat("Guard 1", (-11.5, 35.0), (-4.0, 35.0), "left", offset=11.0)]
    return L


def level3():
    # A guard crosses the wide blade hall from wall to wall; the path goes straight over its beat,
    # then dodges the hall's trap on its east side. A tunnel leads on to a sentry's corridor.
    L = Layout("Level3")
    L.rects = [
        Rect(-4, 0, 4, 8, "FloorStart"),
        Rect(-2, 8, 2, 14, "FloorCorridor"),
        Rect(-12, 14, 12, 31, "FloorHall"),
        Rect(-2, 31, 2, 53, "FloorCorridor"),
        Rect(2, 43, 13, 49, "FloorHall"),
        Rect(-2, 53, 16, 57, "FloorCorridor"),
        Rect(16, 49, 26, 61, "FloorVault"),
    ]
    L.spawn = (0.0, 1.5, 0.0)
    L.gates = [
        ("PathPoint 1", 0.0, 9.5, 4.0, 1.0),
        ("PathPoint 2", 0.0, 15.5, 4.0, 1.0),
        ("PathPoint 3", 0.0, 22.5, 4.0, 1.0),
        ("PathPoint 4", 5.0, 26.5, 3.0, 3.0),
        ("PathPoint 5", 0.0, 30.0, 4.0, 1.0),
        ("PathPoint 6", 0.0, 55.0, 4.0, 4.0),
        ("PathPoint 7", 17.5, 55.0, 1.0, 4.0),
    ]
    L.goal = (22.0, 55.0)
    L.tunnels = [(0.0, 37.0, 0.0)]
    L.blades = [("Hall blades", 0.0, 26.5, 0.0), ("Hall side blades", -7.0, 27.0, 90.0)]
    L.crates = [(-11.0, 15.0, 1.2, 10.0), (11.0, 30.0, 1.0, -20.0), (-3.0, 1.0, 0.9, 25.0), (25.0, 60.0, 1.2, 0.0),
                (12.2, 48.2, 1.0, 10.0), (17.0, 50.0, 1.0, 15.0)]
    L.straight_cut = ((0.0, 22.5), (0.0, 30.0))
    L.guards = [
        beat("Guard 1", (-10.5, 19.0), (10.5, 19.0), "left", offset=1.3),
        beat("Guard 2", (11.5, 46.0), (4.0, 46.0), "right", offset=7.5),
    ]
    return L


def level4():
    # Three guards: a sentry over the first corridor, a guard crossing the blade hall, and one
    # watching the vault's floor in front of the goal; two blade traps and a tunnel.
    L = Layout("Level4")
    L.rects = [
        Rect(-4, 0, 4, 8, "FloorStart"),
        Rect(-2, 8, 2, 26, "FloorCorridor"),
        Rect(-13, 12, -2, 18, "FloorHall"),
        Rect(-12, 26, 12, 43, "FloorHall"),
        Rect(-2, 43, 2, 59, "FloorCorridor"),
        Rect(-2, 59, 20, 63, "FloorCorridor"),
        Rect(20, 53, 32, 69, "FloorVault"),
    ]
    L.spawn = (0.0, 1.5, 0.0)
    L.gates = [
        ("PathPoint 1", 0.0, 9.5, 4.0, 1.0),
        ("PathPoint 2", 0.0, 27.5, 4.0, 1.0),
        ("PathPoint 3", 0.0, 34.5, 4.0, 1.0),
        ("PathPoint 4", -5.0, 38.5, 3.0, 3.0),
        ("PathPoint 5", 0.0, 42.0, 4.0, 1.0),
        ("PathPoint 6", 0.0, 61.0, 4.0, 4.0),
        ("PathPoint 7", 21.5, 61.0, 1.0, 4.0),
    ]
    L.goal = (28.0, 61.0)
    L.tunnels = [(0.0, 50.0, 0.0)]
    L.blades = [("Hall blades", 0.0, 38.5, 0.0), ("Hall side blades", 7.0, 39.0, 90.0)]
    L.crates = [(-11.0, 27.0, 1.2, 10.0), (11.0, 42.0, 1.0, -20.0), (-3.0, 1.0, 0.9, 25.0), (31.0, 54.0, 1.2, 0.0),
                (-12.2, 17.2, 1.0, 10.0), (21.0, 68.0, 1.0, 15.0), (31.0, 68.0, 1.0, 40.0)]
    L.straight_cut = ((0.0, 34.5), (0.0, 42.0))
    L.guards = [
        beat("Guard 1", (-11.5, 15.0), (-4.0, 15.0), "left", offset=4.5),
        beat("Guard 2", (-10.5, 31.0), (10.5, 31.0), "left", offset=39.6),
        beat("Guard 3", (27.5, 68.0), (27.5, 65.0), "left", offset=5.5),
    ]
    return L


def level5():
    # Four guards, three blade traps, two tunnels: a guard crossing the first hall, sentries on
    # either side of the long corridor with a tunnel between them, a second tunnel on the way
    # east, and a vault whose goal sits between a trap and its own sentry.
    L = Layout("Level5")
    L.rects = [
        Rect(-4, 0, 4, 8, "FloorStart"),
        Rect(-2, 8, 2, 14, "FloorCorridor"),
        Rect(-12, 14, 12, 31, "FloorHall"),
        Rect(-2, 31, 2, 74, "FloorCorridor"),
        Rect(-13, 40, -2, 46, "FloorHall"),
        Rect(2, 62, 13, 68, "FloorHall"),
        Rect(-2, 74, 20, 78, "FloorCorridor"),
        Rect(20, 66, 36, 86, "FloorVault"),
    ]
    L.spawn = (0.0, 1.5, 0.0)
    L.gates = [
        ("PathPoint 1", 0.0, 9.5, 4.0, 1.0),
        ("PathPoint 2", 0.0, 15.5, 4.0, 1.0),
        ("PathPoint 3", 0.0, 22.5, 4.0, 1.0),
        ("PathPoint 4", -5.0, 26.5, 3.0, 3.0),
        ("PathPoint 5", 0.0, 30.0, 4.0, 1.0),
        ("PathPoint 6", 0.0, 76.0, 4.0, 4.0),
        ("PathPoint 7", 21.5, 76.0, 1.0, 4.0),
        ("PathPoint 8", 26.0, 81.0, 3.0, 3.0),
    ]
    L.goal = (31.0, 81.0)
    L.tunnels = [(0.0, 54.0, 0.0), (10.0, 76.0, 90.0)]
    L.blades = [("Hall blades", 0.0, 26.5, 0.0), ("Hall side blades", 7.0, 27.0, 90.0),
                ("Vault blades", 26.0, 76.5, 90.0)]
    L.crates = [(11.0, 15.0, 1.2, 10.0), (-11.0, 30.0, 1.0, -20.0), (-3.0, 1.0, 0.9, 25.0), (35.0, 67.0, 1.2, 0.0),
                (12.2, 67.2, 1.0, 10.0), (-12.2, 45.2, 1.0, 10.0), (21.0, 85.0, 1.0, 15.0), (35.0, 85.0, 1.0, 40.0)]
    L.straight_cut = ((0.0, 22.5), (0.0, 30.0))
    L.guards = [
        beat("Guard 1", (-10.5, 19.0), (10.5, 19.0), "left", offset=0.6),
        beat("Guard 2", (-11.5, 43.0), (-4.0, 43.0), "left", offset=3.5),
        beat("Guard 3", (11.5, 65.0), (4.0, 65.0), "right", offset=4.5),
        beat("Guard 4", (28.0, 72.0), (28.0, 76.5), "right", offset=9.3),
    ]
    return L


LEVELS = [level1, level2, level3, level4, level5]
