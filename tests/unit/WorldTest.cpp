// The world's step and what it reports, the rules applied to it (holed, off the course, the
// restart after a won game), the hand-over of a level and the contact arrays built from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "physics/Hole.h"
#include "play/HoverTextList.h"
#include "play/Scorecard.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// No terrain, and the cup far away.
Level openSky() {
    return scene::makeLevel({}, Vector3(), Vector3(1000, 1000, 1000));
}

TEST(WorldStep, FreeFlightForOneFrame) {
    scene::Table t;
    Level empty = openSky();
    t.world.setLevel(empty);
    t.ball.setVelocity(Vector3(1, 0, 0));
    t.step();
    EXPECT_EQ(Vector3(1, -0.32666668f, 0), t.ball.getState().velocity);
    EXPECT_EQ(Vector3(0.033333335f, -0.01088889f, 0), t.ball.getState().position);
    // The distance is rounded once, from the rounded positions.
    const double dx = 0.033333335f, dy = -0.01088889f;
    EXPECT_EQ(float(std::sqrt(dx * dx + dy * dy)), t.ball.historyAt(0));
    EXPECT_NEAR(0.035066783, t.ball.historyAt(0), 1e-8);
    EXPECT_EQ(1, t.world.lastSubSteps());
}

// Gravity acts as half an increment on the frame's path: after n frames without contact the
// velocity has grown by n times 9.8 dt.
TEST(WorldStep, GravityAddsHalfAnIncrementPerFrame) {
    scene::Table t;
    Level empty = openSky();
    t.world.setLevel(empty);
    t.ball.setPosition(Vector3(0, 5, 0));
    for (int i = 0; i < 30; ++i)
        t.step();
    EXPECT_NEAR(-9.8, t.ball.getState().velocity.y, 1e-4);
    // Frame i moves by i times 9.8 dt squared: 465 of them in 30 frames.
    EXPECT_NEAR(5.0 - 9.8 * 465.0 / 900.0, t.ball.getState().position.y, 1e-3);
}

TEST(WorldStep, DroppedBallComesToRestOnTheFloor) {
    scene::Table t;
    Level level = scene::makeLevel(scene::floorSquare(10), Vector3(0, 1, 0));
    t.world.setLevel(level);
    int steps = 0;
    while (!t.world.isBallAtRest() && steps < 300) {
        t.step();
        ++steps;
    }
    EXPECT_TRUE(t.world.isBallAtRest());
    EXPECT_NEAR(0.3, t.ball.getState().position.y, 0.01);
    EXPECT_EQ(Vector3(0, 0, 0), t.ball.getState().velocity);
}

// A ball between two facing walls at an absurd speed meets a wall at a fraction so small that
// 1 - t rounds to 1: the time left never shrinks. The step still ends, after the bound.
TEST(WorldStep, SubStepsAreBounded) {
    const float wx = 0.35f;
    const Vector3 r0(wx, -5, -5), r1(wx, 5, -5), r2(wx, 5, 5), r3(wx, -5, 5);
    const Vector3 l0(-wx, -5, -5), l1(-wx, 5, -5), l2(-wx, 5, 5), l3(-wx, -5, 5);
    const std::vector<scene::Face> walls = {scene::Face{r0, r1, r2}, scene::Face{r0, r2, r3},
                                            scene::Face{l0, l2, l1}, scene::Face{l0, l3, l2}};
    scene::Table t;
    Level level = scene::makeLevel(walls);
    t.world.setLevel(level);
    ASSERT_EQ(Vector3(-1, 0, 0), t.world.getTriangles()[0]->normal());
    ASSERT_EQ(Vector3(1, 0, 0), t.world.getTriangles()[2]->normal());

    Motion m(Vector3(0, 0, 0), Vector3(3e37f, 0, 0), fenlark::frameSeconds);
    t.world.collide(m, m.position + m.velocity * m.timeLeft);
    ASSERT_EQ(fenlark::frameSeconds, m.timeLeft) << "the trap: a contact that uses up no time";

    t.ball.setPosition(Vector3(0, 0, 0));
    t.ball.setVelocity(Vector3(3e37f, 0, 0));
    t.step();
    EXPECT_EQ(World::maxSubSteps, t.world.lastSubSteps());
    const BallState s = t.ball.getState();
    EXPECT_TRUE(s.position.isFinite());
    EXPECT_TRUE(s.velocity.isFinite());
    EXPECT_LT(std::abs(s.position.x), wx);
}

