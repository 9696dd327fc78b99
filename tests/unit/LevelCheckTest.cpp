// The level checker: the reader's failures with the line to blame, the warnings for levels
// that load but play badly, and the checker program's output and exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "TempFolder.h"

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

// The green with more vertices (numbered from 4, on lines 9 on) and more faces (numbered from
// 2) after its own: with n more vertices the face count stands on line 9 + n and face i on
// line 10 + n + i.
std::string greenWith(const std::vector<std::string>& vertices,
                      const std::vector<std::string>& faces) {
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += green[std::size_t(i)] + "\n";
    text += std::to_string(4 + vertices.size()) + "\n";
    for (int i = 4; i < 8; ++i)
        text += green[std::size_t(i)] + "\n";
    for (const std::string& v : vertices)
        text += v + "\n";
    text += std::to_string(2 + faces.size()) + "\n";
    text += green[9] + "\n" + green[10] + "\n";
    for (const std::string& f : faces)
        text += f + "\n";
    return text;
}

struct Expected {
    int line;
    std::string message;
    Severity severity = Severity::warning;
};

struct Checked {
    const char* what;
    std::string text;
    std::vector<Expected> findings; // in the order reported
    bool courseHole = false;
    int limit = 0; // the course's stroke limit; 0 for the default
};

// The findings one to a line, for a failure's message.
std::string listed(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& f : findings)
        text += std::to_string(f.line) + ": " + f.message + "\n";
    return text;
}

void expectFindings(const Checked& c) {
    SCOPED_TRACE(c.what);
    CheckOptions options;
    options.courseHole = c.courseHole;
    options.limit = c.limit;
    const std::vector<Finding> f = checkLevelText(c.text, options);
    ASSERT_EQ(c.findings.size(), f.size()) << listed(f);
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(c.findings[i].severity, f[i].severity);
        EXPECT_EQ(c.findings[i].line, f[i].line);
        EXPECT_EQ(c.findings[i].message, f[i].message);
    }
}

const std::string wallFacesOut =
    "is a wall that turns its playing side away from the ground at its foot, out of the course: "
    "a ball rolling at it passes through; list its corners the other way round";
const std::string outOfReach =
    "is out of the ball's reach: no ground the ball can get to from the tee comes near it";
const std::string notANumber =
    "is not a number (numbers are written like -1.5 or 2e-3, apart by spaces), so the game "
    "takes ";

// A wall is judged by the ground at its foot: the side where ground meets it is the side the
// ball comes from, and its playing side must point there.
TEST(LevelCheck, WarnsAboutAWallFacingOutOfTheCourse) {
    const Checked cases[] = {
        {"a wall along the far edge facing away from the green",
         greenWith({"4 0.5 4"}, {"3 4 2 0.55 0.38 0.22 1"}),
         {{13, "face 2 " + wallFacesOut}}},
        {"both halves of a wall on the near edge turned out",
         greenWith({"4 0.7 0", "0 0.7 0"}, {"0 1 4 0.55 0.38 0.22 1", "0 4 5 0.55 0.38 0.22 1"}),
         {{14, "face 2 " + wallFacesOut}, {15, "face 3 " + wallFacesOut}}},
        // The wall stands on the raised green at its edge, high above the lower ground beyond:
        // the ball meets it from the raised green only.
        {"a wall on the edge of a raised green facing the drop",
         "# raised green\n@teePosition 1 2.4 1\n@holePosition 3 2 3\n9\n0 2 0\n4 2 0\n4 2 4\n"
         "0 2 4\n4 2.7 4\n0 0 4.5\n4 0 4.5\n4 0 8\n0 0 8\n5\n0 1 2 0.2 0.8 0.2 1\n"
         "0 2 3 0.2 0.8 0.2 1\n3 4 2 0.55 0.38 0.22 1\n5 6 7 0.2 0.8 0.2 1\n"
         "5 7 8 0.2 0.8 0.2 1\n",
         {{17, "face 2 " + wallFacesOut}}},
        {"a block's side turned into the block",
         greenWith(
             {"1.5 0 1.5", "2.5 0 1.5", "2.5 0.8 1.5", "1.5 0.8 1.5", "2.5 0.8 2.5", "1.5 0.8 2.5"},
             {"4 6 5 0.6 0.6 0.62 1", "7 6 8 0.6 0.6 0.62 1", "7 8 9 0.6 0.6 0.62 1"}),
         {{18, "face 2 " + wallFacesOut}}},
    };
    for (const Checked& c : cases)
        expectFindings(c);
}

