// The level reader: the file layout, the single-line readings, the failures and where they
// are reported, and the guards that keep a hostile file from hurting the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "course/Level.h"
#include "course/Triangle.h"

namespace {

const std::string fixtures = std::string(FENLARK_FIXTURES) + "/levels/";

// The practice green: a flat 4 by 4 square of two faces.
const std::string practiceGreen = "# practice green\n"
                                  "@teePosition 1 0 1\n"
                                  "@holePosition 3 0 3\n"
                                  "@ballVelocity 0 0 0\n"
                                  "4\n"
                                  "0 0 0\n"
                                  "4 0 0\n"
                                  "4 0 4\n"
                                  "0 0 4\n"
                                  "2\n"
                                  "0 1 2 0.2 0.8 0.2 1\n"
                                  "0 2 3 0.2 0.8 0.2 1\n";

// The tables of a level that is fine on its own; tests put their line of interest around it.
const std::string squareVertices = "4\n0 0 0\n4 0 0\n4 0 4\n0 0 4\n";
const std::string oneFace = "1\n0 1 2 0.5 0.5 0.5 1\n";

// A loaded level owns its triangles until someone takes them over; in a test that is the
// test itself.
struct Loaded {
    Level level;
    LevelError error;
    bool ok = false;

    explicit Loaded(const std::string& text) { ok = level.loadText(text, &error); }
    ~Loaded() { freeTriangles(level.triangles, level.triangleCount); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    const Triangle& face(int i) const { return *level.triangles[i]; }
};

void expectVector(const Vector3& expected, const Vector3& actual) {
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
}

// A failed level describes an empty triangle list, whatever stage the reader reached.
void expectEmptyAfterFailure(const Loaded& l) {
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(nullptr, l.level.triangles);
    EXPECT_EQ(0, l.level.triangleCount);
    EXPECT_EQ(0, l.level.getTriangleCount());
}

void expectPracticeGreen(const Level& level) {
    ASSERT_EQ(2, level.triangleCount);
    ASSERT_NE(nullptr, level.triangles);
    expectVector(Vector3(1, 0, 1), level.teePosition);
    expectVector(Vector3(3, 0, 3), level.holePosition);
    expectVector(Vector3(0, 0, 0), level.ballStart.position);
    expectVector(Vector3(0, 0, 0), level.ballStart.velocity);
    EXPECT_EQ(0.0f, level.lowestHeight);

    const Vector3 expected[2][3] = {{Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 4)},
                                    {Vector3(0, 0, 0), Vector3(4, 0, 4), Vector3(0, 0, 4)}};
    for (int i = 0; i < 2; ++i) {
        const Triangle& t = *level.triangles[i];
        for (int j = 0; j < 3; ++j)
            expectVector(expected[i][j], t.corner(j));
        expectVector(Vector3(0, 1, 0), t.normal());
        const float* color = t.getDiffuseColor();
        EXPECT_EQ(0.2f, color[0]);
        EXPECT_EQ(0.8f, color[1]);
        EXPECT_EQ(0.2f, color[2]);
        EXPECT_EQ(1.0f, color[3]);
        EXPECT_FALSE(t.isDegenerate());
    }
}

TEST(LevelFile, PracticeGreenLoadsFromFile) {
    for (const char* file : {"practice_green.txt", "practice_green_crlf.txt"}) {
        SCOPED_TRACE(file);
        Level level;
        LevelError error;
        ASSERT_TRUE(level.load((fixtures + file).c_str(), &error))
            << error.line << ": " << error.message;
        expectPracticeGreen(level);
        freeTriangles(level.triangles, level.triangleCount);
    }
}

TEST(LevelFile, WithoutTheFinalLineBreakTheLastFaceIsNeverRead) {
    Level level;
    LevelError error;
    EXPECT_FALSE(level.load((fixtures + "practice_green_no_final_break.txt").c_str(), &error));
    EXPECT_EQ(nullptr, level.triangles);
    EXPECT_EQ(0, level.triangleCount);
    EXPECT_EQ(12, error.line);
    EXPECT_NE(std::string::npos, error.message.find("line break")) << error.message;
    // What was read before the failure stays.
    expectVector(Vector3(1, 0, 1), level.teePosition);
    expectVector(Vector3(3, 0, 3), level.holePosition);
}

TEST(LevelFile, AMissingFileLeavesTheLevelUnchanged) {
    Level level;
    level.teePosition = Vector3(7, 8, 9);
    level.triangleCount = 5;
    level.lowestHeight = -2.0f;
    LevelError error{99, "untouched"};
    EXPECT_FALSE(level.load((fixtures + "no_such_level.txt").c_str(), &error));
    expectVector(Vector3(7, 8, 9), level.teePosition);
    EXPECT_EQ(5, level.triangleCount);
    EXPECT_EQ(-2.0f, level.lowestHeight);
    EXPECT_EQ(nullptr, level.triangles);
    EXPECT_EQ(0, error.line);
    EXPECT_EQ("cannot open " + fixtures + "no_such_level.txt", error.message);

    // Neither a folder nor a missing name is a level file.
    EXPECT_FALSE(level.load(fixtures.c_str(), &error));
    EXPECT_FALSE(level.load(nullptr, &error));
    EXPECT_EQ(0, error.line);
    expectVector(Vector3(7, 8, 9), level.teePosition);
    EXPECT_EQ(5, level.triangleCount);
}

// A zero byte ends the data: what follows it is never seen, even from a file.
TEST(LevelFile, AZeroByteInTheFileEndsTheData) {
    const std::string path = "level_with_zero_byte.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << practiceGreen << '\0' << "this is never read\n";
    }
    Level level;
    EXPECT_TRUE(level.load(path.c_str()));
    expectPracticeGreen(level);
    freeTriangles(level.triangles, level.triangleCount);

