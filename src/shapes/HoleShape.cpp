/*
 * Collects shapes as triangles over a shared vertex list and prints them as a level file. Every
 * shape ends in triangle(), which settles the winding, numbers the corners and notes each face
 * asked to point straight up in groundFaces. Banks, and open lines of walls without an inside
 * point, read that list to find their side, so the ground beside them has to be added first. Faces
 * go to the group opened last. A shape that returns false may have added some faces already;
 * nothing is rolled back.
 */
#include "shapes/HoleShape.h"

#include <algorithm>
#include <cmath>

namespace shapes {

namespace {

using Wide = __int128; // cross products of thousandths need more than 64 bits to be dotted

Point sub(const Point& a, const Point& b) {
    return Point{a.x - b.x, a.y - b.y, a.z - b.z};
}

struct WideVector {
    Wide x, y, z;
};

WideVector cross(const Point& a, const Point& b) {
    return WideVector{Wide(a.y) * b.z - Wide(a.z) * b.y, Wide(a.z) * b.x - Wide(a.x) * b.z,
                      Wide(a.x) * b.y - Wide(a.y) * b.x};
}

// With coordinates up to 1e8 thousandths a difference reaches 2e8 and a cross component 8e16;
// dotted with a wall normal of 2e8 that passes 1e25, far over the 9.2e18 a 64-bit integer holds.
Wide dot(const WideVector& a, const Point& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Milli dot2(const Point& a, const Point& b) { // seen from above
    return a.x * b.x + a.z * b.z;
}

const Point up{0, 1, 0};

// The point d along the ground direction of e from p, rounded to the thousandth (exact along
// x and z, where the course's walls run).
Point along(const Point& p, const Point& e, Milli d) {
    // On an axis only the sign of e counts, so no rounding enters. A zero e also ends here and
    // gives p back, which keeps len below from being 0.
    if (e.x == 0 || e.z == 0) {
        const Milli sx = e.x > 0 ? 1 : (e.x < 0 ? -1 : 0);
        const Milli sz = e.z > 0 ? 1 : (e.z < 0 ? -1 : 0);
        return Point{p.x + sx * d, p.y, p.z + sz * d};
    }
    const double len = std::sqrt(double(e.x) * double(e.x) + double(e.z) * double(e.z));
    return Point{p.x + std::llround(double(e.x) * double(d) / len), p.y,
                 p.z + std::llround(double(e.z) * double(d) / len)};
}

// twice the signed area of a b c seen from above
Milli side(Milli ax, Milli az, Milli bx, Milli bz, Milli cx, Milli cz) {
    return (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
}

void fail(std::string* why, const std::string& text) {
    if (why)
        *why = text;
}

// Puts a rectangle's corners low first; false, with why, when it has no area.
bool spanned(Milli& x0, Milli& z0, Milli& x1, Milli& z1, const char* what, std::string* why) {
    if (x0 > x1)
        std::swap(x0, x1);
    if (z0 > z1)
        std::swap(z0, z1);
    if (x0 == x1 || z0 == z1) {
        fail(why, std::string(what) + " of no area");
        return false;
    }
    return true;
}

} // namespace

std::string decimal(Milli v) {
    std::string sign = v < 0 ? "-" : "";
    const unsigned long long a =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string s = std::to_string(a / 1000);
    unsigned long long frac = a % 1000;
    if (frac != 0) {
        std::string f = std::to_string(frac);
        // The zeros lost by to_string go back in front before those at the end come off: 1050
        // leaves 50, which becomes 050, then 05, giving 1.05. Some digit stays, because frac is
        // not 0.
        f.insert(0, 3 - f.size(), '0');
        while (f.back() == '0')
            f.pop_back();
        s += "." + f;
    }
    if (s == "0")
        return s;
    return sign + s;
}

void HoleShape::comment(const std::string& text) {
    header.push_back(text);
}

void HoleShape::group(const std::string& label) {
    groups.push_back(Group{label, {}});
}

void HoleShape::setTee(const Point& groundUnderTee) {
    tee = groundUnderTee;
    teeSet = true;
}

void HoleShape::setCup(const Point& c) {
    cup = c;
    cupSet = true;
}

int HoleShape::vertex(const Point& p) {
    // emplace leaves an existing entry alone, so a known point returns its old number. A new
    // number is the list's size before the push, which keeps index and vertices in step.
    const auto [at, added] = index.emplace(p, int(vertices.size()));
    if (added)
        vertices.push_back(p);
    return at->second;
}

bool HoleShape::triangle(Point a, Point b, Point c, const std::string& colour, const Point& want,
                         std::string* why) {
    // For a = (0,0,0), b = (1,0,0), c = (0,0,1) the normal is (0,1,0), so this order already faces
    // up; a negative dot product below swaps b and c, which reverses it.
    WideVector n = cross(sub(c, a), sub(b, a));
    if (n.x == 0 && n.y == 0 && n.z == 0) {
        fail(why, "a face whose corners lie on one line");
        return false;
    }
    const Wide d = dot(n, want);
    if (d == 0) {
        fail(why, "a face that has no side toward the way it should face");
        return false;
    }
    if (d < 0)
        std::swap(b, c);
    if (groups.empty())
        group("faces");
    // Corners are numbered only after the checks, so a refused face leaves no unused vertices.
    // Braces evaluate left to right, which fixes the numbering order on every compiler.
    groups.back().faces.push_back(Face{vertex(a), vertex(b), vertex(c), colour});
    // Ramps, bowls and block tops are asked to face up and so count as ground here too. A vertical
    // face cannot get in, since its normal has no part along up.
    if (want == up)
        groundFaces.emplace_back(a, b, c);
    return true;
}

bool HoleShape::quad(const Point& a, const Point& b, const Point& c, const Point& d,
                     const std::string& colour, const Point& want, std::string* why) {
    return triangle(a, b, c, colour, want, why) && triangle(a, c, d, colour, want, why);
}

bool HoleShape::ground(Milli x0, Milli z0, Milli x1, Milli z1, Milli y, const std::string& colour,
                       std::string* why) {
    // Needed before tiles, which would lay nothing and still return true for a width of 0. The
    // corners may come in either order.
    if (x0 == x1 || z0 == z1) {
        fail(why, "ground of no area");
        return false;
    }
    return tiles(x0, z0, x1, z1, y, colour, up, why);
}

bool HoleShape::tiles(Milli x0, Milli z0, Milli x1, Milli z1, Milli y, const std::string& colour,
                      const Point& want, std::string* why) {
    // In tiles of at most groundTile each way: large enough that a ball driven into a wall's
    // foot is not thrown up by the seams, small enough that the faces' centres give a
    // promise's test places over all of the ground.
    const Milli w = x1 - x0, d = z1 - z0;
    const Milli nx = (std::abs(w) + groundTile - 1) / groundTile;
    const Milli nz = (std::abs(d) + groundTile - 1) / groundTile;
    for (Milli i = 0; i < nx; ++i)
        for (Milli j = 0; j < nz; ++j) {
            // Each cut is taken from the full width, not by adding a tile size, so rounding does
            // not pile up: 10000 in 3 tiles is cut at 0, 3333, 6666 and 10000. The last cut is
            // exactly x1, and neighbours share their edge.
            const Milli a0 = x0 + w * i / nx, a1 = x0 + w * (i + 1) / nx;
            const Milli b0 = z0 + d * j / nz, b1 = z0 + d * (j + 1) / nz;
            if (!quad(Point{a0, y, b0}, Point{a1, y, b0}, Point{a1, y, b1}, Point{a0, y, b1},
                      colour, want, why))
                return false;
        }
    return true;
}

bool HoleShape::wall(const Point& p, const Point& q, Milli h, const Point& toward,
                     const std::string& colour, std::string* why) {
    if (h <= 0) {
        fail(why, "a wall needs a height above 0");
        return false;
    }
    if (p.x == q.x && p.z == q.z) {
        fail(why, "a wall of no length");
        return false;
    }
    // The top follows the feet, so a wall between feet at different heights slopes with them. A
    // toward that runs along the wall picks no side and is refused in triangle.
    return quad(p, q, Point{q.x, q.y + h, q.z}, Point{p.x, p.y + h, p.z}, colour,
                Point{toward.x, 0, toward.z}, why);
}

bool HoleShape::groundAt(Milli x, Milli z) const {
    for (const auto& [a, b, c] : groundFaces) {
        const Milli s1 = side(a.x, a.z, b.x, b.z, x, z);
        const Milli s2 = side(b.x, b.z, c.x, c.z, x, z);
        const Milli s3 = side(c.x, c.z, a.x, a.z, x, z);
        const bool anyNeg = s1 < 0 || s2 < 0 || s3 < 0;
        const bool anyPos = s1 > 0 || s2 > 0 || s3 > 0;
        // Mixed signs put the point outside this triangle; a 0 is an edge and counts as inside.
        // Testing both signs makes it work for either winding. Height plays no part, so a block's
        // top answers as well as a floor.
        if (!(anyNeg && anyPos))
            return true;
    }
    return false;
}

// Of the two sides of a ground edge with the given normal (seen from above), the one ground
// lies on, a tenth of a unit from the edge's middle.
bool HoleShape::facing(const Point& mid, const Point& normal, Point& toward,
                       std::string* why) const {
    const Point a = along(mid, normal, 100);
    const Point b = along(mid, Point{-normal.x, 0, -normal.z}, 100);
    const bool ga = groundAt(a.x, a.z), gb = groundAt(b.x, b.z);
    if (ga == gb) {
        fail(why, ga ? "ground on both sides: say which side it faces with \"inside X Z\""
                     : "no ground on either side");
        return false;
    }
    // wallsAlong passes one variable as both normal and toward, so normal must not be read after
    // this assignment.
    toward = ga ? normal : Point{-normal.x, 0, -normal.z};
    return true;
}

bool HoleShape::wallsAlong(const std::vector<Point>& pts, Milli h, const Point* inside,
                           const std::string& colour, const std::vector<int>& skip,
                           std::string* why) {
    if (pts.size() < 2) {
        fail(why, "walls need at least two points");
        return false;
    }
    // Three sides and the repeated first point make the shortest closed line; a line out and back
    // has three points and is treated as open.
    const bool closed =
        pts.size() > 3 && pts.front().x == pts.back().x && pts.front().z == pts.back().z;
    // Twice the signed area of the outline. For (0,0), (1,0), (1,1), (0,1) it is 2, and the first
    // segment's left normal points to +z, into the square; a negative total means the line runs
    // the other way round, so the normals are flipped.
    Wide area = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        area += Wide(pts[i].x) * pts[i + 1].z - Wide(pts[i + 1].x) * pts[i].z;
    struct Segment {
        Point p, q, n;
    };
    std::vector<Segment> segs;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Point& p = pts[i];
        const Point& q = pts[i + 1];
        const Point e = sub(q, p);
        if (e.x == 0 && e.z == 0) {
            fail(why, "two points of the wall's line stand in one place");
            return false;
        }
        Point n{-e.z, 0, e.x}; // left of the direction of travel, seen from above
        const Point mid{(p.x + q.x) / 2, 0, (p.z + q.z) / 2};
        if (closed) {
            if (area == 0) {
                fail(why, "a closed line of walls that encloses nothing");
                return false;
            }
            if (area < 0)
                n = Point{e.z, 0, -e.x};
        } else if (inside) {
            // The sign tells on which side of this segment's line the inside point lies. Each
            // segment is judged alone, so the one point has to be on the course side of all of
            // them, extended lines included.
            const Milli d = dot2(n, sub(*inside, mid));
            if (d == 0) {
                fail(why, "the inside point lies on the line of a wall");
                return false;
            }
            if (d < 0)
                n = Point{e.z, 0, -e.x};
        } else if (!facing(mid, n, n, why)) {
            if (why)
                *why = "wall " + std::to_string(i + 1) + ": " + *why;
            return false;
        }
        segs.push_back(Segment{p, q, n});
    }
    // the course lies inside the corner from segment a to segment b
    auto convex = [](const Segment& a, const Segment& b) { return dot2(a.n, sub(b.q, b.p)) > 0; };
    const std::size_t k = segs.size();
    for (std::size_t i = 0; i < k; ++i) {
        if (std::find(skip.begin(), skip.end(), int(i)) != skip.end())
            continue;
        Point p = segs[i].p, q = segs[i].q;
        const Point e = sub(q, p);
        // For a square's walls from (0,0) to (4000,0) and on to (4000,4000) the corner is convex:
        // the first runs on to x = 4350 and the second starts at z = -350. The closed test keeps
        // the ends of an open line from being joined to each other.
        if ((i > 0 || closed) && convex(segs[(i + k - 1) % k], segs[i]))
            p = along(p, Point{-e.x, 0, -e.z}, wallOverlap);
        if ((i + 1 < k || closed) && convex(segs[i], segs[(i + 1) % k]))
            q = along(q, e, wallOverlap);
        if (!wall(p, q, h, segs[i].n, colour, why))
            return false;
    }
    return true;
}

bool HoleShape::box(Milli x0, Milli z0, Milli x1, Milli z1, Milli y, Milli h,
                    const std::string& colour, std::string* why) {
    if (!spanned(x0, z0, x1, z1, "a block", why))
        return false;
    // The four directions are right only because spanned put the low corner first. The top is laid
    // as ground, so groundAt finds it; there is no underside.
    return wall(Point{x0, y, z0}, Point{x1, y, z0}, h, Point{0, 0, -1}, colour, why) &&
           wall(Point{x0, y, z1}, Point{x1, y, z1}, h, Point{0, 0, 1}, colour, why) &&
           wall(Point{x0, y, z0}, Point{x0, y, z1}, h, Point{-1, 0, 0}, colour, why) &&
           wall(Point{x1, y, z0}, Point{x1, y, z1}, h, Point{1, 0, 0}, colour, why) &&
           ground(x0, z0, x1, z1, y + h, colour, why);
}

bool HoleShape::tunnel(bool alongX, Milli x0, Milli z0, Milli x1, Milli z1, Milli y, Milli h,
                       const std::string& colour, std::string* why) {
    if (!spanned(x0, z0, x1, z1, "a tunnel", why))
        return false;
    if (h < minTunnelHeight) {
        fail(why, "a tunnel's roof stands at least " + decimal(minTunnelHeight) +
                      " above its floor, clear of a rolling ball");
        return false;
    }
    if (!ground(x0, z0, x1, z1, y, colour, why))
        return false;
    const bool sidesOk =
        alongX
            ? wall(Point{x0, y, z0}, Point{x1, y, z0}, h, Point{0, 0, 1}, colour::wall, why) &&
                  wall(Point{x0, y, z1}, Point{x1, y, z1}, h, Point{0, 0, -1}, colour::wall, why)
            : wall(Point{x0, y, z0}, Point{x0, y, z1}, h, Point{1, 0, 0}, colour::wall, why) &&
                  wall(Point{x1, y, z0}, Point{x1, y, z1}, h, Point{-1, 0, 0}, colour::wall, why);
    // The roof goes through tiles and not ground, which would turn it upward and list it in
    // groundFaces.
    return sidesOk && tiles(x0, z0, x1, z1, y + h, colour::stone, Point{0, -1, 0}, why);
}

bool HoleShape::bank(const Point& p, const Point& q, Milli depth, std::string* why) {
    if (depth <= 0) {
        fail(why, "a bank needs a depth above 0");
        return false;
    }
    const Point e = sub(q, p);
    if (e.x == 0 && e.z == 0) {
        fail(why, "a bank of no length");
        return false;
    }
    Point in;
    if (!facing(Point{(p.x + q.x) / 2, 0, (p.z + q.z) / 2}, Point{-e.z, 0, e.x}, in, why))
        return false;
    return quad(p, q, Point{q.x, q.y - depth, q.z}, Point{p.x, p.y - depth, p.z}, colour::water, in,
                why);
}

bool HoleShape::bowl(Milli cx, Milli cz, Milli y, Milli r, Milli depth, const std::string& colour,
                     std::string* why) {
    // The radius must split into three whole cells, or the square's edge would miss the ground
    // laid round it: 3000 gives cells of 1000, while 1000 would reach only 999.
    if (r <= 0 || r % 3 != 0 || depth <= 0) {
        fail(why, "a bowl needs a radius above 0 in steps of 0.003 and a depth above 0");
        return false;
    }
    return dish(cx, cz, y, r, -depth, colour, why);
}

bool HoleShape::hill(Milli cx, Milli cz, Milli y, Milli r, Milli height, const std::string& colour,
                     std::string* why) {
    if (r <= 0 || r % 3 != 0 || height <= 0) {
        fail(why, "a hill needs a radius above 0 in steps of 0.003 and a height above 0");
        return false;
    }
    return dish(cx, cz, y, r, height, colour, why);
}

bool HoleShape::dish(Milli cx, Milli cz, Milli y, Milli r, Milli rise, const std::string& colour,
                     std::string* why) {
    constexpr int half = 3; // cells from the centre to the edge
    const Milli cell = r / half;
    auto at = [&](int i, int j) {
        // With r = 3000 and rise = -300 the centre lies 300 down, a grid point 1000 away 300 * 8 /
        // 9 = 266 down, and one 3000 or more away stays level.
        const Milli dx = cell * (i - half), dz = cell * (j - half);
        const Wide d2 = Wide(dx) * dx + Wide(dz) * dz;
        const Wide r2 = Wide(r) * r;
        // exact: the rise scaled by how far inside the rim, rounded toward the rim's height
        const Milli lift = d2 >= r2 ? 0 : Milli(Wide(rise) * (r2 - d2) / r2);
        return Point{cx + dx, y + lift, cz + dz};
    };
    for (int i = 0; i < 2 * half; ++i)
        for (int j = 0; j < 2 * half; ++j)
            if (!quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), colour, up, why))
                return false;
    return true;
}

