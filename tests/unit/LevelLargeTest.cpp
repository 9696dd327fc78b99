// A large level builds its triangles on several threads: the triangles must be exactly the
// ones a single thread would build, in face order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "course/Level.h"
#include "course/Triangle.h"

namespace {

// A height map of n by n squares, two faces each, with heights that give every face its own
// tilt.
std::string heightMap(int n) {
    std::string text = "@teePosition 1 2 1\n" + std::to_string((n + 1) * (n + 1)) + "\n";
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            text += std::to_string(x) + " " + std::to_string(((x * 7 + z * 13) % 17) * 0.05) +
                    " " + std::to_string(z) + "\n";
    text += std::to_string(2 * n * n) + "\n";
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const int a = z * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
            text += std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(b) +
                    " 0.2 0.7 0.2 1\n";
            text += std::to_string(a) + " " + std::to_string(d) + " " + std::to_string(c) +
                    " 0.3 0.6 0.2 1\n";
        }
    return text;
}

bool sameFrames(const Triangle& a, const Triangle& b) {
    const FaceFrame fa = a.getFaceFrame(), fb = b.getFaceFrame();
    if (std::memcmp(fa.toLocal, fb.toLocal, sizeof fa.toLocal) != 0)
        return false;
    for (int j = 0; j < 3; ++j) {
        if (!(fa.localCorners[j] == fb.localCorners[j]) || !(a.corner(j) == b.corner(j)))
            return false;
        const EdgeFrame &ea = a.edgeFrame(j), &eb = b.edgeFrame(j);
        if (std::memcmp(ea.toLocal, eb.toLocal, sizeof ea.toLocal) != 0 ||
            !(ea.localEnd == eb.localEnd))
            return false;
    }
    return a.normal() == b.normal() &&
           std::memcmp(a.getDiffuseColor(), b.getDiffuseColor(), 4 * sizeof(float)) == 0;
}

TEST(LevelLarge, ThreadedBuildEqualsOneByOne) {
    const int n = 110; // 24 200 faces: enough for the threaded build
    Level level;
    LevelError error;
    ASSERT_TRUE(level.loadText(heightMap(n), &error)) << error.line << ": " << error.message;
    ASSERT_EQ(2 * n * n, level.getTriangleCount());
    for (int i = 0; i < level.triangleCount; ++i) {
        const Triangle& t = *level.triangles[i];
        Triangle alone(t.corner(0), t.corner(1), t.corner(2));
        const float* c = t.getDiffuseColor();
        alone.setDiffuseColor(c[0], c[1], c[2], c[3]);
        ASSERT_TRUE(sameFrames(t, alone)) << "face " << i;
        // Face order: the second face of each square carries the second colour.
        ASSERT_EQ(i % 2 ? 0.3f : 0.2f, c[0]) << "face " << i;
    }
    freeTriangles(level.triangles, level.triangleCount);
}

} // namespace
