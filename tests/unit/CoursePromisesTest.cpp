// Each hole's promise lines hold. "# promise enclosed": from the tee and from places spread
// over its ground, strokes all the way round at every power up to the club's 30 never leave
// the course. "# promise hazard WHAT": the hole can be left (some such stroke does fall off).
// Every hole makes one promise or the other, so a hole that loses balls says so. The play is
// the tools' own (checkPromises), which fenlark-check --promises runs for an author.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CourseSupport.h"
#include "Promises.h"
#include "ShotPlay.h"

using namespace fenlark_tools;
using namespace course_support;

namespace {

class CoursePromiseTest : public testing::TestWithParam<CourseHole> {};

TEST_P(CoursePromiseTest, PromisesHold) {
    std::string text;
    ASSERT_TRUE(readFile(levelPath(GetParam()), text));
    const PromiseCheck check = checkPromises(text);
    for (const std::string& why : check.broken)
        ADD_FAILURE() << why;
    EXPECT_GT(check.line, 0) << "the promise tested stands on a line of the file";
    EXPECT_GE(check.places, minPromisePlaces);
    EXPECT_GT(check.sweep.shots, 0);
}

INSTANTIATE_TEST_SUITE_P(Course, CoursePromiseTest, testing::ValuesIn(course),
                         [](const testing::TestParamInfo<CourseHole>& info) {
                             return std::string(info.param.name);
                         });

// The promise lines are read as written: one promise a line, trailing blanks dropped, other
// comments left alone.
TEST(CoursePromises, ReadsThePromiseLines) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"# par 2\n# promise enclosed\n3\n", {"enclosed"}, {2}},
        {"# promise hazard water  \n# promise hazard gap\r\n",
         {"hazard water", "hazard gap"},
         {1, 2}},
        {"# promises nothing\n#promise enclosed\n # promise enclosed\n", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> lines;
        EXPECT_EQ(c.want, promises(c.text, &lines)) << c.text;
        EXPECT_EQ(c.lines, lines) << c.text;
    }
}

// A green of 12 by 12 in cells by cells squares, the tee at (2, 2) and the cup at (10, 10);
// walls of height `wall` on every side (none for 0), each run on past the corners by `overlap`.
std::string square(const std::string& promiseLines, float wall, float overlap = 0.35f,
                   int cells = 3) {
    std::string vertices, faces;
    int count = 0, faceCount = 0;
    auto vertex = [&](float x, float y, float z) {
        vertices += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
        return count++;
    };
    auto face = [&](int a, int b, int c, const char* colour) {
        faces += std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                 colour + "\n";
        ++faceCount;
    };
    const char* green = "0.35 0.85 0.35 1";
    const char* brown = "0.55 0.38 0.22 1";
    const float size = 12.0f / float(cells);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const float x = size * float(i), z = size * float(j);
            const int a = vertex(x, 0, z), b = vertex(x + size, 0, z),
                      c = vertex(x + size, 0, z + size), d = vertex(x, 0, z + size);
            // Clockwise seen from above: the normal points up.
            face(a, b, c, green);
            face(a, c, d, green);
        }
    if (wall > 0.0f) {
        // Each wall clockwise seen from inside the square, its playing side.
        const float corners[4][2] = {{0, 0}, {0, 12}, {12, 12}, {12, 0}};
        for (int k = 0; k < 4; ++k) {
            const float* p = corners[k];
            const float* q = corners[(k + 1) % 4];
            const float ux = (q[0] - p[0]) / 12.0f * overlap, uz = (q[1] - p[1]) / 12.0f * overlap;
            const float px = p[0] - ux, pz = p[1] - uz, qx = q[0] + ux, qz = q[1] + uz;
            const int a = vertex(px, 0, pz), b = vertex(qx, 0, qz), c = vertex(qx, wall, qz),
                      d = vertex(px, wall, pz);
            face(a, b, c, brown);
            face(a, c, d, brown);
        }
    }
    return promiseLines + "@teePosition 2 0.4 2\n@holePosition 10 0 10\n@ballVelocity 0 0 0\n" +
           std::to_string(count) + "\n" + vertices + std::to_string(faceCount) + "\n" + faces;
}

// Whether a promise holds is decided by play, and a promise that does not hold says why.
TEST(CoursePromises, APromiseHoldsOnlyWhereThePlayKeepsIt) {
    struct Case {
        const char* what;
        std::string text;
        std::string broken; // a part of the one reason; empty when the promises hold
        int line;           // the promise tested
    };
    const Case cases[] = {
        {"tall walls enclose it", square("# promise enclosed\n", 3.0f), "", 1},
        {"no walls, a hazard", square("# par 2\n# promise hazard gap\n", 0.0f), "", 2},
        {"no walls, said to be enclosed", square("# promise enclosed\n", 0.0f),
         "the promise \"enclosed\" is broken: ", 1},
        // Walls that share only the corner's edge keep the ball in as well.
        {"walls that only meet at the corners", square("# promise enclosed\n", 3.0f, 0.0f), "", 1},
        // Ground in many small faces along the walls' foot: a ball struck at full power into
        // the far corner is thrown up over walls of 3.
        {"small ground faces at the walls' foot", square("# promise enclosed\n", 3.0f, 0.35f, 6),
         "the promise \"enclosed\" is broken: 1 of 1620 strokes", 1},
        {"tall walls, said to have a hazard", square("# promise hazard water\n", 3.0f),
         "the promise \"hazard water\" is broken: none of ", 1},
        {"no promise", square("# par 2\n", 3.0f), "the hole makes no promise", 0},
        {"a hazard with no name", square("# promise hazard \n", 0.0f), "the hole makes no promise",
         0},
        {"both promises", square("# promise enclosed\n# promise hazard gap\n", 3.0f),
         "the hole makes both promises", 0},
        {"a level that does not load", "# promise enclosed\n@teePosition 1 0.4 1\n3\n0 0 0\n",
         "the level does not load", 1},
        {"a tee over nothing",
         "# promise hazard gap\n" + square("", 0.0f).replace(0, 20, "@teePosition -9 0.4 -9"),
         "the ball does not come to rest on the tee", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PromiseCheck check = checkPromises(c.text);
        EXPECT_EQ(c.line, check.line);
        if (c.broken.empty()) {
            EXPECT_TRUE(check.broken.empty()) << check.broken.front();
            EXPECT_GE(check.places, minPromisePlaces);
        } else {
            ASSERT_EQ(1u, check.broken.size());
            EXPECT_NE(std::string::npos, check.broken.front().find(c.broken))
                << check.broken.front();
        }
    }
}

} // namespace
