// The course under data/levels, hole by hole: each loads without a finding from the checker
// (checked as a hole of a course), states its name and par, lets the ball settle on the tee, keeps
// its walls on its own ground, and is holed out within par by the strokes recorded beside the tests
// (tests/fixtures/shots), played with the real physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "CourseSupport.h"
#include "LevelCheck.h"
#include "Promises.h"
#include "ShotPlay.h"
#include "ShotSweep.h"

using namespace fenlark_tools;
using namespace course_support;

namespace {

std::vector<Shot> recordedShots(const CourseHole& h) {
    std::string text;
    std::vector<Shot> shots;
    const std::string file = std::string(FENLARK_FIXTURES) + "/shots/" + h.name + ".txt";
    EXPECT_TRUE(readFile(file, text)) << file;
    int line = 0;
    std::string message;
    EXPECT_TRUE(parseShots(text, shots, line, message)) << file << ':' << line << ": " << message;
    return shots;
}

class CourseHoleTest : public testing::TestWithParam<CourseHole> {};

TEST_P(CourseHoleTest, LoadsCleanlyAndStatesItsNameAndPar) {
    std::string text;
    ASSERT_TRUE(readFile(levelPath(GetParam()), text));
    // Checked as a hole of a course: a missing "# name" or "# par" line is a finding too.
    for (const Finding& f : checkLevelText(text, CheckOptions{.courseHole = true}))
        ADD_FAILURE() << GetParam().name << ':' << f.line << ": " << f.message;
    EXPECT_EQ(GetParam().par, statedPar(text));
    const std::size_t name = text.find("\n# name ");
    ASSERT_NE(std::string::npos, name) << "no \"# name\" line";
    EXPECT_GT(text.find('\n', name + 1), name + 9) << "an empty name";
}

// Every wall stands on this hole's own ground: the foot of each wall face lies on (or runs
// just past the corner of) an edge of a ground face, and its playing side faces that ground.
// A wall built into the wrong hole floats beside it, far from any edge.
TEST_P(CourseHoleTest, WallsStandOnTheirOwnGround) {
    HeadlessHole hole;
    ASSERT_TRUE(hole.loadFile(levelPath(GetParam())));
    const World& w = hole.world();
    std::vector<const Triangle*> ground, walls;
    for (int i = 0; i < w.getTriangleCount(); ++i) {
        const Triangle* t = w.getTriangles()[i];
        if (paintOf(*t) == Paint::ground)
            ground.push_back(t);
        else if (paintOf(*t) == Paint::wall)
            walls.push_back(t);
    }
    ASSERT_FALSE(ground.empty());
    // How far a wall's foot may lie from the ground's edge: walls run on a little past the
    // corners they close.
    constexpr double reach = 0.5;
    int stray = 0;
    for (const Triangle* t : walls) {
        float low = t->corner(0).y;
        for (int j = 1; j < 3; ++j)
            low = std::min(low, t->corner(j).y);
        for (int j = 0; j < 3; ++j) {
            const Vector3 foot = t->corner(j);
            if (foot.y > low + 0.01f)
                continue;
            // The ground faces whose edges the foot touches; at a corner where the course
            // turns they lie on both sides, so one in front of the wall is enough.
            bool near = false, inFront = false;
            const Vector3 n = t->normal();
            for (const Triangle* g : ground)
                for (int e = 0; e < 3; ++e) {
                    if (distanceToSegment(foot, g->corner(e), g->corner((e + 1) % 3)) > reach)
                        continue;
                    near = true;
                    const Vector3 centre = (g->corner(0) + g->corner(1) + g->corner(2)) / 3.0f;
                    if (double(n.x) * (double(centre.x) - foot.x) +
                            double(n.z) * (double(centre.z) - foot.z) >
                        0.0)
                        inFront = true;
                }
            if (!near)
                ++stray;
            else
                EXPECT_TRUE(inFront) << "the wall at (" << foot.x << ", " << foot.y << ", "
                                     << foot.z << ") turns its playing side away from the ground";
        }
    }
    EXPECT_EQ(0, stray) << "wall corners far from any ground of " << GetParam().name << " (of "
                        << walls.size() << " wall faces)";
}

// The game's forward swing steps up to ten frames with the ball lying still before the
// strike; the strokes must hole out whether those frames pass or not.
TEST_P(CourseHoleTest, RecordedStrokesHoleOutWithinPar) {
    const std::vector<Shot> shots = recordedShots(GetParam());
    ASSERT_FALSE(shots.empty());
    ASSERT_LE(int(shots.size()), GetParam().par);
    for (int idle : {0, 10}) {
        SCOPED_TRACE("idle frames before each stroke: " + std::to_string(idle));
        HeadlessHole hole;
        LevelError error;
        ASSERT_TRUE(hole.loadFile(levelPath(GetParam()), &error)) << error.message;
        ASSERT_TRUE(hole.ballRestsOnTee());
        ASSERT_EQ(0, hole.strokes());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const ShotResult r = hole.play(shots[i], idle);
            const bool last = i + 1 == shots.size();
            EXPECT_EQ(last ? StrokeEnd::holed : StrokeEnd::rest, r.end)
                << "stroke " << i + 1 << " ended " << strokeEndName(r.end) << " at ("
                << r.restPosition.x << ", " << r.restPosition.y << ", " << r.restPosition.z << ")";
            if (r.end != StrokeEnd::rest)
                break;
        }
        EXPECT_TRUE(hole.isHoled());
        EXPECT_LE(hole.strokes(), GetParam().par);
    }
}

