#include "LevelCheck.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <system_error>
#include <vector>

#include "Geometry.h"
#include "Promises.h"
#include "ShotPlay.h"
#include "core/ConsoleOutput.h"
#include "core/TextFile.h"
#include "course/Level.h"
#include "course/NumberReader.h"
#include "course/Triangle.h"
#include "physics/Constants.h"
#include "play/CommandLine.h"
#include "play/round/Course.h"

namespace fenlark_tools {

namespace {

// The ball's lowest point must come within the cup's radius less the ball's of its centre.
constexpr double cupReach = double(fenlark::cupRadius) - double(fenlark::ballRadius);
constexpr double r = fenlark::ballRadius;

// How far beside a wall the ground at its foot is looked for: just beyond a ball lying against
// it, and still on the narrowest lane (a bridge of 1.5).
constexpr double wallProbe = 0.5;
// A gap under a wall that is narrower than the ball lets no ball through: the wall still
// stands on the ground below it.
constexpr double wallFootGap = 2.0 * r;
// How far a wall must rise above the ground behind it to be met from there. A face hanging
// under a ground's edge (a bank dropping into the water) rises nothing: it only dresses the
// edge, and it faces out on purpose.
constexpr double wallMinRise = 0.05;
// How high the ball's centre goes above the ground on its own: bounces and small hops. A face
// beyond this and a ball's radius from every ground the ball can get to is out of its reach.
constexpr double hopHeight = 1.0;
// A face turned down this far or more above the ground under every corner and its middle is a
// roof (a tunnel's): a rolling ball stands 2 r high and passes under it, a hopping one meets its
// playing side and is sent back down. Nearer the ground it is ground wound the wrong way.
constexpr double roofClearance = 2.0 * r + 0.1;
// How far and how high the ball flies from one ground to another, off a kicker ramp over a
// gap to the green beyond it: a ground this near is reached through the air.
constexpr double flightRise = 2.5;
constexpr double flightReach = 10.0;
// Faces are looked at through points spread over them at most this far apart (fewer on a
// large face: at most this many steps along its longest edge).
constexpr double sampleSpacing = 0.1;
constexpr int maxSampleSteps = 64;

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", v);
    return buffer;
}

std::string point(const Vector3& v) {
    return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
}

// A number as the reader stored it, in the fewest digits that give back the same float.
std::string exact(float v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// ---- the lines of the file, as the reader splits them ----

std::vector<std::string_view> splitLines(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    std::string_view line;
    while (textfile::nextLine(text, pos, line)) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line.substr(0, std::size_t(Level::maxLineLength)));
    }
    return lines;
}

// The C library's white space, as the reader skips it between numbers.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// How the reader took the numbers of one line that it did not take as written.
struct Misread {
    bool badWord = false; // a word that is not one whole number, else too few numbers
    std::string word;     // the bad word
    int given = 0;        // the numbers the line holds, when there are too few
};

// Reads count numbers from pos exactly as the reader does into values (the first place
// without a number ends the line: it and the rest read as 0), then checks that the line holds
// count words apart by white space, each one whole number.
std::optional<Misread> misread(std::string_view line, std::size_t pos, int count, float* values) {
    std::size_t p = pos;
    for (int i = 0; i < count; ++i)
        values[i] = 0.0f;
    for (int i = 0; i < count; ++i)
        if (numbers::readNumber(line, p, values[i]) != numbers::Read::ok)
            break;
    std::size_t q = std::min(pos, line.size());
    for (int i = 0; i < count; ++i) {
        while (q < line.size() && isSpace(line[q]))
            ++q;
        if (q == line.size())
            return Misread{false, "", i};
        std::size_t e = q;
        while (e < line.size() && !isSpace(line[e]))
            ++e;
        const std::string_view word = line.substr(q, e - q);
        std::size_t read = 0;
        float value = 0.0f;
        if (numbers::readNumber(word, read, value) != numbers::Read::ok || read != word.size())
            return Misread{true, std::string(word), 0};
        q = e;
    }
    return std::nullopt;
}

std::string misreadMessage(const Misread& m, const std::string& subject, int count,
                           const std::string& takenAs) {
    if (m.badWord)
        return subject + ": \"" + m.word +
               "\" is not a number (numbers are written like -1.5 or 2e-3, apart by spaces), so "
               "the game takes " +
               takenAs;
    return subject + " gives " + std::to_string(m.given) + " of its " + std::to_string(count) +
           " numbers, so the game takes " + takenAs;
}

std::string triple(const float* v) {
    return "(" + exact(v[0]) + ", " + exact(v[1]) + ", " + exact(v[2]) + ")";
}