// A face turned down is ground wound the wrong way, unless it stands well above the ground
// under all of it: then it is a roof, which a hopping ball must meet from below.
TEST(LevelCheck, AFaceTurnedDownIsARoofOnlyWellAboveTheGround) {
    const std::string down =
        "face 2 turns its playing side down (normal (0, -1, 0)): ground lists its corners so "
        "that the normal points up";
    const Checked cases[] = {
        {"a roof 1.5 over the green",
         greenWith({"0 1.5 0", "4 1.5 0", "4 1.5 4"}, {"4 6 5 0.6 0.6 0.62 1"}),
         {}},
        {"a roof just clear of a rolling ball",
         greenWith({"0 0.8 0", "4 0.8 0", "4 0.8 4"}, {"4 6 5 0.6 0.6 0.62 1"}),
         {}},
        {"a face turned down 0.5 over the green",
         greenWith({"0 0.5 0", "4 0.5 0", "4 0.5 4"}, {"4 6 5 0.6 0.6 0.62 1"}),
         {{15, down}}},
        {"a face turned down reaching out past the green's edge",
         greenWith({"0 1.5 0", "8 1.5 0", "8 1.5 8"}, {"4 6 5 0.6 0.6 0.62 1"}),
         {{15, down}}},
    };
    for (const Checked& c : cases)
        expectFindings(c);
}

TEST(LevelCheck, WallsTheBallMeetsFromTheirPlayingSideAreClean) {
    const std::string cases[] = {
        // the guide's wall along the far edge, facing the green
        greenWith({"4 0.5 4", "0 0.5 4"}, {"3 2 4 0.55 0.38 0.22 1", "3 4 5 0.55 0.38 0.22 1"}),
        // a bank hanging under the far edge, facing out over the water as it should
        greenWith({"4 -1 4", "0 -1 4"}, {"3 2 4 0.15 0.3 0.75 1", "3 4 5 0.15 0.3 0.75 1"}),
        // a short wall standing on the green with ground on both sides, either way round
        greenWith({"2 0 1", "2 0 3", "2 0.5 3"}, {"4 5 6 0.6 0.6 0.62 1"}),
        greenWith({"2 0 1", "2 0 3", "2 0.5 3"}, {"4 6 5 0.6 0.6 0.62 1"}),
        // a block on the green: its sides face out of it, toward the green round it
        greenWith(
            {"1.5 0 1.5", "2.5 0 1.5", "2.5 0.8 1.5", "1.5 0.8 1.5", "2.5 0.8 2.5", "1.5 0.8 2.5"},
            {"4 5 6 0.6 0.6 0.62 1", "4 6 7 0.6 0.6 0.62 1", "7 6 8 0.6 0.6 0.62 1",
             "7 8 9 0.6 0.6 0.62 1"}),
        // a ramp's side wall, its top rising with the ramp
        "# ramp\n@teePosition 1 0.4 1\n@holePosition 1 0.5 -2\n8\n0 0 0\n2 0 0\n2 1 -4\n0 1 -4\n"
        "0 0 2\n2 0 2\n2 0.7 0\n2 1.7 -4\n5\n0 2 1 0.2 0.8 0.2 1\n0 3 2 0.2 0.8 0.2 1\n"
        "4 1 5 0.2 0.8 0.2 1\n4 0 1 0.2 0.8 0.2 1\n1 2 7 0.55 0.38 0.22 1\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::vector<Finding> f = checkLevelText(text);
        EXPECT_TRUE(f.empty()) << listed(f);
    }
}

TEST(LevelCheck, WarnsAboutFacesLyingOnFaces) {
    const std::string sameOrder = " with the same corners: it adds nothing to play, and the two "
                                  "flicker where the game draws them in one place";
    const std::string otherOrder =
        " with the same corners in the other order: the two flicker where the game draws them "
        "in one place; give a wall met from both sides a thickness instead";
    const Checked cases[] = {
        {"the same vertices, turned",
         greenWith({}, {"1 2 0 0.2 0.8 0.2 1"}),
         {{12, "face 2 lies on face 0" + sameOrder}}},
        {"the same corner places under other vertex numbers",
         greenWith({"4 0 4", "0 0 0"}, {"5 1 4 0.5 0.5 0.5 1"}),
         {{14, "face 2 lies on face 0" + sameOrder}}},
        {"the same vertices the other way round",
         greenWith({}, {"0 2 1 0.2 0.8 0.2 1"}),
         {{12,
           "face 2 turns its playing side down (normal (0, -1, 0)): ground lists its corners so "
           "that the normal points up"},
          {12, "face 2 lies on face 0" + otherOrder}}},
        {"two copies of one face",
         greenWith({}, {"0 2 3 0.2 0.8 0.2 1", "2 3 0 0.2 0.8 0.2 1"}),
         {{12, "face 2 lies on face 1" + sameOrder}, {13, "face 3 lies on face 1" + sameOrder}}},
    };
    for (const Checked& c : cases)
        expectFindings(c);
}