namespace {
// The first recorded stroke from the tee after idle frames of aiming; the hole held at rest
// or rolling at rest as the single-hole game steps it.
ShotResult firstStrokeAfter(const CourseHole& h, int idle, bool hold) {
    HeadlessHole hole;
    hole.setHoldAtRest(hold);
    EXPECT_TRUE(hole.loadFile(levelPath(h)));
    EXPECT_TRUE(hole.ballRestsOnTee());
    const std::vector<Shot> shots = recordedShots(h);
    EXPECT_FALSE(shots.empty());
    return shots.empty() ? ShotResult{} : hole.play(shots[0], idle);
}

// Bit for bit: the three coordinates' bytes (a Vector3 holds more than its floats).
bool samePoint(const Vector3& a, const Vector3& b) {
    const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    return std::memcmp(pa, pb, sizeof pa) == 0;
}

std::size_t firstDifference(const ShotResult& a, const ShotResult& b) {
    std::size_t i = 0;
    while (i < a.path.size() && i < b.path.size() && samePoint(a.path[i], b.path[i]))
        ++i;
    return i;
}

bool samePath(const ShotResult& a, const ShotResult& b) {
    return a.end == b.end && a.path.size() == b.path.size() &&
           firstDifference(a, b) == a.path.size() && samePoint(a.restPosition, b.restPosition);
}
} // namespace

// Held at rest, the ball waits for the club where it came to rest: the same stroke after no
// aiming and after twenty seconds of it takes the same path, bit for bit, to the same end.
TEST_P(CourseHoleTest, ABallHeldAtRestPlaysTheSameStrokeHoweverLongTheAim) {
    const ShotResult quick = firstStrokeAfter(GetParam(), 0, true);
    const ShotResult slow = firstStrokeAfter(GetParam(), 600, true);
    ASSERT_GT(quick.path.size(), 1u);
    EXPECT_TRUE(samePath(quick, slow))
        << strokeEndName(quick.end) << " after " << quick.frames << " frames vs "
        << strokeEndName(slow.end) << " after " << slow.frames << " frames; first difference at "
        << firstDifference(quick, slow);
}

// The check above can fail: rolling at rest, as the single-hole game steps a ball at rest,
// the tee's ball creeps while the player aims and the same stroke ends elsewhere.
TEST(CourseHoles, ABallRollingAtRestCreepsWhileThePlayerAims) {
    const ShotResult quick = firstStrokeAfter(course[0], 0, false);
    const ShotResult slow = firstStrokeAfter(course[0], 600, false);
    ASSERT_GT(quick.path.size(), 1u);
    EXPECT_FALSE(samePath(quick, slow));
    // Held, the first stroke from the tee is the one the single-hole game plays at once.
    EXPECT_TRUE(samePath(quick, firstStrokeAfter(course[0], 0, true)));
}

INSTANTIATE_TEST_SUITE_P(Course, CourseHoleTest, testing::ValuesIn(course),
                         [](const testing::TestParamInfo<CourseHole>& info) {
                             return std::string(info.param.name);
                         });

// Different holes: no two files alike, and the par of the course adds up.
TEST(Course, DistinctHoles) {
    std::set<std::string> texts;
    int total = 0;
    for (const CourseHole& h : course) {
        std::string text;
        ASSERT_TRUE(readFile(levelPath(h), text)) << h.name;
        texts.insert(text);
        total += statedPar(text);
    }
    EXPECT_EQ(std::size(course), texts.size());
    EXPECT_EQ(51, total);
}

