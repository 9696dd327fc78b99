#include "play/Club.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "physics/Ball.h"
#include "physics/World.h"
#include "play/Swing.h"

namespace {

struct StrikeCase {
    float aimDegrees;
    float power;
    float x; // expected strike velocity, exact floats
    float z;
};

// The degree factor is 3.14159 / 180, not pi / 180: 90 degrees leaves a small cosine behind,
// and 450 degrees is not the same shot as 90 because the aim is never wrapped.
const StrikeCase strikeCases[] = {
    {0.0f, 10.0f, 0.0f, -10.0f},
    {90.0f, 10.0f, -10.0f, -0.000013267949f},
    {90.0f, 30.0f, -30.0f, -0x1.4de61cp-15f},
    {180.0f, 10.0f, -0x1.bd32d0p-16f, 10.0f},
    {-90.0f, 10.0f, 10.0f, -0x1.bd32d0p-17f},
    {450.0f, 10.0f, -10.0f, -0x1.163fc2p-14f},
    {370.0f, 10.0f, -0x1.bc868cp+0f, -0x1.3b2388p+3f},
    {45.0f, 5.0f, -0x1.c48c4cp+1f, -0x1.c48c74p+1f},
    {0.0f, 0.0f, 0.0f, 0.0f},
};

TEST(ClubStrike, VelocityFromAimAndPowerIsExact) {
    for (const StrikeCase& c : strikeCases) {
        SCOPED_TRACE(testing::Message() << "aim " << c.aimDegrees << " power " << c.power);
        Club club;
        club.turn(c.aimDegrees);
        const Vector3 returned = club.prepareStrike(c.power);
        EXPECT_EQ(c.x, returned.x);
        EXPECT_EQ(0.0f, returned.y);
        EXPECT_EQ(c.z, returned.z);
        EXPECT_EQ(returned, club.getStrikeVelocity());
    }
}

TEST(ClubStrike, NinetyDegreesMatchesTheDocumentedFigure) {
    Club club;
    club.turn(90.0f);
    const Vector3 v = club.prepareStrike(10.0f);
    EXPECT_EQ(-10.0f, v.x);
    EXPECT_EQ(0.0f, v.y);
    EXPECT_EQ(-0.000013267949f, v.z);
    EXPECT_NE(0.0f, v.z); // pi / 180 would give a cosine that rounds to a far smaller value
}

TEST(ClubStrike, LaterTurnKeepsThePreparedVelocity) {
    Club club;
    club.turn(90.0f);
    const Vector3 prepared = club.prepareStrike(10.0f);
    club.turn(-90.0f);
    EXPECT_EQ(prepared, club.getStrikeVelocity());
    EXPECT_EQ(0.0f, club.getAimDegrees());
    // A new preparation follows the new aim.
    EXPECT_EQ(Vector3(0.0f, 0.0f, -10.0f), club.prepareStrike(10.0f));
}

TEST(ClubAim, TurnsAccumulateAndAreNeverWrapped) {
    struct Case {
        float turns[3];
        float expected;
    };
    const Case cases[] = {
        {{370.0f, 0.0f, 0.0f}, 370.0f},
        {{-10.0f, -360.0f, 0.0f}, -370.0f},
        {{200.0f, 200.0f, 200.0f}, 600.0f},
        {{0.5f, 0.25f, -1.0f}, -0.25f},
    };
    for (const Case& c : cases) {
        Club club;
        for (float d : c.turns)
            club.turn(d);
        EXPECT_EQ(c.expected, club.getAimDegrees());
    }
}

TEST(ClubSwing, NewClubRestsAtTwoAndIsIdle) {
    Club club;
    EXPECT_EQ(2.0f, club.getSwingOffset());
    EXPECT_FALSE(club.isBackswinging());
    EXPECT_FALSE(club.isSwinging());
    EXPECT_EQ(0.0f, club.getAimDegrees());
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), club.getStrikeVelocity());
    EXPECT_EQ(0, club.displayList);
    EXPECT_EQ(0, club.textureName);
}

