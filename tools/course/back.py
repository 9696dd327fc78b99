# The back nine: one function per hole, each building its own Hole from nothing, as the front
# nine in holes.py do. These holes are longer and harder: banked turns, a tunnel, a split
# fairway, a plateau green, cambered lanes that break the ball, a bridge over a gap and two
# long holes.
#
# What the ball does shaped them: walls run along x or z only (a wall at another angle can
# throw the ball up), ramps rise gently (a steep ramp's edge launches the ball over a wall),
# and walls beside and behind slopes stand taller than on flat ground.
from shapes import FAIRWAY, GREEN, RAMP, STONE, TEEBOX, WALL_HEIGHT, WATER, Hole

# Walls where a ball arrives fast off a slope or a bank.
TALL = 3.0


def steps(a, b, n):
    """n + 1 evenly spaced values from a to b."""
    return [a + (b - a) * i / n for i in range(n + 1)]


def banked_corner(h, x0, x1, z0, z1, inner, rise, n=5):
    """A square corner whose ground rises toward its outer corner, rise at most, and lies
    flat along the two edges it shares with the lanes, so a ball sent into the corner is
    turned along the bank. inner is the (x, z) corner of the square the lanes turn about.
    A rise much above half a unit throws a ball struck hard into the bank over the walls."""
    ix, iz = inner

    def height(x, z):
        u = abs(x - ix) / (x1 - x0)
        v = abs(z - iz) / (z1 - z0)
        return rise * u * v

    h.grid(steps(x0, x1, n), steps(z0, z1, n), height, lambda x, z: RAMP)
    return height


def lintel(h, x0, x1, z, y0, y1, facing):
    """A stone face across a tunnel mouth from y0 up to y1, facing along z."""
    h.wall((x0, y0, z), (x1, y0, z), y1 - y0, (0, 0, facing), STONE)


def banked_turn():
    # The corner at the end of the first leg rises toward its outer corner: a ball sent
    # down the lane climbs the bank and is turned right, toward the green.
    h = Hole(10, 3, "Banked Turn",
             ["The lane runs into a banked corner and turns right: play the bank to swing",
              "the ball round, or lay up short of the corner and putt along the green."],
             (0, 0.4, 0), (15, 0, -18.5), ["enclosed"], view=(0, 0, -1))
    h.group("first leg")
    h.rect(-2.5, 2.5, -16, 3, 0, FAIRWAY)
    h.group("the banked corner")
    bank = banked_corner(h, -2.5, 2.5, -21, -16, (2.5, -16), 0.6)
    h.group("second leg and green")
    h.rect(2.5, 10, -21, -16, 0, FAIRWAY)
    h.rect(10, 20, -21, -16, 0, GREEN)
    h.group("walls")
    outer = [(2.5, 0, 3), (-2.5, 0, 3)]
    outer += [(-2.5, bank(-2.5, z), z) for z in steps(-16, -21, 5)]
    outer += [(x, bank(x, -21), -21) for x in steps(-2.5, 2.5, 5)[1:]]
    outer += [(20, 0, -21), (20, 0, -16), (2.5, 0, -16), (2.5, 0, 3)]
    h.walls_along(outer, TALL, (0, 0, -10))
    return h


