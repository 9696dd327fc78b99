// The level checker: the reader's failures with the line to blame, the warnings for levels
// that load but play badly, and the checker program's output and exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelCheck.h"

using namespace fenlark_tools;

namespace {

// A flat 4 by 4 green: tee on line 2, cup on line 3, vertices on lines 5 to 8, faces on
// lines 10 and 11. Cases below change one line of it.
const std::vector<std::string> green = {
    "# practice green",     // 1
    "@teePosition 1 0.4 1", // 2
    "@holePosition 3 0 3",  // 3
    "4",                    // 4
    "0 0 0",                // 5
    "4 0 0",                // 6
    "4 0 4",                // 7
    "0 0 4",                // 8
    "2",                    // 9
    "0 1 2 0.2 0.8 0.2 1",  // 10
    "0 2 3 0.2 0.8 0.2 1",  // 11
};

// The green with line n (1-based) replaced; an empty replacement list keeps it as it is.
std::string withLine(int n, const std::string& replacement) {
    std::string text;
    for (std::size_t i = 0; i < green.size(); ++i)
        text += (int(i) + 1 == n ? replacement : green[i]) + "\n";
    return text;
}

std::string joined() {
    return withLine(0, "");
}

// The first n lines of the green, each with its line break.
std::string firstLines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += green[std::size_t(i)] + "\n";
    return text;
}

TEST(LevelCheck, TheGreenIsClean) {
    EXPECT_TRUE(checkLevelText(joined()).empty());
}

struct Broken {
    const char* what;
    std::string text;
    int line;
    const char* message; // the whole message the author reads
};

TEST(LevelCheck, ReportsWhyALoadFailsAndWhere) {
    const std::string longLine(600, '1');
    const std::string noFinalBreak = joined().substr(0, joined().size() - 1);
    const Broken cases[] = {
        {"vertex index past the table", withLine(11, "0 2 40 0.2 0.8 0.2 1"), 11,
         "face 1 names vertex 40, but there are 4 vertices"},
        {"negative vertex index", withLine(10, "-1 1 2 0.2 0.8 0.2 1"), 10,
         "face 0 names vertex -1, but there are 4 vertices"},
        {"vertex count of zero", withLine(4, "0"), 4,
         "the vertex count must be at least 1, but this line gives 0"},
        {"face count of text", withLine(9, "faces"), 9,
         "the face count must be at least 1, but this line gives 0"},
        {"count beyond 32 bits", withLine(4, "99999999999"), 4,
         "the vertex count does not fit a 32-bit integer"},
        {"number beyond a float", withLine(6, "4 1e39 0"), 6,
         "number 2 on this line lies outside the range of a float"},
        {"over-long header line", withLine(1, "#" + longLine), 1,
         "the line is longer than 499 characters"},
        {"over-long vertex line", withLine(7, "4 0 4" + std::string(600, ' ')), 7,
         "the line is longer than 499 characters"},
        {"no line break after the last face", noFinalBreak, 11,
         "the last line has no line break, so it is not read; the file ends after 1 of 2 face "
         "lines"},
        {"file ends among the vertices", firstLines(7), 8,
         "the file ends after 3 of 4 vertex lines"},
        {"file ends before any count", "@teePosition 1 0.4 1\n", 2,
         "the file ends before the vertex count line"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Finding> f = checkLevelText(c.text);
        ASSERT_EQ(1u, f.size());
        EXPECT_EQ(Severity::error, f[0].severity);
        EXPECT_EQ(c.line, f[0].line);
        EXPECT_EQ(c.message, f[0].message);
    }
}

struct Warned {
    const char* what;
    std::string text;
    int line;
    const char* start; // how the message begins
};

TEST(LevelCheck, WarnsAboutLevelsThatLoadButPlayBadly) {
    const Warned cases[] = {
        {"face with two equal corners", withLine(11, "0 2 2 0.2 0.8 0.2 1"), 11,
         "face 1 is degenerate"},
        {"face with corners on one line", withLine(8, "2 0 2"), 11, "face 1 is degenerate"},
        {"ground wound the wrong way", withLine(10, "0 2 1 0.2 0.8 0.2 1"), 10,
         "face 0 turns its playing side down"},
        {"tee beside the green", withLine(2, "@teePosition 9 0.4 1"), 2,
         "the tee (9, 0.4, 1) has no face under it"},
        {"tee on the ground", withLine(2, "@teePosition 1 0.2 1"), 2,
         "the tee stands 0.2 above face"},
        {"tee just under the margin", withLine(2, "@teePosition 1 0.305 1"), 2,
         "the tee stands 0.305 above face"},
        {"tee below the green", withLine(2, "@teePosition 1 -1 1"), 2,
         "the tee (1, -1, 1) has no face under it"},
        {"cup beside the green", withLine(3, "@holePosition 3 0 9"), 3,
         "the cup (3, 0, 9) has no face under it"},
        {"cup floating above the green", withLine(3, "@holePosition 3 1 3"), 3,
         "the cup (3, 1, 3) lies 1 from the nearest point a rolling ball reaches"},
    };
    for (const Warned& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Finding> f = checkLevelText(c.text);
        ASSERT_EQ(1u, f.size()) << (f.empty() ? "" : f[0].message);
        EXPECT_EQ(Severity::warning, f[0].severity);
        EXPECT_EQ(c.line, f[0].line);
        EXPECT_EQ(0u, f[0].message.find(c.start)) << f[0].message;
    }
}

// The margins that decide a warning lie where the ball really passes: a tee at 0.31 and a cup
// whose centre is just inside the reach of a ball rolling on the green are clean.
TEST(LevelCheck, LimitsThatStillPlayAreClean) {
    const std::string cases[] = {
        withLine(2, "@teePosition 1 0.31 1"),
        withLine(3, "@holePosition 3 0.69 3"),
        withLine(3, "@holePosition 3 -0.65 3"), // sunk into the green, within 0.7 of it
        withLine(1, "# any comment, say # par 3"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(checkLevelText(text).empty());
    }
}

// Comments and keys shift the lines; the findings follow them.
TEST(LevelCheck, LinesCountCommentsBetweenData) {
    std::string text = "# one\n# two\n@holePosition 3 0 3\n@teePosition 1 0.4 1\n4\n# v\n"
                       "0 0 0\n4 0 0\n# v\n4 0 4\n4 0 4\n# f\n2\n0 1 2 0.2 0.8 0.2 1\n# f\n"
                       "\n0 2 3 0.2 0.8 0.2 1\n";
    const LineMap map = mapLines(text);
    EXPECT_EQ(4, map.teeLine);
    EXPECT_EQ(3, map.holeLine);
    EXPECT_EQ(5, map.vertexCountLine);
    EXPECT_EQ((std::vector<int>{7, 8, 10, 11}), map.vertexLines);
    EXPECT_EQ(13, map.faceCountLine);
    EXPECT_EQ((std::vector<int>{14, 16}), map.faceLines);
    // Face 1 is the empty line 16 (corners all vertex 0): degenerate, reported there; vertex 3
    // repeats vertex 2, so face 0 still loads.
    const std::vector<Finding> f = checkLevelText(text);
    ASSERT_EQ(1u, f.size());
    EXPECT_EQ(16, f[0].line);
}

class CheckProgram : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << text;
        files.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const std::string& f : files)
            std::remove(f.c_str());
    }
    std::vector<std::string> files;
};

