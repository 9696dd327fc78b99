#include "shapes/HoleGenerator.h"

#include <algorithm>
#include <array>
#include <vector>

#include "shapes/HoleShape.h"
#include "shapes/Random.h"

namespace shapes {

namespace {

enum class Feature { none, rampUp, rampDown, bowl, blocks, gap, tunnel };

// A tunnel's roof above its floor, and the walls' height on a hole with a banked turn: a ball
// carried fast up the bank meets a wall above its hop, and the lane's walls stand as high as
// the tunnel's where the two meet.
constexpr Milli tunnelHeight = 1500;
// How far along the leg into a banked turn its floor twists from level to the bank's tilt: a
// ball rolling up a steeper twist is thrown into the air as off a kicker.
constexpr Milli bankRun = 6 * milli;

struct Direction {
    Milli x, z; // one of (0, 1), (1, 0), (-1, 0)
};

// A point of the walls' line: its ground position, and whether the wall from it to the next
// point is left open (beside a gap).
struct WallPoint {
    Point p;
    bool openAfter = false;
};

std::string num(Milli v) {
    return decimal(v);
}

std::string pt(Milli x, Milli z) {
    return num(x) + " " + num(z);
}

class Builder {
public:
    explicit Builder(std::uint64_t seed) : rng(seed) {}

    GeneratedHole build(std::uint64_t seed);

private:
    // the rectangle from station a to station b of leg i (stations along its centre line)
    void span(int i, Milli a, Milli b, Milli& x0, Milli& z0, Milli& x1, Milli& z1) const {
        const Point s = at(i, a), e = at(i, b);
        const Direction d = dirs[i];
        const Milli sx = d.z, sz = d.x; // across the leg (either way: a rectangle)
        x0 = s.x - half * sx;
        z0 = s.z - half * sz;
        x1 = e.x + half * sx;
        z1 = e.z + half * sz;
    }
    Point at(int i, Milli t) const {
        return Point{corners[i].x + dirs[i].x * t, 0, corners[i].z + dirs[i].z * t};
    }
    void flat(int i, Milli a, Milli b, Milli y, const char* colour) {
        if (a >= b)
            return;
        Milli x0, z0, x1, z1;
        span(i, a, b, x0, z0, x1, z1);
        body += "ground " + pt(x0, z0) + " " + pt(x1, z1) + " " + num(y) + " " + colour + "\n";
    }

    // The height of the ground at (x, z) about banked turn k (the turn into leg k): on and in
    // its corner square the floor tilts across the way in, level along the side the path turns
    // to and `bank` higher along the outer wall opposite, so it leads a ball round the bend
    // (the way out stays level); beyond the square, the level of the corner.
    Milli bankedHeight(int k, Milli x, Milli z, Milli level) const {
        const Point c = corners[std::size_t(k)];
        const Milli dx = x - c.x, dz = z - c.z;
        if (dx < -half || dx > half || dz < -half || dz > half)
            return level;
        const Direction b = dirs[std::size_t(k)];
        // toward the way out: -half along the outer wall, half along the inner side
        const Milli in = dx * b.x + dz * b.z;
        return level + bank * (half - in) / (2 * half);
    }
    // Ground over the rectangle between the corners, each corner at its height about turn k.
    void bankedSlope(int k, Milli x0, Milli z0, Milli x1, Milli z1, Milli level,
                     const char* colour) {
        auto h = [&](Milli x, Milli z) { return num(bankedHeight(k, x, z, level)); };
        body += "slope " + pt(x0, z0) + " " + pt(x1, z1) + " " + h(x0, z0) + " " + h(x1, z0) + " " +
                h(x1, z1) + " " + h(x0, z1) + " " + colour + "\n";
    }

