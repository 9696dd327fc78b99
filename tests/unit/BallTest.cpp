// Rest detection, the course floor and one sub-step of the ball, and the cup's capture test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SceneSupport.h"
#include "physics/Hole.h"

namespace {

// Each row feeds its distances in order to a new ball. Rest needs five entries with a mean
// strictly below 0.006: five of 0.0059 pass, while four zeros and 0.031 have a mean of 0.0062 and
// do not. In the row that starts with 1.0, the sixth entry pushes that large move out and leaves
// five zeros.
TEST(BallRest, MeanOfTheLastFiveDistances) {
    struct Case {
        const char* what;
        std::vector<float> distances;
        bool atRest;
    } cases[] = {
        {"four tiny moves are not enough", {0, 0, 0, 0}, false},
        {"five below the threshold", {0.0059f, 0.0059f, 0.0059f, 0.0059f, 0.0059f}, true},
        {"five exactly at the threshold", {0.006f, 0.006f, 0.006f, 0.006f, 0.006f}, false},
        {"0.03 in float is just under five thresholds", {0, 0, 0, 0, 0.03f}, true},
        {"one large move keeps it moving", {0, 0, 0, 0, 0.031f}, false},
        {"the oldest entry is dropped", {1.0f, 0, 0, 0, 0, 0}, true},
        {"a move after rest never clears the flag", {0, 0, 0, 0, 0, 1.0f}, true},
    };
    for (const Case& c : cases) {
        // The starting velocity is not zero, so the checks below can tell a ball that was stopped
        // from one left alone.
        Ball ball(Vector3(), Vector3(1, 2, 3), fenlark::ballRadius);
        for (float d : c.distances)
            ball.recordMove(d);
        EXPECT_EQ(c.atRest, ball.isAtRest()) << c.what;
        if (c.atRest)
            EXPECT_EQ(Vector3(0, 0, 0), ball.getState().velocity) << c.what;
        else
            EXPECT_EQ(Vector3(1, 2, 3), ball.getState().velocity) << c.what;
        // This bears on the rows of six entries, where a history that only grew would pass its
        // limit.
        EXPECT_LE(ball.historySize(), Ball::historyLength) << c.what;
    }
}

// Waking clears the flag but leaves the five zeros in place. One move of 0.02 then makes the
// window 0, 0, 0, 0, 0.02 with a mean of 0.004, under the threshold, so the ball rests again after
// a single step and loses its new velocity.
TEST(BallRest, WakeKeepsTheHistory) {
    Ball ball(Vector3(), Vector3(), fenlark::ballRadius);
    for (int i = 0; i < 5; ++i)
        ball.recordMove(0.0f);
    ASSERT_TRUE(ball.isAtRest());
    ball.wake();
    ball.setVelocity(Vector3(0.5f, 0, 0));
    EXPECT_FALSE(ball.isAtRest());
    // A stroke so weak that its first step moves less than 0.03 comes to rest at once.
    ball.recordMove(0.02f);
    EXPECT_TRUE(ball.isAtRest());
    EXPECT_EQ(Vector3(0, 0, 0), ball.getState().velocity);
    // Index 0 is the newest entry.
    EXPECT_EQ(0.02f, ball.historyAt(0));
}

// The floor lies 10 below the level's lowest height, so a lowest point of -3.5 puts it at -13.5,
// and a ball exactly there is still on the course. A height that is not a number counts as on the
// course, since it does not compare as below anything.
TEST(BallCourse, OnlyStrictlyBelowTheFloorIsOff) {
    struct Case {
        float lowest, y;
        bool onCourse;
    } cases[] = {
        {0.0f, -10.0f, true},  {0.0f, -10.0001f, false},  {0.0f, 100.0f, true},
        {-3.5f, -13.5f, true}, {-3.5f, -13.5001f, false}, {0.0f, std::nanf(""), true},
    };
    for (const Case& c : cases) {
        scene::Table t;
        // The other two corners lie at y = 0, so the first one sets the lowest height only while
        // c.lowest is zero or negative.
        Level level = scene::makeLevel(
            {scene::Face{Vector3(0, c.lowest, 0), Vector3(1, 0, 0), Vector3(1, 0, 1)}});
        t.world.setLevel(level);
        ASSERT_EQ(c.lowest, t.world.getLowestHeight());
        t.ball.setPosition(Vector3(0, c.y, 0));
        EXPECT_EQ(c.onCourse, t.ball.isOnCourse()) << "lowest " << c.lowest << " y " << c.y;
    }
}

// The motion's last argument is the time left, here zero. Its position and velocity must come back
// unchanged, with no gravity added, and the ball must take over that position.
TEST(BallAdvance, NoTimeLeftMeansNoMove) {
    scene::Table t;
    Level level = scene::makeLevel(scene::floorSquare(5));
    t.world.setLevel(level);
    Motion m(Vector3(1, 2, 1), Vector3(3, -4, 0), 0.0f);
    const BallState s = t.ball.advance(m);
    EXPECT_EQ(Vector3(1, 2, 1), s.position);
    EXPECT_EQ(Vector3(3, -4, 0), s.velocity);
    EXPECT_EQ(Vector3(1, 2, 1), t.ball.getState().position);
}

// Both limits are strict: the distance must be under 0.7 and the speed under 10. The velocity (6,
// 8, 0) has a length of exactly 10 and fails though neither component reaches it. Falling straight
// down at 30 over the centre fails on speed alone, and a speed that is not a number is never
// captured.
TEST(HoleCapture, LowestPointWithinTheCupAndSlow) {
    struct Case {
        const char* what;
        float lowestPointDistance; // along x from the cup's centre
        Vector3 velocity;
        bool captured;
    } cases[] = {
        {"lying still 0.5 from the centre", 0.5f, Vector3(), true},
        {"just inside 0.7", 0.6999f, Vector3(), true},
        {"exactly 0.7 away", 0.7f, Vector3(), false},
        {"0.75 away", 0.75f, Vector3(), false},
        {"slower than 10", 0.2f, Vector3(9.99f, 0, 0), true},
        {"exactly 10", 0.2f, Vector3(6, 8, 0), false},
        {"fast pass", 0.0f, Vector3(0, -30, 0), false},
        {"not a number", 0.0f, Vector3(std::nanf(""), 0, 0), false},
    };
    const Hole cup(Vector3(0, 0, 0), fenlark::cupRadius);
    for (const Case& c : cases) {
        // The ball's centre sits one radius above the cup's centre, which puts its lowest point at
        // the cup's height, so the distance tested is the offset along x alone.
        Ball ball(Vector3(c.lowestPointDistance, fenlark::ballRadius, 0), c.velocity,
                  fenlark::ballRadius);
        EXPECT_EQ(c.captured, cup.captures(ball)) << c.what;
    }
}

} // namespace
