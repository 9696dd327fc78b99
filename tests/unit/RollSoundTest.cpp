// The rolling ball's loudness: the rule from the ball's speed along the ground to the loop's
// gain, and what a real world's ball gives it as it is dropped, rolls and comes to rest.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SceneSupport.h"
#include "play/RollSound.h"

namespace {

using rollsound::Contact;

const Vector3 up(0.0f, 1.0f, 0.0f);
// A slope of 45 degrees rising toward +x: its normal, and a direction along it.
const float half = float(std::sqrt(0.5));
const Vector3 slopeNormal(-half, half, 0.0f);
const Vector3 upSlope(half, half, 0.0f);

Vector3 times(Vector3 v, float k) {
    return Vector3(v.x * k, v.y * k, v.z * k);
}

struct GainCase {
    const char* what;
    Contact ball;
    float gain;
    float tolerance; // 0: exactly
};

const float nan = std::numeric_limits<float>::quiet_NaN();

const GainCase gainCases[] = {
    {"at rest", {true, true, Vector3(5.0f, 0.0f, 0.0f), up}, 0.0f, 0.0f},
    {"in the air", {false, false, Vector3(5.0f, 0.0f, 0.0f), up}, 0.0f, 0.0f},
    {"creeping", {false, true, Vector3(0.2f, 0.0f, 0.1f), up}, 0.0f, 0.0f},
    {"at the quiet speed", {false, true, Vector3(0.0f, 0.0f, 0.25f), up}, 0.0f, 0.0f},
    // Half way from the quiet speed to the full one: half the loudest.
    {"half way", {false, true, Vector3(6.125f, 0.0f, 0.0f), up}, 0.3f, 0.0f},
    {"at the full speed", {false, true, Vector3(0.0f, 0.0f, -12.0f), up}, 0.6f, 0.0f},
    {"a full swing's speed", {false, true, Vector3(30.0f, 0.0f, 0.0f), up}, 0.6f, 0.0f},
    // Only the speed along the surface rolls: a bounce straight off it is no roll.
    {"straight into the ground", {false, true, Vector3(0.0f, -8.0f, 0.0f), up}, 0.0f, 0.0f},
    {"rolling down a slope", {false, true, times(upSlope, -6.125f), slopeNormal}, 0.3f, 1e-6f},
    {"bouncing off a slope", {false, true, times(slopeNormal, 9.0f), slopeNormal}, 0.0f, 0.0f},
    {"a speed that is no number", {false, true, Vector3(nan, 0.0f, 0.0f), up}, 0.0f, 0.0f},
};

} // namespace

TEST(RollSound, GainFollowsTheSpeedAlongTheGround) {
    for (const GainCase& c : gainCases) {
        SCOPED_TRACE(c.what);
        const float g = rollsound::gain(c.ball);
        if (c.tolerance == 0.0f)
            EXPECT_EQ(c.gain, g);
        else
            EXPECT_NEAR(c.gain, g, c.tolerance);
    }
    // Louder the faster, never past the loudest.
    float last = 0.0f;
    for (float speed = 0.0f; speed < 40.0f; speed += 0.5f) {
        const float g = rollsound::gain({false, true, Vector3(speed, 0.0f, 0.0f), up});
        EXPECT_GE(g, last) << speed;
        EXPECT_LE(g, rollsound::maxGain) << speed;
        last = g;
    }
}

TEST(RollSound, TheWorldsBallTouchesOnlyTheGroundBelowIt) {
    scene::Table t;
    Level level = scene::makeLevel(scene::floorSquare(10.0f), Vector3(0.0f, 0.3f, 0.0f));
    t.world.setLevel(level);
    const struct {
        const char* what;
        Vector3 position;
        bool touching;
    } cases[] = {
        {"lying on the floor", Vector3(1.0f, 0.3f, 2.0f), true},
        {"a push-off above it", Vector3(1.0f, 0.3001f, 2.0f), true},
        {"a hand's breadth up", Vector3(1.0f, 0.5f, 2.0f), false},
        {"off the floor's edge", Vector3(12.0f, 0.3f, 2.0f), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.world.setBallPosition(c.position);
        t.world.setBallVelocity(Vector3(4.0f, 0.0f, 0.0f));
        t.ball.wake();
        const Contact got = rollsound::contactOf(t.world);
        EXPECT_EQ(c.touching, got.touching);
        EXPECT_FALSE(got.atRest);
        EXPECT_EQ(4.0f, got.velocity.x);
        if (c.touching) {
            EXPECT_EQ(1.0f, got.normal.y);
        }
        EXPECT_EQ(c.touching, rollsound::gain(got) > 0.0f);
    }
}

// A ball sent along the floor, and one dropped on it with the same push: silent while it falls
// (and between its bounces), heard while it runs along the ground, fading as it slows, and
// silent once it lies still. Put on the floor, it is heard from its first frame without a
// break until it fades out.
TEST(RollSound, TheWorldsBallIsHeardOnlyWhileItRolls) {
    const struct {
        const char* what;
        float height; // of the centre at the start
        bool dropped;
    } cases[] = {{"sent along the floor", 0.3001f, false}, {"dropped from 2 up", 2.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene::Table t;
        Level level = scene::makeLevel(scene::floorSquare(40.0f), Vector3(0.0f, 0.3f, 0.0f));
        t.world.setLevel(level);
        t.world.setBallPosition(Vector3(-30.0f, c.height, 0.0f));
        t.world.setBallVelocity(Vector3(8.0f, 0.0f, 0.0f));
        t.ball.wake();
        int airFrames = 0, heardFrames = 0, firstSilent = -1, frame = 0;
        bool landed = false;
        float loudest = 0.0f, last = 0.0f;
        for (; frame < 3000 && !t.world.isBallAtRest(); ++frame) {
            t.step();
            const Contact ball = rollsound::contactOf(t.world);
            const float g = rollsound::gain(ball);
            if (!ball.touching) {
                ++airFrames;
                EXPECT_EQ(0.0f, g) << "heard in the air, frame " << frame;
            }
            landed = landed || ball.touching;
            if (g > 0.0f) {
                ++heardFrames;
                EXPECT_TRUE(c.dropped || firstSilent < 0) << "heard again, frame " << frame;
            } else if (firstSilent < 0) {
                firstSilent = frame;
            }
            loudest = std::max(loudest, g);
            last = g;
        }
        ASSERT_TRUE(t.world.isBallAtRest()) << "never came to rest";
        EXPECT_TRUE(landed);
        if (c.dropped) {
            EXPECT_GT(airFrames, 3) << "the fall from 2 up takes a few frames";
        } else {
            EXPECT_EQ(0, airFrames);
            EXPECT_GT(firstSilent, 60) << "a roll of 8 a second lasts some seconds";
        }
        EXPECT_GT(heardFrames, 10);
        EXPECT_GT(loudest, 0.3f);
        EXPECT_EQ(0.0f, last) << "still heard as it came to rest";
        EXPECT_EQ(0.0f, rollsound::gain(rollsound::contactOf(t.world)));
    }
}
