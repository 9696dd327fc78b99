// The shot preview against the real stroke: the same positions frame by frame, bit for bit,
// on every shipped hole for seeded shots and on small scenes that end each way a stroke
// can; and the preview leaves the game exactly as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "StrokePlay.h"
#include "physics/Hole.h"
#include "play/aids/PowerMeter.h"
#include "play/aids/ShotSimulator.h"

namespace {

using strokeplay::Game;
using strokeplay::Snapshot;

struct Shot {
    float turnDegrees; // added to the aim before the press
    int holdFrames;    // frames with the button held: the backswing grows meanwhile
    float power;
};

// The game's drop of a holed ball below where the cup caught it.
constexpr double holedDrop = 0.5;

// Takes the shot on g with a preview first and checks the real stroke against it frame by
// frame. Returns how the preview said it would end.
StrokeEnd previewThenPlay(Game& g, const Shot& s, int frameCap = shot::defaultFrameCap) {
    g.club.turn(s.turnDegrees);
    g.press();
    for (int k = 0; k < s.holdFrames; ++k)
        g.frame();
    const Snapshot before = Snapshot::of(g);
    testing::internal::CaptureStdout();
    const StrokePath p = shot::preview(g.world, g.club, s.power, frameCap);
    EXPECT_EQ("", testing::internal::GetCapturedStdout()) << "the preview spoke on the console";
    EXPECT_TRUE(before == Snapshot::of(g)) << "the preview changed the game";
    EXPECT_NE(StrokeEnd::refused, p.end);
    if (p.end == StrokeEnd::refused || p.positions.empty())
        return StrokeEnd::refused;

    g.release(s.power);
    int realHit = -1;
    const std::size_t n = p.positions.size();
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message()
                     << "frame " << i << " of " << n << ", preview ends " << strokeEndName(p.end));
        const std::optional<StrokeEnd> seen = g.frame();
        const Vector3 real = g.ball.getState().position;
        if (realHit < 0 && !g.ball.isAtRest())
            realHit = int(i);
        const bool last = i + 1 == n;
        if (!last || p.end == StrokeEnd::rest || p.end == StrokeEnd::frameCap) {
            EXPECT_EQ(p.positions[i], real);
            EXPECT_EQ(std::nullopt, seen) << "the real stroke ended here";
            const bool realEnded = realHit >= 0 && int(i) > realHit && g.ball.isAtRest();
            EXPECT_EQ(last && p.end == StrokeEnd::rest, realEnded);
            if (testing::Test::HasFailure())
                return p.end;
            continue;
        }
        EXPECT_EQ(p.end, seen) << "the real stroke did not end here";
        if (p.end == StrokeEnd::holed) {
            // The game drops the caught ball straight down into the cup.
            EXPECT_EQ(p.positions[i].x, real.x);
            EXPECT_EQ(float(double(p.positions[i].y) - holedDrop), real.y);
            EXPECT_EQ(p.positions[i].z, real.z);
        } else {
            EXPECT_EQ(g.world.getTeePosition(), real) << "a penalty puts the ball on the tee";
            EXPECT_LT(double(p.positions[i].y), double(g.world.getLowestHeight()) - 10.0);
        }
    }
    EXPECT_EQ(p.hitFrame, realHit);
    return p.end;
}

// After a stroke the game goes on as it would: a holed ball means a new game on the same
// hole, any other ball is played from where it lies once it is still.
void carryOn(Game& g, StrokeEnd end, const std::string& file) {
    std::string why;
    if (end == StrokeEnd::holed || !g.settle()) {
        ASSERT_TRUE(g.loadFile(file, why)) << why;
    }
    ASSERT_TRUE(g.settle());
}

class ShotPreviewOnShippedHole : public testing::TestWithParam<std::string> {};