def the_tunnel():
    # A stone mound crosses the lane with a tunnel through it; beyond, the green turns
    # right behind the mound, so the cup is not in line with the tunnel.
    h = Hole(11, 3, "The Tunnel",
             ["A stone mound crosses the lane and the only way through is its tunnel.",
              "Past it the green turns right: a hard stroke through the tunnel runs to",
              "the back wall."],
             (0, 0.4, 0), (8, 0, -21), ["enclosed"], view=(0, 0, -1))
    h.group("fairway")
    h.rect(-3.5, 3.5, -16, 3, 0, FAIRWAY)
    h.group("green")
    h.rect(-3.5, 3.5, -25, -16, 0, GREEN)
    h.rect(3.5, 11, -25, -17, 0, GREEN)
    h.group("walls")
    h.walls_along([(-3.5, 0, 3), (3.5, 0, 3), (3.5, 0, -17), (11, 0, -17), (11, 0, -25),
                   (-3.5, 0, -25), (-3.5, 0, 3)], WALL_HEIGHT)
    h.group("the mound: two stone blocks and the roof of the tunnel between them")
    top, mouth = 1.4, 1.0
    for xa, xb, inner in ((-3.5, -0.8, (1, 0, 0)), (0.8, 3.5, (-1, 0, 0))):
        h.wall((xa, 0, -10), (xb, 0, -10), top, (0, 0, 1), STONE)
        h.wall((xa, 0, -16), (xb, 0, -16), top, (0, 0, -1), STONE)
        xi = xb if inner[0] > 0 else xa
        h.wall((xi, 0, -10), (xi, 0, -16), top, inner, STONE)
        h.rect(xa, xb, -16, -10, top, STONE)
    lintel(h, -0.8, 0.8, -10, mouth, top, 1)
    lintel(h, -0.8, 0.8, -16, mouth, top, -1)
    h.rect(-0.8, 0.8, -16, -10, top, STONE)
    return h


def the_fork():
    # A stone spine splits the lane. The left branch runs straight to the cup but has no
    # outer wall: the water lies beside it. The right branch is walled and longer, and a
    # block stands in it.
    h = Hole(12, 3, "The Fork",
             ["A stone spine splits the fairway. The left branch is the short way to the",
              "cup, with water beside it and no wall; the right branch is safe but longer,",
              "round a block."],
             (0, 0.4, 0), (-1.8, 0, -24), ["hazard water"], view=(0, 0, -1))
    h.group("tee box")
    h.rect(-3, 5, -5, 3, 0, TEEBOX)
    h.group("left branch")
    h.rect(-3, -1, -19, -5, 0, FAIRWAY)
    h.group("right branch")
    h.rect(1, 5, -19, -5, 0, FAIRWAY)
    h.group("green")
    h.rect(-3, 5, -29, -19, 0, GREEN)
    h.group("walls: round the tee box, down the right branch and round the green")
    h.walls_along([(-3, 0, -5), (-3, 0, 3), (5, 0, 3), (5, 0, -29), (-3, 0, -29),
                   (-3, 0, -19)], WALL_HEIGHT, (1, 0, -12))
    h.group("the spine and the block in the right branch")
    h.box(-1, 1, -19, -4.5, 0.8)
    h.box(2.6, 5, -13, -11.5, 0.8, against=("x1",))
    h.group("water: the left branch's edge drops away")
    h.bank((-3, 0, -5), (-3, 0, -19), (-1, 0, 0))
    return h


def the_plateau():
    # The green sits on a plateau 1 high that fills the far end, reached by two ramps
    # along the side walls; between them its face stands square across the line from the
    # tee, so a stroke straight at the cup meets stone. The plateau runs to the walls on
    # three sides: a ball that falls off a free edge in flight and meets it again from the
    # side is thrown high, so the only edge is the face, which a ball leaves toward the tee.
    # Each ramp is a quarter of the lane's width: at half that, half the strokes about the
    # best line stopped where no way was left to hole out within par.
    y = 1.0
    h = Hole(13, 3, "The Plateau",
             ["The green stands on a plateau. Two ramps climb beside the walls;",
              "between them the plateau's face stands across the line to the cup. Short",
              "up a ramp and the ball rolls back; off the face and it drops to the lane."],
             (0, 0.4, 0), (0, y, -23), ["enclosed"])
    h.group("lower ground")
    h.rect(-6, 6, -8, 3, 0, FAIRWAY)
    h.rect(-3, 3, -16, -8, 0, FAIRWAY)
    h.group("ramps")
    for xa, xb in ((-6, -3), (3, 6)):
        h.quad((xa, 0, -8), (xb, 0, -8), (xb, y, -16), (xa, y, -16), RAMP)
    h.group("plateau green")
    h.rect(-6, 6, -30, -16, y, GREEN)
    h.group("the plateau's face and the ramps' inner sides")
    # The ramps' sides stand half a unit above the ramp's top all along: a side that rose
    # from nothing would be a low kerb the ball meets at full speed and hops over, high.
    h.wall((-3, 0, -8), (-3, 0, -16), y + 0.5, (1, 0, 0), STONE)
    h.wall((3, 0, -8), (3, 0, -16), y + 0.5, (-1, 0, 0), STONE)
    # The face stands half a unit above the green too, facing the lane only: a ball on the
    # green rolls off through its back, while one that flies off a ramp's top across the lane
    # meets its side rather than the green's edge, which would throw it high.
    h.wall((-3, 0, -16), (3, 0, -16), y + 0.5, (0, 0, 1), STONE)
    h.group("walls")
    h.walls_along([(-6, 0, 3), (6, 0, 3), (6, 0, -8), (6, y, -16), (6, y, -30), (-6, y, -30),
                   (-6, y, -16), (-6, 0, -8), (-6, 0, 3)], TALL)
    return h