    {
        std::ofstream out(path, std::ios::binary);
        const std::string cut = practiceGreen.substr(0, practiceGreen.size() - 3);
        out << cut << '\0' << " 1\n";
    }
    Level cutShort;
    LevelError error;
    EXPECT_FALSE(cutShort.load(path.c_str(), &error));
    EXPECT_EQ(12, error.line);
    std::remove(path.c_str());
}

TEST(LevelText, PracticeGreenLoads) {
    Loaded l(practiceGreen);
    ASSERT_TRUE(l.ok) << l.error.line << ": " << l.error.message;
    expectPracticeGreen(l.level);
}

// Each line of interest put into the header of an otherwise complete level.
TEST(LevelText, KeyLines) {
    struct Case {
        const char* line;
        Vector3 tee, hole, ballPosition, ballVelocity;
    };
    const Vector3 o;
    const Case cases[] = {
        {"@teePosition 1 2", Vector3(1, 2, 0), o, o, o},
        {"@teePosition 1 x 3", Vector3(1, 0, 0), o, o, o},
        {"@teePosition 1,2,3", Vector3(1, 0, 0), o, o, o},
        {"@teePosition -1.5 2e1 .25 and more", Vector3(-1.5f, 20, 0.25f), o, o, o},
        {"@holePositioN 5 0 5", o, Vector3(5, 0, 5), o, o},
        {"@teePositioX 1 2 3", Vector3(1, 2, 3), o, o, o},
        {"@teePositio 1 2 3", Vector3(1, 2, 3), o, o, o}, // numbers from the 13th column on
        {"@teePositio12 3 4", Vector3(2, 3, 4), o, o, o}, // the 13th column is the 2
        {"@teePositionX1 2 3", o, o, o, o},               // no number in the 13th column
        {"@ballPosition 1 2 3", o, o, Vector3(1, 2, 3), o},
        {"@ballVelocity 0 -1 2.5", o, o, o, Vector3(0, -1, 2.5f)},
        {"@holeSize 2", o, o, o, o},
        {"@teeposition 1 2 3", o, o, o, o}, // compared case-sensitively
        {"@", o, o, o, o},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Loaded l(std::string(c.line) + "\n" + squareVertices + oneFace);
        ASSERT_TRUE(l.ok) << l.error.line << ": " << l.error.message;
        expectVector(c.tee, l.level.teePosition);
        expectVector(c.hole, l.level.holePosition);
        expectVector(c.ballPosition, l.level.ballStart.position);
        expectVector(c.ballVelocity, l.level.ballStart.velocity);
    }
}

