// HoleShape: a hole built from shapes and written as an ordinary level file.
//
// Every coordinate is a whole number of thousandths of a world unit, so the geometry is exact:
// windings are decided by integer cross products, vertices are shared by exact equality, and
// the same shapes always give the same bytes, whatever the build. Each face is wound so that
// its playing side faces the direction the shape asks for (up for ground, into the course for
// walls), following the level format's rule: the playing side is the side toward which
// (c2 - c0) x (c1 - c0) points.
//
// Functions that can refuse (a degenerate face, a wall with no side to face) return false
// with a reason; nothing throws.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace shapes {

using Milli = std::int64_t; // thousandths of a world unit

constexpr Milli milli = 1000; // one world unit

struct Point {
    Milli x = 0;
    Milli y = 0;
    Milli z = 0;
    friend bool operator==(const Point&, const Point&) = default;
    friend auto operator<=>(const Point&, const Point&) = default;
};

// The colours of the shipped course (docs/levels.md), as a face line writes them.
namespace colour {
inline constexpr const char* fairway = "0.25 0.62 0.25 1";
inline constexpr const char* green = "0.35 0.85 0.35 1";
inline constexpr const char* ramp = "0.45 0.70 0.30 1";
inline constexpr const char* teeBox = "0.30 0.72 0.40 1";
inline constexpr const char* wall = "0.55 0.38 0.22 1";
inline constexpr const char* stone = "0.60 0.60 0.62 1";
inline constexpr const char* water = "0.15 0.30 0.75 1";
} // namespace colour

// How far a wall runs on past a corner that turns toward the course: a little more than the
// ball's radius (0.3), so a ball driven into the corner meets one wall's face or the other's,
// never the seam where their ends would just touch.
constexpr Milli wallOverlap = 350;
// The tee stands this high above the ground under it: the ball drops and settles (it must be
// at least 0.31).
constexpr Milli teeHeight = 400;

// Flat ground is laid in tiles of at most this, each way.
constexpr Milli groundTile = 4 * milli;

// The least height of a tunnel's roof above its floor: a rolling ball stands 0.6 high, and the
// rest leaves room for the small hops a ball makes off a seam or a wall's foot.
constexpr Milli minTunnelHeight = 1 * milli;

// A number of thousandths as the level file writes it: "1.5", "-0.25", "0".
std::string decimal(Milli v);

class HoleShape {
public:
    // Header comment lines (without the "# "), written first in the order given.
    void comment(const std::string& text);
    // Starts a group of faces, written under a comment line naming it.
    void group(const std::string& label);

    void setTee(const Point& groundUnderTee); // the ball starts teeHeight above it
    void setCup(const Point& cup);            // the centre of the cup, on the ground

    // One face with its playing side toward want (its normal has a positive dot product with
    // want). False when the corners lie on one line, or want lies in the face's plane.
    bool triangle(Point a, Point b, Point c, const std::string& colour, const Point& want,
                  std::string* why = nullptr);
    // The quadrilateral a b c d (in order round its edge) as the triangles a b c and a c d.
    bool quad(const Point& a, const Point& b, const Point& c, const Point& d,
              const std::string& colour, const Point& want, std::string* why = nullptr);
    // Flat ground over the rectangle between the two corners, playing side up, in tiles of at
    // most groundTile.
    bool ground(Milli x0, Milli z0, Milli x1, Milli z1, Milli y, const std::string& colour,
                std::string* why = nullptr);
    // A wall from the foot p to the foot q, height h above each foot, facing the side toward
    // which `toward` points (seen from above).
    bool wall(const Point& p, const Point& q, Milli h, const Point& toward,
              const std::string& colour, std::string* why = nullptr);
    // Walls of height h along a line of ground points, facing the course: a closed line (the
    // last point equal to the first, seen from above) faces its inside; an open one faces
    // `inside` when given, else, segment by segment, the side where ground lies. At a corner
    // that turns toward the course each wall runs on past it by wallOverlap; at a corner that
    // turns away (the inside of a dogleg) both stop at it. Segments whose index is in `skip`
    // get no wall (an opening) but still decide the corners' joins.
    bool wallsAlong(const std::vector<Point>& points, Milli h, const Point* inside,
                    const std::string& colour, const std::vector<int>& skip = {},
                    std::string* why = nullptr);
    // A block standing on the ground at y: four sides facing out, a top facing up.
    bool box(Milli x0, Milli z0, Milli x1, Milli z1, Milli y, Milli h, const std::string& colour,
             std::string* why = nullptr);
    // A face hanging `depth` under the ground's edge from p to q, showing the water or the gap
    // below. Its playing side faces in, under the ground beside it, where no ball goes: a ball
    // that went over the edge meets its back and falls on through. The ground must lie on one
    // side of the edge only.
    bool bank(const Point& p, const Point& q, Milli depth, std::string* why = nullptr);
    // A round dip of the given depth in a square of ground of side 2 r about the centre, in
    // cells of r / 3 each way; the square's edge stays at the ground's height.
    bool bowl(Milli cx, Milli cz, Milli y, Milli r, Milli depth, const std::string& colour,
              std::string* why = nullptr);
    // A round mound of the given height, the bowl turned over: its square's edge stays at the
    // ground's height, so it sits in a lane of flat ground with no step.
    bool hill(Milli cx, Milli cz, Milli y, Milli r, Milli height, const std::string& colour,
              std::string* why = nullptr);

    // A covered lane between the corners, open at both ends: its floor at y, walls of height h
    // along its two long sides (those running along x when alongX, else along z) facing in,
    // and a stone roof h above the floor with its playing side down, so that a ball hopping
    // under it is sent back down and one that falls on it from above drops through.
    bool tunnel(bool alongX, Milli x0, Milli z0, Milli x1, Milli z1, Milli y, Milli h,
                const std::string& colour, std::string* why = nullptr);

    // Whether a ground face lies over (x, z) seen from above (its edges included).
    bool groundAt(Milli x, Milli z) const;

    bool hasTee() const { return teeSet; }
    bool hasCup() const { return cupSet; }
    std::size_t faceCount() const;
    // The level file.
    std::string text() const;

private:
    int vertex(const Point& p);
    // The rectangle between the corners at height y in tiles of at most groundTile each way,
    // each with its playing side toward want.
    bool tiles(Milli x0, Milli z0, Milli x1, Milli z1, Milli y, const std::string& colour,
               const Point& want, std::string* why);
    bool facing(const Point& mid, const Point& normal, Point& toward, std::string* why) const;
    // The bowl's and the hill's surface: the centre `rise` above y (below it when negative).
    bool dish(Milli cx, Milli cz, Milli y, Milli r, Milli rise, const std::string& colour,
              std::string* why);

    struct Face {
        int a, b, c;
        std::string colour;
    };
    struct Group {
        std::string label;
        std::vector<Face> faces;
    };
    std::vector<std::string> header;
    std::vector<Point> vertices;
    std::map<Point, int> index;
    std::vector<Group> groups;
    std::vector<std::tuple<Point, Point, Point>> groundFaces; // for groundAt
    Point tee, cup;
    bool teeSet = false, cupSet = false;
};

} // namespace shapes
