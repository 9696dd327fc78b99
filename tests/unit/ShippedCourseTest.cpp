// The shipped hole, data/level.txt, played with the real loader and the real physics: the
// ball settles on the tee, the walls and the block keep it on the course, an overhit costs
// a penalty, and three strokes hole out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Geometry.h"
#include "ShotPlay.h"
#include "course/Level.h"
#include "course/Triangle.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/HoverTextList.h"
#include "play/Scorecard.h"

namespace {

using fenlark::ballRadius;

const std::string courseFile = std::string(FENLARK_DATA) + "/level.txt";

// What the world and the rules asked of the program while a test ran.
struct HookRecorder {
    std::vector<std::string> sounds;
    int resets = 0;
    int modelBuilds = 0;

    WorldHooks worldHooks() {
        WorldHooks h;
        h.buildBallModel = [this](Ball&) { ++modelBuilds; };
        return h;
    }
    RulesHooks rulesHooks() {
        RulesHooks h;
        h.playSound = [this](const char* file) { sounds.emplace_back(file); };
        h.restartAfterWin = [this] { ++resets; };
        return h;
    }
};

// The ground height under (x, z): the highest upward face whose outline holds the point.
// Returns false when no face lies under it.
bool groundHeight(const World& world, float x, float z, float& height) {
    const fenlark_tools::Ground g =
        fenlark_tools::groundBelow(world.getTriangles(), world.getTriangleCount(), x, z,
                                   std::numeric_limits<double>::infinity());
    if (g.face < 0)
        return false;
    height = float(g.height);
    return true;
}

// One hole in play with the tools' shot player: the course installed, the ball settled on the
// tee, the recorder in the program's place.
class Round {
public:
    Round() : world(hole.world()) {
        hole.setWorldHooks(recorder.worldHooks());
        hole.setRulesHooks(recorder.rulesHooks());
        LevelError error;
        loaded = hole.loadFile(courseFile, &error);
        loadError = "line " + std::to_string(error.line) + ": " + error.message;
    }

    // A stroke as the mouse and the frame loop make it: the club aimed, the strike, frames
    // until the ball rests, is holed or costs a penalty.
    StrokeEnd stroke(float aimDegrees, float power, int& frames) {
        last = hole.play(fenlark_tools::Shot{aimDegrees, power});
        frames = last.frames;
        return last.end;
    }

