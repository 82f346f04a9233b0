"""Plays a level layout the way the game runs it, frame by frame, to show that a level can be won
and lost before its files are written.

Two players walk the path, holding the joystick forward and turning towards the path point their
gates hand them (the rig's capsule, trigger, run speed and steering rate are read from its
template; 1.0 m/s and crouched in a tunnel):

- The patient player looks at the next stretch of path: points every 0.5 m from where it stands
  through the gates still ahead, PATIENT_LOOKAHEAD metres or up to the goal's trigger. A point is
  watched when it lies inside a guard's view widened by the PATIENT margins (within view radius +
  the capsule radius + PATIENT_RADIUS_MARGIN, less than half the view angle + PATIENT_ANGLE_MARGIN
  off the guard's facing, no wall, crate, tunnel side or pedestal on the line between) or within
  the guard's close range + the capsule radius + PATIENT_CLOSE_MARGIN. It holds still while any
  point is watched; standing on a watched point itself, it walks on when the watched run ends
  within PATIENT_ESCAPE metres or at the goal, and holds still otherwise; with the goal within
  PATIENT_ESCAPE metres it walks on. It must win from every start delay in PATIENT_DELAYS without
  ever standing in a view or close range (with the SEEN margins), touching a wall or blades,
  missing a gate, or reaching a tunnel's roof standing. autoplay/PatientPlayer plays the
  same rules in the engine.
- The reckless player never waits. It must lose: a guard that sees it stops, turns after it and
  busts it when it still sees it after the bust delay; a guard whose close range it enters is
  struck (and dies STRIKE_SECONDS later unless it busts first), as in the game.

Blade traps cut in every phase of their animation (their trigger does not move with the saws), so
both walks treat a trap's trigger as deadly at all times. A level with blades also names a
straight walk that ignores the path and must meet blades.

The guards are simulated from the shipped guard template (Resources/Templates/Guard/Guard.json):
view radius and angle, close range, patrol speed and turn rate, turn rate towards a seen target,
bust delay. A patrol loops over its points at constant speed, turning at the template's rate by
the shorter way; the sight test runs every 0.2 s; a sighting pauses the patrol until the guard
has looked around (LOOK_AROUND_SECONDS after it lost the target).
"""
import json
import math
import os

from levelgeom import (GOAL_TRIGGER, RIG_HEIGHT, RIG_RADIUS, RIG_ROTATE_SPEED, RIG_RUN_SPEED, RIG_TRIGGER_RADIUS,
                       TUNNEL_HEIGHT, TUNNEL_SPEED, WALL_HEIGHT, blade_boxes, centred_box, circle_box_distance,
                       segment_hits_box, solid_boxes, tunnel_boxes)

FRAME = 1.0 / 60.0
FIXED = 0.02
SCAN_INTERVAL = 0.2
ENGAGED_ROTATE_SPEED = 5.0
# From entering a close range to the strike's end: the draw (0.3 s) and the strike (0.45 s); the
# aim takes a little more, so this is the earliest a struck guard can die.
STRIKE_SECONDS = 0.75
# The guard's look-around after losing its target (its animator's LookAround state).
LOOK_AROUND_SECONDS = 3.0
TIME_LIMIT = 150.0

PATIENT_LOOKAHEAD = 5.0
PATIENT_ANGLE_MARGIN = 8.0
PATIENT_RADIUS_MARGIN = 2.5
PATIENT_CLOSE_MARGIN = 1.0
PATIENT_ESCAPE = 4.5
SEEN_ANGLE_MARGIN = 3.0
SEEN_RADIUS_MARGIN = 0.3
SEEN_CLOSE_MARGIN = 0.3
PATIENT_DELAYS = [0.5 * k for k in range(17)]  # 0 .. 8 s
SIGHT_HEIGHT_MIN = 1.05  # a box whose top is below this does not hide a standing rig

GUARD_TEMPLATE = "Templates/Guard/Guard"
GUARD_CLEARANCE = 0.4  # half the guard's body box, and a little more