// The ball falls from the tee onto the ground and settles there; a cup within 0.7 of its
// lowest point anywhere on the way takes it before the first stroke, and again at every
// restart.
TEST(LevelCheck, WarnsAboutACupTheBallDropsIntoOnTheTee) {
    const std::string drops = " from the ball as it settles on the tee, within the 0.7 that "
                              "drops it in: the hole is won before the first stroke, and again "
                              "after every restart";
    const Checked cases[] = {
        {"cup right under the tee",
         withLine(3, "@holePosition 1 0 1"),
         {{3, "the cup (1, 0, 1) is 0" + drops}}},
        {"cup beside the tee",
         withLine(3, "@holePosition 1.5 0 1"),
         {{3, "the cup (1.5, 0, 1) is 0.5" + drops}}},
        {"cup just within reach",
         withLine(3, "@holePosition 1 0 1.69"),
         {{3, "the cup (1, 0, 1.69) is 0.69" + drops}}},
        {"cup as high as the tee",
         withLine(3, "@holePosition 1 0.4 1"),
         {{3, "the cup (1, 0.4, 1) is 0.3" + drops}}},
    };
    for (const Checked& c : cases)
        expectFindings(c);
    for (const char* cup : {"@holePosition 1 0 1.71", "@holePosition 1.8 0 1"}) {
        SCOPED_TRACE(cup);
        EXPECT_TRUE(checkLevelText(withLine(3, cup)).empty());
    }
}

TEST(LevelCheck, WarnsAboutFacesOutOfTheBallsReach) {
    const Checked cases[] = {
        {"a face floating high over the green",
         greenWith({"1 4 1", "2 4 1", "2 4 2"}, {"4 5 6 0.2 0.8 0.2 1"}),
         {{15, "face 2 around (1.67, 4, 1.33) " + outOfReach}}},
        {"a sign hanging 2 over the green, above a hop",
         greenWith({"1 2 2", "3 2 2", "3 2.5 2"}, {"4 5 6 0.55 0.38 0.22 1"}),
         {{15, "face 2 around (2.33, 2.17, 2) " + outOfReach}}},
        {"a stray far beside the course",
         greenWith({"20 0 0", "21 0 0", "21 0 1"}, {"4 5 6 0.2 0.8 0.2 1"}),
         {{15, "face 2 around (20.7, 0, 0.333) " + outOfReach}}},
        {"a wall half a unit beyond the green's edge",
         greenWith({"0 0 4.5", "4 0 4.5", "4 0.7 4.5"}, {"4 5 6 0.55 0.38 0.22 1"}),
         {{15, "face 2 around (2.67, 0.233, 4.5) " + outOfReach}}},
        {"a stray wall joined to a stray ground, but to nothing the ball reaches",
         greenWith({"30 0 0", "31 0 0", "31 0 1", "31 1 1"},
                   {"4 5 6 0.2 0.8 0.2 1", "5 7 6 0.55 0.38 0.22 1"}),
         {{16, "face 2 around (30.7, 0, 0.333) " + outOfReach},
          {17, "face 3 around (31, 0.333, 0.667) " + outOfReach}}},
    };
    for (const Checked& c : cases)
        expectFindings(c);
}

TEST(LevelCheck, FacesTheBallReachesAreClean) {
    const std::string cases[] = {
        // a green across a gap of 3, reached through the air
        greenWith({"7 0 0", "11 0 0", "11 0 4"}, {"4 5 6 0.2 0.8 0.2 1"}),
        // a ledge 2 above the green, a bounce or a ramp's flight away
        greenWith({"1 2 1", "2 2 1", "2 2 2"}, {"4 5 6 0.2 0.8 0.2 1"}),
        // a wall a ball's width beyond the edge still meets a ball rolling off it
        greenWith({"0 0 4.2", "4 0 4.2", "4 0.7 4.2"}, {"4 5 6 0.55 0.38 0.22 1"}),
        // a sign hanging 1.2 over the green: a hopping ball hits it
        greenWith({"1 1.2 2", "3 1.2 2", "3 1.8 2"}, {"4 5 6 0.55 0.38 0.22 1"}),
        // a bank hanging far under the edge, joined to the green at its corners
        greenWith({"4 -9 4", "0 -9 4"}, {"3 2 4 0.15 0.3 0.75 1", "3 4 5 0.15 0.3 0.75 1"}),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::vector<Finding> f = checkLevelText(text);
        EXPECT_TRUE(f.empty()) << listed(f);
    }
}

