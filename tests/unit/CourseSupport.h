// What the course tests share: the shipped holes, their files, and reading the faces and the
// promise lines ("# promise enclosed", "# promise hazard water") a hole states.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "ShotPlay.h"
#include "course/Triangle.h"
#include "core/TextFile.h"

namespace course_support {

struct CourseHole {
    const char* name; // holeN: data/levels/holeN.txt, tests/fixtures/shots/holeN.txt
    int par;
};

// The par each hole must keep stating; a change to a hole's par is a change to this table.
inline const CourseHole course[] = {
    {"hole1", 2},  {"hole2", 3},  {"hole3", 2},  {"hole4", 2},  {"hole5", 2},  {"hole6", 2},
    {"hole7", 3},  {"hole8", 3},  {"hole9", 3},  {"hole10", 3}, {"hole11", 3}, {"hole12", 3},
    {"hole13", 3}, {"hole14", 3}, {"hole15", 4}, {"hole16", 3}, {"hole17", 3}, {"hole18", 4},
};

inline std::string levelPath(const CourseHole& h) {
    return std::string(FENLARK_DATA) + "/levels/" + h.name + ".txt";
}

// The words after "# promise " on each promise line, in file order.
inline std::vector<std::string> promises(std::string_view text) {
    std::vector<std::string> out;
    constexpr std::string_view key = "# promise ";
    std::size_t at = 0;
    std::string_view line;
    while (textfile::nextLine(text, at, line)) {
        if (line.substr(0, key.size()) == key) {
            line.remove_prefix(key.size());
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
                line.remove_suffix(1);
            out.emplace_back(line);
        }
    }
    return out;
}

enum class Kind { ground, wall, water, stone, other };

// The course's colours, as docs/levels.md lists them.
inline Kind kindOf(const Triangle& t) {
    const float* c = t.getDiffuseColor();
    auto is = [&](float r, float g, float b) {
        return std::fabs(c[0] - r) < 0.005f && std::fabs(c[1] - g) < 0.005f &&
               std::fabs(c[2] - b) < 0.005f;
    };
    if (is(0.55f, 0.38f, 0.22f))
        return Kind::wall;
    if (is(0.15f, 0.30f, 0.75f))
        return Kind::water;
    if (is(0.60f, 0.60f, 0.62f))
        return Kind::stone;
    if (is(0.25f, 0.62f, 0.25f) || is(0.35f, 0.85f, 0.35f) || is(0.45f, 0.70f, 0.30f) ||
        is(0.30f, 0.72f, 0.40f))
        return Kind::ground;
    return Kind::other;
}

inline double distanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const double ab[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double ap[3] = {double(p.x) - a.x, double(p.y) - a.y, double(p.z) - a.z};
    const double len2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    double t = len2 > 0.0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / len2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const double d[3] = {ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

} // namespace course_support
