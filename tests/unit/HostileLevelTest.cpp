// Level files as they come from strangers: each hostile input with the outcome it must have.
// The loader's own tests cover the format line by line; these are the inputs a fuzzer or a
// broken download produces (binary garbage, signed and unsigned extremes, words the C library
// would read as numbers), and names of files that never end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "course/Level.h"
#include "course/Triangle.h"

namespace {

const std::string squareVertices = "4\n0 0 0\n4 0 0\n4 0 4\n0 0 4\n";
const std::string oneFace = "1\n0 1 2 0.5 0.5 0.5 1\n";
const std::string goodLevel = squareVertices + oneFace;

// Bytes that are no text at all, with every value from 0x80 up and control characters.
std::string garbage(std::size_t n, unsigned seed) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        char c = char((seed >> 16) & 0xFF);
        s.push_back(c == '\0' ? '\x01' : c);
    }
    return s;
}

struct Case {
    const char* what;
    std::string text;
    bool loads;
    const char* message; // part of the error message when it fails
};

TEST(HostileLevel, EachInputHasItsOutcome) {
    const Case cases[] = {
        {"binary garbage", garbage(4096, 7), false, "at least 1"},
        {"garbage after the last face", goodLevel + garbage(3000, 13), true, ""},
        {"vertex count -1", "-1\n" + goodLevel, false, "gives -1"},
        {"face count -1", squareVertices + "-1\n0 1 2 1 1 1 1\n", false, "gives -1"},
        {"vertex count -2147483648", "-2147483648\n", false, "gives -2147483648"},
        {"vertex count -2147483649", "-2147483649\n", false, "32-bit"},
        {"face count 4294967296", squareVertices + "4294967296\n", false, "32-bit"},
        {"face count of twenty digits", squareVertices + "99999999999999999999\n", false, "32-bit"},
        {"a billion vertices in ten lines",
         "1000000000\n0 0 0\n1 0 0\n0 0 1\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n6 6 6\n", false,
         "9 of 1000000000"},
        {"nan as a vertex coordinate", "4\nnan 0 0\n4 0 0\n4 0 4\n0 0 4\n" + oneFace, true, ""},
        {"nan as a colour", squareVertices + "1\n0 1 2 nan 1 1 1\n", true, ""},
        {"inf as a vertex number", squareVertices + "1\ninf 1 2 1 1 1 1\n", true, ""},
        {"-1e999 as a key number", "@teePosition 0 -1e999 0\n" + goodLevel, false, "range"},
        {"3.5e38 as a coordinate", "4\n0 0 0\n4 3.5e38 0\n4 0 4\n0 0 4\n" + oneFace, false,
         "range"},
        {"vertex number 2147483648", squareVertices + "1\n2147483648 1 2 1 1 1 1\n", false,
         "names vertex"},
        {"vertex number -2147483649", squareVertices + "1\n0 -2147483649 2\n", false,
         "names vertex"},
        {"vertex number 4 of 4, with a fraction", squareVertices + "1\n0 1 4.5\n", false,
         "names vertex 4.5"},
        {"key with nothing after it", "@teePosition\n" + goodLevel, true, ""},
        {"key line of a single @", "@\n" + goodLevel, true, ""},
        {"only carriage returns", std::string(100, '\r'), false, ""},
        {"a 600-character face line last", squareVertices + "1\n0 1 2" + std::string(594, ' '),
         true, ""},
        {"a 600-character vertex line", "4\n0 0 0" + std::string(595, ' ') + "\n", false, "499"},
        {"no final line break", squareVertices + "1\n0 1 2 1 1 1 1", false, "line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level;
        LevelError error;
        const bool ok = level.loadText(c.text, &error);
        EXPECT_EQ(c.loads, ok) << error.message;
        if (ok) {
            ASSERT_NE(nullptr, level.triangles);
            EXPECT_GE(level.triangleCount, 1);
            freeTriangles(level.triangles, level.triangleCount);
        } else {
            // A failed level is handed on by the game: it must describe an empty list.
            EXPECT_EQ(nullptr, level.triangles);
            EXPECT_EQ(0, level.triangleCount);
            EXPECT_FALSE(error.message.empty());
            EXPECT_NE(std::string::npos, error.message.find(c.message)) << error.message;
        }
    }
}

// "nan" and "inf" are not numbers in a level file: they read as no number, so the rest of
// their line reads as zeros, as any word does.
TEST(HostileLevel, NanAndInfReadAsNoNumber) {
    Level level;
    ASSERT_TRUE(level.loadText("4\n1 nan 3\n4 0 0\n4 0 4\n0 0 4\n1\n0 1 2 0.5 inf 1 1\n"));
    const Triangle& t = *level.triangles[0];
    EXPECT_EQ(1.0f, t.corner(0).x);
    EXPECT_EQ(0.0f, t.corner(0).y);
    EXPECT_EQ(0.0f, t.corner(0).z);
    freeTriangles(level.triangles, level.triangleCount);
}

// A name that opens but never ends must not be read until memory runs out: a device is no
// level file, and it is refused before a byte of it is read.
TEST(HostileLevel, EndlessFilesAreRefusedUnread) {
    for (const char* name : {"/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(name);
        Level level;
        LevelError error;
        EXPECT_FALSE(level.load(name, &error));
        EXPECT_EQ(nullptr, level.triangles);
        EXPECT_EQ(0, level.triangleCount);
        EXPECT_EQ(0, error.line);
        EXPECT_EQ("is not a regular file", error.message);
    }
}

// Names that are no level file, or one too large to be played: each refused before a byte is
// read, with its reason. A sparse file reads as zeros, which end a level's data at once: one
// read before the size is looked at would give another message.
TEST(HostileLevel, NamesThatAreNoLevelFileAreRefusedUnread) {
    TempFolder dir;
    ASSERT_EQ(0, mkfifo(dir.path("pipe.txt").c_str(), 0600));
    dir.write("folder.txt/inside.txt", goodLevel);
    const auto sparse = [&](const char* name, std::size_t size) {
        const std::string path = dir.write(name, "");
        EXPECT_EQ(0, truncate(path.c_str(), off_t(size))) << name;
        return path;
    };
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.path("pipe.txt"), "is not a regular file"},
        {dir.path("folder.txt"), "is a folder, not a file"},
        {sparse("over.txt", Level::maxFileBytes + 1), "is larger than 1073741824 bytes"},
        {sparse("huge.txt", std::size_t(10) << 30), "is larger than 1073741824 bytes"},
        // At the limit the file is read, and its data ends at its first byte.
        {sparse("limit.txt", Level::maxFileBytes), "before the vertex count line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Level level;
        LevelError error;
        EXPECT_FALSE(level.load(c.path.c_str(), &error));
        EXPECT_EQ(nullptr, level.triangles);
        EXPECT_NE(std::string::npos, error.message.find(c.message)) << error.message;
    }
}

} // namespace
