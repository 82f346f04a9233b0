"""The shipped level layouts, level 1 first. Each function returns one Layout (levelgeom.py has the
model); make-levels.py writes them and playtest.py walks them.

Difficulty rises level by level: more guards, shorter windows between their views, blade traps
from level 2 on, longer paths and more tunnels.
"""
from levelgeom import Layout, Rect, beat
from segments import Walk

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


# From level 6 on the levels are walks of proven segments in new orders and turns
# (segments.py): each its own shape, every piece timed as the earlier levels time it.


def level6():
    # A staircase to the north-east: a sentry on the right, a blade hall stepped round on the
    # left, a tunnel, a sentry on the left before the vault.
    w = Walk("Level6")
    w.start()
    w.sentry(+1, offset=OFFSETS[6][0])
    w.turn("right")
    w.blade_detour(-1)
    w.turn("left")
    w.corridor(10, tunnel_at=5)
    w.sentry(-1, offset=OFFSETS[6][1])
    w.vault()
    return w.layout()


def level7():
    # West first, then north through a tunnel and a blade hall, to a vault with its own guard.
    w = Walk("Level7")
    w.start()
    w.turn("left")
    w.sentry(+1, offset=OFFSETS[7][0])
    w.corridor(10, tunnel_at=5)
    w.turn("right")
    w.blade_detour(+1)
    w.vault(sentry_offset=OFFSETS[7][1], side=+1)
    return w.layout()


def level8():
    # A guard crossing the first hall, east through a tunnel between sentries on either hand,
    # and a vault whose goal lies behind a trap.
    w = Walk("Level8")
    w.start()
    w.crossing(+1, offset=OFFSETS[8][0])
    w.turn("right")
    w.corridor(10, tunnel_at=5)
    w.sentry(-1, offset=OFFSETS[8][1])
    w.turn("left")
    w.sentry(+1, offset=OFFSETS[8][2])
    w.vault(blades=True, side=-1)
    return w.layout()


def level9():
    # A sentry, a crossing hall heading east, a tunnel and a blade hall north, a last sentry, and
    # a vault whose goal lies behind a trap.
    w = Walk("Level9")
    w.start()
    w.sentry(-1, offset=OFFSETS[9][0])
    w.turn("right")
    w.crossing(-1, offset=OFFSETS[9][1])
    w.turn("left")
    w.corridor(10, tunnel_at=5)
    w.blade_detour(-1)
    w.turn("right")
    w.sentry(+1, offset=OFFSETS[9][2])
    w.vault(blades=True, side=+1)
    return w.layout()


def level10():
    # The last vault: two crossing halls, three sentries, two tunnels and three traps on a long
    # zigzag, and a vault with a guard and a trap of its own.
    w = Walk("Level10")
    w.start()
    w.crossing(+1, offset=OFFSETS[10][0])
    w.turn("left")
    w.sentry(+1, offset=OFFSETS[10][1])
    w.corridor(10, tunnel_at=5)
    w.turn("right")
    w.blade_detour(+1)
    w.sentry(-1, offset=OFFSETS[10][2])
    w.turn("left")
    w.corridor(8, tunnel_at=4)
    w.sentry(+1, offset=OFFSETS[10][3])
    w.turn("right")
    w.vault(sentry_offset=OFFSETS[10][4], blades=True, side=+1)
    return w.layout()


# Where each guard of the later levels starts on its beat (metres along it), found by playing the
# level from every start delay.
OFFSETS = {
    6: [2.0, 7.0],
    7: [0.0, 0.0],
    8: [1.3, 3.5, 3.5],
    9: [5.5, 1.3, 3.5],
    10: [1.3, 3.5, 3.5, 3.5, 2.0],
}


LEVELS = [level1, level2, level3, level4, level5, level6, level7, level8, level9, level10]