class GuardTuning:
    """The values of the shipped guard template that the walks depend on."""

    def __init__(self, resources):
        path = os.path.join(resources, GUARD_TEMPLATE + ".json")
        with open(path) as f:
            doc = json.load(f)
        found = {}

        def visit(o):
            for c in o.get("components", []):
                found.setdefault(c.get("type"), c.get("fields", {}))
            for child in o.get("children", []):
                visit(child)

        visit(doc)

        def field(component, name, default=None):
            value = found.get(component, {}).get(name, default)
            if value is None:
                raise ValueError("%s: no %s.%s" % (path, component, name))
            return float(value)

        self.view_radius = field("FieldOfView", "viewRadius")
        self.view_angle = field("FieldOfView", "viewAngle")
        self.close_range = field("SphereCollider", "radius")
        self.speed = field("WaypointFollower", "speed", 2.0)
        self.turn_speed = field("WaypointFollower", "turnSpeed", 360.0)
        self.rotate_speed = field("AIHandle", "RotateSpeed", 1.0)
        self.bust_delay = field("AIHandle", "WaitBeforeBust", 2.0)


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


def quat_yaw(q):
    return math.degrees(2 * math.atan2(q[1], q[0]))


def quat_forward(q):
    yaw = 2 * math.atan2(q[1], q[0])
    return (math.sin(yaw), math.cos(yaw))


def angle_delta(a, b):
    return (a - b + 180.0) % 360.0 - 180.0


def segment_crosses_box(p0, p1, b):
    """Whether the segment p0-p1 passes through the box (x0, z0, x1, z1) (Liang-Barsky)."""
    t0, t1 = 0.0, 1.0
    dx, dz = p1[0] - p0[0], p1[1] - p0[1]
    for p, q in ((-dx, p0[0] - b[0]), (dx, b[2] - p0[0]), (-dz, p0[1] - b[1]), (dz, b[3] - p0[1])):
        if abs(p) < 1e-12:
            if q < 0:
                return False
            continue
        t = q / p
        if p < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
        if t0 > t1:
            return False
    return True


class GuardSim:
    def __init__(self, guard, tuning):
        self.guard, self.tuning = guard, tuning
        self.name = guard.name
        self.points = guard.points
        self.speed = guard.speed if guard.speed is not None else tuning.speed
        self.x, self.z, yaw, self.current = guard.start()
        self.q = yaw_quat(yaw)
        self.paused = False
        self.alive = True
        self.acquired = False
        self.started_moving = True
        self.call_busting = True
        self.countdowns = []
        self.lost_at = None
        self.kill_at = None

    def forward(self):
        return quat_forward(self.q)

    def follow(self, dt):
        if self.paused or not self.alive:
            return
        budget = self.speed * dt
        heading = None
        for _ in range(len(self.points) + 1):
            tx, tz = self.points[self.current]
            dx, dz = tx - self.x, tz - self.z
            d = math.hypot(dx, dz)
            if d > 1e-4:
                heading = (dx / d, dz / d)
            if d > budget:
                self.x += heading[0] * budget
                self.z += heading[1] * budget
                break
            self.x, self.z = tx, tz
            budget -= d
            self.current = (self.current + 1) % len(self.points)
        if heading:
            want = math.degrees(math.atan2(heading[0], heading[1]))
            have = quat_yaw(self.q)
            step = self.tuning.turn_speed * dt
            delta = angle_delta(want, have)
            self.q = yaw_quat(want if abs(delta) <= step else have + math.copysign(step, delta))


class Level:
    """The static parts of a layout the walks test against."""

    def __init__(self, L):
        self.L = L
        self.solids = solid_boxes(L)
        self.sight_blockers = [b[:4] for b in self.solids if b[4] < 0.9 and b[5] >= SIGHT_HEIGHT_MIN]
        self.blades = blade_boxes(L)
        self.gates = [(name, centred_box(x, z, sx, sz)) for name, x, z, sx, sz in L.gates]
        self.goal = centred_box(L.goal[0], L.goal[1], GOAL_TRIGGER[0], GOAL_TRIGGER[2])
        self.tunnels = tunnel_boxes(L)
        self.targets = [(x, z) for _, x, z, _, _ in L.gates] + [tuple(L.goal)]