struct RulesTest : testing::Test {
    scene::Table t;
    Scorecard* score = Scorecard::instance();

    void SetUp() override {
        Level level =
            scene::makeLevel(scene::floorSquare(10), Vector3(-5, 0.31f, -5), Vector3(0, 0, 0));
        t.world.setLevel(level);
        t.world.setHooks(scene::printingHooks());
        t.rules.setHooks(scene::printingRulesHooks());
    }
};

TEST_F(RulesTest, FallOffCostsAStrokeInOrder) {
    score->setScore(2);
    t.ball.setPosition(Vector3(50, -10.5f, 50));
    t.ball.setVelocity(Vector3(1, -3, 0));
    CaptureStdout();
    t.step();
    EXPECT_EQ("[sound bonk.wav]\nHoverText: Stroke Penalty\nScore: 3\n", GetCapturedStdout());
    EXPECT_EQ(3, score->getScore());
    EXPECT_EQ(Vector3(-5, 0.31f, -5), t.ball.getState().position);
    EXPECT_EQ(Vector3(0, 0, 0), t.ball.getState().velocity);
    const HoverText& last = HoverTextList::instance()->getMessages().back();
    EXPECT_EQ("Stroke Penalty", last.text);
    EXPECT_EQ(3.0f, last.lifetime);
    EXPECT_EQ(270, last.x);
    EXPECT_EQ(190, last.y);
}

TEST_F(RulesTest, HoleInThenTheFallRestartsTheGame) {
    score->setScore(3);
    t.ball.setPosition(Vector3(0.2f, 0.3001f, 0));
    t.ball.setVelocity(Vector3(0, 0, 0));
    CaptureStdout();
    t.step();
    EXPECT_EQ("HoverText: WINNER\nHoverText: Your score was 3\n", GetCapturedStdout());
    EXPECT_EQ(-1, score->getScore());
    EXPECT_EQ(Vector3(0, -1, 0), t.ball.getState().velocity);
    EXPECT_LT(t.ball.getState().position.y, 0.0f) << "dropped below the green";

    // Still within the cup, but the game is over: no second win.
    CaptureStdout();
    t.step();
    EXPECT_EQ("", GetCapturedStdout());

    CaptureStdout();
    int steps = 0;
    while (score->getScore() == -1 && steps < 200) {
        t.step();
        ++steps;
        if (GetCapturedStdout().find("[reset]") != std::string::npos)
            break;
        CaptureStdout();
    }
    ASSERT_LT(steps, 200) << "the falling ball never left the course";
    EXPECT_EQ(-1, score->getScore()) << "the reset hook, not the world, sets the score";
}

TEST_F(RulesTest, AfterTheWinALeavingBallResetsWithoutPenalty) {
    score->setScore(-1);
    t.ball.setPosition(Vector3(50, -10.5f, 50));
    CaptureStdout();
    t.step();
    EXPECT_EQ("[reset]\n", GetCapturedStdout());
    EXPECT_EQ(-1, score->getScore());
}

// The world alone reports where the ball ended up and leaves the score, the messages and the
// ball's place to the rules.
struct ReportCase {
    const char* what;
    int score;
    Vector3 position, velocity;
    bool captured, offCourse;
    bool won, penalised, restarted; // what the rules then did
};

const ReportCase reportCases[] = {
    {"in the cup, game on", 3, Vector3(0.2f, 0.3001f, 0), Vector3(), true, false, true, false,
     false},
    {"in the cup, game over", -1, Vector3(0.2f, 0.3001f, 0), Vector3(), true, false, false, false,
     false},
    {"off the course, game on", 2, Vector3(50, -10.5f, 50), Vector3(1, -3, 0), false, true, false,
     true, false},
    {"off the course, game over", -1, Vector3(50, -10.5f, 50), Vector3(), false, true, false, false,
     true},
    {"rolling on the green", 1, Vector3(-3, 0.3001f, -3), Vector3(1, 0, 0), false, false, false,
     false, false},
};