def camber(x, z):
    """The lane's height: it leans one way, then the other, then levels out at the green."""
    mid = 0.4
    if z > -4:
        lean = 0.0
    elif z > -10:
        lean = 0.06 * (-4 - z) / 6
    elif z > -16:
        lean = 0.06 - 0.12 * (-10 - z) / 6
    elif z > -22:
        lean = -0.06 + 0.06 * (-16 - z) / 6
    else:
        lean = 0.0
    return mid + lean * x


def the_camber():
    h = Hole(14, 3, "The Camber",
             ["The lane leans left, then right, then levels where it turns right to the",
              "green: every stroke breaks, so aim above the line and let the slope bring",
              "the ball back."],
             (0, 0.8, 0), (13, 0.4, -25), ["enclosed"], view=(0, 0, -1))
    zs = steps(3, -22, 25)
    xs = steps(-3, 3, 6)
    h.group("the cambered lane")
    h.grid(xs, zs, camber, lambda x, z: FAIRWAY)
    h.group("the turn and the green")
    h.rect(-3, 3, -28, -22, 0.4, FAIRWAY)
    h.rect(3, 18, -28, -22, 0.4, GREEN)
    h.group("walls")
    left = [(-3, camber(-3, z), z) for z in zs] + [(-3, 0.4, -28), (18, 0.4, -28)]
    right = [(3, camber(3, z), z) for z in zs] + [(18, 0.4, -22)]
    h.walls_along(left[::-1] + right + [left[-1]], WALL_HEIGHT * 1.5)
    return h


def the_long_haul():
    # Three legs joined by two banked corners, blocks in the first leg and a hump before
    # the green: the long hole of the course.
    def hump(x, z):
        d = abs(z + 50)
        return 0.3 * (1 - d / 3) if d < 3 else 0.0

    h = Hole(15, 4, "The Long Haul",
             ["Three legs and two banked corners: round the blocks, along the cross leg and",
              "over the hump to the far green."],
             (0, 0.4, 0), (24.5, 0, -57), ["enclosed"], view=(0, 0, -1))
    h.group("first leg")
    h.rect(-2.5, 2.5, -28, 3, 0, FAIRWAY)
    h.group("first banked corner")
    b1 = banked_corner(h, -2.5, 2.5, -33, -28, (2.5, -28), 0.5)
    h.group("cross leg")
    h.rect(2.5, 22, -33, -28, 0, FAIRWAY)
    h.group("second banked corner")
    b2 = banked_corner(h, 22, 27, -33, -28, (22, -33), 0.5)
    h.group("last leg, the hump and the green")
    h.rect(22, 27, -47, -33, 0, FAIRWAY)
    h.grid(steps(22, 27, 2), steps(-47, -53, 6), hump, lambda x, z: RAMP)
    h.rect(22, 27, -62, -53, 0, GREEN)
    h.group("walls")
    pts = [(2.5, 0, 3), (-2.5, 0, 3)]
    pts += [(-2.5, b1(-2.5, z), z) for z in steps(-28, -33, 5)]
    pts += [(x, b1(x, -33), -33) for x in steps(-2.5, 2.5, 5)[1:]]
    pts += [(22, 0, -33)]
    pts += [(22, 0, z) for z in steps(-47, -53, 6)] + [(22, 0, -62), (27, 0, -62)]
    pts += [(27, 0, z) for z in steps(-53, -47, 6)] + [(27, 0, -33)]
    pts += [(27, b2(27, z), z) for z in steps(-33, -28, 5)[1:]]
    pts += [(x, b2(x, -28), -28) for x in steps(27, 22, 5)[1:]]
    pts += [(2.5, 0, -28), (2.5, 0, 3)]
    h.walls_along(pts, TALL)
    h.group("blocks in the first leg")
    h.box(-2.5, 0.8, -10, -9, 0.8, against=("x0",))
    h.box(-0.8, 2.5, -19, -18, 0.8, against=("x1",))
    return h


