#include "physics/ContactIndex.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace {

// Triangles are widened by this share of their own extent. The face and edge frames zero the
// components that rounding leaves beside the axes, so a frame's face or edge may sit a few
// millionths of the triangle's size away from where its corners say.
constexpr double ownMargin = 1e-4;
// The path's box is widened by the contact radius plus these. The tests work in floats: the
// frames' translations and the path's ends carry rounding of about 6e-8 of the largest
// coordinate in play, and the roots of the edge and corner quadratics, whose coefficients are
// rounded to floats, can move by a few parts in ten thousand of the path's length.
constexpr double absoluteMargin = 1e-4;
constexpr double lengthMargin = 2e-3;
constexpr double scaleMargin = 1e-5;
// A triangle covering more cells than this is kept on the list every query visits.
constexpr std::int64_t wideCells = 16;
// Cells per triangle the grid may have at most, before its cells are made larger.
constexpr double cellsPerTriangle = 2.0;
// A Nearby's narrow region reaches a world unit beyond the path it was made for (a few frames
// of a rolling ball), the wide one two and a half: wider, the queries filter more triangles;
// narrower, the regions are made again more often. Neither reaches beyond half a cell and a
// cell.
constexpr double narrowUnits = 1.0, narrowCells = 0.5;
constexpr double wideUnits = 2.5, wideRegionCells = 1.0;
// Cells at least this wide (world units) are worth a Nearby: they hold large triangles, many
// to a cell, where a walk over the grid filters many. Smaller cells hold few each, and their
// walk is cheaper than a region made again every few frames.
constexpr double nearbyCell = 2.0;

// Every build and clear of any index takes a new number, so that a Nearby made from one
// index is never taken for current after another (or a copy) has been put in its place.
std::atomic<std::uint64_t> generations{0};

struct Bounds {
    double low[3];
    double high[3];
};

// The triangle's box widened by its own margin, or false when a corner is not finite.
// Inlined: called once a triangle in the build and once a candidate in a query, where a call
// costs more than the box itself (the caller then reads the box back through memory).
[[gnu::always_inline]] inline bool triangleBounds(Triangle* const* triangles, std::int32_t i,
                                                  Bounds& b) {
    const Triangle& t = *triangles[i];
    const Vector3 c0 = t.corner(0), c1 = t.corner(1), c2 = t.corner(2);
    for (int k = 0; k < 3; ++k) {
        const double a = c0[k], c = c1[k], d = c2[k];
        b.low[k] = std::min(a, std::min(c, d));
        b.high[k] = std::max(a, std::max(c, d));
    }
    double extent = 0.0;
    for (int k = 0; k < 3; ++k)
        extent = std::max(extent, b.high[k] - b.low[k]);
    if (!std::isfinite(extent))
        return false;
    const double margin = ownMargin * extent;
    for (int k = 0; k < 3; ++k) {
        b.low[k] -= margin;
        b.high[k] += margin;
    }
    return true;
}

template <class Box> bool overlaps(const Box& a, const Bounds& b) {
    for (int k = 0; k < 3; ++k)
        if (a.high[k] < b.low[k] || b.high[k] < a.low[k])
            return false;
    return true;
}

// The sub-step's path as the filters see it, widened by the reach of the contact tests.
struct Sweep {
    double start[3];
    double delta[3];      // end minus start
    double lengthSquared; // of delta
    double reach;
};

// Whether the path comes within reach of the ball that holds the triangle's box (centred on
// the box, through its corners). Where the box test alone would keep every triangle under a
// rolling ball, this keeps only those the ball is near in all three axes.
// The ball round a box: its centre, and its radius through the box's corners.
void ballAround(const Bounds& b, double centre[3], double& radius) {
    double radiusSquared = 0.0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = 0.5 * (b.low[k] + b.high[k]);
        const double half = 0.5 * (b.high[k] - b.low[k]);
        radiusSquared += half * half;
    }
    radius = std::sqrt(radiusSquared);
}

bool nearBall(const double centre[3], double radius, const Sweep& s) {
    double along = 0.0;
    for (int k = 0; k < 3; ++k)
        along += (centre[k] - s.start[k]) * s.delta[k];
    double t = s.lengthSquared > 0.0 ? along / s.lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    double distanceSquared = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double gap = centre[k] - (s.start[k] + t * s.delta[k]);
        distanceSquared += gap * gap;
    }
    const double limit = s.reach + radius;
    return distanceSquared <= limit * limit;
}