TEST_F(RulesTest, TheStepReportsAndTheRulesAct) {
    for (const ReportCase& c : reportCases) {
        SCOPED_TRACE(c.what);
        score->setScore(c.score);
        t.ball.setPosition(c.position);
        t.ball.setVelocity(c.velocity);
        t.ball.wake();
        CaptureStdout();
        const StepReport report = t.world.step(fenlark::frameSeconds);
        const BallState afterPhysics = t.ball.getState();
        EXPECT_EQ("", GetCapturedStdout()) << "the world alone prints nothing";
        EXPECT_EQ(c.score, score->getScore()) << "the world alone keeps the score";
        EXPECT_EQ(c.captured, report.captured);
        EXPECT_EQ(c.offCourse, report.offCourse);
        EXPECT_FALSE(report.atRest);
        EXPECT_EQ(t.world.lastSubSteps(), report.subSteps);

        CaptureStdout();
        const std::optional<StrokeEnd> ended = t.rules.afterStep(t.world, report);
        const std::string printed = GetCapturedStdout();
        EXPECT_EQ(c.won, ended == StrokeEnd::holed);
        EXPECT_EQ(c.penalised, ended == StrokeEnd::offCourse);
        EXPECT_EQ(c.restarted, printed.find("[reset]") != std::string::npos)
            << "the restart hook prints [reset]";
        if (!c.won && !c.penalised) {
            EXPECT_EQ(afterPhysics.position, t.ball.getState().position);
            EXPECT_EQ(afterPhysics.velocity, t.ball.getState().velocity);
        }
    }
}

TEST(WorldStep, ReportsTheStepInWhichTheBallComesToRest) {
    scene::Table t;
    Level level = scene::makeLevel(scene::floorSquare(10), Vector3(0, 1, 0));
    t.world.setLevel(level);
    int cameToRest = 0, restingSteps = 0;
    for (int i = 0; i < 300; ++i) {
        const StepReport r = t.world.step(fenlark::frameSeconds);
        EXPECT_EQ(t.world.isBallAtRest(), r.atRest);
        EXPECT_EQ(t.world.lastSubSteps(), r.subSteps);
        cameToRest += r.cameToRest ? 1 : 0;
        restingSteps += r.atRest ? 1 : 0;
        if (r.cameToRest) {
            EXPECT_EQ(1, restingSteps) << "reported in the first step at rest";
        }
    }
    ASSERT_TRUE(t.world.isBallAtRest());
    EXPECT_EQ(1, cameToRest);
    // A stroke wakes the ball: the next rest is reported again.
    t.world.hit(Vector3(1, 0, 0));
    for (int i = 0; i < 300 && !t.world.isBallAtRest(); ++i)
        cameToRest += t.world.step(fenlark::frameSeconds).cameToRest ? 1 : 0;
    EXPECT_EQ(2, cameToRest);
}

TEST(WorldLevel, SetLevelPlacesTheBallAndBuildsItsModel) {
    scene::Table t;
    t.world.setHooks(scene::printingHooks());
    for (int i = 0; i < 5; ++i)
        t.ball.recordMove(0);
    ASSERT_TRUE(t.ball.isAtRest());
    Level level = scene::makeLevel(scene::floorSquare(4), Vector3(1, 0.5f, 1), Vector3(3, 0, 3));
    level.ballStart = BallState(Vector3(9, 9, 9), Vector3(0.5f, 0, 0));
    CaptureStdout();
    t.world.setLevel(level);
    EXPECT_EQ("[ball model]\n", GetCapturedStdout());
    EXPECT_EQ(Vector3(1, 0.5f, 1), t.ball.getState().position);
    EXPECT_EQ(Vector3(0.5f, 0, 0), t.ball.getState().velocity);
    EXPECT_TRUE(t.world.isBallAtRest()) << "a new level keeps the rest flag";
    ASSERT_NE(nullptr, t.world.getHole());
    EXPECT_EQ(Vector3(3, 0, 3), t.world.getHole()->getPosition());
    EXPECT_EQ(1.0f, t.world.getHole()->getRadius());
    EXPECT_EQ(Vector3(1, 0.5f, 1), t.world.getTeePosition());
}