def the_bridge():
    # A narrow bridge crosses a gap off the left of the tee box; the green beyond has a
    # stone block in front of the cup, so the bridge does not point at it.
    h = Hole(16, 3, "The Bridge",
             ["A narrow bridge with no rails crosses the gap to the green; a block guards",
              "the cup. Too soft, or off the line, and the ball falls into the gap."],
             (-1.5, 0.4, 0), (1.8, 0, -21), ["hazard gap"], view=(0, 0, -1))
    h.group("tee box")
    h.rect(-4, 4, -5, 3, 0, TEEBOX)
    h.group("bridge")
    h.rect(-2.1, -0.9, -14, -5, 0, FAIRWAY)
    h.group("green")
    h.rect(-4, 4, -26, -14, 0, GREEN)
    h.group("walls round the tee box and the green")
    h.walls_along([(-4, 0, -5), (-4, 0, 3), (4, 0, 3), (4, 0, -5)], WALL_HEIGHT, (0, 0, 0))
    h.walls_along([(-4, 0, -14), (-4, 0, -26), (4, 0, -26), (4, 0, -14)], WALL_HEIGHT,
                  (0, 0, -20))
    h.walls_along([(-4, 0, -14), (4, 0, -14)], 0.5, (0, 0, -20))
    h.group("the block before the cup")
    h.box(0.3, 3.3, -18.5, -17.5, 0.8)
    h.group("the gap: faces dropping into the water")
    h.bank((-4, 0, -5), (-2.1, 0, -5), (0, 0, -1))
    h.bank((-0.9, 0, -5), (4, 0, -5), (0, 0, -1))
    h.bank((-2.1, 0, -5), (-2.1, 0, -14), (-1, 0, 0))
    h.bank((-0.9, 0, -5), (-0.9, 0, -14), (1, 0, 0))
    h.bank((-4, 0, -14), (-2.1, 0, -14), (0, 0, 1))
    h.bank((-0.9, 0, -14), (4, 0, -14), (0, 0, 1))
    return h


def saddle(x, z):
    """Ridges along both sides of the lane and a gentle one across it before the green: the
    ball breaks toward the middle, then slows on the cross ridge."""
    side = 0.3 * (abs(x) / 4) ** 2 if -4 > z > -20 else 0.0
    d = abs(z + 22)
    cross = 0.25 * (1 - d / 2) if d < 2 else 0.0
    if -4 > z > -20:
        # the side ridges rise from nothing at either end of the saddle
        t = min(-4 - z, z + 20, 4) / 4
        side *= t
    return side + cross