// The course files in data/ name the holes in order, by paths relative to their own folder,
// under their titles; the full course is the front nine followed by the back nine.
TEST(Course, CourseFilesListTheHolesInOrder) {
    struct CourseFile {
        const char* file;
        const char* title;
        int first, last; // hole numbers, inclusive
    };
    const CourseFile files[] = {
        {"front.course", "The Front Nine", 1, 9},
        {"back.course", "The Back Nine", 10, 18},
        {"full.course", "Fenlark Eighteen", 1, 18},
    };
    for (const CourseFile& c : files) {
        SCOPED_TRACE(c.file);
        std::string text;
        ASSERT_TRUE(readFile(std::string(FENLARK_DATA) + "/" + c.file, text));
        std::string title;
        std::vector<std::string> holes;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            ASSERT_NE(std::string::npos, end) << "a line without its line break";
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            if (line.empty() || line[0] == '#')
                continue;
            const std::size_t space = line.find(' ');
            ASSERT_NE(std::string::npos, space) << line;
            const std::string key = line.substr(0, space), value = line.substr(space + 1);
            if (key == "title")
                title = value;
            else if (key == "hole")
                holes.push_back(value);
            else
                EXPECT_TRUE(key == "limit" && value == "10") << line;
        }
        EXPECT_EQ(c.title, title);
        ASSERT_EQ(std::size_t(c.last - c.first + 1), holes.size());
        for (int n = c.first; n <= c.last; ++n) {
            const std::string& path = holes[std::size_t(n - c.first)];
            EXPECT_EQ("levels/hole" + std::to_string(n) + ".txt", path);
            std::string level;
            EXPECT_TRUE(readFile(std::string(FENLARK_DATA) + "/" + path, level)) << path;
        }
    }
}

// Aims are given from the line that drives the ball from the tee straight at the cup.
struct LineShot {
    const char* hole;
    float offLine; // degrees from the line to the cup
    float power;
};

Shot fromLine(HeadlessHole& hole, const LineShot& s) {
    const float line = aimToward(hole.ball().getState().position, hole.world().getHolePosition());
    return Shot{line + s.offLine, s.power};
}

std::string describe(const LineShot& s) {
    return std::string(s.hole) + " " + std::to_string(s.offLine) + " degrees off the line, power " +
           std::to_string(s.power);
}

// The hazards cost what they should: an overhit off the island green and a stroke too soft
// to carry the gap both fall off the course and are charged a penalty stroke.
TEST(Course, MissesOverTheWaterArePenalised) {
    const LineShot misses[] = {
        {"hole7", 0.0f, 20.0f}, // runs over the island and off its far side
        {"hole7", 8.0f, 9.0f},  // leaves the bridge
        {"hole9", 0.0f, 9.0f},  // jumps the ramp but drops into the gap
    };
    for (const LineShot& m : misses) {
        SCOPED_TRACE(describe(m));
        HeadlessHole hole;
        ASSERT_TRUE(hole.loadFile(std::string(FENLARK_DATA) + "/levels/" + m.hole + ".txt"));
        const Vector3 tee = hole.ball().getState().position;
        const ShotResult r = hole.play(fromLine(hole, m));
        EXPECT_EQ(StrokeEnd::offCourse, r.end);
        EXPECT_EQ(2, hole.strokes());
        EXPECT_FLOAT_EQ(tee.x, r.restPosition.x);
        EXPECT_FLOAT_EQ(tee.z, r.restPosition.z);
    }
}

// What the descriptions say, stroke by stroke: where the ball comes to rest, as a height band
// (the tee's ground, a terrace) and whether it stays on the course.
TEST(Course, HolesPlayAsTheirDescriptionsSay) {
    struct Described {
        LineShot shot;
        const char* why;
        float lowest, highest; // the band of heights the resting ball's centre lies in
    };
    const Described cases[] = {
        {{"hole4", 15.0f, 8.0f}, "a soft stroke at an angle stays between the walls", -1, 3.5f},
        {{"hole9", 0.0f, 19.0f}, "a back wall stops a ball that lands long", 0.2f, 0.4f},
        {{"hole9", 0.0f, 20.0f}, "a back wall stops a ball that lands long", 0.2f, 0.4f},
        {{"hole9", 3.0f, 20.0f}, "a back wall stops a ball that lands long", 0.2f, 0.4f},
        {{"hole6", 0.0f, 25.0f}, "the walls round the bowl hold a hard stroke", -1.3f, 0.4f},
    };
    for (const Described& c : cases) {
        SCOPED_TRACE(describe(c.shot) + ": " + c.why);
        HeadlessHole hole;
        ASSERT_TRUE(hole.loadFile(std::string(FENLARK_DATA) + "/levels/" + c.shot.hole + ".txt"));
        const ShotResult r = hole.play(fromLine(hole, c.shot));
        ASSERT_NE(StrokeEnd::offCourse, r.end);
        ASSERT_NE(StrokeEnd::frameCap, r.end);
        if (r.end == StrokeEnd::rest) {
            EXPECT_GE(r.restPosition.y, c.lowest);
            EXPECT_LE(r.restPosition.y, c.highest);
        }
    }
}

} // namespace