def in_view(level, g, px, pz, angle_margin, radius_margin):
    t = g.tuning
    dx, dz = px - g.x, pz - g.z
    d = math.hypot(dx, dz)
    if d > t.view_radius + RIG_RADIUS + radius_margin:
        return False
    if d > 1e-6:
        fx, fz = g.forward()
        c = max(-1.0, min(1.0, (dx * fx + dz * fz) / d))
        if math.degrees(math.acos(c)) >= t.view_angle / 2 + angle_margin:
            return False
    for b in level.sight_blockers:
        if segment_crosses_box((g.x, g.z), (px, pz), b):
            return False
    return True


def watched_by(level, g, x, z):
    """The patient player's caution: the point lies in the guard's view widened by the PATIENT
    margins, or near its close range."""
    if not g.alive:
        return False
    if math.hypot(x - g.x, z - g.z) < g.tuning.close_range + RIG_RADIUS + PATIENT_CLOSE_MARGIN:
        return True
    return in_view(level, g, x, z, PATIENT_ANGLE_MARGIN, PATIENT_RADIUS_MARGIN)


def stretch_ahead(level, px, pz, target_index, length, step=0.5):
    """Points every `step` metres along the path from (px, pz) through the remaining targets, up
    to `length` metres or the goal's trigger, whichever comes first; and whether it reaches the
    goal."""
    points = [(px, pz)]
    left = length
    at = (px, pz)
    for k in range(target_index, len(level.targets)):
        nxt = level.targets[k]
        seg = math.hypot(nxt[0] - at[0], nxt[1] - at[1])
        n = int(min(seg, left) / step)
        for i in range(1, n + 1):
            f = i * step / seg
            p = (at[0] + (nxt[0] - at[0]) * f, at[1] + (nxt[1] - at[1]) * f)
            if circle_box_distance(p[0], p[1], level.goal) < RIG_TRIGGER_RADIUS:
                return points, True
            points.append(p)
        if seg >= left:
            break
        left -= seg
        at = nxt
    return points, False


