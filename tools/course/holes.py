# The shipped course: one function per hole, each building its own Hole from nothing, so that
# no shape can land in another hole. Run through make-holes, which writes data/levels/.
#
# To add a hole: write a function that returns a Hole (see shapes.py for the shapes), list it
# in HOLES, run make-holes, then record its proving strokes with fenlark-sim --search --record
# and check its sweep figures with fenlark-sim --sweep (docs/levels.md has the details).
import math
import sys

from back import BACK_NINE
from shapes import FAIRWAY, GREEN, RAMP, STONE, TEEBOX, WALL_HEIGHT, WATER, Hole


# Walls where a ball arrives fast off a slope, which throws it up: lower ones it can clear.
TALL = 3.0


def straight_away():
    h = Hole(1, 2, "Straight Away",
             ["A straight lane closed by walls: find the pace that stops at the cup."],
             (0, 0.4, 0), (0, 0, -18), ["enclosed"])
    h.group("tee box and fairway")
    h.rect(-2.5, 2.5, -8, 3, 0, FAIRWAY)
    h.group("green")
    h.rect(-2.5, 2.5, -22, -8, 0, GREEN)
    h.group("walls")
    h.walls_rect(-2.5, 2.5, -22, 3)
    return h


def dogleg():
    h = Hole(2, 3, "Dogleg",
             ["The lane turns left behind a corner: bank the ball off the far wall",
              "or lay up at the turn and putt along the second leg."],
             (0, 0.4, 0), (-15, 0, -17.5), ["enclosed"])
    h.group("first leg")
    h.rect(-2.5, 2.5, -15, 2, 0, FAIRWAY)
    h.group("the turn")
    h.rect(-2.5, 2.5, -20, -15, 0, FAIRWAY)
    h.group("second leg and green")
    h.rect(-10, -2.5, -20, -15, 0, FAIRWAY)
    h.rect(-20, -10, -20, -15, 0, GREEN)
    h.group("walls")
    h.walls_along([(2.5, 0, 2), (2.5, 0, -20), (-20, 0, -20), (-20, 0, -15), (-2.5, 0, -15),
                   (-2.5, 0, 2), (2.5, 0, 2)], WALL_HEIGHT, (0, 0, -10))
    return h


def level_change(h, half, z, y, parts, wall_height):
    """A straight lane 2 * half wide down -z, walled all round: level at y[0] from z[0] to
    z[1], a slope to y[1] at z[2], and level again to z[3]. parts gives the three parts'
    group names and colours, in that order."""
    (z0, z1, z2, z3), (y0, y1) = z, y
    (first, first_col), (slope, slope_col), (last, last_col) = parts
    h.group(first)
    h.rect(-half, half, z1, z0, y0, first_col)
    h.group(slope)
    h.quad((-half, y0, z1), (half, y0, z1), (half, y1, z2), (-half, y1, z2), slope_col)
    h.group(last)
    h.rect(-half, half, z3, z2, y1, last_col)
    h.group("walls")
    h.walls_along([(-half, y0, z0), (half, y0, z0), (half, y0, z1), (half, y1, z2),
                   (half, y1, z3), (-half, y1, z3), (-half, y1, z2), (-half, y0, z1),
                   (-half, y0, z0)], wall_height)


def terrace():
    # The ramp is long and gentle: a steeper one throws a hard-hit ball over the walls.
    h = Hole(3, 2, "The Terrace",
             ["A ramp climbs 1.5 to a raised green: too soft and the ball rolls back",
              "down, too hard and it runs to the back wall."],
             (0, 0.4, 0), (0, 1.5, -25), ["enclosed"])
    level_change(h, 2.5, (3, -9, -19, -31), (0, 1.5),
                 [("fairway", FAIRWAY), ("ramp", RAMP), ("raised green", GREEN)], 2.5)
    return h


def downhill_run():
    h = Hole(4, 2, "Downhill Run",
             ["The tee stands on a high terrace; a long slope runs down to the green,",
              "and the ball gathers speed all the way: play it soft."],
             (0, 2.9, 0), (0, 0, -31), ["enclosed"])
    level_change(h, 2.5, (3, -3, -21, -38), (2.5, 0),
                 [("tee terrace", TEEBOX), ("slope", FAIRWAY), ("green", GREEN)], TALL)
    return h


def the_crown():
    def hill(x, z):
        d = math.hypot(x, (z + 11) * 0.9)
        # half a unit high: a taller hill launches a hard-hit ball over the walls
        return 0.5 * (1 + math.cos(math.pi * d / 4.5)) / 2 if d < 4.5 else 0.0

    h = Hole(5, 2, "The Crown",
             ["A round hill rises between tee and cup: go over it, or round it",
              "along one of the side walls."],
             (0, 0.4, 0), (0, 0, -21), ["enclosed"])
    xs = [-4, -2.67, -1.33, 0, 1.33, 2.67, 4]
    zs = [-17, -15.5, -14, -12.5, -11, -9.5, -8, -6.5, -5]
    h.group("fairway")
    h.rect(-4, 4, -5, 3, 0, FAIRWAY)
    h.group("the hill")
    h.grid(xs, zs, hill, lambda x, z: RAMP if hill(x, z) > 0.05 else FAIRWAY)
    h.group("green")
    h.rect(-4, 4, -26, -17, 0, GREEN)
    h.group("walls")
    h.walls_rect(-4, 4, -26, 3, 2.5)
    return h