double largestMagnitude(const Vector3& v) {
    return std::max(std::fabs(double(v.x)),
                    std::max(std::fabs(double(v.y)), std::fabs(double(v.z))));
}

} // namespace

void ContactIndex::clear() {
    built = false;
    generation = ++generations;
    count = 0;
    source = nullptr;
    columns = rows = 0;
    terrainScale = 0.0;
    cellStart.clear();
    cellStart.shrink_to_fit();
    entries.clear();
    entries.shrink_to_fit();
    wide.clear();
    wide.shrink_to_fit();
    boxes.clear();
    boxes.shrink_to_fit();
}

std::int32_t ContactIndex::cellColumn(double x) const {
    const double c = std::floor((x - originX) * inverseCell);
    if (!(c > 0.0))
        return 0;
    return c >= double(columns - 1) ? columns - 1 : std::int32_t(c);
}

std::int32_t ContactIndex::cellRow(double z) const {
    const double r = std::floor((z - originZ) * inverseCell);
    if (!(r > 0.0))
        return 0;
    return r >= double(rows - 1) ? rows - 1 : std::int32_t(r);
}

void ContactIndex::build(Triangle* const* triangles, std::int32_t n) {
    // Without memory for the index the search simply scans every record.
    try {
        fill(triangles, n);
    } catch (const std::bad_alloc&) {
        clear();
    }
}

void ContactIndex::fill(Triangle* const* triangles, std::int32_t n) {
    clear();
    if (n < 0 || (n > 0 && !triangles))
        return;
    source = triangles;
    count = n;

    // First pass: which triangles take part, their boxes over the ground, the extent of the
    // terrain and the typical size of a triangle. The boxes are kept so that the later passes
    // read 32 bytes a triangle instead of going back to the triangles.
    struct Ground {
        double lowX, highX, lowZ, highZ; // lowX not-a-number: not indexed
    };
    std::vector<Ground> ground(static_cast<std::size_t>(n));
    double lowX = INFINITY, highX = -INFINITY, lowZ = INFINITY, highZ = -INFINITY;
    double extentSum = 0.0;
    std::int64_t indexedCount = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        Bounds b;
        if (!triangleBounds(source, i, b)) {
            // A corner that is not finite leaves a face without frames, which the search
            // skips; anything else would be a terrain this index cannot bound.
            if (source[i] && source[i]->isDegenerate()) {
                ground[std::size_t(i)].lowX = NAN;
                continue;
            }
            clear();
            return;
        }
        ground[std::size_t(i)] = Ground{b.low[0], b.high[0], b.low[2], b.high[2]};
        ++indexedCount;
        lowX = std::min(lowX, b.low[0]);
        highX = std::max(highX, b.high[0]);
        lowZ = std::min(lowZ, b.low[2]);
        highZ = std::max(highZ, b.high[2]);
        extentSum += std::max(b.high[0] - b.low[0], b.high[2] - b.low[2]);
        for (int k = 0; k < 3; ++k)
            terrainScale =
                std::max(terrainScale, std::max(std::fabs(b.low[k]), std::fabs(b.high[k])));
    }
    if (indexedCount == 0) {
        lowX = highX = lowZ = highZ = 0.0;
        extentSum = 1.0;
        indexedCount = 1;
    }

    // Cells about twice a triangle's size keep both the copies per triangle and the cells per
    // query low; the cell count is capped so that a terrain of a few large faces stays small.
    const double width = highX - lowX, depth = highZ - lowZ;
    cell = 2.0 * extentSum / double(indexedCount);
    if (!(cell > 0.0) || !std::isfinite(cell))
        cell = std::max(1.0, std::max(width, depth));
    const double limit = cellsPerTriangle * double(indexedCount) + 16.0;
    for (;;) {
        const double cells = (std::floor(width / cell) + 1.0) * (std::floor(depth / cell) + 1.0);
        if (cells <= limit)
            break;
        cell *= std::max(1.01, std::sqrt(cells / limit));
    }
    originX = lowX;
    originZ = lowZ;
    inverseCell = 1.0 / cell;
    columns = std::int32_t(std::floor(width / cell)) + 1;
    rows = std::int32_t(std::floor(depth / cell)) + 1;

    // Second pass: each triangle's cells, and the copies per cell; third: fill the cells in
    // rising triangle order. The same cell functions serve the queries, which find a
    // triangle's first cell again from the same box.
    struct Span {
        std::int32_t c0, c1, r0, r1; // c0 = -1: not in the grid
    };
    std::vector<Span> spans(static_cast<std::size_t>(n));
    const std::size_t cellCount = std::size_t(columns) * std::size_t(rows);
    cellStart.assign(cellCount + 1, 0);
    for (std::int32_t i = 0; i < n; ++i) {
        const Ground& g = ground[std::size_t(i)];
        Span& s = spans[std::size_t(i)];
        if (std::isnan(g.lowX)) {
            s.c0 = -1;
            continue;
        }
        s = Span{cellColumn(g.lowX), cellColumn(g.highX), cellRow(g.lowZ), cellRow(g.highZ)};
        if (std::int64_t(s.c1 - s.c0 + 1) * (s.r1 - s.r0 + 1) > wideCells) {
            wide.push_back(i);
            s.c0 = -1;
            continue;
        }
        for (std::int32_t r = s.r0; r <= s.r1; ++r)
            for (std::int32_t c = s.c0; c <= s.c1; ++c)
                ++cellStart[std::size_t(r) * columns + c + 1];
    }
    ground = std::vector<Ground>();
    boxes.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        Box& box = boxes[std::size_t(i)];
        Bounds b;
        if (!triangleBounds(source, i, b))
            continue; // a degenerate face, never looked up
        for (int k = 0; k < 3; ++k) {
            box.low[k] = b.low[k];
            box.high[k] = b.high[k];
        }
        ballAround(b, box.centre, box.radius);
        box.column = cellColumn(b.low[0]);
        box.row = cellRow(b.low[2]);
    }
    std::uint64_t total = 0;
    for (std::size_t c = 0; c < cellCount; ++c) {
        total += cellStart[c + 1];
        if (total > UINT32_MAX) {
            clear(); // more copies than a cell offset can count: leave it to the scan
            return;
        }
        cellStart[c + 1] = std::uint32_t(total);
    }
    entries.resize(cellStart[cellCount]);
    generation = ++generations;
    std::vector<std::uint32_t> next(cellStart.begin(), cellStart.end() - 1);
    for (std::int32_t i = 0; i < n; ++i) {
        const Span& s = spans[std::size_t(i)];
        if (s.c0 < 0)
            continue;
        for (std::int32_t r = s.r0; r <= s.r1; ++r)
            for (std::int32_t c = s.c0; c <= s.c1; ++c)
                entries[next[std::size_t(r) * columns + c]++] = i;
    }
    built = true;
}

