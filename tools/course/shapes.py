# Shapes for the course generator: a Hole collects vertices and faces, each face wound so that
# its playing side faces the way the caller asks (up for ground, into the course for walls).
#
# A hole is laid out in its own frame, play running toward -z from a tee near the origin, and
# turned about the vertical axis when it is written: the game's camera starts behind the ball
# looking along one fixed heading, so each hole is turned until the line it names (by default
# tee to cup) runs as near that heading as a quarter turn allows, and a hole played alone
# starts with the cup ahead.
import math

FAIRWAY = (0.25, 0.62, 0.25, 1)
GREEN = (0.35, 0.85, 0.35, 1)
WALL = (0.55, 0.38, 0.22, 1)
WATER = (0.15, 0.30, 0.75, 1)
STONE = (0.60, 0.60, 0.62, 1)
RAMP = (0.45, 0.70, 0.30, 1)
TEEBOX = (0.30, 0.72, 0.40, 1)
UP = (0, 1, 0)
# Walls stand this high: a ball thrown up by a slope or a hill at full power clears less.
WALL_HEIGHT = 1.0
# How far a wall runs on past a corner (a little more than the ball's radius, 0.3).
OVERLAP = 0.35

# The camera's starting azimuth (radians): it looks at the ball along (sin a, 0, -cos a).
CAMERA_AZIMUTH = 2.5


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def rounded(v):
    v = round(v, 4)
    return 0.0 if v == 0 else v


def aim_of(d):
    """The club's aim in degrees that drives the ball along the ground direction d."""
    return math.degrees(math.atan2(-d[0], -d[2])) % 360.0


