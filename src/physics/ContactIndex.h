// ContactIndex: a static broad phase over the terrain for the contact search.
//
// The contact tests answer "no contact" (1.0) for every face, edge and corner that the ball's
// centre cannot come within its contact radius of during a sub-step; folding a 1.0 changes
// nothing. So a search that skips such records finds exactly what the full scan finds, bit
// for bit, as long as it visits the remaining records in the same index order. The index
// only has to be conservative: it may hand over records that meet nothing, never drop one
// that meets something.
//
// The index is a uniform grid over the ground plane (x and z). Each triangle is listed, by
// its index, in every cell its bounds overlap; a triangle far wider than a cell goes to a
// short list that every query visits instead. A query takes the box around the sub-step's
// path, widened by the contact radius and a margin for rounding, collects the triangles of
// the cells under it, keeps those whose own bounds (in all three axes) meet the box and
// whose bounding ball lies within reach of the path itself, and returns them in increasing
// index order. Triangle i stands for face record i, edge records
// 3i to 3i + 2 and corner records 3i to 3i + 2.
//
// The index refuses (query returns false, and the caller scans everything) when it cannot
// promise a conservative answer: a path or radius that is not finite, a path that crosses
// most of the grid, or a terrain it was not built for.
//
// A rolling ball asks about nearly the same place frame after frame. On a grid of large cells
// a world keeps a Nearby: the triangles whose boxes meet a region about the ball, in rising
// order, with the translations their contact frames need worked out once. A query whose
// path's box lies inside that region takes its triangles from those, through the same two
// filters in the same order, so it finds exactly what a walk over the grid finds, without the
// walk or the sort; outside the region, the region is made again about the new path. The
// index also tells, for those triangles, which edges and corners lie beyond reach of the path:
// their tests answer 1.0, as every record beyond reach does.
// Units: world units.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "course/Triangle.h"

class ContactIndex {
public:
    // One triangle of a Nearby, with what the search reads of it that is fixed.
    struct Near {
        const Triangle* triangle;
        float faceShift[3];    // the face frame's translation (its origin is corner 0)
        float edgeShift[3][3]; // edge j's frame's translation (its origin is corner j)
        double corner[3][3];   // the corners
        double across[3][3];   // for edge j (corner j to the next), a unit vector in the face
                               // across its line
        double slack;          // the margin the index gives the triangle's own box
        double faceSlope;      // the face test's x1 / z1
    };

    // A query's path as the reach tests below see it: the ball round the whole sub-step
    // within reach of the contact tests.
    struct NearPath {
        double middle[3];
        double reach; // half the path's length plus the query's reach
    };

    // Whether edge j of n may meet the path: false only when every point of the path lies
    // beyond reach of the edge's line, measured across it in the face, where the edge test
    // answers 1.0 as the index's margins promise of every record beyond reach.
    static bool mayMeetEdge(const Near& n, int j, const NearPath& p) {
        double across = 0.0;
        for (int k = 0; k < 3; ++k)
            across += (p.middle[k] - n.corner[j][k]) * n.across[j][k];
        return !(std::fabs(across) > p.reach + n.slack);
    }
    // The same for corner j.
    static bool mayMeetCorner(const Near& n, int j, const NearPath& p) {
        double squared = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = p.middle[k] - n.corner[j][k];
            squared += d * d;
        }
        const double limit = p.reach + n.slack;
        return !(squared > limit * limit);
    }

    // What a world keeps of the index between its queries; see the note at the top. The
    // region is kept at two sizes: the wide one's triangles are taken from the grid, the
    // narrow one's, which the queries filter, from those.
    class Nearby {
        friend class ContactIndex;
        struct Entry {
            double low[3], high[3];
            double centre[3], radius;
            std::int32_t id;
            bool ready; // near[] holds its translations
        };
        bool valid = false;
        const ContactIndex* index = nullptr; // the index the region was made from
        std::uint64_t generation = 0;        // and which of its builds
        double wideLow[3] = {}, wideHigh[3] = {};
        std::vector<Entry> entries; // those meeting the wide region, rising
        std::vector<Near> near;     // by entry
        double low[3] = {}, high[3] = {};
        std::vector<std::int32_t> narrow; // the entries meeting the narrow region, rising
    };

    // Builds the index over n triangles from their corners. Replaces any earlier index.
    void build(Triangle* const* triangles, std::int32_t n);
    void clear();

    // The triangles whose records a sphere of the given contact radius, its centre moving
    // from start to end, might touch; in increasing order, into out (cleared first). False
    // when the index cannot answer this query: then out is empty and every record must be
    // tested.
    bool query(const Vector3& start, const Vector3& end, double contactRadius,
               std::vector<std::int32_t>& out) const;
    // Whether queryNear answers faster than query here: on a grid of large cells. Both give
    // the same triangles.
    bool favoursNearby() const;
    // The same triangles as query but the degenerate ones (which the search skips), as records
    // of nearby (its regions made again when the path leaves them), into out (cleared first);
    // path receives the path as mayMeetEdge and mayMeetCorner read it. False where query
    // refuses a path that leaves the regions; out is then empty, and every record must be
    // tested.
    bool queryNear(const Vector3& start, const Vector3& end, double contactRadius, Nearby& nearby,
                   std::vector<const Near*>& out, NearPath& path) const;

    bool isBuilt() const { return built; }
    std::int32_t triangleCount() const { return count; }
    std::int32_t cellsAcross() const { return columns; } // along x
    std::int32_t cellsDown() const { return rows; }      // along z
    double cellSize() const { return cell; }             // world units
    std::size_t wideCount() const { return wide.size(); }
    // Heap bytes the index keeps between queries.
    std::size_t memoryBytes() const;

private:
    struct Path;
    bool preparePath(const Vector3& start, const Vector3& end, double contactRadius,
                     Path& path) const;
    bool placePath(Path& path) const;
    void remakeWide(Nearby& nearby, const Path& path) const;
    void remakeNarrow(Nearby& nearby, const Path& path) const;
    void fill(Triangle* const* triangles, std::int32_t n);
    std::int32_t cellColumn(double x) const;
    std::int32_t cellRow(double z) const;

    bool built = false;
    std::uint64_t generation = 0; // a new number for every build and clear, for a Nearby
    std::int32_t count = 0;
    Triangle* const* source = nullptr;   // not owned: the world's triangles
    double originX = 0.0, originZ = 0.0; // the low corner of the grid
    double cell = 1.0;                   // edge of a square cell
    double inverseCell = 1.0;
    std::int32_t columns = 0, rows = 0;
    double terrainScale = 0.0; // the largest coordinate magnitude of the indexed triangles
    // Cell c lists entries[cellStart[c]] to entries[cellStart[c + 1] - 1], rising.
    std::vector<std::uint32_t> cellStart;
    std::vector<std::int32_t> entries;
    std::vector<std::int32_t> wide; // triangles every query visits, rising
    // Each indexed triangle's box and the ball round it, worked out once in the build exactly
    // as a query would, so that a query reads them from one place instead of the triangles.
    struct Box {
        double low[3], high[3];
        double centre[3], radius;
        std::int32_t column, row; // the cell of its low corner
    };
    std::vector<Box> boxes; // by triangle
};