std::size_t HoleShape::faceCount() const {
    std::size_t n = 0;
    for (const Group& g : groups)
        n += g.faces.size();
    return n;
}

std::string HoleShape::text() const {
    std::string out;
    auto point = [](const Point& p) {
        return decimal(p.x) + " " + decimal(p.y) + " " + decimal(p.z);
    };
    for (const std::string& line : header)
        out += line.empty() ? "#\n" : "# " + line + "\n";
    // The tee is kept as the ground point and raised only here: ground at 0 puts the ball at 0.4.
    // An unset tee or cup would be written as the origin.
    out += "@teePosition " + point(Point{tee.x, tee.y + teeHeight, tee.z}) + "\n";
    out += "@holePosition " + point(cup) + "\n";
    out += "@ballVelocity 0 0 0\n";
    out += "# vertices: x y z\n" + std::to_string(vertices.size()) + "\n";
    for (const Point& v : vertices)
        out += point(v) + "\n";
    out += "# faces: corners c0 c1 c2, colour red green blue alpha\n" +
           std::to_string(faceCount()) + "\n";
    for (const Group& g : groups) {
        if (g.faces.empty())
            continue;
        out += "# " + g.label + "\n";
        for (const Face& f : g.faces)
            out += std::to_string(f.a) + " " + std::to_string(f.b) + " " + std::to_string(f.c) +
                   " " + f.colour + "\n";
    }
    return out;
}

} // namespace shapes