def the_saddle():
    # The cup lies on a wide green off the valley's line, so no stroke runs straight at it
    # and a ball that misses runs on into open green rather than back off a near wall.
    h = Hole(17, 3, "The Saddle",
             ["The lane is a valley between two ridges, with a low ridge across it before",
              "the green: a stroke off the line rides up a side and breaks back down. The",
              "cup lies on the wide green, off to the left of the valley's end."],
             (0, 0.4, 0), (-5, 0, -29), ["enclosed"], view=(0, 0, -1))
    xs = steps(-4, 4, 8)
    zs = steps(-4, -24, 20)
    h.group("tee and approach")
    h.rect(-4, 4, -4, 3, 0, FAIRWAY)
    h.group("the saddle")
    h.grid(xs, zs, saddle, lambda x, z: RAMP if saddle(x, z) > 0.05 else FAIRWAY)
    h.group("green")
    h.rect(-8, 8, -38, -24, 0, GREEN)
    h.group("walls")
    left = [(-4, saddle(-4, z), z) for z in zs]
    right = [(4, saddle(4, z), z) for z in zs]
    h.walls_along([(4, 0, 3), (-4, 0, 3)] + left + [(-8, 0, -24), (-8, 0, -38), (8, 0, -38),
                                                    (8, 0, -24)] + right[::-1] + [(4, 0, 3)],
                  TALL + 1)
    return h


def the_finale():
    # Up a gentle ramp, round a banked corner to the left, over a bridge across a gap and
    # on to a raised green.
    y = 0.5
    h = Hole(18, 4, "The Finale",
             ["Up the ramp, round the banked corner to the left, across the bridge over",
              "the gap and on to the green: everything the course has, in one hole."],
             (0, 0.4, 0), (-22, y, -20.5), ["hazard gap"], view=(0, 0, -1))
    h.group("first leg and ramp")
    h.rect(-2.5, 2.5, -6, 3, 0, FAIRWAY)
    h.quad((-2.5, 0, -6), (2.5, 0, -6), (2.5, y, -12), (-2.5, y, -12), RAMP)
    h.rect(-2.5, 2.5, -18, -12, y, FAIRWAY)
    h.group("the banked corner")

    def bank(x, z):
        u = abs(x + 2.5) / 5
        v = abs(z + 18) / 5
        return y + 0.5 * u * v

    h.grid(steps(-2.5, 2.5, 5), steps(-23, -18, 5), bank, lambda x, z: RAMP)
    h.group("the bridge")
    h.rect(-10, -2.5, -21.2, -19.8, y, FAIRWAY)
    h.group("green")
    h.rect(-27, -10, -23, -18, y, GREEN)
    h.group("walls")
    pts = [(-2.5, y, -18), (-2.5, y, -12), (-2.5, 0, -6), (-2.5, 0, 3), (2.5, 0, 3),
           (2.5, 0, -6), (2.5, y, -12), (2.5, y, -18)]
    pts += [(2.5, bank(2.5, z), z) for z in steps(-18, -23, 5)[1:]]
    pts += [(x, bank(x, -23), -23) for x in steps(2.5, -2.5, 5)[1:]]
    h.walls_along(pts, TALL, (0, 0, -10))
    h.walls_along([(-10, y, -18), (-27, y, -18), (-27, y, -23), (-10, y, -23)], WALL_HEIGHT,
                  (-18, 0, -20.5))
    # A kerb along the green's edge over the gap faces the green only: the ball coming off
    # the bridge passes through its back, one coming back off the far wall is stopped.
    h.walls_along([(-10, y, -23), (-10, y, -18)], 0.5, (-18, 0, -20.5))
    h.group("the gap: faces dropping into the water")
    h.bank((-2.5, y, -18), (-2.5, y, -19.8), (-1, 0, 0))
    h.bank((-2.5, y, -21.2), (-2.5, y, -23), (-1, 0, 0))
    h.bank((-10, y, -18), (-10, y, -19.8), (1, 0, 0))
    h.bank((-10, y, -21.2), (-10, y, -23), (1, 0, 0))
    h.bank((-10, y, -19.8), (-2.5, y, -19.8), (0, 0, 1))
    h.bank((-10, y, -21.2), (-2.5, y, -21.2), (0, 0, -1))
    return h


BACK_NINE = [banked_turn, the_tunnel, the_fork, the_plateau, the_camber, the_long_haul,
             the_bridge, the_saddle, the_finale]