// The frame loop draws the club back by 0.1 while it is below 6.0; in single precision that
// takes 41 frames and stops a little past 6.
TEST(ClubSwing, FullBackswingTakesFortyOneFrames) {
    Club club;
    int frames = 0;
    float afterForty = 0.0f;
    while (club.getSwingOffset() < 6.0f) {
        club.addSwingOffset(0.1f);
        ++frames;
        if (frames == 40)
            afterForty = club.getSwingOffset();
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(41, frames);
    EXPECT_EQ(5.9999961f, afterForty);
    EXPECT_EQ(6.0999961f, club.getSwingOffset());
    EXPECT_EQ(0x1.866656p+2f, club.getSwingOffset());
}

TEST(ClubSwing, ForwardSwingFromFullBackswingStrikesOnTheTenthFrame) {
    Club club;
    while (club.getSwingOffset() < 6.0f)
        club.addSwingOffset(0.1f);

    int frames = 0;
    float beforeImpact = 0.0f;
    for (;;) {
        ++frames;
        ASSERT_LT(frames, 100);
        beforeImpact = club.getSwingOffset();
        if (club.reachedImpact())
            break;
        club.addSwingOffset(-0.5f);
    }
    EXPECT_EQ(10, frames);
    EXPECT_EQ(1.5999961f, beforeImpact);
    EXPECT_EQ(2.0f, club.getSwingOffset()); // snapped back to the rest offset exactly
}

// The frame's swing step itself, without a window: the backswing grows by its step while the
// button is held and stops a little past its limit, and the forward swing from there strikes
// on a frame count that follows from how far the club was drawn back.
TEST(ClubSwing, FrameStepsBackswingAndForwardSwingToTheStrike) {
    struct Case {
        int heldFrames;    // frames of backswing before the release
        float top;         // the offset at the release, exact
        int forwardFrames; // frames of forward swing, the striking one included
    };
    const Case cases[] = {
        {1, 0x1.0cccccp+1f, 2},   {10, 0x1.7ffff8p+1f, 3},  {20, 0x1.fffffp+1f, 5},
        {40, 0x1.7ffffp+2f, 9},   {41, 0x1.866656p+2f, 10}, // the last frame that grows it
        {60, 0x1.866656p+2f, 10}, // held on at the limit: the club stays where it stopped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heldFrames << " frames held");
        Ball ball(Vector3(), Vector3(), 0.3f);
        World world(&ball);
        Club club;
        std::string sounds;
        auto play = [&](const char* name) { sounds += std::string(name) + ";"; };
        club.prepareStrike(7.0f);
        club.toggleBackswing();
        for (int f = 0; f < c.heldFrames; ++f)
            ASSERT_FALSE(swing::advance(club, world, play)) << "frame " << f;
        EXPECT_EQ(c.top, club.getSwingOffset());
        club.toggleBackswing();
        club.toggleSwinging();
        int frames = 0;
        bool struck = false;
        while (!struck && frames < 100) {
            struck = swing::advance(club, world, play);
            ++frames;
        }
        EXPECT_EQ(c.forwardFrames, frames);
        EXPECT_EQ(Club::restOffset, club.getSwingOffset());
        EXPECT_FALSE(club.isSwinging());
        EXPECT_EQ("tock.wav;", sounds); // one strike, heard once
        EXPECT_EQ(club.getStrikeVelocity(), world.getBallState().velocity);
        // With neither phase on, a frame moves nothing.
        EXPECT_FALSE(swing::advance(club, world, play));
        EXPECT_EQ(Club::restOffset, club.getSwingOffset());
    }
}

TEST(ClubSwing, ReachedImpactOnlyAtOrBelowTheRestOffset) {
    struct Case {
        float delta; // added to the rest offset of 2.0
        bool impact;
        float after;
    };
    const Case cases[] = {
        {0.0f, true, 2.0f},
        {0.5f, false, 2.5f},
        {-0.4000039f, true, 2.0f},
        {-3.0f, true, 2.0f},
        {0x1p-22f, false, 2.0f + 0x1p-22f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        Club club;
        club.addSwingOffset(c.delta);
        EXPECT_EQ(c.impact, club.reachedImpact());
        EXPECT_EQ(c.after, club.getSwingOffset());
    }
}

TEST(ClubSwing, NotANumberOffsetNeverStrikes) {
    Club club;
    club.addSwingOffset(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(club.reachedImpact());
    EXPECT_TRUE(std::isnan(club.getSwingOffset()));
}

TEST(ClubSwing, AddSwingOffsetRoundsToFloatEachTime) {
    // Ten additions of the float 0.1 to 0 land on 1.0000001, not on 1.
    Club club;
    club.addSwingOffset(-2.0f);
    for (int i = 0; i < 10; ++i)
        club.addSwingOffset(0.1f);
    EXPECT_EQ(0x1.000002p+0f, club.getSwingOffset());
}

TEST(ClubSwing, TogglesInvertIndependently) {
    Club club;
    club.toggleBackswing();
    EXPECT_TRUE(club.isBackswinging());
    EXPECT_FALSE(club.isSwinging());
    // The release: backswing off, forward swing on.
    club.toggleBackswing();
    club.toggleSwinging();
    EXPECT_FALSE(club.isBackswinging());
    EXPECT_TRUE(club.isSwinging());
    // A release whose press was ignored turns both on; neither toggle sets a fixed value.
    club.toggleBackswing();
    EXPECT_TRUE(club.isBackswinging());
    EXPECT_TRUE(club.isSwinging());
    club.toggleSwinging();
    club.toggleBackswing();
    EXPECT_FALSE(club.isBackswinging());
    EXPECT_FALSE(club.isSwinging());
}

TEST(ClubInstance, CreatedOnceAndRecreatedFreshAfterDestroy) {
    Club* first = Club::instance();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Club::instance());
    first->turn(30.0f);
    first->addSwingOffset(1.0f);
    first->toggleSwinging();
    EXPECT_EQ(30.0f, Club::instance()->getAimDegrees());

    Club::destroyInstance();
    Club* second = Club::instance();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(0.0f, second->getAimDegrees());
    EXPECT_EQ(2.0f, second->getSwingOffset());
    EXPECT_FALSE(second->isSwinging());
    Club::destroyInstance();
}

} // namespace