// A key line that stops before its numbers' column reads three zeros and reads nothing beyond
// the line: the last occurrence counts, so it overwrites the earlier value.
TEST(LevelText, AKeyLineShorterThanItsKeyReadsZeros) {
    for (const char* line : {"@ballVelocit", "@ballVelocity", "@ballVelocity "}) {
        SCOPED_TRACE(line);
        Loaded l("@ballVelocity 1 2 3\n" + std::string(line) + "\n" + squareVertices + oneFace);
        ASSERT_TRUE(l.ok) << l.error.message;
        expectVector(Vector3(0, 0, 0), l.level.ballStart.velocity);
    }
}

TEST(LevelText, RepeatedKeysTakeTheLastValueAndMissingKeysStayZero) {
    Loaded l("@teePosition 1 1 1\n# between\n@teePosition 2 2 2\n" + squareVertices + oneFace);
    ASSERT_TRUE(l.ok);
    expectVector(Vector3(2, 2, 2), l.level.teePosition);
    expectVector(Vector3(0, 0, 0), l.level.holePosition);
}

// The vertex count line sets how many lines the vertex table takes: the face count line must
// follow right after them, and the face's last corner must be the last vertex.
TEST(LevelText, CountLines) {
    struct Case {
        const char* countLine;
        int vertices;
    };
    const Case cases[] = {{"12 vertices", 12}, {"3.7", 3}, {"+4", 4}, {"  5", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countLine);
        std::string text = std::string(c.countLine) + "\n";
        for (int k = 0; k < c.vertices; ++k)
            text += std::to_string(k) + " " + std::to_string(k * k) + " 1\n";
        text += "1\n0 1 " + std::to_string(c.vertices - 1) + " 1 1 1 1\n";
        Loaded l(text);
        ASSERT_TRUE(l.ok) << l.error.line << ": " << l.error.message;
        const float last = float(c.vertices - 1);
        expectVector(Vector3(last, last * last, 1), l.face(0).corner(2));
    }
}

TEST(LevelText, VertexLines) {
    struct Case {
        const char* line;
        Vector3 vertex;
    };
    const Case cases[] = {
        {"1,2,3", Vector3(1, 0, 0)},
        {"1 2", Vector3(1, 2, 0)},
        {"1 2 3 4 5 6 and words", Vector3(1, 2, 3)},
        {"\t-1.5   2.25 3e-1", Vector3(-1.5f, 2.25f, 0.3f)},
        {"@ballPosition 1 2 3", Vector3(0, 0, 0)}, // keys are over once the count is read
        {"x 1 2", Vector3(0, 0, 0)},
        {"", Vector3(0, 0, 0)}, // an empty line is a vertex of zeros
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The line is vertex 1 of four.
        Loaded l("4\n9 9 9\n" + std::string(c.line) + "\n4 0 4\n0 0 4\n1\n0 1 2 1 1 1 1\n");
        ASSERT_TRUE(l.ok) << l.error.line << ": " << l.error.message;
        expectVector(c.vertex, l.face(0).corner(1));
    }
}

TEST(LevelText, FaceLines) {
    struct Case {
        const char* line;
        int c0, c1, c2;
        float color[4];
    };
    const Case cases[] = {
        {"2.9 0 1", 2, 0, 1, {0, 0, 0, 0}},
        {"0 1 2 0.1 0.2 0.3 0.4", 0, 1, 2, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"0 1 2 0.1 0.2 0.3 0.4 9 9 9", 0, 1, 2, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"3.999 -0.5 1 1,0 1 1", 3, 0, 1, {1, 0, 0, 0}}, // -0.5 truncates to vertex 0
        {"0 1 2 0.5 x 1 1", 0, 1, 2, {0.5f, 0, 0, 0}},
        {"", 0, 0, 0, {0, 0, 0, 0}}, // an empty line is a face of zeros
        {"@ballPosition 1 2 3", 0, 0, 0, {0, 0, 0, 0}},
    };
    const Vector3 v[4] = {Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 4), Vector3(0, 0, 4)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Loaded l(squareVertices + "2\n" + c.line + "\n0 1 2 1 1 1 1\n");
        ASSERT_TRUE(l.ok) << l.error.line << ": " << l.error.message;
        ASSERT_EQ(2, l.level.triangleCount);
        const Triangle& t = l.face(0);
        expectVector(v[c.c0], t.corner(0));
        expectVector(v[c.c1], t.corner(1));
        expectVector(v[c.c2], t.corner(2));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(c.color[k], t.getDiffuseColor()[k]) << "colour " << k;
        // The face after it is read normally.
        expectVector(v[2], l.face(1).corner(2));
    }
}