TEST_P(ShotPreviewOnShippedHole, EqualsTheRealStrokeFrameByFrame) {
    const std::string file = GetParam();
    Game g;
    std::string why;
    ASSERT_TRUE(g.loadFile(file, why)) << why;
    ASSERT_TRUE(g.settle()) << "the ball never settles on the tee";
    strokeplay::Seeded rng(std::hash<std::string>{}(std::filesystem::path(file).filename()));
    std::map<StrokeEnd, int> ends;
    constexpr int shots = 40;
    for (int k = 0; k < shots; ++k) {
        // Aims all round, holds from a click to past the backswing's limit, powers from a
        // tap to past the cap, read as the hold timer reads them.
        const Shot s{float(rng.below(3600)) / 10.0f - 180.0f, rng.below(50),
                     power::forHold(double(rng.below(3600)) * double(0.001f)).power};
        SCOPED_TRACE(testing::Message() << "shot " << k << ": turn " << s.turnDegrees << ", hold "
                                        << s.holdFrames << " frames, power " << s.power);
        const StrokeEnd end = previewThenPlay(g, s);
        ASSERT_FALSE(HasFailure());
        ++ends[end];
        carryOn(g, end, file);
        ASSERT_FALSE(HasFailure());
    }
    for (const auto& [end, count] : ends)
        std::cout << strokeEndName(end) << ": " << count << "\n";
}

std::string holeName(const testing::TestParamInfo<std::string>& info) {
    return std::filesystem::path(info.param).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShotPreviewOnShippedHole,
                         testing::ValuesIn(strokeplay::shippedHoles()), holeName);

// Small scenes, each made to end one way, so that every ending is met whatever the seeded
// shots on the shipped holes happen to do.
struct SceneCase {
    const char* name;
    float halfSize; // of the flat square the ball plays on
    Vector3 cup;
    Shot shot;
    int frameCap;
    StrokeEnd end;
};

const SceneCase sceneCases[] = {
    {"rolls over the cup",
     10.0f,
     Vector3(0.0f, 0.0f, -4.0f),
     {0.0f, 5, 6.0f},
     1800,
     StrokeEnd::holed},
    {"rolls off the edge",
     3.0f,
     Vector3(50.0f, 0.0f, 50.0f),
     {0.0f, 40, 30.0f},
     1800,
     StrokeEnd::offCourse},
    {"turned away from the cup",
     10.0f,
     Vector3(0.0f, 0.0f, -4.0f),
     {90.0f, 0, 6.0f},
     1800,
     StrokeEnd::rest},
    {"stopped by the frame cap",
     10.0f,
     Vector3(50.0f, 0.0f, 50.0f),
     {30.0f, 12, 3.0f},
     20,
     StrokeEnd::frameCap},
    {"a tap that barely moves",
     10.0f,
     Vector3(50.0f, 0.0f, 50.0f),
     {0.0f, 0, 0.0f},
     1800,
     StrokeEnd::rest},
};

TEST(ShotPreview, EndsEachWayExactlyAsTheRealStroke) {
    for (const SceneCase& c : sceneCases) {
        SCOPED_TRACE(c.name);
        Game g;
        Level level =
            scene::makeLevel(scene::floorSquare(c.halfSize), Vector3(0.0f, 0.4f, 0.0f), c.cup);
        g.install(level);
        ASSERT_TRUE(g.settle());
        EXPECT_EQ(c.end, previewThenPlay(g, c.shot, c.frameCap));
    }
}

TEST(ShotPreview, RefusedWhileTheBallMovesOrIsAbsent) {
    Game g;
    Level level = scene::makeLevel(scene::floorSquare(10.0f), Vector3(0.0f, 0.4f, 0.0f));
    g.install(level);
    ASSERT_FALSE(g.world.isBallAtRest()) << "dropped onto the tee, not yet settled";
    const StrokePath moving = shot::preview(g.world, g.club, 10.0f);
    EXPECT_EQ(StrokeEnd::refused, moving.end);
    EXPECT_TRUE(moving.positions.empty());

    World empty;
    const StrokePath none = shot::preview(empty, g.club, 10.0f);
    EXPECT_EQ(StrokeEnd::refused, none.end);
    EXPECT_TRUE(none.positions.empty());
}

// The same preview twice gives the same path: nothing carries over from one to the next.
TEST(ShotPreview, RepeatsItself) {
    Game g;
    std::string why;
    ASSERT_TRUE(g.loadFile(strokeplay::shippedHoles().front(), why)) << why;
    ASSERT_TRUE(g.settle());
    g.club.turn(7.5f);
    const StrokePath a = shot::preview(g.world, g.club, 12.0f);
    const StrokePath b = shot::preview(g.world, g.club, 12.0f);
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.hitFrame, b.hitFrame);
    EXPECT_EQ(a.end, b.end);
    EXPECT_GT(a.positions.size(), 10u);
}

