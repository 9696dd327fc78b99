// The beat of the new modes' frames on a clock the test moves by hand: frames start on the
// 1/60 s grid whatever each frame's work took, a frame that ends late starts the next at once
// without a burst of frames to catch up, and the statistics count the intervals of frames
// that followed each other.
#include "core/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// A sleep ends lateMicros after the moment asked for; the clock moves by a sleep, by the
// test's work() and by a microsecond each reading.
class HandClock final : public SleepClock {
public:
    std::int64_t nowMicros() override { return now++; }
    void sleepUntilMicros(std::int64_t moment) override {
        sleeps.push_back(moment);
        now = std::max(now, moment + lateMicros);
    }
    void work(std::int64_t micros) { now += micros; }

    std::int64_t now = 5000000;
    std::int64_t lateMicros = 0;
    std::vector<std::int64_t> sleeps;
};

// Beat n of a grid that began at origin.
std::int64_t beatOf(std::int64_t origin, std::int64_t n) {
    return origin + n * 1000000 / 60;
}

TEST(FramePacer, FramesStartOnTheGridWhateverTheirWorkTook) {
    struct Case {
        const char* name;
        std::int64_t lateMicros; // how late each sleep ends
    };
    const Case cases[] = {{"sleeps end on time", 0}, {"sleeps end 0.4 ms late", 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandClock clock;
        clock.lateMicros = c.lateMicros;
        FramePacer pacer(clock);
        const std::int64_t origin = clock.now;
        // Work from nothing to 16 ms: always within the beat.
        for (std::int64_t n = 0; n < 240; ++n) {
            const std::int64_t start = pacer.awaitBeat();
            EXPECT_EQ(beatOf(origin, n), start) << "frame " << n;
            clock.work((n * 7919) % 16000);
        }
        // Sixty beats are one second exactly: the grid does not drift by rounding.
        EXPECT_EQ(origin + 4000000, pacer.nextBeat());
    }
}

TEST(FramePacer, TheFirstFrameStartsAtOnce) {
    HandClock clock;
    FramePacer pacer(clock);
    const std::int64_t before = clock.now;
    EXPECT_EQ(before, pacer.awaitBeat());
    EXPECT_TRUE(clock.sleeps.empty());
}

// The sleep ends the clock's margin before the beat and the clock is read up to the beat:
// a sleep that ends late by less than the margin still starts the frame on its beat, and the
// margin follows the lateness seen.
TEST(FramePacer, SleepsUntilTheMarginBeforeTheBeatAndReadsTheRest) {
    HandClock clock;
    clock.lateMicros = 700;
    FramePacer pacer(clock);
    const std::int64_t origin = pacer.awaitBeat();
    for (std::int64_t n = 1; n <= 30; ++n) {
        clock.work(3000);
        const std::int64_t margin = clock.wakeEarlyMicros();
        clock.sleeps.clear();
        EXPECT_EQ(beatOf(origin, n), pacer.awaitBeat());
        ASSERT_EQ(1u, clock.sleeps.size());
        EXPECT_EQ(beatOf(origin, n) - margin, clock.sleeps[0]);
        EXPECT_GE(clock.now, beatOf(origin, n));
        EXPECT_LT(clock.now, beatOf(origin, n) + 5) << "read on past the beat";
    }
    // 700 us late each time: the margin settles on that and its spare.
    EXPECT_EQ(700 + SleepClock::lateSpareMicros, clock.wakeEarlyMicros());
}

// A loop may ask the sleep to end earlier than the clock's margin: wake-ups that come later
// than the margin the clock has learned, which would start frames after their beats, then
// still start them on their beats. A margin the clock has learned wider than the one asked
// for is kept.
TEST(FramePacer, AWiderSpinMarginKeepsTheBeatThroughLateWakeUps) {
    struct Case {
        const char* name;
        std::int64_t spinMicros;
        std::int64_t lateMicros;
        bool onTheBeat; // every frame starts on its beat
    };
    const Case cases[] = {
        {"the clock's margin alone, wake-ups 2.5 ms late", 0, 2500, false},
        {"3 ms asked, wake-ups 2.5 ms late", 3000, 2500, true},
        {"less asked than the clock's margin, wake-ups on time", 100, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandClock clock;
        clock.lateMicros = c.lateMicros;
        FramePacer pacer(clock);
        const std::int64_t origin = pacer.awaitBeat(c.spinMicros);
        for (std::int64_t n = 1; n <= 30; ++n) {
            clock.work(3000);
            const std::int64_t margin = std::max(clock.wakeEarlyMicros(), c.spinMicros);
            clock.sleeps.clear();
            const std::int64_t start = pacer.awaitBeat(c.spinMicros);
            ASSERT_EQ(1u, clock.sleeps.size()) << "frame " << n;
            EXPECT_EQ(beatOf(origin, n) - margin, clock.sleeps[0]) << "frame " << n;
            EXPECT_GE(clock.now, beatOf(origin, n));
            if (c.onTheBeat) {
                EXPECT_EQ(beatOf(origin, n), start) << "frame " << n;
                EXPECT_LT(clock.now, beatOf(origin, n) + 5) << "read on past the beat";
            } else {
                // The clock's margin stops at its most, short of the lateness: the wake-up
                // comes after the beat.
                EXPECT_GT(clock.now, beatOf(origin, n) + 400) << "frame " << n;
            }
        }
    }
}

// A frame that ran past its beat (a slow frame, a new hole loading, the loop at rest): the
// next starts at once, the grid starts again from it, and the frames after it are a beat
// apart; none starts right after another to catch up.
TEST(FramePacer, ALateFrameStartsAtOnceAndCausesNoBurst) {
    const std::int64_t gaps[] = {17000, 20000, 33332, 100000, 2000000, 3600000000LL};
    for (std::int64_t gap : gaps) {
        SCOPED_TRACE(gap);
        HandClock clock;
        FramePacer pacer(clock);
        pacer.awaitBeat();
        clock.work(gap);
        const std::int64_t before = clock.now;
        const std::int64_t late = pacer.awaitBeat();
        EXPECT_EQ(before, late);
        std::int64_t previous = late;
        for (std::int64_t n = 1; n <= 5; ++n) {
            clock.work(500); // quick frames, which a burst would start back to back
            const std::int64_t start = pacer.awaitBeat();
            EXPECT_EQ(beatOf(late, n), start);
            EXPECT_GE(start - previous, 16666);
            previous = start;
        }
    }
}

TEST(FramePacer, AnotherRateKeepsItsOwnGrid) {
    const int rates[] = {1, 30, 144};
    for (int rate : rates) {
        SCOPED_TRACE(rate);
        HandClock clock;
        FramePacer pacer(clock, rate);
        const std::int64_t origin = pacer.awaitBeat();
        for (std::int64_t n = 1; n <= int64_t(rate) * 2; ++n)
            EXPECT_EQ(origin + n * 1000000 / rate, pacer.awaitBeat());
    }
}

TEST(FrameStats, CountsFramesAndTheIntervalsOfTheLatestRun) {
    FrameStats stats;
    EXPECT_EQ(0.0, stats.intervalMillis(0.5));
    // Three frames in a row, a rest, then two more in a row.
    stats.frameStarted(1000, false);
    stats.frameStarted(17000, true);
    stats.frameStarted(35000, true);
    EXPECT_EQ(2u, stats.intervals());
    EXPECT_EQ(17.0, stats.meanMillis());
    EXPECT_EQ(16.0, stats.intervalMillis(0.0));
    EXPECT_EQ(18.0, stats.intervalMillis(1.0));
    stats.frameStarted(2000000, false);
    EXPECT_EQ(0u, stats.intervals());
    stats.frameStarted(2016500, true);
    stats.frameStarted(2033000, true);
    stats.frameStarted(2053000, true);
    EXPECT_EQ(7, stats.frames());
    EXPECT_EQ(3u, stats.intervals());
    EXPECT_EQ(16.5, stats.intervalMillis(0.0));
    EXPECT_EQ(16.5, stats.intervalMillis(0.5));
    EXPECT_EQ(20.0, stats.intervalMillis(0.99));
    EXPECT_EQ(53000.0 / 3.0 / 1000.0, stats.meanMillis());
}

TEST(FrameStats, TheNinetyNinthPercentileIsTheNearestRank) {
    FrameStats stats;
    // 200 intervals: 197 of 16 ms, then 20, 30 and 40 ms.
    std::int64_t t = 0;
    stats.frameStarted(t, false);
    for (int i = 0; i < 200; ++i) {
        t += i < 197 ? 16000 : (i == 197 ? 20000 : (i == 198 ? 30000 : 40000));
        stats.frameStarted(t, true);
    }
    EXPECT_EQ(200u, stats.intervals());
    EXPECT_EQ(16.0, stats.intervalMillis(0.5));
    // The 198th of 200 is the first at or above which 99% lie.
    EXPECT_EQ(20.0, stats.intervalMillis(0.99));
    EXPECT_EQ(40.0, stats.intervalMillis(1.0));
}

} // namespace
