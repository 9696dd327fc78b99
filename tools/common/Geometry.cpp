/*
 * Finds the ground under a point and the distance from a point to a triangle, widening float
 * corners to doubles before any arithmetic. The ground search scans the whole array and keeps the
 * best face so far, while the distance test returns from the first region that fits. They share
 * the small vector helpers but no state.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>

#include "course/Triangle.h"

namespace fenlark_tools {

namespace {

struct D3 {
    double x, y, z;
};

D3 d3(const Vector3& v) {
    return {double(v.x), double(v.y), double(v.z)};
}
D3 sub(D3 a, D3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 add(D3 a, D3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 mul(D3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(D3 a, D3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double len(D3 a) {
    return std::sqrt(dot(a, a));
}

} // namespace

// With no matching face, face stays -1 and height 0, so test face before using height.
Ground groundBelow(Triangle* const* triangles, int count, double x, double z, double maxHeight) {
    Ground best;
    // Points on a shared edge belong to both faces; the tolerance keeps a point that lies
    // exactly on a seam from falling between them.
    constexpr double onEdge = 1e-9;
    for (int i = 0; i < count; ++i) {
        const Triangle& t = *triangles[i];
        if (t.isDegenerate() || !(t.normal().y > 0.0f))
            continue;
        const D3 a = d3(t.corner(0)), b = d3(t.corner(1)), c = d3(t.corner(2));
        const double det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // Seen from above the outline has no area, and the divisions below would be by zero.
        if (det == 0.0)
            continue;
        const double l0 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / det;
        const double l1 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / det;
        const double l2 = 1.0 - l0 - l1;
        if (l0 < -onEdge || l1 < -onEdge || l2 < -onEdge)
            continue;
        // The weights that place (x, z) in the outline also blend the corner heights: 0.5, 0.25,
        // 0.25 over heights 2, 4, 0 give 2.
        const double h = l0 * a.y + l1 * b.y + l2 * c.y;
        if (h > maxHeight + onEdge)
            continue;
        // Strictly higher, so of faces at equal height the first in the array wins.
        if (best.face < 0 || h > best.height) {
            best.face = i;
            best.height = h;
            best.normal = t.normal();
        }
    }
    return best;
}

double distanceToTriangle(const Vector3& pf, const Vector3& af, const Vector3& bf,
                          const Vector3& cf) {
    // The closest point by the Voronoi regions of the corners, edges and face.
    const D3 p = d3(pf), a = d3(af), b = d3(bf), c = d3(cf);
    const D3 ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return len(ap);
    const D3 bp = sub(p, b);
    const double d3v = dot(ab, bp), d4 = dot(ac, bp);
    if (d3v >= 0 && d4 <= d3v)
        return len(bp);
    const double vc = d1 * d4 - d3v * d2;
    // d1 - d3v is the squared length of ab, making the quotient the fraction along it: with ab 4
    // long and p level with 1, 4 / (4 + 12) = 0.25.
    if (vc <= 0 && d1 >= 0 && d3v <= 0)
        return len(sub(p, add(a, mul(ab, d1 / (d1 - d3v)))));
    const D3 cp = sub(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return len(cp);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return len(sub(p, add(a, mul(ac, d2 / (d2 - d6)))));
    const double va = d3v * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3v) >= 0 && (d5 - d6) >= 0)
        return len(sub(p, add(b, mul(sub(c, b), (d4 - d3v) / ((d4 - d3v) + (d5 - d6))))));
    // Scales vb and vc to the weights of b and c; a takes the remainder.
    const double denom = 1.0 / (va + vb + vc);
    const D3 q = add(a, add(mul(ab, vb * denom), mul(ac, vc * denom)));
    return len(sub(p, q));
}

} // namespace fenlark_tools