TEST(LookAheadWorld, SharesTheTerrainWithoutTheRulesAndFreesNothing) {
    Game g;
    Level level = scene::makeLevel(scene::floorSquare(5.0f), Vector3(0.0f, 0.4f, 0.0f),
                                   Vector3(1.0f, 0.0f, 1.0f));
    g.install(level);
    g.world.setBroadPhase(false);
    {
        Ball copy = g.ball;
        const std::unique_ptr<World> w = World::lookAhead(g.world, &copy);
        EXPECT_TRUE(w->sharesTerrain());
        EXPECT_FALSE(g.world.sharesTerrain());
        EXPECT_EQ(g.world.getTriangles(), w->getTriangles());
        EXPECT_EQ(g.world.getTriangleCount(), w->getTriangleCount());
        EXPECT_EQ(g.world.getFaceFrames(), w->getFaceFrames());
        EXPECT_EQ(g.world.getEdgeFrames(), w->getEdgeFrames());
        EXPECT_EQ(g.world.getCornerRecords(), w->getCornerRecords());
        EXPECT_EQ(g.world.getTerrainSerial(), w->getTerrainSerial());
        EXPECT_FALSE(w->usesBroadPhase()) << "the copy searches as the real world does";
        // The same cup and floor, its own: the copy's step reports what the game's would.
        ASSERT_NE(nullptr, w->getHole());
        EXPECT_NE(g.world.getHole(), w->getHole());
        EXPECT_EQ(g.world.getHole()->getPosition(), w->getHole()->getPosition());
        EXPECT_EQ(g.world.getHole()->getRadius(), w->getHole()->getRadius());
        EXPECT_EQ(g.world.getLowestHeight(), w->getLowestHeight());
        EXPECT_EQ(&copy, w->getBall());
        // Far below any floor and in the cup's place, the copy's step still changes nothing
        // in the game.
        const Snapshot before = Snapshot::of(g);
        copy.setPosition(Vector3(1.0f, -1000.0f, 1.0f));
        EXPECT_TRUE(w->step(fenlark::frameSeconds).offCourse);
        copy.setPosition(Vector3(1.0f, 0.3f, 1.0f));
        copy.setVelocity(Vector3());
        EXPECT_TRUE(w->step(fenlark::frameSeconds).captured);
        EXPECT_TRUE(before == Snapshot::of(g));
    }
    // The terrain outlives the copy: the real world still plays on it.
    ASSERT_TRUE(g.settle());
    EXPECT_NEAR(0.3, g.ball.getState().position.y, 0.01);
}

// A look-ahead world given a level of its own owns it from then on (and frees it; the
// sanitizer build would see a leak or a double free otherwise).
TEST(LookAheadWorld, TakesOverALevelInstalledLater) {
    Game g;
    Level first = scene::makeLevel(scene::floorSquare(5.0f), Vector3(0.0f, 0.4f, 0.0f));
    g.install(first);
    Ball copy = g.ball;
    const std::unique_ptr<World> w = World::lookAhead(g.world, &copy);
    Level second = scene::makeLevel(scene::floorSquare(2.0f), Vector3(0.0f, 0.4f, 0.0f));
    Triangle* const* own = second.triangles;
    w->setLevel(second);
    EXPECT_FALSE(w->sharesTerrain());
    EXPECT_EQ(own, w->getTriangles());
    EXPECT_NE(g.world.getTriangles(), w->getTriangles());
    EXPECT_EQ(2, g.world.getTriangleCount());
    EXPECT_TRUE(g.world.getTriangles()[0] != nullptr);
}

TEST(ShotPreview, CoversEveryShippedHole) {
    const std::vector<std::string> holes = strokeplay::shippedHoles();
    ASSERT_GE(holes.size(), 2u);
    EXPECT_EQ(std::filesystem::path(FENLARK_DATA) / "level.txt", holes.front());
}

} // namespace