// A query's path: its sweep, its box and the cells under the box.
struct ContactIndex::Path {
    Sweep sweep;
    Bounds box;
    std::int32_t c0, c1, r0, r1;
};

// The path's sweep and box; false where they are not finite.
bool ContactIndex::preparePath(const Vector3& start, const Vector3& end, double contactRadius,
                               Path& p) const {
    if (!built || !start.isFinite() || !end.isFinite() || !std::isfinite(contactRadius))
        return false;

    double travel = 0.0;
    for (int k = 0; k < 3; ++k)
        travel += std::fabs(double(end[k]) - double(start[k]));
    const double scale =
        std::max(terrainScale, std::max(largestMagnitude(start), largestMagnitude(end)));
    const double reach =
        std::fabs(contactRadius) + absoluteMargin + lengthMargin * travel + scaleMargin * scale;
    Sweep& sweep = p.sweep;
    sweep.lengthSquared = 0.0;
    sweep.reach = reach;
    for (int k = 0; k < 3; ++k) {
        sweep.start[k] = start[k];
        sweep.delta[k] = double(end[k]) - double(start[k]);
        sweep.lengthSquared += sweep.delta[k] * sweep.delta[k];
    }
    for (int k = 0; k < 3; ++k) {
        p.box.low[k] = std::min(double(start[k]), double(end[k])) - reach;
        p.box.high[k] = std::max(double(start[k]), double(end[k])) + reach;
    }
    return true;
}