class Hole:
    def __init__(self, number, par, name, desc, tee, cup, promises=(), view=None):
        self.number = number
        self.par = par
        self.name = name
        self.desc = desc  # lines of the description
        self.tee = tee
        self.cup = cup
        self.promises = list(promises)
        # the ground direction, in the hole's own frame, that the camera should look along
        self.view = view if view is not None else sub(cup, tee)
        self.verts = []
        self.index = {}
        self.groups = []  # (comment, [faces])

    def group(self, comment):
        self.groups.append((comment, []))

    def v(self, p):
        p = tuple(rounded(c) for c in p)
        if p not in self.index:
            self.index[p] = len(self.verts)
            self.verts.append(p)
        return self.index[p]

    def tri(self, a, b, c, col, want):
        n = cross(sub(c, a), sub(b, a))
        if dot(n, want) < 0:
            b, c = c, b
        assert dot(cross(sub(c, a), sub(b, a)), want) > 0, (a, b, c)
        self.groups[-1][1].append((self.v(a), self.v(b), self.v(c), col))

    def quad(self, a, b, c, d, col, want=UP):
        self.tri(a, b, c, col, want)
        self.tri(a, c, d, col, want)

    def rect(self, x0, x1, z0, z1, y, col):
        self.quad((x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1), col)

    def wall(self, p, q, h, inward, col=WALL):
        self.quad(p, q, (q[0], q[1] + h, q[2]), (p[0], p[1] + h, p[2]), col, inward)

    def walls_along(self, points, h, inside=None, col=WALL):
        """Walls along the polyline of ground points, facing the course. A closed polyline
        (last point equal to the first) faces its own inside; an open one faces the point
        inside, which must see every segment from the same side (a convex run).

        At a corner that turns toward the course each wall runs on past the corner by
        OVERLAP, so that a ball driven into the corner meets the face of one wall or the
        other and never the seam where their ends would just touch."""
        closed = points[0] == points[-1]
        if closed:
            area = sum(p[0] * q[2] - q[0] * p[2] for p, q in zip(points, points[1:]))
        segs = []
        for p, q in zip(points, points[1:]):
            e = sub(q, p)
            n = (-e[2], 0, e[0])  # left of the direction of travel, seen from above
            if closed:
                flip = area < 0
            else:
                m = ((p[0] + q[0]) / 2, 0, (p[2] + q[2]) / 2)
                flip = dot(n, sub(inside, m)) < 0
            if flip:
                n = (e[2], 0, -e[0])
            segs.append((p, q, n))

        def convex(a, b):
            # the course lies inside the corner from segment a to segment b
            return dot(a[2], sub(b[1], b[0])) > 1e-9

        k = len(segs)
        for i, (p, q, n) in enumerate(segs):
            e = sub(q, p)
            length = math.sqrt(dot(e, e))
            u = tuple(c / length for c in e)
            grow_start = (i > 0 or closed) and convex(segs[i - 1], segs[i])
            grow_end = (i < k - 1 or closed) and convex(segs[i], segs[(i + 1) % k])
            if grow_start:
                p = tuple(a - OVERLAP * b for a, b in zip(p, u))
            if grow_end:
                q = tuple(a + OVERLAP * b for a, b in zip(q, u))
            self.wall(p, q, h, n, col)

    def walls_rect(self, x0, x1, z0, z1, h=WALL_HEIGHT, y=0):
        self.walls_along([(x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1), (x0, y, z0)], h)

    def grid(self, xs, zs, hf, colf):
        for i in range(len(xs) - 1):
            for j in range(len(zs) - 1):
                x0, x1, z0, z1 = xs[i], xs[i + 1], zs[j], zs[j + 1]
                col = colf((x0 + x1) / 2, (z0 + z1) / 2)
                P = lambda x, z: (x, hf(x, z), z)
                self.quad(P(x0, z0), P(x1, z0), P(x1, z1), P(x0, z1), col)

    def box(self, x0, x1, z0, z1, h, col=STONE, y=0, against=()):
        """A block standing on the ground. Sides named in against ("x0", "x1", "z0", "z1")
        stand flush with a wall and get no face of their own, which would lie back to back
        with the wall's."""
        if "z0" not in against:
            self.wall((x0, y, z0), (x1, y, z0), h, (0, 0, -1), col)
        if "z1" not in against:
            self.wall((x0, y, z1), (x1, y, z1), h, (0, 0, 1), col)
        if "x0" not in against:
            self.wall((x0, y, z0), (x0, y, z1), h, (-1, 0, 0), col)
        if "x1" not in against:
            self.wall((x1, y, z0), (x1, y, z1), h, (1, 0, 0), col)
        self.rect(x0, x1, z0, z1, y + h, col)

    def bank(self, p, q, out, bottom=-2):
        """A face below a ground edge, facing out over the water."""
        self.quad(p, q, (q[0], bottom, q[2]), (p[0], bottom, p[2]), WATER, out)

    def turn(self):
        """The angle (radians) the hole is turned by, and the function that turns a point."""
        want = aim_of((math.sin(CAMERA_AZIMUTH), 0, -math.cos(CAMERA_AZIMUTH)))
        # Turned by a quarter turn at a time: the ball meets walls that run along x or z as
        # it should, but may be thrown up off a wall at another angle, so the view may stay
        # up to 45 degrees off the line.
        quarter = round((want - aim_of(self.view)) / 90.0) % 4
        psi = math.radians(90.0 * quarter)
        c, s = (1, 0, -1, 0)[quarter], (0, 1, 0, -1)[quarter]

        # A proper rotation about y: it keeps every face's winding, so playing sides stay.
        def f(p):
            return (rounded(p[0] * c + p[2] * s), rounded(p[1]), rounded(p[2] * c - p[0] * s))

        return psi, f

    def text(self):
        psi, f = self.turn()
        tee, cup = f(self.tee), f(self.cup)
        line = aim_of(sub(self.cup, self.tee)) + math.degrees(psi)
        L = ["# Fenlark course, hole %d: %s" % (self.number, self.name)]
        L += ["# name %s" % self.name, "# par %d" % self.par]
        L += ["# promise %s" % p for p in self.promises]
        L += ["# " + d for d in self.desc]
        L += [
            "# Aim %.1f drives the ball from the tee straight at the cup. Units are world" % (line % 360.0),
            "# units; y is up. Ground faces list their corners so that the normal points up,",
            "# walls so that it points into the course. The tee stands 0.4 above the ground:",
            "# the ball drops onto it and settles.",
        ]
        L += ["@teePosition %g %g %g" % tee, "@holePosition %g %g %g" % cup, "@ballVelocity 0 0 0"]
        L += ["# vertices: x y z", str(len(self.verts))]
        L += ["%g %g %g" % f(v) for v in self.verts]
        nf = sum(len(g[1]) for g in self.groups)
        L += ["# faces: corners c0 c1 c2, colour red green blue alpha", str(nf)]
        for c, fs in self.groups:
            L.append("# " + c)
            for fc in fs:
                L.append("%d %d %d %g %g %g %g" % ((fc[0], fc[1], fc[2]) + fc[3]))
        return "\n".join(L) + "\n"