void checkNumbers(const std::vector<std::string_view>& lines, const LineMap& map,
                  std::vector<Finding>& findings) {
    auto lineText = [&](int n) {
        return n >= 1 && n <= int(lines.size()) ? lines[std::size_t(n - 1)] : std::string_view();
    };
    auto warn = [&](int line, std::string message) {
        findings.push_back(Finding{Severity::warning, line, std::move(message)});
    };
    struct Key {
        int line;
        const char* name;
        const char* what;
    };
    const Key keys[] = {
        {map.teeLine, "@teePosition", "the tee"},
        {map.holeLine, "@holePosition", "the cup"},
        {map.ballPositionLine, "@ballPosition", "the ball's position"},
        {map.ballVelocityLine, "@ballVelocity", "the ball's velocity"},
    };
    for (const Key& k : keys) {
        if (k.line == 0)
            continue;
        const std::string_view text = lineText(k.line);
        float v[3];
        // The numbers stand after the whole key, whatever its last letter.
        if (auto m = misread(text, std::string_view(k.name).size(), 3, v))
            warn(k.line, misreadMessage(*m, k.name, 3, std::string(k.what) + " as " + triple(v)));
    }
    for (std::size_t i = 0; i < map.vertexLines.size(); ++i) {
        const std::string_view text = lineText(map.vertexLines[i]);
        if (text.empty())
            continue; // an empty line is an entry with nothing to misread
        float v[3];
        if (auto m = misread(text, 0, 3, v))
            warn(map.vertexLines[i], misreadMessage(*m, "vertex " + std::to_string(i), 3,
                                                    "this vertex as " + triple(v)));
    }
    for (std::size_t i = 0; i < map.faceLines.size(); ++i) {
        const std::string_view text = lineText(map.faceLines[i]);
        if (text.empty())
            continue;
        float v[7];
        if (auto m = misread(text, 0, 7, v)) {
            std::string taken = "this face as corners";
            for (int j = 0; j < 3; ++j)
                taken += " " + std::to_string(int(v[j]));
            taken += ", colour";
            for (int j = 3; j < 7; ++j)
                taken += " " + exact(v[j]);
            warn(map.faceLines[i], misreadMessage(*m, "face " + std::to_string(i), 7, taken));
        }
    }
    const std::pair<int, const char*> counts[] = {{map.vertexCountLine, "vertex"},
                                                  {map.faceCountLine, "face"}};
    for (const auto& [line, what] : counts) {
        if (line == 0)
            continue;
        const std::string_view text = lineText(line);
        std::size_t q = 0;
        while (q < text.size() && isSpace(text[q]))
            ++q;
        std::size_t e = q;
        while (e < text.size() && !isSpace(text[e]))
            ++e;
        const std::string_view word = text.substr(q, e - q);
        std::size_t digits = word.empty() || (word[0] != '+' && word[0] != '-') ? 0 : 1;
        const std::size_t first = digits;
        while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9')
            ++digits;
        if (digits > first && digits == word.size())
            continue;
        std::int32_t value = 0;
        numbers::readCount(text, value);
        warn(line, std::string("the ") + what + " count \"" + std::string(word) +
                       "\" is not a whole number, so the game takes it as " +
                       std::to_string(value));
    }
}

// ---- the comment lines a course reads ----

// The round's own rules for a hole's comment lines: what it refuses is an error here. A hole
// without a name plays under its file's name, which the author is told of.
void checkCourseLines(std::string_view text, int limit, std::vector<Finding>& findings) {
    HoleInfo info;
    int line = 0;
    std::string why;
    if (!readRoundHoleInfo(text, limit, info, line, why)) {
        // A missing line belongs at the top of the file, where a hole's comment lines stand.
        findings.push_back(Finding{
            Severity::error, line > 0 ? line : 1,
            line > 0 ? why : "the hole " + why + ": a round refuses a hole without its par"});
        return;
    }
    if (info.name.empty())
        findings.push_back(Finding{Severity::warning, 1,
                                   "the hole has no name: a hole of a course names itself in a "
                                   "comment line \"# name TEXT\" (without it the round shows the "
                                   "file's name)"});
}

// ---- geometry in double precision ----

