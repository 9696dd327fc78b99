// A large level is read and builds its triangles on several threads: the triangles must be
// exactly the ones a single thread would build, in face order, and a faulty file must be
// reported as a reader going line by line reports it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "course/Level.h"
#include "course/Triangle.h"

namespace {

// A height map of n by n squares, two faces each, with heights that give every face its own
// tilt.
std::string heightMap(int n) {
    std::string text = "@teePosition 1 2 1\n" + std::to_string((n + 1) * (n + 1)) + "\n";
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            text += std::to_string(x) + " " + std::to_string(((x * 7 + z * 13) % 17) * 0.05) + " " +
                    std::to_string(z) + "\n";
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

// The lines of a text, each with its line break, and back.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lf = text.find('\n', pos);
        out.push_back(text.substr(pos, lf - pos + 1));
        pos = lf + 1;
    }
    return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l;
    return text;
}

// A large level is read on several threads, but a fault is reported as a reader going line by
// line reports it: the first one in the file, with what was read before it and nothing after.
TEST(LevelLarge, ThreadedReadReportsTheFirstFaultInTheFile) {
    const int n = 150; // 22 801 vertices and 45 000 faces: both tables read on several threads
    const int vertexCount = (n + 1) * (n + 1), faceCount = 2 * n * n;
    const int firstVertexLine = 3, faceCountLine = firstVertexLine + vertexCount;
    auto vertexLine = [&](int i) { return firstVertexLine + i; };
    auto faceLine = [&](int f) { return faceCountLine + 1 + f; };
    const std::string badFace = "0 1 999999 1 1 1 1\n";
    auto faceMessage = [](int f) {
        return "face " + std::to_string(f) + " names vertex 999999, but there are 22801 vertices";
    };
    const std::string outOfRange = "number 2 on this line lies outside the range of a float";

    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> replaced; // line number, new line
        int dropLastLines;                                 // taken off the end
        int line;                                          // expected fault
        std::string message;
        float lowest;         // lowest height after the load
        std::size_t faces;    // face lines recorded
        std::size_t vertices; // vertex lines recorded
    };
    const std::string overlong = "0 1 999999" + std::string(600, ' ') + "\n";
    const Case cases[] = {
        {"a vertex deep in the table, and a face after it",
         {{vertexLine(10), "1 -3 1\n"},
          {vertexLine(20000), "1 1e999 1\n"},
          {vertexLine(20500), "1 -50 1\n"},
          {faceLine(100), badFace}},
         0,
         vertexLine(20000),
         outOfRange,
         -3.0f,
         0,
         20000},
        {"two faces in different runs",
         {{faceLine(40000), badFace}, {faceLine(30000), badFace}},
         0,
         faceLine(30000),
         faceMessage(30000),
         0.0f,
         30000,
         std::size_t(vertexCount)},
        {"a face early on in a file that ends early",
         {{faceLine(500), badFace}},
         100,
         faceLine(500),
         faceMessage(500),
         0.0f,
         500,
         std::size_t(vertexCount)},
        {"a file that ends early",
         {},
         100,
         faceLine(faceCount - 100),
         "the file ends after 44900 of 45000 face lines",
         0.0f,
         44900,
         std::size_t(vertexCount)},
        {"an overlong face line",
         {{faceLine(35000), "0 1 2" + std::string(600, ' ') + "\n"}},
         0,
         faceLine(35000),
         "the line is longer than 499 characters",
         0.0f,
         35001,
         std::size_t(vertexCount)},
        {"an overlong face line that also names a missing vertex",
         {{faceLine(35000), overlong}},
         0,
         faceLine(35000),
         faceMessage(35000),
         0.0f,
         35000,
         std::size_t(vertexCount)},
    };
    const std::vector<std::string> plain = splitLines(heightMap(n));
    ASSERT_EQ(std::size_t(faceLine(faceCount - 1)), plain.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = plain;
        for (const auto& [line, text] : c.replaced)
            lines[std::size_t(line - 1)] = text;
        lines.resize(lines.size() - std::size_t(c.dropLastLines));
        Level level;
        LevelError error;
        LevelLines map;
        EXPECT_FALSE(level.loadText(joinLines(lines), &error, &map));
        EXPECT_EQ(c.line, error.line);
        EXPECT_EQ(c.message, error.message);
        EXPECT_EQ(nullptr, level.triangles);
        EXPECT_EQ(0, level.triangleCount);
        EXPECT_EQ(c.lowest, level.lowestHeight);
        EXPECT_EQ(c.vertices, map.vertexLines.size());
        EXPECT_EQ(c.faces, map.faceLines.size());
        EXPECT_EQ(c.faces ? faceCountLine : 0, map.faceCountLine);
        // Nothing after the fault; the overlong line itself was read before its length failed.
        if (!map.faceLines.empty()) {
            EXPECT_LE(map.faceLines.back(), c.line);
        }
        // The same text without the map reads the same way.
        Level again;
        LevelError errorAgain;
        EXPECT_FALSE(again.loadText(joinLines(lines), &errorAgain));
        EXPECT_EQ(error.line, errorAgain.line);
        EXPECT_EQ(error.message, errorAgain.message);
    }
}

// Comment lines among the vertices and faces and carriage returns before the line breaks
// change nothing in what a large level builds.
TEST(LevelLarge, ThreadedReadSplitsLinesAsOneByOne) {
    const int n = 150;
    const std::vector<std::string> plain = splitLines(heightMap(n));
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i % 997 == 5)
            lines.push_back("# a note among the lines\n");
        std::string l = plain[i];
        if (i % 3 == 1)
            l.insert(l.size() - 1, "\r");
        lines.push_back(l);
    }
    Level a, b;
    LevelError error;
    ASSERT_TRUE(a.loadText(joinLines(plain), &error)) << error.line << ": " << error.message;
    ASSERT_TRUE(b.loadText(joinLines(lines), &error)) << error.line << ": " << error.message;
    ASSERT_EQ(a.triangleCount, b.triangleCount);
    for (int i = 0; i < a.triangleCount; ++i)
        ASSERT_TRUE(sameFrames(*a.triangles[i], *b.triangles[i])) << "face " << i;
    EXPECT_EQ(a.lowestHeight, b.lowestHeight);
    freeTriangles(a.triangles, a.triangleCount);
    freeTriangles(b.triangles, b.triangleCount);
}

} // namespace