def play(L, tuning, patient, delay=0.0, log=None):
    """Plays the level once. Returns (outcome, time, details): outcome is "win", "bust", "blades"
    or "stuck"; details holds "problems" (patient only), "waited", "distance", "cause"."""
    level = Level(L)
    guards = [GuardSim(g, tuning) for g in L.guards]
    problems = []
    px, pz = L.spawn[0], L.spawn[1]
    q = yaw_quat(L.spawn[2])
    target_index = 0
    target = level.targets[0]
    inside = [False] * len(level.gates)
    entries, exits = [0] * len(level.gates), [0] * len(level.gates)
    in_tunnel = False
    crouched_under_roof = True
    rotate_speed = RIG_ROTATE_SPEED
    engaged = None
    distance = waited = 0.0
    closest_wall = closest_blade = 1e9
    closest_at = (0.0, 0.0)
    holding = False
    t = acc = 0.0
    next_scan = SCAN_INTERVAL
    details = {"problems": problems}

    def finish(outcome, cause=""):
        details.update(waited=waited, distance=distance, cause=cause)
        if patient and outcome == "win":
            if closest_wall < RIG_RADIUS + 0.05:
                problems.append("the walk comes within %.2f m of a wall at (%.1f, %.1f)" % ((closest_wall,) + closest_at))
            if closest_blade < RIG_TRIGGER_RADIUS + 0.5:
                problems.append("the walk comes within %.2f m of blades" % closest_blade)
            for k, (name, _) in enumerate(level.gates):
                if entries[k] != 1 or exits[k] != 1:
                    problems.append("%s entered %d and left %d times" % (name, entries[k], exits[k]))
            if not crouched_under_roof:
                problems.append("the rig reaches a tunnel's roof standing")
        return outcome, t, details

    while t < TIME_LIMIT:
        t += FRAME
        acc += FRAME
        while acc >= FIXED - 1e-9:
            acc -= FIXED
            if not holding:
                continue
            speed = TUNNEL_SPEED if in_tunnel else RIG_RUN_SPEED
            fx, fz = quat_forward(q)
            px, pz = px + fx * speed * FIXED, pz + fz * speed * FIXED
            distance += speed * FIXED
            height = TUNNEL_HEIGHT if in_tunnel else RIG_HEIGHT
            for b in level.solids:
                if b[4] >= height + 0.05:  # passed under
                    continue
                d = circle_box_distance(px, pz, b[:4])
                if d < closest_wall:
                    closest_wall, closest_at = d, (px, pz)
            for name, b in level.blades:
                d = circle_box_distance(px, pz, b)
                closest_blade = min(closest_blade, d)
                if d < RIG_TRIGGER_RADIUS:
                    if patient:
                        problems.append("cut by %s at (%.1f, %.1f)" % (name, px, pz))
                    return finish("blades", name)
            for k, (name, b) in enumerate(level.gates):
                now = circle_box_distance(px, pz, b) < RIG_RADIUS
                if now and not inside[k]:
                    entries[k] += 1
                    if entries[k] == 1:
                        target_index = k + 1
                        target = level.targets[target_index]
                if not now and inside[k]:
                    exits[k] += 1
                inside[k] = now
            in_tunnel = any(circle_box_distance(px, pz, b) < RIG_TRIGGER_RADIUS for b in level.tunnels)
            for b in level.solids:
                if RIG_HEIGHT - 0.2 <= b[4] < WALL_HEIGHT and circle_box_distance(px, pz, b[:4]) < RIG_RADIUS:
                    crouched_under_roof = crouched_under_roof and in_tunnel
            if circle_box_distance(px, pz, level.goal) < RIG_TRIGGER_RADIUS:
                return finish("win")

        # Update: steering, patrols, the close ranges, the patient player's look ahead.
        aim = (engaged.x, engaged.z) if engaged else target
        d = (aim[0] - px, aim[1] - pz)
        if d[0] * d[0] + d[1] * d[1] > 1e-8:
            q = nlerp(q, look_quat(*d), min(1.0, rotate_speed * FRAME))
        for g in guards:
            if not g.alive:
                continue
            if g.acquired:
                if g.started_moving:
                    g.started_moving = False
                    g.paused = True
                gd = (px - g.x, pz - g.z)
                if gd[0] * gd[0] + gd[1] * gd[1] > 1e-8:
                    g.q = nlerp(g.q, look_quat(*gd), min(1.0, tuning.rotate_speed * FRAME))
            else:
                g.call_busting = True
                if g.paused and g.lost_at is not None and t - g.lost_at >= LOOK_AROUND_SECONDS:
                    g.paused = False
            g.follow(FRAME)
            reach = math.hypot(px - g.x, pz - g.z)
            if patient:
                if reach < tuning.close_range + RIG_RADIUS + SEEN_CLOSE_MARGIN:
                    problems.append("within the close range of %s at %.1f s, (%.1f, %.1f)" % (g.name, t, px, pz))
                    return finish("stuck", g.name)
                if in_view(level, g, px, pz, SEEN_ANGLE_MARGIN, SEEN_RADIUS_MARGIN):
                    problems.append("in the view of %s at %.1f s, (%.1f, %.1f)" % (g.name, t, px, pz))
                    return finish("stuck", g.name)
            elif reach < tuning.close_range + RIG_RADIUS and g.kill_at is None:
                engaged = g
                rotate_speed = ENGAGED_ROTATE_SPEED
                g.kill_at = t + STRIKE_SECONDS
        if patient:
            holding = t >= delay
            if holding:
                stretch, reaches_goal = stretch_ahead(level, px, pz, target_index, PATIENT_LOOKAHEAD)
                watched = [any(watched_by(level, g, sx, sz) for g in guards) for sx, sz in stretch]
                holding = not any(watched)
                if watched[0]:
                    # Caught at the edge of a watched stretch: when it ends within a few steps
                    # ahead (or the goal does), walking on out of it beats standing where the
                    # guard is looking.
                    run = next((k for k, w in enumerate(watched) if not w), len(watched) if reaches_goal else None)
                    holding = run is not None and run * 0.5 <= PATIENT_ESCAPE
                elif reaches_goal and len(stretch) * 0.5 <= PATIENT_ESCAPE:
                    holding = True  # the goal is within reach: take it
            if t >= delay and not holding:
                waited += FRAME
        else:
            holding = t >= delay

        # Routines: sight scans, bust countdowns, struck guards dying.
        if t + 1e-9 >= next_scan:
            next_scan += SCAN_INTERVAL
            for g in guards:
                if not g.alive:
                    continue
                was = g.acquired
                g.acquired = in_view(level, g, px, pz, 0.0, 0.0)
                if g.acquired and g.call_busting:
                    g.call_busting = False
                    g.countdowns.append(t + tuning.bust_delay)
                if was and not g.acquired:
                    g.lost_at = t
        for g in guards:
            if not g.alive:
                continue
            for due in list(g.countdowns):
                if t + 1e-9 >= due:
                    g.countdowns.remove(due)
                    if g.acquired:
                        if log:
                            log("    busted by %s at %.1f s at (%.1f, %.1f)" % (g.name, t, px, pz))
                        return finish("bust", g.name)
            if g.kill_at is not None and t + 1e-9 >= g.kill_at:
                g.alive = False
                if engaged is g:
                    engaged = None
    problems.append("the goal is not reached within %d s (stuck near (%.1f, %.1f))" % (TIME_LIMIT, px, pz))
    return finish("stuck")