struct D3 {
    double x = 0, y = 0, z = 0;
};
D3 d3(const Vector3& v) {
    return {double(v.x), double(v.y), double(v.z)};
}
D3 operator+(D3 a, D3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator-(D3 a, D3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator*(D3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(D3 a, D3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double length(D3 a) {
    return std::sqrt(dot(a, a));
}
Vector3 v3(D3 a) {
    return Vector3(float(a.x), float(a.y), float(a.z));
}

enum class Kind { none, ground, wall, down };

struct Face {
    D3 c[3];
    D3 normal;
    Kind kind = Kind::none; // none: degenerate
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
};

std::vector<Face> facesOf(Triangle* const* tris, int count) {
    std::vector<Face> faces(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Triangle& t = *tris[i];
        Face& f = faces[std::size_t(i)];
        for (int j = 0; j < 3; ++j)
            f.c[j] = d3(t.corner(j));
        f.minX = std::min({f.c[0].x, f.c[1].x, f.c[2].x});
        f.maxX = std::max({f.c[0].x, f.c[1].x, f.c[2].x});
        f.minY = std::min({f.c[0].y, f.c[1].y, f.c[2].y});
        f.maxY = std::max({f.c[0].y, f.c[1].y, f.c[2].y});
        f.minZ = std::min({f.c[0].z, f.c[1].z, f.c[2].z});
        f.maxZ = std::max({f.c[0].z, f.c[1].z, f.c[2].z});
        if (t.isDegenerate())
            continue;
        f.normal = d3(t.normal());
        f.kind = f.normal.y > double(groundY)       ? Kind::ground
                 : f.normal.y < double(downFacingY) ? Kind::down
                                                    : Kind::wall;
    }
    return faces;
}

// The height of ground face f over (x, z), when its outline seen from above holds the point.
std::optional<double> heightOver(const Face& f, double x, double z) {
    const D3 &a = f.c[0], &b = f.c[1], &c = f.c[2];
    const double det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (det == 0.0)
        return std::nullopt;
    const double l0 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / det;
    const double l1 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / det;
    const double l2 = 1.0 - l0 - l1;
    // A point on a seam belongs to both faces.
    constexpr double onEdge = 1e-9;
    if (l0 < -onEdge || l1 < -onEdge || l2 < -onEdge)
        return std::nullopt;
    return l0 * a.y + l1 * b.y + l2 * c.y;
}

// The ground faces sorted into square cells seen from above, so that a question about one
// place looks at the faces near it only.
class GroundGrid {
public:
    GroundGrid(const std::vector<Face>& faces) : faces(faces) {
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (faces[i].kind == Kind::ground)
                ground.push_back(int(i));
        if (ground.empty())
            return;
        minX = minZ = INFINITY;
        double maxX = -INFINITY, maxZ = -INFINITY;
        for (int g : ground) {
            const Face& f = faces[std::size_t(g)];
            minX = std::min(minX, f.minX);
            minZ = std::min(minZ, f.minZ);
            maxX = std::max(maxX, f.maxX);
            maxZ = std::max(maxZ, f.maxZ);
        }
        // About one face a cell, in cells of at least one unit.
        const double extent = std::max({maxX - minX, maxZ - minZ, 1.0});
        cell = std::max(1.0, extent / std::sqrt(double(ground.size())));
        columns = std::clamp(int((maxX - minX) / cell) + 1, 1, maxCells);
        rows = std::clamp(int((maxZ - minZ) / cell) + 1, 1, maxCells);
        cell = std::max(cell, std::max((maxX - minX) / columns, (maxZ - minZ) / rows) * 1.000001);
        cells.resize(std::size_t(columns) * std::size_t(rows));
        stamps.assign(faces.size(), 0);
        for (int g : ground) {
            const Face& f = faces[std::size_t(g)];
            const int x0 = column(f.minX), x1 = column(f.maxX);
            const int z0 = row(f.minZ), z1 = row(f.maxZ);
            for (int zi = z0; zi <= z1; ++zi)
                for (int xi = x0; xi <= x1; ++xi)
                    cells[std::size_t(zi) * std::size_t(columns) + std::size_t(xi)].push_back(g);
        }
    }

    // Calls visit(face index) once for every ground face whose box, seen from above, meets
    // the rectangle; visit returns true to stop.
    template <class Visit>
    bool visit(double x0, double x1, double z0, double z1, Visit&& visitFace) {
        if (ground.empty())
            return false;
        ++stamp;
        for (int zi = row(z0); zi <= row(z1); ++zi)
            for (int xi = column(x0); xi <= column(x1); ++xi)
                for (int g : cells[std::size_t(zi) * std::size_t(columns) + std::size_t(xi)]) {
                    if (stamps[std::size_t(g)] == stamp)
                        continue;
                    stamps[std::size_t(g)] = stamp;
                    const Face& f = faces[std::size_t(g)];
                    if (f.maxX < x0 || f.minX > x1 || f.maxZ < z0 || f.minZ > z1)
                        continue;
                    if (visitFace(g))
                        return true;
                }
        return false;
    }

    // The highest ground face over (x, z) at most maxHeight high, or -1.
    int groundUnder(double x, double z, double maxHeight) {
        int best = -1;
        double bestHeight = 0.0;
        visit(x, x, z, z, [&](int g) {
            const std::optional<double> h = heightOver(faces[std::size_t(g)], x, z);
            if (h && *h <= maxHeight && (best < 0 || *h > bestHeight)) {
                best = g;
                bestHeight = *h;
            }
            return false;
        });
        return best;
    }

private:
    static constexpr int maxCells = 1024;
    int column(double x) const { return std::clamp(int((x - minX) / cell), 0, columns - 1); }
    int row(double z) const { return std::clamp(int((z - minZ) / cell), 0, rows - 1); }

    const std::vector<Face>& faces;
    std::vector<int> ground;
    double minX = 0, minZ = 0, cell = 1;
    int columns = 1, rows = 1;
    std::vector<std::vector<int>> cells;
    std::vector<unsigned> stamps;
    unsigned stamp = 0;
};

// ---- walls that face out of the course ----

// The height of ground face g's plane over (x, z), also beyond its outline.
double planeHeight(const Face& g, double x, double z) {
    const D3& a = g.c[0];
    return a.y - (g.normal.x * (x - a.x) + g.normal.z * (z - a.z)) / g.normal.y;
}

// Whether a ball on the ground beside a wall, on the side dir points to, meets the wall: the
// ground there, carried on to the wall, lies at the wall's foot (no gap under it a ball could
// pass) and the wall rises above it.
bool groundAtFoot(GroundGrid& grid, const std::vector<Face>& faces, D3 base, D3 dir, double bottom,
                  double top) {
    const D3 probe = base + dir * wallProbe;
    const int g = grid.groundUnder(probe.x, probe.z, top + 1e-6);
    if (g < 0)
        return false;
    const double h = planeHeight(faces[std::size_t(g)], base.x, base.z);
    return h >= bottom - wallFootGap && top - h >= wallMinRise;
}

// Whether wall f turns its playing side away from the ground at its foot. The wall is looked
// at along the vertical line through its centre: the ground just in front of it (the side its
// normal points to) and just behind it decides which side the ball comes from.
bool facesOut(GroundGrid& grid, const std::vector<Face>& faces, const Face& f) {
    D3 h{f.normal.x, 0.0, f.normal.z};
    const double hl = length(h);
    if (hl < 1e-9)
        return false;
    h = h * (1.0 / hl);
    const D3 t{-h.z, 0.0, h.x};
    const D3 centre = (f.c[0] + f.c[1] + f.c[2]) * (1.0 / 3.0);
    // Where the face crosses the upright plane through its centre across the wall.
    std::vector<D3> cut;
    for (int j = 0; j < 3; ++j) {
        const D3 a = f.c[j], b = f.c[(j + 1) % 3];
        const double ua = dot(a - centre, t), ub = dot(b - centre, t);
        if (ua == 0.0)
            cut.push_back(a);
        if ((ua < 0.0 && ub > 0.0) || (ua > 0.0 && ub < 0.0))
            cut.push_back(a + (b - a) * (ua / (ua - ub)));
    }
    if (cut.size() < 2)
        return false;
    D3 lo = cut[0], hi = cut[0];
    for (const D3& p : cut) {
        if (p.y < lo.y)
            lo = p;
        if (p.y > hi.y)
            hi = p;
    }
    // On a leaning wall the foot and the top stand at different places: each side is looked
    // at from the edge of the wall nearest to it.
    const bool loInFront = dot(lo, h) >= dot(hi, h);
    const D3 frontBase = loInFront ? lo : hi, backBase = loInFront ? hi : lo;
    // The wall stands as high as its highest corner: the face beside it along the wall may
    // carry it there where this cut is lower.
    const bool behind = groundAtFoot(grid, faces, backBase, h * -1.0, lo.y, f.maxY);
    return behind && !groundAtFoot(grid, faces, frontBase, h, lo.y, f.maxY);
}

// ---- what the ball can reach ----

// Points spread over face f, at most spacing apart.
std::vector<D3> samples(const Face& f, double& spacing) {
    const double longest =
        std::max({length(f.c[1] - f.c[0]), length(f.c[2] - f.c[1]), length(f.c[0] - f.c[2])});
    const int steps = std::clamp(int(std::ceil(longest / sampleSpacing)), 1, maxSampleSteps);
    spacing = longest / steps;
    std::vector<D3> points;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; i + j <= steps; ++j)
            points.push_back(f.c[0] + (f.c[1] - f.c[0]) * (double(i) / steps) +
                             (f.c[2] - f.c[0]) * (double(j) / steps));
    return points;
}

// The distance from p to the space between lo and hi above ground face g (an upright prism
// with a slanted floor and roof); 0 inside it.
double distanceToSpaceAbove(const Face& g, double lo, double hi, D3 p) {
    if (const std::optional<double> h = heightOver(g, p.x, p.z))
        if (p.y >= *h + lo && p.y <= *h + hi)
            return 0.0;
    const D3 up{0.0, 1.0, 0.0};
    D3 floor[3], roof[3];
    for (int j = 0; j < 3; ++j) {
        floor[j] = g.c[j] + up * lo;
        roof[j] = g.c[j] + up * hi;
    }
    const Vector3 q = v3(p);
    double best = std::min(distanceToTriangle(q, v3(floor[0]), v3(floor[1]), v3(floor[2])),
                           distanceToTriangle(q, v3(roof[0]), v3(roof[1]), v3(roof[2])));
    for (int j = 0; j < 3; ++j) {
        const int k = (j + 1) % 3;
        best = std::min({best, distanceToTriangle(q, v3(floor[j]), v3(floor[k]), v3(roof[k])),
                         distanceToTriangle(q, v3(floor[j]), v3(roof[k]), v3(roof[j]))});
    }
    return best;
}

// Whether some point of face f comes within reach of the space between lo and hi above
// ground face g. Judged on f's sample points, with their spacing allowed for, so that a face
// that does come within reach is never taken for one that does not.
bool comesNear(const Face& f, const std::vector<D3>& points, double spacing, const Face& g,
               double lo, double hi, double reach) {
    const double margin = reach + spacing;
    if (f.maxX < g.minX - margin || f.minX > g.maxX + margin || f.maxZ < g.minZ - margin ||
        f.minZ > g.maxZ + margin || f.maxY < g.minY + lo - margin || f.minY > g.maxY + hi + margin)
        return false;
    for (const D3& p : points)
        if (distanceToSpaceAbove(g, lo, hi, p) <= margin)
            return true;
    return false;
}

// Whether some point of face f lies where a ball flying off ground face g may come down: at
// most flightReach from g seen from above, no higher than flightRise above a rolling ball's
// centre over g, and no lower than flightReach below g.
bool inFlight(const Face& f, const std::vector<D3>& points, double spacing, const Face& g) {
    const double margin = flightReach + spacing;
    const double top = g.maxY + r + flightRise + r + spacing;
    const double bottom = g.minY - margin;
    if (f.maxX < g.minX - margin || f.minX > g.maxX + margin || f.maxZ < g.minZ - margin ||
        f.minZ > g.maxZ + margin || f.minY > top || f.maxY < bottom)
        return false;
    const Vector3 a(float(g.c[0].x), 0.0f, float(g.c[0].z));
    const Vector3 b(float(g.c[1].x), 0.0f, float(g.c[1].z));
    const Vector3 c(float(g.c[2].x), 0.0f, float(g.c[2].z));
    for (const D3& p : points)
        if (p.y <= top && p.y >= bottom &&
            distanceToTriangle(Vector3(float(p.x), 0.0f, float(p.z)), a, b, c) <= margin)
            return true;
    return false;
}

using Corner = std::array<float, 3>;
Corner cornerKey(const D3& c) {
    return {float(c.x), float(c.y), float(c.z)};
}

// The faces out of the ball's reach. The ground the ball gets to grows from the face under
// the tee: a ground face sharing a corner with it, or near enough to fly to (see inFlight). A face
// is then within reach when it shares a corner with that ground or comes within a ball's radius of
// the space a rolling or hopping ball's centre takes above it (up to hopHeight).
std::vector<int> outOfReach(const std::vector<Face>& faces, int teeFace, GroundGrid& grid) {
    std::map<Corner, std::vector<int>> byCorner;
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (faces[i].kind != Kind::none)
            for (const D3& c : faces[i].c)
                byCorner[cornerKey(c)].push_back(int(i));

    std::vector<char> reached(faces.size(), 0);
    std::vector<int> queue{teeFace};
    reached[std::size_t(teeFace)] = 1;
    std::vector<std::vector<D3>> points(faces.size());
    std::vector<double> spacing(faces.size(), 0.0);
    auto sampled = [&](int i) -> const std::vector<D3>& {
        if (points[std::size_t(i)].empty())
            points[std::size_t(i)] = samples(faces[std::size_t(i)], spacing[std::size_t(i)]);
        return points[std::size_t(i)];
    };
    for (;;) {
        while (!queue.empty()) {
            const int f = queue.back();
            queue.pop_back();
            for (const D3& c : faces[std::size_t(f)].c)
                for (int g : byCorner[cornerKey(c)])
                    if (!reached[std::size_t(g)] && faces[std::size_t(g)].kind == Kind::ground) {
                        reached[std::size_t(g)] = 1;
                        queue.push_back(g);
                    }
        }
        // Ground not joined to what is reached: the ball may fly to it.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const Face& f = faces[i];
            if (reached[i] || f.kind != Kind::ground)
                continue;
            const std::vector<D3>& p = sampled(int(i));
            const double m = flightReach + spacing[i];
            const bool near =
                grid.visit(f.minX - m, f.maxX + m, f.minZ - m, f.maxZ + m, [&](int g) {
                    return reached[std::size_t(g)] &&
                           inFlight(f, p, spacing[i], faces[std::size_t(g)]);
                });
            if (near) {
                reached[i] = 1;
                queue.push_back(int(i));
            }
        }
        if (queue.empty())
            break;
    }

    std::vector<int> out;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const Face& f = faces[i];
        if (reached[i] || f.kind == Kind::none)
            continue;
        bool near = false;
        for (const D3& c : f.c)
            for (int g : byCorner[cornerKey(c)])
                near =
                    near || (reached[std::size_t(g)] && faces[std::size_t(g)].kind == Kind::ground);
        if (!near) {
            const std::vector<D3>& p = sampled(int(i));
            const double m = r + spacing[i];
            near = grid.visit(f.minX - m, f.maxX + m, f.minZ - m, f.maxZ + m, [&](int g) {
                return reached[std::size_t(g)] &&
                       comesNear(f, p, spacing[i], faces[std::size_t(g)], r, r + hopHeight, r);
            });
        }
        if (!near)
            out.push_back(int(i));
    }
    return out;
}

// ---- roofs ----

// Whether down-turned face f is a roof: ground lies under each of its corners and its middle,
// at least roofClearance below it.
bool isRoof(Triangle* const* tris, int count, const Face& f) {
    const D3 centre = (f.c[0] + f.c[1] + f.c[2]) * (1.0 / 3.0);
    for (const D3& p : {f.c[0], f.c[1], f.c[2], centre}) {
        const Ground g = groundBelow(tris, count, p.x, p.z, p.y);
        if (g.face < 0 || p.y - g.height < roofClearance)
            return false;
    }
    return true;
}

// ---- faces lying on faces ----

// Each face that lies on an earlier one (the same three corners in any order), with that one.
std::vector<std::pair<int, int>> duplicates(const std::vector<Face>& faces) {
    std::map<std::array<Corner, 3>, int> first;
    std::vector<std::pair<int, int>> found;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].kind == Kind::none)
            continue;
        std::array<Corner, 3> key{cornerKey(faces[i].c[0]), cornerKey(faces[i].c[1]),
                                  cornerKey(faces[i].c[2])};
        std::sort(key.begin(), key.end());
        const auto [at, added] = first.emplace(key, int(i));
        if (!added)
            found.emplace_back(int(i), at->second);
    }
    return found;
}

} // namespace