TEST(WorldLevel, ContactArraysFollowTheTriangles) {
    scene::Table t;
    const std::vector<scene::Face> square = {
        scene::Face{Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 4)},
        scene::Face{Vector3(0, 0, 0), Vector3(4, 0, 4), Vector3(0, 0, 4)}};
    Level level = scene::makeLevel(square);
    t.world.setLevel(level);
    ASSERT_EQ(2, t.world.getTriangleCount());
    Triangle* const* tri = t.world.getTriangles();
    // The shared diagonal occurs once for each face, in each face's direction.
    const EdgeFrameList edges = t.world.getEdgeFrames();
    EXPECT_EQ(tri[0], edges[2].owner);
    EXPECT_EQ(tri[1], edges[3].owner);
    EXPECT_NEAR(0.0, Vector3(4, 0, 4).transformPoint(edges[2].toLocal).length(), 1e-5);
    EXPECT_NEAR(0.0, Vector3(0, 0, 0).transformPoint(edges[3].toLocal).length(), 1e-5);
    EXPECT_NEAR(std::sqrt(32.0), edges[2].localEnd.x, 1e-5);
    const CornerRecordList corners = t.world.getCornerRecords();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(tri[i]->corner(j), corners[3 * i + j].position);
            EXPECT_EQ(tri[i], corners[3 * i + j].owner);
            EXPECT_EQ(tri[i], edges[3 * i + j].owner);
            EXPECT_EQ(tri[i]->edgeFrame(j).localEnd, edges[3 * i + j].localEnd);
        }
    EXPECT_EQ(tri[0], t.world.getFaceFrames()[0].owner);
    EXPECT_EQ(tri[1], t.world.getFaceFrames()[1].owner);

    // A second level replaces every record.
    Level next = scene::makeLevel({square[0]});
    t.world.setLevel(next);
    ASSERT_EQ(1, t.world.getTriangleCount());
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(next.triangles[0], t.world.getEdgeFrames()[j].owner);
        EXPECT_EQ(next.triangles[0], t.world.getCornerRecords()[j].owner);
    }
    EXPECT_EQ(next.triangles[0], t.world.getFaceFrames()[0].owner);
}

TEST(WorldLevel, FailedLevelLeavesAnEmptyCourse) {
    scene::Table t;
    Level failed;
    EXPECT_FALSE(failed.loadText("# nothing but a comment\n"));
    t.world.setLevel(failed);
    EXPECT_EQ(0, t.world.getTriangleCount());
    t.ball.setPosition(Vector3(0, 1, 0));
    t.step();
    EXPECT_LT(t.ball.getState().position.y, 1.0f);
}

