/*
 * Lays a square grid over a height function and turns it into faces, either as a Level in memory
 * or as text for a level reader. The grid follows from squares(): square size, vertex positions
 * and face count all derive from it. Both builders cut each square along the same diagonal and in
 * the same order, so one shape gives the same faces either way.
 */
#include "Terrain.h"

#include <charconv>
#include <cmath>

#include "course/Triangle.h"

namespace bench {

namespace {
// The fixed course is a large hole of 32 by 32 world units.
constexpr float fixedSide = 32.0f;
} // namespace

int TerrainShape::squares() const {
    // Two faces a square, so the side is the root of half the count, rounded: 1000 gives 22
    // squares a side and 968 faces. At least one square remains for tiny counts.
    return std::max(1, int(std::lround(std::sqrt(double(triangles) / 2.0))));
}

float TerrainShape::squareSize() const {
    return family == Family::constantDensity ? 1.0f : fixedSide / float(squares());
}

// Gentle hills, about 1.5 high and 20 across, that a rolling ball follows.
float TerrainShape::heightAt(float x, float z) const {
    // The two waves add up to at most 0.95 either way.
    return float(0.75 * std::sin(0.31 * x) * std::cos(0.23 * z) +
                 0.2 * std::sin(0.9 * x + 0.4 * z));
}

const char* familyName(Family f) {
    return f == Family::constantDensity ? "density" : "fixed";
}

Level makeLevel(const TerrainShape& shape) {
    const int k = shape.squares();
    const float s = shape.squareSize();
    auto vertex = [&](int i, int j) {
        const float x = float(i) * s, z = float(j) * s;
        return Vector3(x, shape.heightAt(x, z), z);
    };
    Level level;
    level.triangleCount = std::int32_t(shape.actualTriangles());
    // Sized for 2 * k * k faces, just what the loops below fill; changing the faces per square
    // means changing actualTriangles() too.
    level.triangles = new Triangle*[std::size_t(level.triangleCount)];
    std::size_t t = 0;
    for (int j = 0; j < k; ++j) {
        for (int i = 0; i < k; ++i) {
            const Vector3 a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1),
                          d = vertex(i, j + 1);
            level.triangles[t++] = new Triangle(a, b, c);
            level.triangles[t++] = new Triangle(a, c, d);
        }
    }
    // k squares have k + 1 vertices along a side, hence <= here.
    for (int j = 0; j <= k; ++j)
        for (int i = 0; i <= k; ++i)
            level.lowestHeight = std::min(level.lowestHeight, vertex(i, j).y);
    // Over the middle of the first square, higher than the hills can reach.
    level.teePosition = Vector3(0.5f * s, 1.0f, 0.5f * s);
    level.holePosition = Vector3(-1000.0f, 0.0f, -1000.0f); // never reached
    return level;
}

std::string makeLevelText(const TerrainShape& shape) {
    const int k = shape.squares();
    const float s = shape.squareSize();
    std::string text = "# generated terrain\n@teePosition 0.5 1 0.5\n@holePosition -1000 0 -1000\n";
    char buf[96];
    auto put = [&](float v) {
        // Writes the shortest digits that read back as the same float.
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        text.append(buf, r.ptr);
    };
    text += std::to_string((k + 1) * (k + 1)) + "\n";
    for (int j = 0; j <= k; ++j) {
        for (int i = 0; i <= k; ++i) {
            const float x = float(i) * s, z = float(j) * s;
            put(x);
            text += ' ';
            put(shape.heightAt(x, z));
            text += ' ';
            put(z);
            text += '\n';
        }
    }
    text += std::to_string(shape.actualTriangles()) + "\n";
    for (int j = 0; j < k; ++j) {
        for (int i = 0; i < k; ++i) {
            // Vertices are numbered row by row, k + 1 to a row. With k = 7, i = 2, j = 1: a = 10,
            // b = 11, c = 19, d = 18.
            const int a = j * (k + 1) + i, b = a + 1, c = a + k + 2, d = a + k + 1;
            text += std::to_string(a) + ' ' + std::to_string(b) + ' ' + std::to_string(c) +
                    " 0.2 0.8 0.2 1\n";
            text += std::to_string(a) + ' ' + std::to_string(c) + ' ' + std::to_string(d) +
                    " 0.25 0.75 0.2 1\n";
        }
    }
    return text;
}

} // namespace bench