TEST(LevelText, CommentsAreSkippedAnywhereAndNotCounted) {
    Loaded l("# top\n@teePosition 1 0 1\n#\n4\n0 0 0\n# not a vertex\n4 0 0\n#4 5 6\n4 0 4\n0 0 "
             "4\n# before the count\n2\n# between faces\n0 1 2 1 1 1 1\n#\n0 2 3 1 1 1 1\n");
    ASSERT_TRUE(l.ok) << l.error.line << ": " << l.error.message;
    ASSERT_EQ(2, l.level.triangleCount);
    expectVector(Vector3(4, 0, 0), l.face(0).corner(1));
    expectVector(Vector3(0, 0, 4), l.face(1).corner(2));
}

TEST(LevelText, LinesAfterTheLastFaceAreNeverRead) {
    const std::string longLine(600, '7');
    Loaded l(squareVertices + oneFace + "garbage\n1e999 1e999\n" + longLine +
             "\n0 1 2 no line break");
    ASSERT_TRUE(l.ok) << l.error.line << ": " << l.error.message;
    EXPECT_EQ(1, l.level.triangleCount);
}

TEST(LevelText, LowestHeightIsTheLowerOfZeroAndEveryVertexLine) {
    struct Case {
        const char* vertices;
        float lowest;
    };
    const Case cases[] = {
        {"0 1 0\n1 2 0\n0 3 1\n", 0.0f},
        {"0 1 0\n1 2 0\n0 3 1\n5 -3.5 5\n", -3.5f}, // the fourth vertex is used by no face
        {"0 -1 0\n1 -2 0\n0 -0.5 1\n", -2.0f},
        {"0 -1 0\n1 -1 0\n0 -1 1\n", -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        const std::string vertices = c.vertices;
        const int count = int(std::count(vertices.begin(), vertices.end(), '\n'));
        Loaded l(std::to_string(count) + "\n" + vertices + "1\n0 1 2 1 1 1 1\n");
        ASSERT_TRUE(l.ok) << l.error.message;
        EXPECT_EQ(c.lowest, l.level.lowestHeight);
    }
}

TEST(LevelText, CarriageReturnsBeforeLineBreaksAreNotPartOfTheLine) {
    std::string text;
    for (char c : practiceGreen) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    Loaded l(text);
    ASSERT_TRUE(l.ok) << l.error.line << ": " << l.error.message;
    expectPracticeGreen(l.level);

    // Without its carriage return a vertex line of 499 characters is not over-long.
    const std::string vertex = "4 0 4" + std::string(494, ' ');
    Loaded wide("4\r\n0 0 0\r\n4 0 0\r\n" + vertex + "\r\n0 0 4\r\n1\r\n0 1 2 1 1 1 1\r\n");
    ASSERT_TRUE(wide.ok) << wide.error.line << ": " << wide.error.message;
    expectVector(Vector3(4, 0, 4), wide.face(0).corner(2));
}

// A line of 499 characters is whole; from 500 on, its first 499 are read and the reading stops.
TEST(LevelText, OverLongLines) {
    const std::string face = "0 1 2 1 1 1 ";
    const auto padded = [&](std::size_t length, const std::string& tail) {
        return face + std::string(length - face.size() - tail.size(), ' ') + tail;
    };
    struct Case {
        std::string lastFace;
        const char* after; // what follows the last face line
        bool ok;
        float alpha;
    };
    const Case cases[] = {
        {padded(499, "0.75"), "\n", true, 0.75f},
        {padded(499, "0.75"), "\r\n", true, 0.75f}, // the carriage return is not counted
        {padded(500, "0.755"), "\n", true, 0.75f},  // the 500th character is cut off
        {padded(600, "0.755"), "\n", true, 0.0f},   // the alpha lies past the cut
        {padded(600, "0.5"), "", true, 0.0f},       // the read stopped before the missing break
        {padded(499, "0.5"), "", false, 0.0f},      // short enough to be a last, unbroken line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lastFace.size() << " characters");
        Loaded l(squareVertices + "1\n" + c.lastFace + c.after);
        ASSERT_EQ(c.ok, l.ok) << l.error.line << ": " << l.error.message;
        if (c.ok) {
            EXPECT_EQ(c.alpha, l.face(0).getDiffuseColor()[3]);
        }
    }
}

TEST(LevelText, AZeroByteEndsTheData) {
    struct Case {
        std::string text;
        bool ok;
    };
    const std::string cut = practiceGreen.substr(0, practiceGreen.size() - 4);
    const Case cases[] = {
        {practiceGreen + std::string(1, '\0') + "junk", true},
        {cut + std::string(1, '\0') + "2 1\n", false},
        {"# a comment" + std::string(1, '\0') + "\n" + practiceGreen, false},
    };
    for (const Case& c : cases) {
        Loaded l(c.text);
        EXPECT_EQ(c.ok, l.ok) << l.error.line << ": " << l.error.message;
        if (!c.ok)
            expectEmptyAfterFailure(l);
    }
}

// Every failure: where it is reported, and that the level is left with an empty list.
TEST(LevelText, FailuresAndTheirLineNumbers) {
    const std::string header600 = "@teePosition 1 2 3" + std::string(582, ' ');
    const std::string vertex500 = "1 2 3" + std::string(495, ' ');
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* message; // a part of the message
    };
    const Case cases[] = {
        {"empty file", "", 1, "vertex count"},
        {"only comments", "# one\n# two\n", 3, "vertex count"},
        {"vertex count 0", "@teePosition 1 2 3\n0\n", 2, "at least 1"},
        {"vertex count of text", "vertices\n", 1, "at least 1"},
        {"vertex count -4", "-4\n", 1, "-4"},
        {"empty vertex count", "\n4\n", 1, "at least 1"},
        {"indented key", " @teePosition 1 2 3\n" + squareVertices + oneFace, 1, "at least 1"},
        {"face count 0", squareVertices + "0\n", 6, "face count"},
        {"face count of text", squareVertices + "faces\n0 1 2 1 1 1 1\n", 6, "at least 1"},
        {"vertex count too large", "2147483648\n", 1, "32-bit"},
        {"face count too large", squareVertices + "2147483648\n", 6, "32-bit"},
        {"ends in the vertices", "4\n0 0 0\n# c\n4 0 0\n", 5, "2 of 4"},
        {"ends before the face count", squareVertices, 6, "face count"},
        {"ends in the faces", squareVertices + "3\n0 1 2\n#\n0 2 3\n", 10, "2 of 3"},
        {"unterminated last face", squareVertices + "1\n0 1 2 1 1 1 1", 7, "line break"},
        {"600-character header line", header600 + "\n" + squareVertices + oneFace, 1, "499"},
        {"500-character vertex line", "2\n0 0 0\n" + vertex500 + "\n1\n0 1 1\n", 3, "499"},
        {"huge number in a key", "@holePosition 1 1e999 0\n" + squareVertices + oneFace, 1,
         "number 2"},
        {"huge number in a vertex", "4\n0 0 0\n4 0 -1e40\n4 0 4\n0 0 4\n" + oneFace, 3, "number 3"},
        {"huge number in a colour", squareVertices + "1\n0 1 2 1 1e999 1 1\n", 7, "range"},
        {"huge vertex number", squareVertices + "1\n0 1e999 2 1 1 1 1\n", 7, "range"},
        {"vertex 4 of 4", squareVertices + "2\n0 1 2\n1 2 4 1 1 1 1\n", 8,
         "face 1 names vertex 4, but there are 4 vertices"},
        {"vertex -1", squareVertices + "1\n0 -1 2\n", 7, "names vertex -1,"},
        {"vertex -1.5", squareVertices + "1\n0 1 -1.5\n", 7, "names vertex -1.5,"},
        {"vertex 1e9", squareVertices + "1\n1e9 1 2\n", 7, "names vertex 1e+09,"},
        {"vertex 40 of 12",
         "12\n" + std::string(12, '\n') + "7\n" + std::string(6, '\n') + "0 40 1\n\n", 21,
         "face 6 names vertex 40, but there are 12 vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l(c.text);
        expectEmptyAfterFailure(l);
        EXPECT_EQ(c.line, l.error.line) << l.error.message;
        EXPECT_NE(std::string::npos, l.error.message.find(c.message)) << l.error.message;
    }
}

// Counts are promises the file has to keep: a billion faces announced in a short file fail at
// its end without the tables ever being sized from the count.
TEST(LevelText, HugeCountsInShortFilesFail) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"1000000000\n0 0 0\n1 0 0\n", "2 of 1000000000 vertex"},
        {squareVertices + "1000000000\n0 1 2\n0 2 3\n1 2 3\n", "3 of 1000000000 face"},
        {squareVertices + "2147483647\n0 1 2\n", "1 of 2147483647 face"},
    };
    for (const Case& c : cases) {
        Loaded l(c.text);
        expectEmptyAfterFailure(l);
        EXPECT_NE(std::string::npos, l.error.message.find(c.message)) << l.error.message;
    }
}