// A number the reader does not take as written is named at its own line, with what the game
// makes of the line; what follows from it is reported where it shows.
TEST(LevelCheck, NamesANumberThatDoesNotReadAtItsLine) {
    const Checked cases[] = {
        {"a decimal comma in a vertex",
         withLine(7, "4 0 4,5"),
         {{7, "vertex 2: \"4,5\" " + notANumber + "this vertex as (4, 0, 4)"}}},
        {"commas between a vertex's numbers",
         withLine(7, "4,0,4"),
         {{3, "the cup (3, 0, 3) has no face under it"},
          {7, "vertex 2: \"4,0,4\" " + notANumber + "this vertex as (4, 0, 0)"},
          {10, "face 0 is degenerate: its corners coincide or lie on one line, so the ball "
               "passes through it"}}},
        {"a letter in a key",
         withLine(2, "@teePosition 1 x 1"),
         {{2, "@teePosition: \"x\" " + notANumber + "the tee as (1, 0, 0)"},
          {2, "the tee stands 0 above face 0; it must stand at least 0.31 above it, or the ball "
              "falls through"}}},
        {"a number run into a letter",
         withLine(3, "@holePosition 3 0 3f"),
         {{3, "@holePosition: \"3f\" " + notANumber + "the cup as (3, 0, 3)"}}},
        {"a key with a number missing",
         withLine(3, "@holePosition 3 0"),
         {{3, "@holePosition gives 2 of its 3 numbers, so the game takes the cup as (3, 0, 0)"}}},
        {"a vertex with a number missing",
         withLine(8, "0 0"),
         {{8, "vertex 3 gives 2 of its 3 numbers, so the game takes this vertex as (0, 0, 0)"},
          {11, "face 1 is degenerate: its corners coincide or lie on one line, so the ball "
               "passes through it"}}},
        {"commas in a face's colour",
         withLine(10, "0 1 2 0.2,0.8,0.2 1"),
         {{10, "face 0: \"0.2,0.8,0.2\" " + notANumber +
                   "this face as corners 0 1 2, colour "
                   "0.2 0 0 0"}}},
        {"a face without its colour",
         withLine(11, "0 2 3"),
         {{11, "face 1 gives 3 of its 7 numbers, so the game takes this face as corners 0 2 3, "
               "colour 0 0 0 0"}}},
        {"a vertex count with a decimal point",
         withLine(4, "4.0"),
         {{4, "the vertex count \"4.0\" is not a whole number, so the game takes it as 4"}}},
        {"a face count in floating-point form",
         withLine(9, "2e0"),
         {{9, "the face count \"2e0\" is not a whole number, so the game takes it as 2"}}},
    };
    for (const Checked& c : cases)
        expectFindings(c);
}