TEST_F(CheckProgram, PrintsFindingsLikeACompilerAndExitsByTheWorst) {
    const std::string clean = write("clean.txt", joined());
    const std::string warned = write("warned.txt", withLine(2, "@teePosition 1 0.2 1"));
    const std::string broken = write("broken.txt", withLine(11, "0 2 40 0.2 0.8 0.2 1"));
    struct Run {
        std::vector<std::string> args;
        int status;
        std::string output;
    };
    const Run runs[] = {
        {{clean}, 0, ""},
        {{warned},
         1,
         warned + ":2: warning: the tee stands 0.2 above face 0; it must stand at least 0.31 "
                  "above it, or the ball falls through\n"},
        {{broken}, 2, broken + ":11: face 1 names vertex 40, but there are 4 vertices\n"},
        {{clean, warned}, 1, ""},
        {{broken, clean, warned}, 2, ""},
        {{testing::TempDir() + "no-such-level.txt"},
         2,
         testing::TempDir() + "no-such-level.txt: cannot open the file\n"},
    };
    for (const Run& r : runs) {
        std::ostringstream out, err;
        EXPECT_EQ(r.status, runCheck(r.args, out, err)) << r.args[0];
        if (!r.output.empty()) {
            EXPECT_EQ(r.output, out.str());
        }
        EXPECT_EQ("", err.str());
    }
}

TEST_F(CheckProgram, WithoutFilesPrintsItsUsage) {
    std::ostringstream out, err;
    EXPECT_EQ(2, runCheck({}, out, err));
    EXPECT_EQ("", out.str());
    EXPECT_EQ(0u, err.str().find("usage: fenlark-check LEVEL..."));
}

} // namespace