def straight_walk_meets_blades(L):
    p0, p1 = L.straight_cut
    return any(segment_hits_box(p0, p1, b, RIG_TRIGGER_RADIUS) for _, b in blade_boxes(L))


def patrol_problems(L):
    """Guards walk through nothing: the waypoint follower does not collide, so every beat keeps
    clear of walls, crates, tunnel sides and the goal's pedestal."""
    out = []
    solids = [b for b in solid_boxes(L) if b[4] < 1.8]
    for g in L.guards:
        n = len(g.points)
        for k in range(n):
            (x0, z0), (x1, z1) = g.points[k], g.points[(k + 1) % n]
            steps = max(1, int(math.dist((x0, z0), (x1, z1)) / 0.1))
            for i in range(steps + 1):
                x, z = x0 + (x1 - x0) * i / steps, z0 + (z1 - z0) * i / steps
                if any(circle_box_distance(x, z, b[:4]) < GUARD_CLEARANCE for b in solids):
                    out.append("%s: %s walks into a wall near (%.1f, %.1f)" % (L.name, g.name, x, z))
                    break
    return out


def verify(L, tuning, log):
    """All the walks of one level; returns its problems."""
    problems = patrol_problems(L)
    times = []
    for delay in PATIENT_DELAYS:
        outcome, t, d = play(L, tuning, True, delay)
        for p in d["problems"]:
            problems.append("%s: patient start after %.1f s: %s" % (L.name, delay, p))
        if outcome != "win" and not d["problems"]:
            problems.append("%s: patient start after %.1f s ends in %s (%s)" % (L.name, delay, outcome, d["cause"]))
        if outcome == "win" and not d["problems"]:
            times.append((t, d["waited"], d["distance"]))
    if len(times) == len(PATIENT_DELAYS):
        log("  %s: the patient player wins from every start delay in %.1f to %.1f s of play, waiting %.1f to %.1f s; "
            "%.1f m of path" % (L.name, min(t for t, _, _ in times), max(t for t, _, _ in times),
                                min(w for _, w, _ in times), max(w for _, w, _ in times), times[0][2]))
    if L.guards:
        outcome, t, d = play(L, tuning, False, 0.0, log)
        if outcome not in ("bust", "blades"):
            problems.append("%s: a player who never waits %s" % (L.name, "wins" if outcome == "win" else outcome))
        else:
            log("  %s: a player who never waits loses (%s, %s) after %.1f s" % (L.name, outcome, d["cause"], t))
        lost = sum(1 for delay in PATIENT_DELAYS if play(L, tuning, False, delay)[0] != "win")
        log("  %s: starting after 0 to 8 s, a player who never waits loses %d of %d times" %
            (L.name, lost, len(PATIENT_DELAYS)))
    if L.straight_cut and not straight_walk_meets_blades(L):
        problems.append("%s: walking straight from %s to %s meets no blades" % (L.name, L.straight_cut[0],
                                                                                L.straight_cut[1]))
    return problems