// A bumpy grid of squares of one unit, two faces each: large enough that the world builds
// its contact index beside the caller.
std::vector<scene::Face> bumpyGrid(int n) {
    auto at = [](int i, int j) {
        return Vector3(float(i), float(0.3 * std::sin(0.7 * i) * std::cos(0.5 * j)), float(j));
    };
    std::vector<scene::Face> faces;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Both faces with their playing side up, as in scene::floorSquare.
            faces.push_back(scene::Face{at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            faces.push_back(scene::Face{at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return faces;
}

// The index of a large terrain is ready whenever it is asked for, and a terrain replaced while
// its index may still be building is released cleanly.
TEST(WorldLevel, ALargeTerrainsIndexIsThereWhenFirstNeeded) {
    const std::vector<scene::Face> grid = bumpyGrid(110); // 24 200 faces
    scene::Table indexed, scanned;
    scanned.world.setBroadPhase(false);
    for (scene::Table* t : {&indexed, &scanned}) {
        // Replaced at once, and then installed again.
        Level first = scene::makeLevel(grid, Vector3(20.5f, 2, 30.5f));
        t->world.setLevel(first);
        Level second = scene::makeLevel(grid, Vector3(20.5f, 2, 30.5f));
        t->world.setLevel(second);
    }
    // Stepping first: the search waits for the index.
    const Vector3 push(3, 0, -2);
    indexed.world.hit(push);
    scanned.world.hit(push);
    int contacts = 0;
    for (int frame = 0; frame < 60; ++frame) {
        indexed.world.step(float(1.0 / 30.0));
        scanned.world.step(float(1.0 / 30.0));
        const BallState a = indexed.world.getBallState(), b = scanned.world.getBallState();
        ASSERT_EQ(b.position, a.position) << "frame " << frame;
        ASSERT_EQ(b.velocity, a.velocity) << "frame " << frame;
        contacts += indexed.world.lastSubSteps() - 1;
    }
    EXPECT_GT(contacts, 0); // it came down onto the grid
    const ContactIndex& index = indexed.world.getContactIndex();
    EXPECT_TRUE(index.isBuilt());
    EXPECT_EQ(indexed.world.getTriangleCount(), index.triangleCount());

    // Asked for first, before any step.
    Level third = scene::makeLevel(grid);
    indexed.world.setLevel(third);
    EXPECT_TRUE(indexed.world.getContactIndex().isBuilt());
    EXPECT_EQ(24200, indexed.world.getContactIndex().triangleCount());
}

TEST(WorldHit, StrikeAddsToTheVelocityAndWakes) {
    scene::Table t;
    Level empty = openSky();
    t.world.setLevel(empty);
    for (int i = 0; i < 5; ++i)
        t.ball.recordMove(0);
    ASSERT_TRUE(t.world.isBallAtRest());
    t.world.hit(Vector3(-10, 0, 0));
    EXPECT_FALSE(t.world.isBallAtRest());
    EXPECT_EQ(Vector3(-10, 0, 0), t.world.getBallState().velocity);
    t.world.hit(Vector3(0, 0, 2));
    EXPECT_EQ(Vector3(-10, 0, 2), t.world.getBallState().velocity);
}

TEST(WorldInstance, FirstBallWins) {
    Ball first(Vector3(), Vector3(), fenlark::ballRadius),
        other(Vector3(), Vector3(), fenlark::ballRadius);
    World* w = World::instance(&first);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(w, World::instance(&other));
    EXPECT_EQ(w, World::instance());
    EXPECT_EQ(&first, w->getBall());
    World::destroyInstance();
    Level empty;
    other.setWorld(nullptr);
    World* again = World::instance(&other);
    EXPECT_EQ(&other, again->getBall());
    World::destroyInstance();
}

} // namespace

namespace {

// A wide plane rising gently toward -x: a ball comes to rest on it, and then, stepped on
// while at rest, creeps downhill.
std::vector<scene::Face> gentleSlope(float rise) {
    const float s = 20.0f;
    const Vector3 a(-s, rise * s, -s), b(s, -rise * s, -s), c(s, -rise * s, s), d(-s, rise * s, s);
    return {scene::Face{a, b, c}, scene::Face{a, c, d}};
}

bool sameBits(const Vector3& a, const Vector3& b) {
    const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    return std::memcmp(pa, pb, sizeof pa) == 0;
}

// Two tables on the same slope: one holds the ball at rest, the other steps it as the
// single-hole game does.
struct HoldPair {
    scene::Table held, rolling;
    explicit HoldPair(float rise) {
        held.world.setHoldAtRest(true);
        for (scene::Table* t : {&held, &rolling}) {
            Level level = scene::makeLevel(gentleSlope(rise), Vector3(0, 1, 0));
            t->world.setLevel(level);
        }
    }
    // Steps both until the holding world holds its ball; every step before must be the same
    // step in both, bit for bit, with the same rest flag and the same report. The steps taken.
    int stepUntilHeld(int cap) {
        for (int i = 0; i < cap; ++i) {
            if (held.world.isBallHeld())
                return i;
            const StepReport a = held.world.step(fenlark::frameSeconds);
            const StepReport b = rolling.world.step(fenlark::frameSeconds);
            EXPECT_TRUE(sameBits(held.ball.getState().position, rolling.ball.getState().position))
                << "step " << i;
            EXPECT_EQ(a.atRest, b.atRest) << "step " << i;
            EXPECT_EQ(a.cameToRest, b.cameToRest) << "step " << i;
            EXPECT_EQ(held.world.isBallAtRest(), rolling.world.isBallAtRest()) << "step " << i;
        }
        return cap;
    }
};

} // namespace

// A ball held at rest is not stepped: on a slope where the rolling ball creeps away while it
// lies "at rest", the held one stays where it came to rest, bit for bit, and every step says
// it lies still without having just come to rest.
TEST(WorldHold, ABallAtRestIsHeldWhereItCameToRest) {
    HoldPair pair(0.01f);
    ASSERT_FALSE(pair.held.world.isBallHeld());
    const int settled = pair.stepUntilHeld(600);
    ASSERT_LT(settled, 600) << "the ball never came to rest";
    ASSERT_TRUE(pair.rolling.world.isBallAtRest());
    EXPECT_FALSE(pair.rolling.world.isBallHeld()); // a world that does not hold never holds
    const Vector3 lie = pair.held.ball.getState().position;
    for (int i = 0; i < 600; ++i) {
        const StepReport r = pair.held.world.step(fenlark::frameSeconds);
        EXPECT_TRUE(r.atRest);
        EXPECT_FALSE(r.cameToRest);
        EXPECT_EQ(0, r.subSteps);
        pair.rolling.world.step(fenlark::frameSeconds);
    }
    EXPECT_TRUE(sameBits(lie, pair.held.ball.getState().position));
    EXPECT_EQ(Vector3(), pair.held.ball.getState().velocity);
    EXPECT_FALSE(sameBits(lie, pair.rolling.ball.getState().position))
        << "the slope is too flat to show the hold";

    // The club's strike lets it go: it moves on the next step.
    pair.held.world.hit(Vector3(0, 0, -2));
    EXPECT_FALSE(pair.held.world.isBallHeld());
    pair.held.world.step(fenlark::frameSeconds);
    EXPECT_FALSE(sameBits(lie, pair.held.ball.getState().position));
}

// A ball moved by hand while held (the console's position and velocity, a hole installed
// again) is let go: it falls or rolls exactly as the single-hole game moves it, with the rest
// flag that game shows (a dropped ball keeps its flag while it falls, so the club stays in
// hand and the rules see what they saw), until it has settled where it ends; then it is
// held there.
TEST(WorldHold, ABallMovedByHandMovesAsPhysicsSaysThenIsHeldAgain) {
    struct Move {
        const char* name;
        std::function<void(World&)> apply;
    };
    const Move moves[] = {
        {"dropped from above", [](World& w) { w.setBallPosition(Vector3(2, 3, 1)); }},
        {"set rolling", [](World& w) { w.setBallVelocity(Vector3(3, 0, 1)); }},
        {"dropped, then set rolling",
         [](World& w) {
             w.setBallPosition(Vector3(-1, 2, 0));
             w.setBallVelocity(Vector3(0, 0, 2));
         }},
        {"put back where it lies", [](World& w) { w.setBallPosition(w.getBallState().position); }},
        {"the hole installed again",
         [](World& w) {
             Level level = scene::makeLevel(gentleSlope(0.01f), Vector3(0, 1, 0));
             w.setLevel(level);
         }},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        HoldPair pair(0.01f);
        ASSERT_LT(pair.stepUntilHeld(600), 600);
        // Both from the same lie, bit for bit.
        pair.rolling.ball = pair.held.ball;
        pair.rolling.ball.setWorld(&pair.rolling.world);
        const bool flagBefore = pair.held.world.isBallAtRest();
        move.apply(pair.held.world);
        move.apply(pair.rolling.world);
        EXPECT_FALSE(pair.held.world.isBallHeld());
        EXPECT_EQ(flagBefore, pair.held.world.isBallAtRest()) << "the rest flag changed by hand";
        const int steps = pair.stepUntilHeld(900);
        EXPECT_LT(steps, 900) << "never settled again";
        // Settling takes at least a full rest history of steps of its own.
        EXPECT_GE(steps, Ball::historyLength);
        EXPECT_TRUE(pair.held.world.isBallAtRest());
        const Vector3 lie = pair.held.ball.getState().position;
        for (int i = 0; i < 100; ++i)
            pair.held.world.step(fenlark::frameSeconds);
        EXPECT_TRUE(sameBits(lie, pair.held.ball.getState().position));
    }
}

// Look-ahead copies hold as their source does, and a ball copied while settling settles on.
TEST(WorldHold, LookAheadCopiesHoldAsTheirSource) {
    HoldPair pair(0.01f);
    ASSERT_LT(pair.stepUntilHeld(600), 600);
    Ball copy = pair.held.ball;
    std::unique_ptr<World> ahead = World::lookAhead(pair.held.world, &copy);
    EXPECT_TRUE(ahead->holdsAtRest());
    EXPECT_TRUE(ahead->isBallHeld());
    pair.held.world.setBallPosition(Vector3(0, 2, 0));
    Ball falling = pair.held.ball;
    std::unique_ptr<World> aheadFalling = World::lookAhead(pair.held.world, &falling);
    EXPECT_FALSE(aheadFalling->isBallHeld());
    Ball rollingCopy = pair.rolling.ball;
    EXPECT_FALSE(World::lookAhead(pair.rolling.world, &rollingCopy)->holdsAtRest());
}
