// Geometry: questions the tools ask of a loaded terrain, in double precision. Only faces
// whose playing side points up (normal y above 0) count as ground here.
#pragma once

#include "core/Vector3.h"

class Triangle;

namespace fenlark_tools {

struct Ground {
    int face = -1;       // index of the face, -1 when there is none
    double height = 0.0; // the face's height at the point
    Vector3 normal;
};

// The highest ground face whose outline, seen from above, holds (x, z) and whose height there
// is at most maxHeight.
Ground groundBelow(Triangle* const* triangles, int count, double x, double z, double maxHeight);

// The distance from point p to the nearest point of the triangle a, b, c.
double distanceToTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);

} // namespace fenlark_tools