// The cells under the path's box; false when they are most of the grid: such a path gains
// nothing over the plain scan.
bool ContactIndex::placePath(Path& p) const {
    p.c0 = cellColumn(p.box.low[0]);
    p.c1 = cellColumn(p.box.high[0]);
    p.r0 = cellRow(p.box.low[2]);
    p.r1 = cellRow(p.box.high[2]);
    const std::int64_t visited = std::int64_t(p.c1 - p.c0 + 1) * (p.r1 - p.r0 + 1);
    return !(visited > 64 && visited * 2 > std::int64_t(columns) * rows);
}

bool ContactIndex::query(const Vector3& start, const Vector3& end, double contactRadius,
                         std::vector<std::int32_t>& out) const {
    out.clear();
    Path p;
    if (!preparePath(start, end, contactRadius, p) || !placePath(p))
        return false;
    const Bounds& path = p.box;
    for (std::int32_t r = p.r0; r <= p.r1; ++r) {
        for (std::int32_t c = p.c0; c <= p.c1; ++c) {
            const std::size_t cellIndex = std::size_t(r) * columns + c;
            for (std::uint32_t e = cellStart[cellIndex]; e < cellStart[cellIndex + 1]; ++e) {
                const std::int32_t i = entries[e];
                const Box& b = boxes[std::size_t(i)];
                if (!overlaps(b, path))
                    continue;
                // A triangle listed in several cells under the box is taken from the first
                // of them only: the cell where both ranges begin.
                if (c != std::max(p.c0, b.column) || r != std::max(p.r0, b.row))
                    continue;
                if (nearBall(b.centre, b.radius, p.sweep))
                    out.push_back(i);
            }
        }
    }
    for (const std::int32_t i : wide) {
        const Box& b = boxes[std::size_t(i)];
        if (overlaps(b, path) && nearBall(b.centre, b.radius, p.sweep))
            out.push_back(i);
    }
    std::sort(out.begin(), out.end());
    return true;
}

// The wide region about the path and every triangle whose box meets it, rising. A triangle
// that meets the path's box meets any region round it, and a query keeps only those that
// meet its path's box: so filtering these gives what the grid gives. Degenerate faces are
// left out: the search never reads them.
void ContactIndex::remakeWide(Nearby& nearby, const Path& p) const {
    nearby.valid = true;
    nearby.index = this;
    nearby.generation = generation;
    nearby.entries.clear();
    nearby.near.clear();
    nearby.narrow.clear();
    const double margin = std::min(wideRegionCells * cell, wideUnits);
    Bounds region;
    for (int k = 0; k < 3; ++k) {
        region.low[k] = nearby.wideLow[k] = p.box.low[k] - margin;
        region.high[k] = nearby.wideHigh[k] = p.box.high[k] + margin;
    }
    const std::int32_t c0 = cellColumn(region.low[0]), c1 = cellColumn(region.high[0]);
    const std::int32_t r0 = cellRow(region.low[2]), r1 = cellRow(region.high[2]);
    auto take = [&](std::int32_t i) {
        const Box& b = boxes[std::size_t(i)];
        if (source[i]->isDegenerate())
            return;
        Nearby::Entry e;
        for (int k = 0; k < 3; ++k) {
            e.low[k] = b.low[k];
            e.high[k] = b.high[k];
            e.centre[k] = b.centre[k];
        }
        e.radius = b.radius;
        e.id = i;
        e.ready = false;
        nearby.entries.push_back(e);
    };
    for (std::int32_t r = r0; r <= r1; ++r)
        for (std::int32_t c = c0; c <= c1; ++c) {
            const std::size_t cellIndex = std::size_t(r) * columns + c;
            for (std::uint32_t e = cellStart[cellIndex]; e < cellStart[cellIndex + 1]; ++e) {
                const std::int32_t i = entries[e];
                const Box& b = boxes[std::size_t(i)];
                if (overlaps(b, region) && c == std::max(c0, b.column) && r == std::max(r0, b.row))
                    take(i);
            }
        }
    for (const std::int32_t i : wide)
        if (overlaps(boxes[std::size_t(i)], region))
            take(i);
    std::sort(nearby.entries.begin(), nearby.entries.end(),
              [](const Nearby::Entry& a, const Nearby::Entry& b) { return a.id < b.id; });
    // Sized once: the queries hand out pointers into it.
    nearby.near.resize(nearby.entries.size());
}