// The count is stored as soon as it is read; a failure after it must not leave a count that
// promises triangles the level does not have.
TEST(LevelText, AFailureAfterTheFaceCountResetsIt) {
    Loaded l("@teePosition 1 2 3\n4\n0 -7 0\n4 0 0\n4 0 4\n0 0 4\n2\n0 1 2 1 1 1 1\n");
    expectEmptyAfterFailure(l);
    expectVector(Vector3(1, 2, 3), l.level.teePosition);
    EXPECT_EQ(-7.0f, l.level.lowestHeight);
}

TEST(LevelText, LowestHeightStartsFromTheFieldsValue) {
    Level level;
    level.lowestHeight = -10.0f;
    ASSERT_TRUE(level.loadText("3\n0 -1 0\n1 -2 0\n0 -3 1\n1\n0 1 2 1 1 1 1\n"));
    EXPECT_EQ(-10.0f, level.lowestHeight);
    freeTriangles(level.triangles, level.triangleCount);
}

TEST(LevelText, DegenerateFacesAreLoadedAndMarked) {
    Loaded l(squareVertices + "3\n\n0 0 1\n0 1 2 1 1 1 1\n");
    ASSERT_TRUE(l.ok) << l.error.message;
    ASSERT_EQ(3, l.level.triangleCount);
    EXPECT_TRUE(l.face(0).isDegenerate());
    EXPECT_TRUE(l.face(1).isDegenerate());
    EXPECT_FALSE(l.face(2).isDegenerate());
}

