// Generated terrains for the benchmarks: height maps of smooth hills whose faces have their
// normals up, in two families. A course of constant density keeps squares of one world unit
// and grows with the triangle count; a course of fixed size (32 by 32, a large hole) keeps its
// area and makes its triangles ever smaller.
#pragma once

#include <cstdint>
#include <string>

#include "course/Level.h"

namespace bench {

enum class Family { constantDensity, fixedSize };

struct TerrainShape {
    Family family;
    std::int64_t triangles; // wanted; the grid gives the nearest even count
    int squares() const;    // along each side
    float squareSize() const;
    std::int64_t actualTriangles() const { return 2 * std::int64_t(squares()) * squares(); }
    float heightAt(float x, float z) const;
    float sideLength() const { return float(squares()) * squareSize(); }
};

const char* familyName(Family f);

// The level, its triangles built as a loaded file would build them.
Level makeLevel(const TerrainShape& shape);
// The same course as level file text.
std::string makeLevelText(const TerrainShape& shape);

} // namespace bench
