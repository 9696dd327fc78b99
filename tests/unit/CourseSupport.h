// What the course tests share: the shipped holes and their files. What a face is by its colour
// and a hole's promise lines are read by the tools (Promises.h), which the tests use.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "ShotPlay.h"
#include "course/Triangle.h"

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
