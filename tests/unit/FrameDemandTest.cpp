// What asks the new modes' frame loop for a picture: a wake until the frame that answers it,
// a source for as long as it moves; the next moment a message's time on screen ends; and the
// round's camera, which stops asking once its easing has gone as far as it goes.
#include "play/FrameDemand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

#include "play/HoverTextList.h"
#include "play/ShotCamera.h"

namespace {

TEST(FrameDemand, TheFirstPictureIsNeededThenOnlyWhatAWakeOrASourceAsks) {
    FrameDemand demand;
    EXPECT_TRUE(demand.needsFrame());
    demand.frameStarted();
    EXPECT_FALSE(demand.needsFrame());

    demand.wake();
    EXPECT_TRUE(demand.needsFrame());
    demand.frameStarted();
    EXPECT_FALSE(demand.needsFrame());

    // A wake during a frame asks for the next one.
    demand.frameStarted();
    demand.wake();
    EXPECT_TRUE(demand.needsFrame());
}

TEST(FrameDemand, AnySourceThatMovesKeepsFramesComing) {
    FrameDemand demand;
    bool ball = false, camera = false;
    demand.addSource([&] { return ball; });
    demand.addSource([&] { return camera; });
    demand.addSource(nullptr); // nothing to ask: left out
    demand.frameStarted();
    struct Case {
        bool ball, camera, needed;
    };
    const Case cases[] = {
        {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        ball = c.ball;
        camera = c.camera;
        demand.frameStarted();
        EXPECT_EQ(c.needed, demand.needsFrame()) << c.ball << c.camera;
        EXPECT_FALSE(demand.isWoken());
    }
}

TEST(FrameDemand, TheWorldIsStillOnlyWithTheBallAtRestAndNotFalling) {
    const Vector3 at(2.0f, 0.704045832f, -3.0f);
    struct Case {
        const char* name;
        bool atRest;
        Vector3 after;
        bool still;
    };
    const Case cases[] = {
        {"lying still", true, at, true},
        {"its height's last bit", true, Vector3(at.x, 0.70404589f, at.z), true},
        {"creeping on a bump", true, at + Vector3(0.0004f, -0.0002f, 0.0005f), true},
        {"a command's ball falling from rest", true, at + Vector3(0.0f, -0.0109f, 0.0f), false},
        {"a roll with its rest flag", true, at + Vector3(0.0011f, 0.0f, 0.0f), false},
        {"in play, not moved in this step", false, at, false},
        {"in play", false, at + Vector3(0.1f, 0.0f, 0.0f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.still, FrameDemand::stillAfterStep(c.atRest, at, c.after)) << c.name;
}

class MessageTimes : public ::testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override { testing::internal::GetCapturedStdout(); }
    std::time_t post(float lifetime) {
        list.post(lifetime, 0, 0, "m", 1.0f, 1.0f, 1.0f, fontHelvetica18);
        return list.getMessages().back().postedAt;
    }
    HoverTextList list;
};

TEST_F(MessageTimes, AMessageEndsAtTheFirstSecondItIsNoLongerDrawn) {
    const float lifetimes[] = {1.0f, 2.5f, 3.0f, 0.25f, 30.0f};
    for (float lifetime : lifetimes) {
        SCOPED_TRACE(lifetime);
        HoverTextList one;
        one.post(lifetime, 0, 0, "m", 1.0f, 1.0f, 1.0f, fontHelvetica18);
        const HoverText& m = one.getMessages().back();
        const std::optional<std::time_t> end = one.nextExpiry(m.postedAt);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(m.postedAt + std::time_t(std::ceil(double(lifetime))), *end);
        EXPECT_TRUE(m.isLive(*end - 1));
        EXPECT_FALSE(m.isLive(*end));
        // Asked later while it still shows, the same second; once gone, none.
        EXPECT_EQ(end, one.nextExpiry(*end - 1));
        EXPECT_FALSE(one.nextExpiry(*end).has_value());
    }
}

TEST_F(MessageTimes, TheEarliestLiveMessageDecides) {
    const std::time_t at = post(5.0f);
    post(2.0f);
    post(8.0f);
    EXPECT_EQ(at + 2, list.nextExpiry(at));
    EXPECT_EQ(at + 5, list.nextExpiry(at + 2));
    EXPECT_EQ(at + 8, list.nextExpiry(at + 6));
    EXPECT_FALSE(list.nextExpiry(at + 8).has_value());
}

TEST_F(MessageTimes, MessagesThatNeverShowOrNeverEndAskForNoTimer) {
    const float lifetimes[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(), 3e30f};
    for (float lifetime : lifetimes) {
        HoverTextList one;
        one.post(lifetime, 0, 0, "m", 1.0f, 1.0f, 1.0f, fontHelvetica18);
        EXPECT_FALSE(one.nextExpiry(one.getMessages().back().postedAt).has_value()) << lifetime;
    }
    EXPECT_FALSE(list.nextExpiry(std::time(nullptr)).has_value());
}

TEST(ShotCameraSettling, EasesUntilAnotherFrameWouldChangeNothing) {
    ShotCamera camera;
    shotview::View start;
    start.distance = 25.0f;
    start.azimuth = 0.5f;
    camera.reset(start);
    EXPECT_TRUE(camera.settled());

    shotview::View goal = start;
    goal.distance = 12.0f;
    goal.azimuth = -1.0f;
    goal.elevation = 0.9f;
    const Vector3 ball(1.0f, 0.0f, 2.0f);
    camera.aimFor(goal, ball);
    EXPECT_FALSE(camera.settled());
    int frames = 0;
    while (!camera.settled() && frames < 10000) {
        camera.follow(ball, false, nullptr);
        ++frames;
    }
    ASSERT_TRUE(camera.settled()) << "never settled";
    // Most of the way within a third of a second, all of it within a few seconds.
    EXPECT_GT(frames, 20);
    EXPECT_LT(frames, 600);
    const shotview::View before = camera.shownView();
    camera.follow(ball, false, nullptr);
    EXPECT_EQ(before.distance, camera.shownView().distance);
    EXPECT_EQ(before.azimuth, camera.shownView().azimuth);
    EXPECT_EQ(before.elevation, camera.shownView().elevation);
    EXPECT_NEAR(12.0f, camera.shownView().distance, 1e-4f);

    // The player's turn moves both views: nothing left to ease.
    camera.orbit(0.3f);
    EXPECT_TRUE(camera.settled());
}

} // namespace