def the_bowl():
    R, D, CZ = 7.0, 1.2, -12.0

    def bowl(x, z):
        d = math.hypot(x, z - CZ)
        return -D * (1 - d / R) if d < R else 0.0

    h = Hole(6, 2, "The Bowl",
             ["The green is a bowl with the cup at its bottom: whatever reaches the rim",
              "slowly enough runs down to the cup."],
             (0, 0.4, 0), (0, -D, CZ), ["enclosed"])
    h.group("fairway")
    h.rect(-3.2, 3.2, -4, 3, 0, FAIRWAY)
    g = [-8 + 1.6 * i for i in range(11)]
    gz = [-20 + 1.6 * i for i in range(11)]
    h.group("the bowl")
    h.grid(g, gz, bowl, lambda x, z: GREEN)
    h.group("walls")
    h.walls_along([(-3.2, 0, -4), (-3.2, 0, 3), (3.2, 0, 3), (3.2, 0, -4)], 2 * TALL, (0, 0, 0))
    h.walls_along([(-3.2, 0, -4), (-8, 0, -4), (-8, 0, -20), (8, 0, -20), (8, 0, -4),
                   (3.2, 0, -4)], 2 * TALL, (0, 0, -12))
    return h


def island_green():
    h = Hole(7, 3, "Island Green",
             ["A narrow bridge crosses the water to a green with no walls: a ball that",
              "leaves the bridge or runs off the island is lost, a stroke penalty."],
             (0, 0.4, 0), (0, 0, -20), ["hazard water"])
    h.group("tee box")
    h.rect(-3, 3, -6, 3, 0, TEEBOX)
    h.group("bridge")
    h.rect(-0.75, 0.75, -14, -6, 0, FAIRWAY)
    h.group("island green")
    h.rect(-4, 4, -24, -14, 0, GREEN)
    h.group("walls round the tee box")
    h.walls_along([(-3, 0, -6), (-3, 0, 3), (3, 0, 3), (3, 0, -6)], WALL_HEIGHT, (0, 0, 0))
    h.group("water: the banks drop away under the edges")
    h.bank((-3, 0, -6), (-0.75, 0, -6), (0, 0, -1))
    h.bank((0.75, 0, -6), (3, 0, -6), (0, 0, -1))
    h.bank((-0.75, 0, -6), (-0.75, 0, -14), (-1, 0, 0))
    h.bank((0.75, 0, -6), (0.75, 0, -14), (1, 0, 0))
    h.bank((-4, 0, -14), (-0.75, 0, -14), (0, 0, 1))
    h.bank((0.75, 0, -14), (4, 0, -14), (0, 0, 1))
    h.bank((-4, 0, -24), (4, 0, -24), (0, 0, -1))
    h.bank((-4, 0, -14), (-4, 0, -24), (-1, 0, 0))
    h.bank((4, 0, -14), (4, 0, -24), (1, 0, 0))
    return h


def stepping_stones():
    h = Hole(8, 3, "Stepping Stones",
             ["Stone blocks stand across the lane from alternate sides: play round them",
              "or bank off the walls."],
             (0, 0.4, 0), (0, 0, -28), ["enclosed"])
    h.group("fairway")
    h.rect(-4, 4, -22, 3, 0, FAIRWAY)
    h.group("green")
    h.rect(-4, 4, -32, -22, 0, GREEN)
    h.group("walls")
    h.walls_rect(-4, 4, -32, 3)
    h.group("blocks")
    h.box(-4, 1.2, -9, -7.5, 0.8)
    h.box(-1.2, 4, -16, -14.5, 0.8)
    h.box(-1.0, 1.0, -24.5, -23.5, 0.8)
    return h


def the_leap():
    h = Hole(9, 3, "The Leap",
             ["A kicker ramp ends at a gap: the ball must fly across it to the green.",
              "Short of the far side it falls, a stroke penalty; a back wall stops a ball",
              "that lands long, but one struck much too hard flies clean over it."],
             (0, 0.4, 0), (0, 0, -25), ["hazard gap"])
    h.group("fairway")
    h.rect(-2.5, 2.5, -7, 3, 0, FAIRWAY)
    h.group("kicker ramp")
    h.quad((-2.5, 0, -7), (2.5, 0, -7), (2.5, 0.9, -10), (-2.5, 0.9, -10), RAMP)
    h.group("landing green")
    h.rect(-3.5, 3.5, -30, -14, 0, GREEN)
    h.group("walls")
    h.walls_along([(-2.5, 0.9, -10), (-2.5, 0, -7), (-2.5, 0, 3), (2.5, 0, 3), (2.5, 0, -7),
                   (2.5, 0.9, -10)], WALL_HEIGHT, (0, 0, -2))
    h.walls_along([(-3.5, 0, -14), (-3.5, 0, -30), (3.5, 0, -30), (3.5, 0, -14)], TALL,
                  (0, 0, -22))
    # A kerb along the front of the green faces the green only: the ball flying in from the
    # kicker passes through its back, a ball that comes back off the back wall is stopped.
    h.walls_along([(-3.5, 0, -14), (3.5, 0, -14)], 0.5, (0, 0, -22))
    h.group("the gap: faces dropping into the water")
    h.quad((-2.5, 0.9, -10), (2.5, 0.9, -10), (2.5, -2, -10), (-2.5, -2, -10), WATER, (0, 0, -1))
    h.quad((-3.5, 0, -14), (3.5, 0, -14), (3.5, -2, -14), (-3.5, -2, -14), WATER, (0, 0, 1))
    return h


HOLES = [straight_away, dogleg, terrace, downhill_run, the_crown, the_bowl, island_green,
         stepping_stones, the_leap] + BACK_NINE


def main(out):
    for build in HOLES:
        h = build()
        with open("%s/hole%d.txt" % (out, h.number), "w") as f:
            f.write(h.text())


if __name__ == "__main__":
    main(sys.argv[1])