TEST(LevelCheck, NumbersAsTheReaderTakesThemAreClean) {
    const std::string cases[] = {
        withLine(5, "0.0 -0 +0"),
        withLine(6, "4e0 0.0e-3 0."),
        withLine(4, "4 vertices"),
        withLine(9, "  2\t# faces"),
        withLine(2, "@teePosition 1 0.4 1 where the ball starts"),
        withLine(10, "0 1 2 0.2 0.8 0.2 1 more words are never read"),
        withLine(11, "0\t2\t3  0.2 0.8 0.2 1\r"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::vector<Finding> f = checkLevelText(text);
        EXPECT_TRUE(f.empty()) << listed(f);
    }
}

// A count that misreads often breaks the file further on: the error comes first, the misread
// count that explains it after.
TEST(LevelCheck, AMisreadCountIsNamedBesideTheErrorItCauses) {
    const std::vector<Finding> f = checkLevelText(withLine(4, "3.9"));
    ASSERT_EQ(2u, f.size());
    EXPECT_EQ(Severity::error, f[0].severity);
    EXPECT_EQ(8, f[0].line);
    EXPECT_EQ("the face count must be at least 1, but this line gives 0", f[0].message);
    EXPECT_EQ(Severity::warning, f[1].severity);
    EXPECT_EQ(4, f[1].line);
    EXPECT_EQ("the vertex count \"3.9\" is not a whole number, so the game takes it as 3",
              f[1].message);
}

// A hole of a course names itself and states its par; a level played alone needs neither.
// A hole of a course is held to the round's rules: what the round refuses is an error, a
// missing name (the round shows the file's name instead) a warning.
TEST(LevelCheck, AsACourseHoleAppliesTheRoundsRules) {
    const std::string noName = "the hole has no name: a hole of a course names itself in a "
                               "comment line \"# name TEXT\" (without it the round shows the "
                               "file's name)";
    const Expected noPar{1,
                         "the hole has no \"# par N\" line: a round refuses a hole without its par",
                         Severity::error};
    auto error = [](int line, std::string message) {
        return Expected{line, std::move(message), Severity::error};
    };
    const std::string name = "# name Practice Green\n";
    const Checked cases[] = {
        {"neither", joined(), {noPar}, true},
        {"a par only", withLine(1, "# par 2"), {{1, noName}}, true},
        {"a name only", withLine(1, "# name Practice Green"), {noPar}, true},
        {"both", name + "#par 2\n" + joined(), {}, true},
        {"a par in words",
         name + "# par two\n" + joined(),
         {error(2, "the par must be a whole number from 1 to 10 (the stroke limit), not \"two\"")},
         true},
        {"a par of 0",
         name + "# par 0\n" + joined(),
         {error(2, "the par must be a whole number from 1 to 10 (the stroke limit), not \"0\"")},
         true},
        {"a par above the default limit",
         name + "# par 11\n" + joined(),
         {error(2, "the par must be a whole number from 1 to 10 (the stroke limit), not \"11\"")},
         true},
        {"a par within a course's own limit", name + "# par 11\n" + joined(), {}, true, 12},
        {"two par lines",
         name + "# par 2\n# par 3\n" + joined(),
         {error(3, "a second \"# par\" line (the first is line 2)")},
         true},
        {"a name line with no name",
         "# name\n# par 2\n" + joined(),
         {error(1, "\"# name\" gives no name")},
         true},
        {"a name of 101 characters",
         "# name " + std::string(101, 'n') + "\n# par 2\n" + joined(),
         {error(1, "the name is longer than 100 characters")},
         true},
        {"a control character in the name",
         "# name Practice\x1bGreen\n# par 2\n" + joined(),
         {error(1, "the name holds a control character (byte 0x1b)")},
         true},
        {"words that only begin like the lines",
         "# names: none\n# parking 3\n" + joined(),
         {noPar},
         true},
        {"a level played alone", withLine(1, "# par 2"), {}, false},
    };
    for (const Checked& c : cases)
        expectFindings(c);
}

class CheckProgram : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = processTempDir() + name;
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
        {{processTempDir() + "no-such-level.txt"},
         2,
         processTempDir() + "no-such-level.txt: cannot open the file\n"},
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

TEST_F(CheckProgram, ChecksCourseHolesOnlyWhenAsked) {
    const std::string hole = write("hole.txt", withLine(1, "# par 2"));
    std::ostringstream out, err;
    EXPECT_EQ(0, runCheck({hole}, out, err));
    EXPECT_EQ("", out.str());
    EXPECT_EQ(1, runCheck({"--course-hole", hole}, out, err));
    EXPECT_EQ(hole + ":1: warning: the hole has no name: a hole of a course names itself in a "
                     "comment line \"# name TEXT\" (without it the round shows the file's "
                     "name)\n",
              out.str());
    EXPECT_EQ("", err.str());
}

TEST_F(CheckProgram, RefusesAnOptionItDoesNotKnow) {
    const std::string clean = write("clean.txt", joined());
    std::ostringstream out, err;
    EXPECT_EQ(2, runCheck({"--strict", clean}, out, err));
    EXPECT_EQ("", out.str());
    EXPECT_EQ(0u, err.str().find("fenlark-check: unknown option \"--strict\"\nusage: "
                                 "fenlark-check LEVEL..."));
}

TEST_F(CheckProgram, WithoutFilesPrintsItsUsage) {
    std::ostringstream out, err;
    EXPECT_EQ(2, runCheck({}, out, err));
    EXPECT_EQ("", out.str());
    EXPECT_EQ(0u, err.str().find("usage: fenlark-check LEVEL..."));
}

} // namespace