LineMap mapLines(std::string_view text) {
    LineMap map;
    Level level;
    level.loadText(text, nullptr, &map);
    freeTriangles(level.triangles, level.triangleCount);
    return map;
}

std::vector<Finding> checkLevelText(std::string_view text, const CheckOptions& options) {
    std::vector<Finding> findings;
    Level level;
    LevelError error;
    LineMap map;
    const std::vector<std::string_view> lines = splitLines(text);
    auto byLine = [](const Finding& a, const Finding& b) { return a.line < b.line; };
    if (!level.loadText(text, &error, &map)) {
        // The numbers misread before the fault often explain it (a count of "1,000").
        checkNumbers(lines, map, findings);
        std::stable_sort(findings.begin(), findings.end(), byLine);
        findings.insert(findings.begin(), Finding{Severity::error, error.line, error.message});
        return findings;
    }
    Triangle* const* tris = level.triangles;
    const int count = level.triangleCount;
    auto faceLine = [&](int i) {
        return i < int(map.faceLines.size()) ? map.faceLines[std::size_t(i)] : 0;
    };
    auto warn = [&](int line, std::string message) {
        findings.push_back(Finding{Severity::warning, line, std::move(message)});
    };

    checkNumbers(lines, map, findings);
    if (options.courseHole)
        checkCourseLines(text, options.limit > 0 ? options.limit : Course::defaultLimit, findings);

    const std::vector<Face> faces = facesOf(tris, count);
    GroundGrid grid(faces);
    for (int i = 0; i < count; ++i) {
        const Triangle& t = *tris[i];
        if (t.isDegenerate()) {
            warn(faceLine(i), "face " + std::to_string(i) +
                                  " is degenerate: its corners coincide or lie on one line, "
                                  "so the ball passes through it");
            continue;
        }
        const Vector3 n = t.normal();
        if (n.y < downFacingY && !isRoof(tris, count, faces[std::size_t(i)]))
            warn(faceLine(i), "face " + std::to_string(i) +
                                  " turns its playing side down (normal " + point(n) +
                                  "): ground lists its corners so that the normal points up");
        if (faces[std::size_t(i)].kind == Kind::wall &&
            facesOut(grid, faces, faces[std::size_t(i)]))
            warn(faceLine(i), "face " + std::to_string(i) +
                                  " is a wall that turns its playing side away from the ground "
                                  "at its foot, out of the course: a ball rolling at it passes "
                                  "through; list its corners the other way round");
    }
    for (const auto& [copy, original] : duplicates(faces)) {
        const bool sameSide =
            dot(faces[std::size_t(copy)].normal, faces[std::size_t(original)].normal) > 0.0;
        warn(faceLine(copy),
             "face " + std::to_string(copy) + " lies on face " + std::to_string(original) +
                 (sameSide ? " with the same corners: it adds nothing to play, and the two "
                             "flicker where the game draws them in one place"
                           : " with the same corners in the other order: the two flicker where "
                             "the game draws them in one place; give a wall met from both "
                             "sides a thickness instead"));
    }

    const Vector3 tee = level.teePosition;
    const Ground underTee = groundBelow(tris, count, tee.x, tee.z, tee.y);
    if (underTee.face < 0) {
        warn(map.teeLine, "the tee " + point(tee) +
                              " has no face under it: the ball falls off the course at once");
    } else {
        const double height = (double(tee.y) - underTee.height) * double(underTee.normal.y);
        if (height < double(minTeeHeight))
            warn(map.teeLine, "the tee stands " + number(height) + " above face " +
                                  std::to_string(underTee.face) + "; it must stand at least " +
                                  number(minTeeHeight) + " above it, or the ball falls through");
        for (int i : outOfReach(faces, underTee.face, grid)) {
            const Face& f = faces[std::size_t(i)];
            warn(faceLine(i), "face " + std::to_string(i) + " around " +
                                  point(v3((f.c[0] + f.c[1] + f.c[2]) * (1.0 / 3.0))) +
                                  " is out of the ball's reach: no ground the ball can get to "
                                  "from the tee comes near it");
        }
    }

    const Vector3 cup = level.holePosition;
    const Ground underCup = groundBelow(tris, count, cup.x, cup.z, double(cup.y) + cupReach);
    if (underCup.face < 0) {
        warn(map.holeLine, "the cup " + point(cup) + " has no face under it");
    } else {
        // A slow ball touching ground face f at p has its lowest point at
        // p + n r - (0, r, 0); the cup catches it when that point lies within cupReach.
        double nearest = INFINITY;
        for (int i = 0; i < count; ++i) {
            const Triangle& t = *tris[i];
            const Vector3 n = t.normal();
            if (t.isDegenerate() || !(n.y > 0.0f))
                continue;
            const Vector3 q(float(cup.x - n.x * r), float(cup.y - n.y * r + r),
                            float(cup.z - n.z * r));
            nearest =
                std::min(nearest, distanceToTriangle(q, t.corner(0), t.corner(1), t.corner(2)));
        }
        if (!(nearest < cupReach))
            warn(map.holeLine, "the cup " + point(cup) + " lies " + number(nearest) +
                                   " from the nearest point a rolling ball reaches; a ball "
                                   "drops in only within " +
                                   number(cupReach) + " of the cup's centre");
    }

    if (underTee.face >= 0 && underTee.normal.y > 0.0f) {
        // The ball drops straight down from the tee onto the face under it and settles with
        // its centre a radius from that face; all the way its lowest point may meet the cup.
        const double rest = underTee.height + r / double(underTee.normal.y);
        const double from = std::min(double(tee.y), rest) - r;
        const double to = std::max(double(tee.y), rest) - r;
        const double cy = double(cup.y);
        const double dy = cy < from ? from - cy : (cy > to ? cy - to : 0.0);
        const double dx = double(cup.x) - double(tee.x), dz = double(cup.z) - double(tee.z);
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < cupReach)
            warn(map.holeLine, "the cup " + point(cup) + " is " + number(d) +
                                   " from the ball as it settles on the tee, within the " +
                                   number(cupReach) +
                                   " that drops it in: the hole is won before the first "
                                   "stroke, and again after every restart");
    }

    // A hole's comment line the round refuses is the one error; it comes first.
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        if (a.severity != b.severity)
            return a.severity == Severity::error;
        return byLine(a, b);
    });
    // The triangles are ours: nobody else took them over.
    freeTriangles(level.triangles, level.triangleCount);
    return findings;
}