// The narrow region about a path inside the wide one, kept inside it, and the wide region's
// triangles that meet it: all the grid holds that meets it, since the wide region's are.
void ContactIndex::remakeNarrow(Nearby& nearby, const Path& p) const {
    const double margin = std::min(narrowCells * cell, narrowUnits);
    Bounds region;
    for (int k = 0; k < 3; ++k) {
        region.low[k] = nearby.low[k] = std::max(p.box.low[k] - margin, nearby.wideLow[k]);
        region.high[k] = nearby.high[k] = std::min(p.box.high[k] + margin, nearby.wideHigh[k]);
    }
    nearby.narrow.clear();
    for (std::size_t k = 0; k < nearby.entries.size(); ++k)
        if (overlaps(nearby.entries[k], region))
            nearby.narrow.push_back(std::int32_t(k));
}

namespace {

// What a Near holds of triangle t, whose indexed box is e's.
template <class Entry> void prepareNear(const Triangle& t, const Entry& e, ContactIndex::Near& n) {
    n.triangle = &t;
    n.faceSlope = double(t.faceX1()) / double(t.faceZ1());
    t.faceToLocal().translation(t.corner(0), n.faceShift);
    for (int j = 0; j < 3; ++j)
        t.edgeToLocal(j).translation(t.corner(j), n.edgeShift[j]);
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            n.corner[j][k] = t.corner(j)[k];
    // The face's normal and each edge's direction, worked out in double from the corners.
    auto sub = [&](int a, int b, double out[3]) {
        for (int k = 0; k < 3; ++k)
            out[k] = n.corner[a][k] - n.corner[b][k];
    };
    auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto unit = [](double v[3]) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int k = 0; k < 3; ++k)
            v[k] /= length; // a face with no area gives not-a-number: every test is kept
    };
    double u[3], w[3], normal[3];
    sub(1, 0, u);
    sub(2, 0, w);
    cross(u, w, normal);
    unit(normal);
    for (int j = 0; j < 3; ++j) {
        double edge[3];
        sub((j + 1) % 3, j, edge);
        cross(normal, edge, n.across[j]);
        unit(n.across[j]);
    }
    double extent = 0.0;
    for (int k = 0; k < 3; ++k)
        extent = std::max(extent, e.high[k] - e.low[k]);
    n.slack = ownMargin * extent;
}

} // namespace

bool ContactIndex::queryNear(const Vector3& start, const Vector3& end, double contactRadius,
                             Nearby& nearby, std::vector<const Near*>& out, NearPath& near) const {
    out.clear();
    Path p;
    if (!preparePath(start, end, contactRadius, p))
        return false;
    for (int k = 0; k < 3; ++k)
        near.middle[k] = p.sweep.start[k] + 0.5 * p.sweep.delta[k];
    near.reach = 0.5 * std::sqrt(p.sweep.lengthSquared) + p.sweep.reach;
    const bool current = nearby.valid && nearby.index == this && nearby.generation == generation;
    auto within = [&p](const double low[3], const double high[3]) {
        for (int k = 0; k < 3; ++k)
            if (!(low[k] <= p.box.low[k] && p.box.high[k] <= high[k]))
                return false;
        return true;
    };
    // Inside a region the cells are not needed: its triangles hold all the grid would give,
    // whether or not the grid would have been walked.
    if (!current || !within(nearby.low, nearby.high)) {
        try {
            if (!current || !within(nearby.wideLow, nearby.wideHigh)) {
                if (!placePath(p))
                    return false;
                remakeWide(nearby, p);
            }
            remakeNarrow(nearby, p);
        } catch (const std::bad_alloc&) {
            nearby.valid = false;
            return false;
        }
    }
    for (const std::int32_t k : nearby.narrow) {
        Nearby::Entry& e = nearby.entries[std::size_t(k)];
        if (!overlaps(e, p.box) || !nearBall(e.centre, e.radius, p.sweep))
            continue;
        Near& n = nearby.near[std::size_t(k)];
        if (!e.ready) {
            prepareNear(*source[e.id], e, n);
            e.ready = true;
        }
        out.push_back(&n);
    }
    return true;
}

bool ContactIndex::favoursNearby() const {
    return built && cell >= nearbyCell;
}

std::size_t ContactIndex::memoryBytes() const {
    return cellStart.capacity() * sizeof(std::uint32_t) +
           entries.capacity() * sizeof(std::int32_t) + wide.capacity() * sizeof(std::int32_t) +
           boxes.capacity() * sizeof(Box);
}
