#include "play/aids/Ground.h"

#include <cmath>
#include <vector>

#include "course/Triangle.h"
#include "physics/World.h"

namespace {

// How far the ray reaches below the course's lowest point: anything lower is off the course.
constexpr double reachBelowFloor = 1.0;
// A face through the asked point itself counts as below it (a ball's lowest point resting on
// it), within this rounding.
constexpr double abovePointTolerance = 1e-4;

// Where the vertical line through (x, z) meets the face, if its footprint covers (x, z).
std::optional<double> heightOn(const Triangle& t, double x, double z) {
    const Vector3& a = t.corner(0);
    const Vector3& b = t.corner(1);
    const Vector3& c = t.corner(2);
    const double e1x = double(b.x) - a.x, e1z = double(b.z) - a.z;
    const double e2x = double(c.x) - a.x, e2z = double(c.z) - a.z;
    const double det = e1x * e2z - e2x * e1z;
    // A wall standing upright has no footprint: the ray runs along it, never through it.
    if (std::fabs(det) < 1e-12)
        return std::nullopt;
    const double px = x - a.x, pz = z - a.z;
    const double u = (px * e2z - e2x * pz) / det;
    const double v = (e1x * pz - px * e1z) / det;
    constexpr double edge = -1e-9; // a point on a shared edge belongs to both faces
    if (u < edge || v < edge || u + v > 1.0 - edge)
        return std::nullopt;
    return double(a.y) + u * (double(b.y) - a.y) + v * (double(c.y) - a.y);
}

} // namespace

std::optional<GroundHit> groundBelow(const World& world, Vector3 from) {
    const int count = world.getTriangleCount();
    if (count <= 0 || !std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(from.z))
        return std::nullopt;
    const double floor = double(world.getLowestHeight()) - reachBelowFloor;
    if (double(from.y) < floor)
        return std::nullopt;

    std::vector<std::int32_t> ids;
    const Vector3 down(from.x, float(floor), from.z);
    const bool indexed =
        world.getContactIndex().isBuilt() && world.getContactIndex().query(from, down, 0.0, ids);
    if (!indexed) {
        ids.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
            ids[std::size_t(i)] = i;
    }

    std::optional<GroundHit> best;
    double bestY = floor;
    for (const std::int32_t i : ids) {
        if (i < 0 || i >= count)
            continue;
        const Triangle& t = *world.getTriangles()[i];
        if (t.isDegenerate())
            continue;
        const std::optional<double> y = heightOn(t, double(from.x), double(from.z));
        if (!y || *y > double(from.y) + abovePointTolerance || *y < bestY)
            continue;
        bestY = *y;
        Vector3 n = t.normal();
        if (n.y < 0.0f)
            n = Vector3(-n.x, -n.y, -n.z);
        best = GroundHit{Vector3(from.x, float(*y), from.z), n, int(i)};
    }
    return best;
}