TEST(LevelText, CopiesShareTheTriangles) {
    Loaded l(practiceGreen);
    ASSERT_TRUE(l.ok);
    const Level copy = l.level;
    EXPECT_EQ(l.level.triangles, copy.triangles);
    EXPECT_EQ(2, copy.getTriangleCount());
    Level assigned;
    assigned = l.level;
    EXPECT_EQ(l.level.triangles, assigned.triangles);
}

// The line map: where the reader met each part, with comments, blank lines and keys in any
// order of the header. Lines are numbered as the reader numbers them in its errors.
const std::vector<std::string> spreadOut = {
    "# keys first",            // 1
    "@holePosition 3 0 3",     // 2
    "# the tee after the cup", // 3
    "@teePosition 1 0.4 1",    // 4
    "@par 3",                  // 5: no key of ours
    "@ballVelocity 0 0 1",     // 6
    "@teePosition 1 0.5 1",    // 7: the later tee counts
    "@ballPositioX 2 0.3 2",   // 8: the last letter is never compared
    "4",                       // 9
    "0 0 0",                   // 10
    "# between vertices",      // 11
    "4 0 0",                   // 12
    "",                        // 13: vertex 2 at the origin
    "0 0 4",                   // 14
    "# faces",                 // 15
    "2",                       // 16
    "0 1 3 0.2 0.8 0.2 1",     // 17
    "",                        // 18: face 1 of corners 0 0 0, degenerate but read
    "#",                       // 19
    "this line is never read",
};

