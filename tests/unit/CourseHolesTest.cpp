// The course under data/levels, hole by hole: each loads without a finding from the checker,
// states its par, lets the ball settle on the tee, and is holed out within par by the strokes
// recorded beside the tests (tests/fixtures/shots), played with the real physics.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "ShotPlay.h"

using namespace fenlark_tools;

namespace {

struct CourseHole {
    const char* name; // holeN: data/levels/holeN.txt, tests/fixtures/shots/holeN.txt
    int par;
};

// The par each hole must keep stating; a change to a hole's par is a change to this table.
const CourseHole course[] = {
    {"hole1", 2}, {"hole2", 3}, {"hole3", 3}, {"hole4", 3}, {"hole5", 3},
    {"hole6", 2}, {"hole7", 3}, {"hole8", 3}, {"hole9", 3},
};

std::string levelPath(const CourseHole& h) {
    return std::string(FENLARK_DATA) + "/levels/" + h.name + ".txt";
}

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

TEST_P(CourseHoleTest, LoadsCleanlyAndStatesItsPar) {
    std::string text;
    ASSERT_TRUE(readFile(levelPath(GetParam()), text));
    for (const Finding& f : checkLevelText(text))
        ADD_FAILURE() << GetParam().name << ':' << f.line << ": " << f.message;
    EXPECT_EQ(GetParam().par, statedPar(text));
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
            EXPECT_EQ(last ? Outcome::holed : Outcome::rest, r.outcome)
                << "stroke " << i + 1 << " ended " << outcomeName(r.outcome) << " at ("
                << r.restPosition.x << ", " << r.restPosition.y << ", " << r.restPosition.z << ")";
            if (r.outcome != Outcome::rest)
                break;
        }
        EXPECT_TRUE(hole.isHoled());
        EXPECT_LE(hole.strokes(), GetParam().par);
    }
}

INSTANTIATE_TEST_SUITE_P(Course, CourseHoleTest, testing::ValuesIn(course),
                         [](const testing::TestParamInfo<CourseHole>& info) {
                             return std::string(info.param.name);
                         });

// Nine different holes: no two files alike, and the par of the course adds up.
TEST(Course, NineDistinctHoles) {
    std::set<std::string> texts;
    int total = 0;
    for (const CourseHole& h : course) {
        std::string text;
        ASSERT_TRUE(readFile(levelPath(h), text)) << h.name;
        texts.insert(text);
        total += statedPar(text);
    }
    EXPECT_EQ(9u, texts.size());
    EXPECT_EQ(25, total);
}

// The hazards cost what they should: an overhit off the island green and a stroke too soft
// to carry the gap both fall off the course and are charged a penalty stroke.
TEST(Course, MissesOverTheWaterArePenalised) {
    struct Miss {
        const char* hole;
        Shot shot;
    };
    const Miss misses[] = {
        {"hole7", {0.0f, 20.0f}}, // runs over the island and off its far side
        {"hole7", {8.0f, 9.0f}},  // leaves the bridge
        {"hole9", {0.0f, 9.0f}},  // jumps the ramp but drops into the gap
    };
    for (const Miss& m : misses) {
        SCOPED_TRACE(std::string(m.hole) + " aim " + std::to_string(m.shot.aimDegrees) + " power " +
                     std::to_string(m.shot.power));
        HeadlessHole hole;
        ASSERT_TRUE(hole.loadFile(std::string(FENLARK_DATA) + "/levels/" + m.hole + ".txt"));
        const Vector3 tee = hole.ball().getState().position;
        const ShotResult r = hole.play(m.shot);
        EXPECT_EQ(Outcome::penalty, r.outcome);
        EXPECT_EQ(2, hole.strokes());
        EXPECT_FLOAT_EQ(tee.x, r.restPosition.x);
        EXPECT_FLOAT_EQ(tee.z, r.restPosition.z);
    }
}

} // namespace