namespace {

// Writes the findings as "name:line: message" and returns the status they make.
int report(const std::string& shown, const std::vector<Finding>& findings, std::ostream& out) {
    int status = 0;
    for (const Finding& f : findings) {
        out << shown;
        if (f.line > 0)
            out << ':' << f.line;
        out << ": " << (f.severity == Severity::warning ? "warning: " : "") << f.message << '\n';
        status = std::max(status, f.severity == Severity::error ? 2 : 1);
    }
    return status;
}

// The most strokes the par suggestion plays to: a hole that needs more is one to rethink.
constexpr int mostSuggestedPar = 6;

// A note, not a finding: the par is the author's to choose, and the exit status stays theirs.
void reportParSuggestion(const std::string& shown, std::string_view text, std::ostream& out) {
    HeadlessHole hole;
    if (!hole.loadText(text) || !hole.ballRestsOnTee())
        return;
    const int stated = statedPar(text);
    const ParSuggestion s = suggestPar(hole, mostSuggestedPar);
    out << shown << ": note: ";
    if (s.par == 0) {
        out << "no par suggested: no line holes out within " << mostSuggestedPar
            << " strokes, or too few strokes about it do\n";
        return;
    }
    char line[64];
    std::snprintf(line, sizeof line, "aim %g power %g", double(s.line.aimDegrees),
                  double(s.line.power));
    out << "suggested par " << s.par << " (stated "
        << (stated > 0 ? std::to_string(stated) : "none") << "): of " << s.shots
        << " first strokes about the best line, " << line << ", " << s.within << " finish within "
        << s.par << " and " << s.withinOneLess << " within " << s.par - 1 << "\n";
}

// The level text's findings, then, when asked and the level loads, its broken promises and
// a suggested par.
int checkText(const std::string& shown, std::string_view text, std::ostream& out,
              const CheckOptions& options) {
    int status = report(shown, checkLevelText(text, options), out);
    if (status == 2)
        return status;
    if (options.promises) {
        std::vector<Finding> broken;
        const PromiseCheck check = checkPromises(text);
        for (const std::string& why : check.broken)
            broken.push_back(Finding{Severity::error, check.line, why});
        status = std::max(status, report(shown, broken, out));
    }
    if (options.suggestPar)
        reportParSuggestion(shown, text, out);
    return status;
}

// A course's folder without any of the pictures and sounds is played with the installed
// game's (and the round says so); one that holds some but not all plays without the others.
int reportMissingAssets(const std::string& shown, const std::string& folder, std::ostream& out) {
    std::vector<const char*> missing;
    for (const char* asset : courseAssetFiles) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(
                std::filesystem::path(folder.empty() ? "." : folder) / asset, ec))
            missing.push_back(asset);
    }
    if (missing.empty())
        return 0;
    if (missing.size() == std::size(courseAssetFiles)) {
        out << shown
            << ": warning: no pictures or sounds beside the course file (ball.bmp, club.bmp and "
               "the .wav files): the installed game plays it with its own and says so at the "
               "start; a game run from its build folder plays it with a plain ball, a plain club "
               "and no sound\n";
        return 1;
    }
    for (const char* asset : missing)
        out << shown << ": warning: no " << asset
            << " beside the course file, which holds other pictures and sounds: a round reads "
               "them all from the course's folder and plays on without this one\n";
    return 1;
}