std::string spreadOutText(const std::string& lineBreak, int replaced = 0,
                          const std::string& replacement = "") {
    std::string text;
    for (std::size_t i = 0; i < spreadOut.size(); ++i)
        text += (int(i) + 1 == replaced ? replacement : spreadOut[i]) + lineBreak;
    return text;
}

void expectLines(const LevelLines& expected, const LevelLines& actual) {
    EXPECT_EQ(expected.teeLine, actual.teeLine);
    EXPECT_EQ(expected.holeLine, actual.holeLine);
    EXPECT_EQ(expected.ballPositionLine, actual.ballPositionLine);
    EXPECT_EQ(expected.ballVelocityLine, actual.ballVelocityLine);
    EXPECT_EQ(expected.vertexCountLine, actual.vertexCountLine);
    EXPECT_EQ(expected.faceCountLine, actual.faceCountLine);
    EXPECT_EQ(expected.vertexLines, actual.vertexLines);
    EXPECT_EQ(expected.faceLines, actual.faceLines);
}

TEST(LevelLines, RecordsTheLineOfEachCountVertexFaceAndKey) {
    const LevelLines spreadOutLines{7, 2, 8, 6, 9, 16, {10, 12, 13, 14}, {17, 18}};
    struct Case {
        const char* what;
        std::string text;
        LevelLines lines;
    };
    const Case cases[] = {
        {"line feeds", spreadOutText("\n"), spreadOutLines},
        {"carriage returns and line feeds", spreadOutText("\r\n"), spreadOutLines},
        {"no keys, no comments", squareVertices + oneFace, {0, 0, 0, 0, 1, 6, {2, 3, 4, 5}, {7}}},
        {"comments before each table",
         "#\n#\n1\n#\n0 0 0\n#\n1\n#\n0 0 0 1 1 1 1\n",
         {0, 0, 0, 0, 3, 7, {5}, {9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level;
        LevelError error;
        LevelLines lines;
        lines.vertexLines = {99}; // what a previous load left is cleared
        ASSERT_TRUE(level.loadText(c.text, &error, &lines)) << error.line << ": " << error.message;
        expectLines(c.lines, lines);
        freeTriangles(level.triangles, level.triangleCount);
    }

    // The values come from the lines the map names.
    Loaded l(spreadOutText("\r\n"));
    ASSERT_TRUE(l.ok);
    expectVector(Vector3(1, 0.5f, 1), l.level.teePosition);
    expectVector(Vector3(2, 0.3f, 2), l.level.ballStart.position);
    expectVector(Vector3(0, 0, 4), l.face(0).corner(2));
    EXPECT_TRUE(l.face(1).isDegenerate());
}

// The map and the reader's errors number lines alike: a fault put on the line the map gives
// for a part is reported on that same line, as that same part.
TEST(LevelLines, AFaultOnAMappedLineIsReportedOnThatLine) {
    Level level;
    LevelLines lines;
    ASSERT_TRUE(level.loadText(spreadOutText("\n"), nullptr, &lines));
    freeTriangles(level.triangles, level.triangleCount);

    struct Fault {
        int line;
        std::string text;
        std::string message;
    };
    std::vector<Fault> faults = {
        {lines.vertexCountLine, "0", "the vertex count must be at least 1"},
        {lines.faceCountLine, "-2", "the face count must be at least 1"},
        {lines.teeLine, "@teePosition 1 1e39 1", "number 2 on this line"},
        {lines.holeLine, "@holePosition 1e39 0 3", "number 1 on this line"},
        {lines.ballPositionLine, "@ballPosition 0 0 1e39", "number 3 on this line"},
        {lines.ballVelocityLine, "@ballVelocity 1e39", "number 1 on this line"},
    };
    for (std::size_t i = 0; i < lines.vertexLines.size(); ++i)
        faults.push_back({lines.vertexLines[i], "0 0 -1e39", "number 3 on this line"});
    for (std::size_t i = 0; i < lines.faceLines.size(); ++i)
        faults.push_back(
            {lines.faceLines[i], "0 9 1 1 1 1 1", "face " + std::to_string(i) + " names vertex 9"});
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.text + " on line " + std::to_string(f.line));
        for (const char* lineBreak : {"\n", "\r\n"}) {
            Level broken;
            LevelError error;
            LevelLines before;
            EXPECT_FALSE(
                broken.loadText(spreadOutText(lineBreak, f.line, f.text), &error, &before));
            EXPECT_EQ(f.line, error.line);
            EXPECT_EQ(0u, error.message.find(f.message)) << error.message;
            // Only what was read before the fault is in the map.
            for (int line : before.vertexLines)
                EXPECT_LT(line, f.line);
            for (int line : before.faceLines)
                EXPECT_LT(line, f.line);
        }
    }
}

TEST(LevelLines, AFailedLoadKeepsTheLinesReadBeforeTheFault) {
    struct Case {
        const char* what;
        std::string text;
        LevelLines lines;
    };
    const Case cases[] = {
        {"a face names a missing vertex",
         "@teePosition 1 0.4 1\n3\n0 0 0\n1 0 0\n0 0 1\n2\n0 1 2 1 1 1 1\n0 1 9 1 1 1 1\n",
         {1, 0, 0, 0, 2, 6, {3, 4, 5}, {7}}},
        {"the file ends among the vertices",
         "# c\n@holePosition 1 0 1\n4\n0 0 0\n\n",
         {0, 2, 0, 0, 3, 0, {4, 5}, {}}},
        {"the vertex count is refused", "@ballVelocity 1 0 0\n0\n", {0, 0, 0, 1, 0, 0, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level;
        LevelLines lines;
        EXPECT_FALSE(level.loadText(c.text, nullptr, &lines));
        expectLines(c.lines, lines);
    }

    // A file that cannot be opened leaves an empty map.
    Level level;
    LevelLines lines;
    lines.teeLine = 5;
    lines.faceLines = {1, 2};
    EXPECT_FALSE(level.load((fixtures + "no_such_level.txt").c_str(), nullptr, &lines));
    expectLines(LevelLines{}, lines);
}

TEST(LevelLines, AFileMapsAsItsText) {
    const LevelLines green{2, 3, 0, 4, 5, 10, {6, 7, 8, 9}, {11, 12}};
    for (const char* file : {"practice_green.txt", "practice_green_crlf.txt"}) {
        SCOPED_TRACE(file);
        Level level;
        LevelLines lines;
        ASSERT_TRUE(level.load((fixtures + file).c_str(), nullptr, &lines));
        expectLines(green, lines);
        freeTriangles(level.triangles, level.triangleCount);
    }
}

// Every message about a failed load names the place the way compilers do, so that an editor
// can jump there: the file, then the line when one is to blame.
TEST(LevelFile, AFailedLoadIsDescribedAsFileLineAndWhy) {
    struct Case {
        LevelError error;
        const char* shown;
    };
    const Case cases[] = {
        {{3, "the face names vertex 9 of 4"}, "holes/a.txt:3: the face names vertex 9 of 4"},
        {{0, "is a folder, not a file"}, "holes/a.txt: is a folder, not a file"},
        {{0, ""}, "holes/a.txt: cannot be read"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, describe(c.error, "holes/a.txt"));
    // And from a real load, whose line is the one at fault.
    Level level;
    LevelError error;
    ASSERT_FALSE(level.loadText("3\n0 0 0\n1 0 0\n0 0 1\n1\n0 1 9 1 1 1 1\n", &error));
    EXPECT_EQ(0u, describe(error, "h.txt").rfind("h.txt:6: ", 0)) << describe(error, "h.txt");
}

} // namespace
