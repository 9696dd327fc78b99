# The shipped course: one function per hole, each building its own Hole from nothing, so that
# no shape can land in another hole. Run through make-holes, which writes data/levels/.
#
# To add a hole: write a function that returns a Hole (see shapes.py for the shapes), list it
# in HOLES, run make-holes, then record its proving strokes with fenlark-sim --search --record
# and check its sweep figures with fenlark-sim --sweep (docs/levels.md has the details).
import sys

from back import BACK_NINE
from shapes import FAIRWAY, GREEN, RAMP, STONE, TEEBOX, WALL_HEIGHT, WATER, Hole


# Walls where a ball arrives fast off a slope, which throws it up: lower ones it can clear.
TALL = 3.0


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


# Holes 1 to 6 are written in shapes (data/levels/src/holeN.src) and compiled by
# fenlark-gen --compile; these are the rest.
HOLES = [island_green, stepping_stones, the_leap] + BACK_NINE


def main(out):
    for build in HOLES:
        h = build()
        with open("%s/hole%d.txt" % (out, h.number), "w") as f:
            f.write(h.text())


if __name__ == "__main__":
    main(sys.argv[1])