int checkCourse(const std::string& fileName, std::string_view text, std::ostream& out,
                const CheckOptions& options) {
    const std::string shown = console::printable(fileName);
    if (text.size() > Course::maxFileBytes) {
        out << shown << ": is larger than " << Course::maxFileBytes
            << " bytes, the most a course file may hold\n";
        return 2;
    }
    Course course;
    std::string error;
    if (!readCourseText(text, fileName, course, &error)) {
        out << console::printable(error) << '\n';
        return 2;
    }
    int status = reportMissingAssets(shown, course.folder, out);
    CheckOptions holeOptions = options;
    holeOptions.courseHole = true;
    holeOptions.limit = course.limit;
    for (const CourseHole& hole : course.holes)
        status = std::max(status, checkLevelFile(hole.file, out, holeOptions));
    return status;
}

} // namespace

namespace {

// Reads a file to check; false after its message "file: reason". A hole of a course is held
// to the round's own limit, so both refuse the same files. The name goes to a terminal as the
// author typed it, but never its control characters.
bool readChecked(const std::string& fileName, const CheckOptions& options, std::string& shown,
                 std::string& text, std::ostream& out) {
    shown = console::printable(fileName);
    std::string reason;
    if (readFile(fileName, text, &reason,
                 options.courseHole ? Course::maxHoleBytes : Level::maxFileBytes))
        return true;
    out << shown << ": " << reason << '\n';
    return false;
}

} // namespace