    Random rng;
    std::string body;
    std::vector<Direction> dirs;
    std::vector<Point> corners; // centre line: start, turns, end
    std::vector<Milli> lengths;
    std::vector<bool> banked; // banked[k]: the turn into leg k is banked
    Milli bank = 0;           // how much higher a banked turn's outer corner stands
    Milli half = 3000;
};

GeneratedHole Builder::build(std::uint64_t seed) {
    GeneratedHole g;
    g.seed = seed;
    const int width = int(rng.between(5, 7));
    half = width * milli / 2;
    // A straight lane is holed in one too often by a stroke down its middle: few are made.
    const std::int64_t shape = rng.between(0, 19);
    const int legs = shape < 4 ? 1 : (shape < 19 ? 2 : 3);
    Feature feature = Feature(rng.between(0, 6));
    if (feature == Feature::bowl) {
        // a bowl fills the lane's width in cells of a third of its radius
        half = 3000;
    }
    const Milli turnX = rng.chance(50) ? 1 : -1;
    dirs.push_back(Direction{0, 1});
    if (legs >= 2)
        dirs.push_back(Direction{turnX, 0});
    if (legs >= 3)
        dirs.push_back(Direction{0, 1});
    // the leg that holds the feature: the longest straight stretch
    const int featureLeg = legs == 1 ? 0 : (legs == 2 ? int(rng.between(0, 1)) : 0);
    // Banked turns: each turn of a path may be one, its floor tilting up to the outer wall.
    banked.assign(std::size_t(legs), false);
    bool anyBank = false;
    for (int k = 1; k < legs; ++k) {
        banked[std::size_t(k)] = rng.chance(40);
        anyBank = anyBank || banked[std::size_t(k)];
    }
    if (anyBank)
        bank = rng.chance(50) ? 450 : 600;
    for (int i = 0; i < legs; ++i) {
        Milli len = rng.between(legs == 1 ? 18 : 10, legs == 1 ? 26 : 16) * milli;
        if (i + 1 < legs && banked[std::size_t(i + 1)])
            len += bankRun; // the twist into the bend
        if (i == featureLeg && feature != Feature::none)
            len += 8 * milli;
        if (i == legs - 1 && legs > 1)
            len += 6 * milli; // room for the cup well short of the end, and a block before it
        lengths.push_back(len);
    }
    corners.push_back(Point{0, 0, 0});
    for (int i = 0; i < legs; ++i)
        corners.push_back(
            Point{corners[i].x + dirs[i].x * lengths[i], 0, corners[i].z + dirs[i].z * lengths[i]});

    // Each leg's free stretch: past the corner square at its start (none at the tee's end)
    // and short of the one at its end (none at the cup's end).
    auto freeStart = [&](int i) { return i == 0 ? Milli(0) : half; };
    auto freeEnd = [&](int i) { return i == legs - 1 ? lengths[i] : lengths[i] - half; };
    // The level stretch of each leg: the free stretch less the twist into a banked turn.
    auto groundEnd = [&](int i) {
        return freeEnd(i) - (i + 1 < legs && banked[std::size_t(i + 1)] ? bankRun : 0);
    };

    // The feature's place on its leg: clear of the tee's first 5 units and the cup's last 8.
    const Milli lo = freeStart(featureLeg) + (featureLeg == 0 ? 6 * milli : 2 * milli);
    const Milli hi = groundEnd(featureLeg) - (featureLeg == legs - 1 ? 14 * milli : 2 * milli);
    Milli rise = 0, fa = 0, fb = 0;
    switch (feature) {
    case Feature::rampUp:
    case Feature::rampDown:
        rise = (feature == Feature::rampUp ? 1 : -1) * (rng.chance(50) ? 500 : 1000);
        fb = (rise == 500 || rise == -500) ? 5 * milli : 8 * milli;
        break;
    case Feature::bowl:
        fb = 2 * half;
        break;
    case Feature::gap:
        fb = rng.between(3, 5) * milli;
        break;
    case Feature::blocks:
        fb = 6 * milli;
        break;
    case Feature::tunnel:
        // short: under its roof the ball is hidden from the camera above and behind it
        fb = rng.between(4, 6) * milli;
        break;
    case Feature::none:
        break;
    }
    if (feature != Feature::none) {
        if (hi - lo < fb) {
            feature = Feature::none;
            rise = 0;
        } else {
            fa = lo + rng.between(0, (hi - lo - fb) / 500) * 500;
            fb += fa;
        }
    }

    // Heights: the path is level but for a ramp, which lifts (or drops) all that follows it.
    const bool slopes = rise != 0 || feature == Feature::bowl;
    const Milli wallHeight = slopes ? 3 * milli : (anyBank ? tunnelHeight : 1 * milli);

    // Ground.
    Milli bridgeOff = 0; // the bridge's centre, across its leg from the centre line
    body += "group the fairway\n";
    for (int i = 0; i < legs; ++i) {
        const Milli y0 = i > featureLeg ? rise : 0;
        const char* colour = i == legs - 1 ? "green" : "fairway";
        if (i != featureLeg || feature == Feature::none) {
            flat(i, freeStart(i), groundEnd(i), y0, colour);
        } else {
            flat(i, freeStart(i), fa, 0, i == 0 ? "fairway" : colour);
            Milli x0, z0, x1, z1;
            span(i, fa, fb, x0, z0, x1, z1);
            const Point s = at(i, fa), e = at(i, fb);
            switch (feature) {
            case Feature::rampUp:
            case Feature::rampDown: {
                // the ramp's statement names the corners at its low and high ends in order
                const bool alongX = dirs[i].x != 0;
                body += std::string("ramp ") + (alongX ? "x " : "z ") + pt(x0, z0) + " " +
                        pt(x1, z1) + " 0 " + num(rise) + "\n";
                break;
            }
            case Feature::bowl:
                body += "bowl " + pt((s.x + e.x) / 2, (s.z + e.z) / 2) + " " + num(half) + " " +
                        num(rng.chance(50) ? 200 : 300) + " 0 fairway\n";
                break;
            case Feature::gap: {
                // a bridge two units wide, off the centre line by up to a unit
                const Milli off = rng.between(-2, 2) * 500;
                bridgeOff = off;
                const Milli sx = -dirs[i].z, sz = dirs[i].x;
                const Point b0{s.x + sx * (off - 1000), 0, s.z + sz * (off - 1000)};
                const Point b1{e.x + sx * (off + 1000), 0, e.z + sz * (off + 1000)};
                body += "bridge " + pt(b0.x, b0.z) + " " + pt(b1.x, b1.z) + " 0\n";
                break;
            }
            case Feature::blocks: {
                body += "ground " + pt(x0, z0) + " " + pt(x1, z1) + " 0 " + colour + "\n";
                break;
            }
            case Feature::tunnel: {
                body += std::string("tunnel ") + (dirs[i].x != 0 ? "x " : "z ") + pt(x0, z0) + " " +
                        pt(x1, z1) + " " + num(tunnelHeight) + " 0 " + colour + "\n";
                break;
            }
            case Feature::none:
                break;
            }
            flat(i, fb, groundEnd(i), rise, colour);
        }
        if (i + 1 < legs) {
            const int k = i + 1;
            const Point c = corners[std::size_t(k)];
            const Milli y = i >= featureLeg ? rise : 0;
            if (!banked[std::size_t(k)]) {
                body += "ground " + pt(c.x - half, c.z - half) + " " + pt(c.x + half, c.z + half) +
                        " " + num(y) + " fairway\n";
            } else {
                // the twist into the bend, and the bend
                Milli x0, z0, x1, z1;
                span(i, lengths[i] - half - bankRun, lengths[i] - half, x0, z0, x1, z1);
                bankedSlope(k, x0, z0, x1, z1, y, colour);
                bankedSlope(k, c.x - half, c.z - half, c.x + half, c.z + half, y, "fairway");
            }
        }
    }
    if (feature == Feature::blocks) {
        body += "group the blocks\n";
        const int i = featureLeg;
        const Milli sx = -dirs[i].z, sz = dirs[i].x;
        const int count = int(rng.between(1, 2));
        for (int k = 0; k < count; ++k) {
            const Milli t = fa + (k == 0 ? 1000 : 4000);
            const Milli side = (k == 0 ? 1 : -1) * (rng.chance(50) ? 1 : -1);
            // a block of 1.5 against one side's half of the lane, leaving at least 2 beside it
            const Milli off = side * rng.between(0, 2) * 500;
            const Point c = at(i, t);
            const Milli cx = c.x + sx * off, cz = c.z + sz * off;
            body += "box " + pt(cx - 750, cz - 750) + " " + pt(cx + 750, cz + 750) + " 1\n";
        }
    }

    // Walls: one line round the path, the outer and inner sides of each turn.
    std::vector<WallPoint> line;
    auto sideAt = [&](int i, Milli t, Milli sign, Milli y) {
        const Point c = at(i, t);
        const Milli sx = -dirs[i].z, sz = dirs[i].x;
        return Point{c.x + sx * sign * half, y, c.z + sz * sign * half};
    };
    for (const Milli sign : {Milli(1), Milli(-1)}) {
        std::vector<WallPoint> sideLine;
        for (int i = 0; i < legs; ++i) {
            const Milli y0 = i > featureLeg ? rise : 0;
            // the corner of the turn before this leg, on this side
            if (i == 0) {
                sideLine.push_back(WallPoint{sideAt(0, 0, sign, 0)});
            } else {
                const Point c = corners[i];
                const Direction a = dirs[i - 1], b = dirs[i];
                // across each leg, this side: the miter corner is the sum of both offsets
                const Milli ax = -a.z * sign, az = a.x * sign, bx = -b.z * sign, bz = b.x * sign;
                Point miter{c.x + (ax + bx) * half, y0, c.z + (az + bz) * half};
                // On the outer side of a banked turn the walls' feet follow the floor up the
                // twist, along the outer wall and down the far one (the inner side is level).
                const bool outer =
                    (miter.x - c.x) * (a.x - b.x) + (miter.z - c.z) * (a.z - b.z) > 0;
                if (banked[std::size_t(i)] && outer) {
                    for (const Milli t : {lengths[i - 1] - half - bankRun, lengths[i - 1] - half}) {
                        Point p = sideAt(i - 1, t, sign, y0);
                        p.y = bankedHeight(i, p.x, p.z, y0);
                        sideLine.push_back(WallPoint{p});
                    }
                    miter.y = bankedHeight(i, miter.x, miter.z, y0);
                    sideLine.push_back(WallPoint{miter});
                    sideLine.push_back(WallPoint{sideAt(i, half, sign, y0)});
                } else {
                    sideLine.push_back(WallPoint{miter});
                }
            }
            if (i == featureLeg && feature != Feature::none) {
                if (rise != 0) {
                    sideLine.push_back(WallPoint{sideAt(i, fa, sign, 0)});
                    sideLine.push_back(WallPoint{sideAt(i, fb, sign, rise)});
                } else if (feature == Feature::gap || feature == Feature::tunnel) {
                    // open beside a gap; a tunnel stands its own walls there
                    sideLine.push_back(WallPoint{sideAt(i, fa, sign, 0), true});
                    sideLine.push_back(WallPoint{sideAt(i, fb, sign, 0)});
                }
            }
        }
        sideLine.push_back(WallPoint{sideAt(legs - 1, lengths[legs - 1], sign, rise)});
        if (sign == 1) {
            line = sideLine;
        } else {
            // back along the other side, the open stretches' flags moved to the segment that
            // now leads into them
            for (std::size_t k = sideLine.size(); k-- > 0;) {
                WallPoint w = sideLine[k];
                w.openAfter = k > 0 && sideLine[k - 1].openAfter;
                line.push_back(w);
            }
        }
    }
    line.push_back(line.front());

    body += "group the walls\n";
    // Open stretches split the line into runs that find their side by the ground.
    std::size_t startAt = 0;
    for (std::size_t k = 0; k + 1 < line.size(); ++k)
        if (line[k].openAfter) {
            startAt = k + 1;
            break;
        }
    auto wallPoint = [&](const Point& p) {
        std::string s = " " + pt(p.x, p.z);
        if (p.y != 0)
            s += " at " + num(p.y);
        return s;
    };
    if (startAt == 0) {
        body += "walls " + num(wallHeight);
        for (const WallPoint& w : line)
            body += wallPoint(w.p);
        body += "\n";
    } else {
        // a closed line turned to start just after an opening: each run goes to the next
        std::vector<WallPoint> ring(line.begin(), line.end() - 1);
        const std::size_t n = ring.size();
        std::string run;
        int points = 0;
        for (std::size_t k = 0; k <= n; ++k) {
            const WallPoint& w = ring[(startAt + k) % n];
            run += wallPoint(w.p);
            ++points;
            if (w.openAfter || k == n) {
                if (points >= 2)
                    body += "walls " + num(wallHeight) + run + "\n";
                run.clear();
                points = 0;
            }
        }
    }

    // Gap edges: faces under the ground's two edges either side of the bridge (the bridge
    // hangs its own under its sides), wound to let a ball in the gap fall through.
    if (feature == Feature::gap) {
        body += "group the gap's edges\n";
        const int i = featureLeg;
        const Milli sx = -dirs[i].z, sz = dirs[i].x;
        for (const Milli t : {fa, fb}) {
            const Point c = at(i, t);
            auto across = [&](Milli o) { return pt(c.x + sx * o, c.z + sz * o); };
            if (bridgeOff - 1000 > -half)
                body += "bank " + across(-half) + " " + across(bridgeOff - 1000) + " 0\n";
            if (bridgeOff + 1000 < half)
                body += "bank " + across(bridgeOff + 1000) + " " + across(half) + " 0\n";
        }
    }

    // Tee and cup.
    const Point teeAt = at(0, 2500);
    const Milli cupAcross = rng.between(-3, 3) * 500;
    const int last = legs - 1;
    // Well short of the end wall, which would send a ball that runs past back into the cup.
    const Milli cupT = lengths[last] - rng.between(12, 18) * 500;
    const Point cupCentre = at(last, cupT);
    const Milli csx = -dirs[last].z, csz = dirs[last].x;
    const Milli cupY = rise; // the ramp, wherever it is, lifts all that follows it
    // A block before the cup, in line with it: a stroke straight down the green, or off the
    // corner's bank, meets the block and not the cup, so few strokes hole in one by chance.
    const Milli guardT = cupT - 3500;
    if (guardT - 750 >= freeStart(last) + milli) {
        const Point gc = at(last, guardT);
        const Milli gx = gc.x + csx * cupAcross, gz = gc.z + csz * cupAcross;
        body += "group a block before the cup\nbox " + pt(gx - 750, gz - 750) + " " +
                pt(gx + 750, gz + 750) + " 1" + (cupY != 0 ? " " + num(cupY) : "") + "\n";
    }
    body = "tee " + pt(teeAt.x, teeAt.z) + "\ncup " +
           pt(cupCentre.x + csx * cupAcross, cupCentre.z + csz * cupAcross) +
           (cupY != 0 ? " " + num(cupY) : "") + "\n" + body;

    // Name and description.
    static constexpr std::array<const char*, 12> adjectives{"Quiet", "Long",   "Narrow",  "Sly",
                                                            "Old",   "Windy",  "Crooked", "Lazy",
                                                            "Bold",  "Hidden", "Little",  "Stony"};
    const char* noun = legs == 1 ? "Lane" : (legs == 2 ? "Dogleg" : "Switchback");
    std::string what =
        legs == 1 ? "a straight lane"
        : legs == 2
            ? std::string("a dogleg to the ") + (turnX > 0 ? "left" : "right")
            : std::string("a switchback, ") + (turnX > 0 ? "left" : "right") + " then straight on";
    switch (feature) {
    case Feature::rampUp:
        noun = "Terrace";
        what += ", a ramp up to a terrace";
        break;
    case Feature::rampDown:
        noun = "Drop";
        what += ", a ramp down to a lower green";
        break;
    case Feature::bowl:
        noun = "Bowl";
        what += ", a bowl on the way that holds a weak stroke";
        break;
    case Feature::blocks:
        noun = "Stones";
        what += ", stone blocks to play round";
        break;
    case Feature::gap:
        noun = "Leap";
        what += ", a bridge over a gap with no walls beside it";
        break;
    case Feature::tunnel:
        noun = "Tunnel";
        what += ", a tunnel to roll through";
        break;
    case Feature::none:
        if (anyBank)
            noun = "Bend";
        break;
    }
    const int banks = int(std::count(banked.begin(), banked.end(), true));
    if (banks > 0)
        what += banks == 1 ? ", a banked turn" : ", both turns banked";
    g.name =
        std::string(adjectives[std::size_t(rng.between(0, adjectives.size() - 1))]) + " " + noun;
    g.description = what;
    g.promise = feature == Feature::gap ? "hazard gap" : "enclosed";
    g.body = body;
    return g;
}

} // namespace

GeneratedHole generateHole(std::uint64_t seed) {
    return Builder(seed).build(seed);
}

std::string holeSource(const GeneratedHole& hole, int par) {
    std::string s = "# name " + hole.name + "\n# par " + std::to_string(par) + "\n# promise " +
                    hole.promise + "\n# " + hole.description + "\n# made from seed " +
                    std::to_string(hole.seed) + " by fenlark-gen\n";
    return s + hole.body;
}

} // namespace shapes
