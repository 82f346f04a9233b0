"""Lays out a level as a walk of segments (a corridor, a sentry's side hall, a blade hall, a
corner, the vault), each authored once in its own frame (entered at the origin heading +z, the
corridor 4 m wide about x = 0) and placed where the walk has got to, turned to its heading. Later
layouts are chains of these in new orders and turns, so levels differ in shape while every piece
keeps the timings the playtest has proven on it.

    b = Walk("Level6")
    b.start()
    b.sentry(+1, offset=3.5)   # a sentry's hall on the right, its guard 3.5 m into its beat
    b.turn("left")
    b.vault()
    L = b.layout()
"""
import math

from levelgeom import Layout, Rect, beat


class Walk:
    def __init__(self, name):
        self.L = Layout(name)
        self.x, self.z, self.heading = 0.0, 0.0, 0.0  # heading: yaw in degrees, 0 = +z, 90 = +x
        self.gate_count = 0
        self.guard_count = 0

    # ---- the frame of the current segment

    def world(self, lx, lz):
        a = math.radians(self.heading)
        return (round(self.x + lx * math.cos(a) + lz * math.sin(a), 4),
                round(self.z - lx * math.sin(a) + lz * math.cos(a), 4))

    def quarter(self):
        return round(self.heading / 90.0) % 2 == 1

    def rect(self, x0, z0, x1, z1, floor):
        (ax, az), (bx, bz) = self.world(x0, z0), self.world(x1, z1)
        self.L.rects.append(Rect(int(round(min(ax, bx))), int(round(min(az, bz))), int(round(max(ax, bx))),
                                 int(round(max(az, bz))), floor))

    def gate(self, lx, lz, sx, sz):
        x, z = self.world(lx, lz)
        self.gate_count += 1
        if self.quarter():
            sx, sz = sz, sx
        self.L.gates.append(("PathPoint %d" % self.gate_count, x, z, sx, sz))

    def guard(self, start, end, side, offset, speed=1.0):
        self.guard_count += 1
        g = beat("Guard %d" % self.guard_count, self.world(*start), self.world(*end), side, offset, speed)
        self.L.guards.append(g)
        return g

    def crate(self, lx, lz, size, yaw):
        x, z = self.world(lx, lz)
        self.L.crates.append((x, z, size, yaw + self.heading))

    def blades(self, name, lx, lz, yaw):
        x, z = self.world(lx, lz)
        self.L.blades.append((name, x, z, (yaw + self.heading) % 180))

    def tunnel(self, lx, lz):
        x, z = self.world(lx, lz)
        self.L.tunnels.append((x, z, self.heading % 180))

    def advance(self, lx, lz, turn=0.0):
        self.x, self.z = self.world(lx, lz)
        self.heading = (self.heading + turn) % 360

    # ---- segments

    def start(self):
        """The start room, the spawn point and the first gate; leaves 9.5 m on."""
        self.rect(-4, 0, 4, 8, "FloorStart")
        self.rect(-2, 8, 2, 10, "FloorCorridor")
        self.L.spawn = (self.x, self.z + 1.5, self.heading)
        self.gate(0, 9.5, 4, 1)
        self.crate(-3.0, 1.0, 0.9, 25.0)
        self.advance(0, 10)

    def corridor(self, length, tunnel_at=None):
        self.rect(-2, 0, 2, length, "FloorCorridor")
        if tunnel_at is not None:
            self.tunnel(0, tunnel_at)
        self.advance(0, length)

    def sentry(self, side, offset, length=12, speed=1.0):
        """A corridor with a hall on one side (+1 right, -1 left) whose guard walks up to the
        corridor, looks across it and walks back: wait while it looks."""
        self.rect(-2, 0, 2, length, "FloorCorridor")
        mid = length / 2
        if side > 0:
            self.rect(2, mid - 3, 13, mid + 3, "FloorHall")
            self.guard((11.5, mid), (4.0, mid), "right", offset, speed)
            self.crate(12.2, mid + 2.2, 1.0, 10.0)
        else:
            self.rect(-13, mid - 3, -2, mid + 3, "FloorHall")
            self.guard((-11.5, mid), (-4.0, mid), "left", offset, speed)
            self.crate(-12.2, mid + 2.2, 1.0, 10.0)
        self.advance(0, length)

    def blade_detour(self, side, name="Hall blades"):
        """A hall with blades across the corridor's line; the path steps round them on one side
        (+1 right, -1 left). A straight walk meets them."""
        s = 1 if side > 0 else -1
        self.rect(-2, 0, 2, 1, "FloorCorridor")
        self.rect(-7, 1, 7, 14, "FloorHall")
        self.gate(0, 1.5, 4, 1)
        self.gate(4 * s, 4.5, 3, 3)
        self.gate(4 * s, 8.5, 3, 3)
        self.gate(0, 11.5, 4, 1.5)
        self.blades(name, 0, 6.5, 0)
        self.crate(6.0 * -s, 2.0, 1.2, 10.0)
        self.crate(5.9 * -s, 13.0, 1.0, -20.0)
        if self.L.straight_cut is None:
            self.L.straight_cut = (self.world(0, 1.0), self.world(0, 12.5))
        self.advance(0, 14)

    def crossing(self, side, offset, speed=1.0):
        """A wide blade hall that a guard crosses from wall to wall: the path goes straight over
        its beat, then round the hall's blades on one side (+1 right, -1 left), past a second
        trap on the other."""
        s = 1 if side > 0 else -1
        self.rect(-2, 0, 2, 1, "FloorCorridor")
        self.rect(-12, 1, 12, 18, "FloorHall")
        self.gate(0, 1.5, 4, 1)
        self.gate(0, 8.5, 4, 1)
        self.gate(5 * s, 12.5, 3, 3)
        self.gate(0, 16.0, 4, 1)
        self.guard((-10.5 * s, 5.0), (10.5 * s, 5.0), "left" if s > 0 else "right", offset, speed)
        self.blades("Hall blades", 0, 12.5, 0)
        self.blades("Hall side blades", -7.0 * s, 13.0, 90)
        self.crate(-11.0 * s, 2.0, 1.2, 10.0)
        self.crate(11.0 * s, 17.0, 1.0, -20.0)
        if self.L.straight_cut is None:
            self.L.straight_cut = (self.world(0, 8.5), self.world(0, 16.0))
        self.advance(0, 18)

    def turn(self, direction, lead=4):
        """A 4 m corner with its gate across its near half: the rig, which swings about 1.5 m wide
        while it turns at its run speed, comes out of the turn on the new corridor's centre line
        (a gate across the middle would leave it hugging the far wall). The walk goes on to the
        left or right, `lead` metres of corridor later."""
        self.rect(-2, 0, 2, 4, "FloorCorridor")
        self.gate(0, 1.0, 4, 1)
        if direction == "left":
            self.advance(-2, 2, -90)
        else:
            self.advance(2, 2, 90)
        if lead:
            self.corridor(lead)

    def vault(self, sentry_offset=None, side=1, blades=False):
        """The vault, 16 m wide: its gate at the door, the goal in the middle; optionally a sentry
        pacing in from one side (+1 right, -1 left) and a trap across the straight way to the
        goal, stepped round on the other side."""
        s = 1 if side > 0 else -1
        self.rect(-2, 0, 2, 1, "FloorCorridor")
        self.rect(-8, 1, 8, 15, "FloorVault")
        self.gate(0, 2.5, 4, 1)
        if blades:
            self.gate(-3.5 * s, 6.5, 3, 3)
            self.blades("Vault blades", 1.0 * s, 6.5, 0)
            goal = (-1.0 * s, 11.0)
        else:
            goal = (0.0, 8.0)
        self.L.goal = self.world(*goal)
        if sentry_offset is not None:
            # It walks in from the side wall towards the goal's line and back, looking across it.
            self.guard((7.0 * s, 8.0), (4.0 * s, 8.0), "right" if s > 0 else "left", sentry_offset)
        self.crate(-5.0 * s, 14.0, 1.0, 15.0)
        self.crate(5.0 * s, 2.0, 1.2, 0.0)

    def layout(self):
        return self.L