int checkLevelFile(const std::string& fileName, std::ostream& out, const CheckOptions& options) {
    std::string shown, text;
    if (!readChecked(fileName, options, shown, text, out))
        return 2;
    return checkText(shown, text, out, options);
}

int checkFile(const std::string& fileName, std::ostream& out, const CheckOptions& options) {
    std::string shown, text;
    if (!readChecked(fileName, options, shown, text, out))
        return 2;
    int line = 0;
    switch (fileKind(text, line)) {
    case FileKind::course:
        return checkCourse(fileName, text, out, options);
    case FileKind::level:
        return checkText(shown, text, out, options);
    case FileKind::neither:
        break;
    }
    out << shown << ':' << line
        << ": neither a level nor a course file: a level's lines are \"@\" keys and numbers, a "
           "course file's are \"title TEXT\", \"limit N\" and \"hole PATH\"\n";
    return 2;
}

const char* const checkUsage =
    "usage: fenlark-check LEVEL...\n"
    "       fenlark-check --course-hole [--limit N] LEVEL...\n"
    "       fenlark-check COURSE...\n"
    "Reads each file as the game does and reports its problems as file:line: message\n"
    "(file:line: warning: message for what loads but plays badly).\n"
    "A file is told by what it holds: a course file (its first line that is no comment\n"
    "is \"title\", \"limit\" or \"hole\") is read as a round reads it and each of its\n"
    "holes checked as a hole of that course, named by its file, with --promises and\n"
    "--par played on each, and a warning when its folder lacks pictures or sounds; a\n"
    "file of \"@\" keys and numbers is a level; any other file is refused.\n"
    "  --course-hole  check the levels as holes of a course, by the rules a round holds\n"
    "                 them to: one \"# par N\" line (N from 1 to the course's stroke\n"
    "                 limit), at most one \"# name TEXT\" line (1 to 100 characters, no\n"
    "                 control character)\n"
    "  --limit N      the stroke limit for --course-hole, 1 to 99 (10 unless given); a\n"
    "                 course file's holes are held to the course's own limit\n"
    "  --promises     also play the strokes that test each hole's \"# promise enclosed\"\n"
    "                 or \"# promise hazard WHAT\" line; a broken promise is an error\n"
    "  --par          also suggest a par from play: the fewest strokes that three in four of\n"
    "                 the first strokes about the best line (fenlark-sim --sweep's grid)\n"
    "                 finish within; printed as a note, it leaves the exit status alone\n"
    "  --help         print this and exit\n"
    "Exit status: 0 clean, 1 warnings only, 2 errors.\n";

int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CheckOptions options;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << checkUsage;
            return 0;
        } else if (a == "--course-hole") {
            options.courseHole = true;
        } else if (a == "--promises") {
            options.promises = true;
        } else if (a == "--par") {
            options.suggestPar = true;
        } else if (a == "--limit") {
            std::string error;
            if (i + 1 == args.size()) {
                err << "fenlark-check: --limit needs a value\n";
                return 2;
            }
            if (!readOptionCount(a, args[++i], 1, Course::maxLimit, options.limit, error)) {
                err << "fenlark-check: " << error << '\n';
                return 2;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            err << "fenlark-check: unknown option \"" << console::printable(a) << "\"\n";
            files.clear();
            break;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        err << checkUsage;
        return 2;
    }
    int status = 0;
    for (const std::string& name : files)
        status = std::max(status, checkFile(name, out, options));
    return status;
}

} // namespace fenlark_tools