    fenlark_tools::HeadlessHole hole;
    const World& world;
    HookRecorder recorder;
    fenlark_tools::ShotResult last;
    bool loaded = false;
    std::string loadError;
};

const char* name(StrokeEnd e) {
    return strokeEndName(e);
}

bool postedSince(std::size_t before, const std::string& text) {
    const auto& messages = HoverTextList::instance()->getMessages();
    std::size_t i = 0;
    for (const HoverText& m : messages) {
        if (i++ >= before && m.text == text)
            return true;
    }
    return false;
}

TEST(ShippedCourse, IsARealHoleWithSlopesWallsAndATeeAboveTheGround) {
    Round round;
    ASSERT_TRUE(round.loaded) << round.loadError;
    const World& w = round.world;
    EXPECT_GT(w.getTriangleCount(), 2) << "the flat practice square, not a hole";

    int sloped = 0, walls = 0;
    for (int i = 0; i < w.getTriangleCount(); ++i) {
        SCOPED_TRACE("face " + std::to_string(i));
        const Triangle& t = *w.getTriangles()[i];
        ASSERT_FALSE(t.isDegenerate());
        const Vector3 n = t.normal();
        // Nothing faces down: a face the ball could meet only from below has no use here.
        EXPECT_GE(n.y, -1e-6f);
        if (n.y > 0.05f && n.y < 0.999f)
            ++sloped;
        if (std::fabs(n.y) < 1e-6f)
            ++walls;
    }
    EXPECT_GE(sloped, 1) << "no slope or ramp";
    EXPECT_GE(walls, 4) << "nothing to keep the ball in";

    const Vector3 tee = w.getTeePosition();
    float teeGround = 0.0f;
    ASSERT_TRUE(groundHeight(w, tee.x, tee.z, teeGround)) << "no ground under the tee";
    // A centre on or inside a face falls through it: the tee must stand one radius clear.
    EXPECT_GE(tee.y - teeGround, 0.31f);
    EXPECT_LE(tee.y - teeGround, 0.5f);

    const Vector3 cup = w.getHolePosition();
    float cupGround = 0.0f;
    ASSERT_TRUE(groundHeight(w, cup.x, cup.z, cupGround)) << "no green under the cup";
    EXPECT_NEAR(cup.y, cupGround, 1e-4f) << "the cup does not lie on the green";
    EXPECT_GT(cupGround, teeGround) << "the green is meant to lie above the tee";
}

// The ball meets a face only from the side its normal points to, so every face must turn
// that side toward the play: ground up, walls and the block's sides toward open ground. A
// point half a unit out along a wall's normal must stand above the ground, not beyond the
// course's edge (no ground under it) nor inside the block (ground above it).
TEST(ShippedCourse, EveryFaceTurnsItsPlayingSideTowardTheCourse) {
    Round round;
    ASSERT_TRUE(round.loaded) << round.loadError;
    const World& w = round.world;
    for (int i = 0; i < w.getTriangleCount(); ++i) {
        SCOPED_TRACE("face " + std::to_string(i));
        const Triangle& t = *w.getTriangles()[i];
        const Vector3 n = t.normal();
        if (n.y > 0.05f)
            continue; // ground, ramp or the block's top: facing up is facing the play
        const Vector3 centre((t.corner(0).x + t.corner(1).x + t.corner(2).x) / 3.0f,
                             (t.corner(0).y + t.corner(1).y + t.corner(2).y) / 3.0f,
                             (t.corner(0).z + t.corner(1).z + t.corner(2).z) / 3.0f);
        const Vector3 probe = centre + n * 0.5f;
        float ground = 0.0f;
        ASSERT_TRUE(groundHeight(w, probe.x, probe.z, ground)) << "faces off the course";
        EXPECT_LE(ground, probe.y) << "faces into solid ground";
    }
}

TEST(ShippedCourse, BallDropsOntoTheTeeAndSettlesThere) {
    Round round;
    ASSERT_TRUE(round.loaded) << round.loadError;
    EXPECT_EQ(1, round.recorder.modelBuilds);
    const Vector3 tee = round.world.getTeePosition();
    const int frames = round.hole.framesToRestOnTee();
    ASSERT_TRUE(round.hole.ballRestsOnTee()) << "after " << frames << " frames";
    EXPECT_LT(frames, 60) << "a ball dropped 0.1 should settle within two seconds";
    const Vector3 p = round.world.getBallState().position;
    float ground = 0.0f;
    ASSERT_TRUE(groundHeight(round.world, tee.x, tee.z, ground));
    EXPECT_NEAR(ground + ballRadius, p.y, 0.01f);
    EXPECT_NEAR(tee.x, p.x, 0.01f);
    EXPECT_NEAR(tee.z, p.z, 0.01f);
    EXPECT_TRUE(round.recorder.sounds.empty());
    EXPECT_EQ(0, Scorecard::instance()->getScore());
}

// Single shots from the tee into the course's walls and block: the ball comes back and rests
// on the course every time.
struct ContainedShot {
    const char* what;
    float aimDegrees; // 0 drives the ball toward -z, 90 toward -x
    float power;
    float minZ, maxZ; // where along the hole it must come to rest
};

const ContainedShot containedShots[] = {
    {"straight into the block", 0.0f, 10.0f, -5.0f, 8.0f},
    {"hard into the block", 0.0f, 25.0f, -5.0f, 8.0f},
    {"into the left wall", 90.0f, 15.0f, -28.0f, 8.0f},
    {"hard into the left wall", 90.0f, 30.0f, -28.0f, 8.0f},
    {"into the right wall", -90.0f, 15.0f, -28.0f, 8.0f},
    {"into the left wall beside the fairway", 30.0f, 12.0f, -28.0f, 8.0f},
    {"into the right wall beside the fairway", -30.0f, 12.0f, -28.0f, 8.0f},
    {"into the left wall beside the ramp", 15.0f, 14.0f, -28.0f, 8.0f},
    {"into the right wall beside the ramp", -15.0f, 14.0f, -28.0f, 8.0f},
    {"back into the wall behind the tee", 180.0f, 20.0f, -28.0f, 8.0f},
    {"a bank off the right wall up the ramp", -25.0f, 16.0f, -28.0f, 8.0f},
    {"up the ramp too softly: it rolls back", 0.0f, 6.0f, -28.0f, 8.0f},
};

TEST(ShippedCourse, WallsAndTheBlockKeepTheBallOnTheCourse) {
    for (const ContainedShot& shot : containedShots) {
        SCOPED_TRACE(shot.what);
        Round round;
        ASSERT_TRUE(round.loaded) << round.loadError;
        ASSERT_TRUE(round.hole.ballRestsOnTee());
        int frames = 0;
        const StrokeEnd o = round.stroke(shot.aimDegrees, shot.power, frames);
        ASSERT_EQ(StrokeEnd::rest, o) << name(o) << " after " << frames << " frames";
        const Vector3 p = round.world.getBallState().position;
        EXPECT_LT(std::fabs(p.x), 3.0f - ballRadius + 0.01f) << p.x;
        EXPECT_GE(p.z, shot.minZ);
        EXPECT_LE(p.z, shot.maxZ);
        float ground = 0.0f;
        ASSERT_TRUE(groundHeight(round.world, p.x, p.z, ground));
        EXPECT_NEAR(ground + ballRadius, p.y, 0.05f) << "not resting on the ground";
        EXPECT_TRUE(round.recorder.sounds.empty());
        EXPECT_EQ(1, Scorecard::instance()->getScore());
    }
}

TEST(ShippedCourse, AnOverhitOverTheGreenCostsAPenaltyStrokeAndReturnsToTheTee) {
    Round round;
    ASSERT_TRUE(round.loaded) << round.loadError;
    ASSERT_TRUE(round.hole.ballRestsOnTee());
    int frames = 0;
    const std::size_t before = HoverTextList::instance()->getMessages().size();
    // Full power up the left side: the ramp launches the ball over the green's back wall.
    const StrokeEnd o = round.stroke(20.0f, 25.0f, frames);
    ASSERT_EQ(StrokeEnd::offCourse, o) << name(o);
    EXPECT_EQ(std::vector<std::string>{"bonk.wav"}, round.recorder.sounds);
    EXPECT_TRUE(postedSince(before, "Stroke Penalty"));
    EXPECT_EQ(2, Scorecard::instance()->getScore());
    EXPECT_EQ(round.world.getTeePosition(), round.last.returnedTo);
    EXPECT_EQ(0, round.recorder.resets);
}

// Found by a search over aims and powers with this course and physics: lay up left of the
// block, climb the ramp onto the green, putt. Each shot sits inside a range of neighbours
// that play out the same way, so a player can repeat it by hand.
struct Stroke {
    float aimDegrees;
    float power;
    StrokeEnd expected;
};

const Stroke holeInThree[] = {
    {20.0f, 6.5f, StrokeEnd::rest},  // past the block on the left, short of the ramp
    {0.0f, 8.5f, StrokeEnd::rest},   // straight up the ramp; stops on the green
    {-4.0f, 6.0f, StrokeEnd::holed}, // the putt
};

TEST(ShippedCourse, ThreeStrokesHoleOutAndTheFallThroughTheCupRestartsTheGame) {
    Round round;
    ASSERT_TRUE(round.loaded) << round.loadError;
    ASSERT_TRUE(round.hole.ballRestsOnTee());
    int frames = 0;
    const std::size_t before = HoverTextList::instance()->getMessages().size();

    int strokes = 0;
    for (const Stroke& s : holeInThree) {
        SCOPED_TRACE("stroke " + std::to_string(strokes + 1));
        const StrokeEnd o = round.stroke(s.aimDegrees, s.power, frames);
        ++strokes;
        ASSERT_EQ(s.expected, o) << name(o) << " after " << frames << " frames, ball at "
                                 << round.world.getBallState().position.x << " "
                                 << round.world.getBallState().position.y << " "
                                 << round.world.getBallState().position.z;
        if (o == StrokeEnd::rest) {
            EXPECT_EQ(strokes, Scorecard::instance()->getScore());
        }
    }
    EXPECT_EQ(-1, Scorecard::instance()->getScore());
    EXPECT_TRUE(postedSince(before, "WINNER"));
    EXPECT_TRUE(postedSince(before, "Your score was 3"));
    EXPECT_TRUE(round.recorder.sounds.empty()) << "no penalty on the way";

    // The holed ball drops below the green and falls; once it is off the course the game
    // restarts, without a penalty.
    for (frames = 0; frames < 300 && round.recorder.resets == 0; ++frames)
        round.hole.step();
    EXPECT_EQ(1, round.recorder.resets);
    EXPECT_TRUE(round.recorder.sounds.empty());
    EXPECT_LT(round.world.getBallState().position.y, round.world.getLowestHeight() - 10.0f);
}

} // namespace
