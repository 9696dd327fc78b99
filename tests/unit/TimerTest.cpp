// Timer over a fake tick source, so that every reading is known and nothing waits on the wall
// clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/Timer.h"

namespace {

// A clock that stands still until the test moves it.
std::int32_t heldTicks = 0;
std::int32_t heldClock() {
    return heldTicks;
}

// A clock that moves one tick on every reading and counts the readings. A wait that never
// ends would hang the test, so the clock gives up after far more readings than any case needs.
std::int32_t runningTicks = 0;
int readings = 0;
struct WaitNeverEnded {};
std::int32_t runningClock() {
    if (++readings > 100000)
        throw WaitNeverEnded{};
    return runningTicks++;
}

void startRunningClock(std::int32_t at) {
    runningTicks = at;
    readings = 0;
}

TEST(Timer, ElapsedSecondsAreTicksTimesTheFloatMillisecond) {
    heldTicks = 1000;
    Timer timer(&heldClock);
    EXPECT_EQ(0.0, timer.elapsedSeconds());
    heldTicks = 2500;
    // 1500 times the float 0.001, evaluated in double and not rounded to 1.5.
    EXPECT_EQ(1.500000071246177, timer.elapsedSeconds());
    EXPECT_NE(1.5, timer.elapsedSeconds());
}

TEST(Timer, RestartCountsFromTheNewReading) {
    heldTicks = 0;
    Timer timer(&heldClock);
    heldTicks = 700;
    EXPECT_EQ(700 * double(0.001f), timer.elapsedSeconds());
    timer.restart();
    EXPECT_EQ(0.0, timer.elapsedSeconds());
    heldTicks = 750;
    EXPECT_EQ(50 * double(0.001f), timer.elapsedSeconds());
}

TEST(Timer, DifferencesWrapAt32Bits) {
    struct Case {
        std::int32_t start;
        std::int32_t now;
        int ticks;
    };
    const Case cases[] = {
        {std::numeric_limits<std::int32_t>::max() - 499,
         std::numeric_limits<std::int32_t>::min() + 1000, 1500},
        {-200, 300, 500},
        {1000, 500, -500}, // a clock that went back reads as negative time
    };
    for (const Case& c : cases) {
        heldTicks = c.start;
        Timer timer(&heldClock);
        heldTicks = c.now;
        EXPECT_EQ(c.ticks * double(0.001f), timer.elapsedSeconds()) << c.start << " to " << c.now;
    }
}

TEST(Timer, WaitUntilReturnsAtTheFirstReadingThatReachesTheTarget) {
    struct Case {
        float seconds;
        int readingsInWait; // clock readings taken by waitUntil itself
    };
    const Case cases[] = {
        // 16 ticks are 0.0160000008 s, still below the float 1/60; 17 ticks reach it.
        {float(1.0 / 60), 17},
        {0.001f, 1},
        {0.002f, 2},
        {0.0f, 1},
        {-1.0f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 1},
    };
    for (const Case& c : cases) {
        startRunningClock(5000);
        Timer timer(&runningClock);
        ASSERT_EQ(1, readings); // the constructor's reading is the start
        ASSERT_NO_THROW(timer.waitUntil(c.seconds)) << c.seconds;
        EXPECT_EQ(c.readingsInWait, readings - 1) << c.seconds;
        // The last reading taken is the one that ended the wait.
        EXPECT_EQ(5000 + c.readingsInWait + 1, runningTicks) << c.seconds;
    }
}

TEST(Timer, TicksToReachAreTheFewestWhoseSecondsReachTheTarget) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    struct Case {
        float seconds;
        std::int32_t ticks;
    };
    const Case cases[] = {
        {float(1.0 / 60), 17}, // 16 ticks are 0.0160000008 s, below it
        {0.001f, 1},           // exactly one tick
        {0.002f, 2},
        {0.0015f, 2},
        {1.5f, 1500}, // 1500 ticks are 1.5000000712 s, 1499 ticks 1.499 s
        {1e-30f, 1},  // anything above zero needs a tick
        {0x1p-24f, 1},
        {0.0f, 0},
        {-1.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
        {1e30f, most}, // beyond any 32-bit count of ticks
        {std::numeric_limits<float>::infinity(), most},
    };
    for (const Case& c : cases) {
        const std::int32_t n = Timer::ticksToReach(c.seconds);
        EXPECT_EQ(c.ticks, n) << c.seconds;
        if (n > 0 && n < most) {
            EXPECT_GE(double(n) * double(0.001f), double(c.seconds)) << c.seconds;
            EXPECT_LT(double(n - 1) * double(0.001f), double(c.seconds)) << c.seconds;
        }
    }
}

// A sleep clock under the test's hand: every reading moves it on by a few microseconds (the
// time a reading takes), and a sleep returns the given lateness after the moment it asked for.
// It records each moment asked for.
class HandClock final : public SleepClock {
public:
    explicit HandClock(std::int64_t at) : now(at) {}

    std::int64_t nowMicros() override {
        if (++readings > 1000000)
            throw WaitNeverEnded{};
        const std::int64_t t = now;
        now += readingMicros;
        return t;
    }
    void sleepUntilMicros(std::int64_t moment) override {
        asked.push_back(moment);
        now = std::max(now, moment + lateMicros);
    }

    static constexpr std::int64_t readingMicros = 10;
    std::int64_t now;
    std::int64_t lateMicros = 50; // a quiet machine's lateness
    std::vector<std::int64_t> asked;
    int readings = 0;
};

// The sleep ends the clock's margin before the awaited tick, and the wait then reads the clock
// until that tick: it ends on the tick's first reading, not one tick late.
TEST(Timer, WaitSleepsUntilItsMarginBeforeTheAwaitedTick) {
    struct Case {
        std::int64_t startMicros;
        float seconds;
        std::int64_t awaitedTick; // the start's tick plus the ticks that reach seconds
    };
    const Case cases[] = {
        {5000000, float(1.0 / 60), 5017},
        {5000990, float(1.0 / 60), 5017}, // late in its millisecond: the ticks still count
        {5000000, 0.003f, 5003},
        {5000000, 0.0015f, 5002},
        // Across the 32-bit wrap of the tick count.
        {(std::int64_t(1) << 31) * 1000 - 5000, 0.01f, (std::int64_t(1) << 31) + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startMicros << " us, " << c.seconds << " s");
        HandClock clock(c.startMicros);
        const std::int64_t margin = clock.wakeEarlyMicros();
        Timer timer(clock);
        ASSERT_NO_THROW(timer.waitUntil(c.seconds));
        ASSERT_FALSE(clock.asked.empty()) << "the wait never slept";
        EXPECT_EQ(c.awaitedTick * 1000 - margin, clock.asked.front());
        for (std::int64_t moment : clock.asked)
            EXPECT_LT(moment, c.awaitedTick * 1000) << "a sleep past the awaited tick";
        // The wait's last reading is the one that ended it.
        const std::int64_t last = clock.now - HandClock::readingMicros;
        EXPECT_EQ(c.awaitedTick, last / 1000);
        EXPECT_GE(timer.elapsedSeconds(), double(c.seconds));
    }
}

// After a late wake the margin covers that lateness with room to spare at once, within its
// bounds; after quiet ones it shrinks by a 32nd a wait, down to its least. The next wait asks
// to wake by the margin learned.
TEST(Timer, WakeMarginFollowsTheLatenessOfTheSleeps) {
    struct Case {
        int quietWaits;          // waits on a quiet machine before the late one
        std::int64_t lateMicros; // how late the sleep of the last wait ends
        std::int64_t margin;     // the margin after it
    };
    const Case cases[] = {
        {0, 50, 969},     // quiet: 1000 less its 32nd
        {0, 600, 969},    // late, but within what the shrunk margin still covers
        {0, 900, 1150},   // grows to the lateness and its spare at once
        {0, 1600, 1850},  //
        {0, 5000, 2000},  // the most it grows to
        {100, 50, 300},   // quiet waits bring it down to its least, and no lower
        {100, 1200, 1450} // from the least, a late wake still grows it at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.quietWaits << " quiet waits, then " << c.lateMicros << " us late");
        HandClock clock(7000000);
        Timer timer(clock);
        for (int i = 0; i < c.quietWaits; ++i) {
            timer.restart();
            ASSERT_NO_THROW(timer.waitUntil(float(1.0 / 60)));
        }
        clock.lateMicros = c.lateMicros;
        timer.restart();
        clock.asked.clear();
        ASSERT_NO_THROW(timer.waitUntil(float(1.0 / 60)));
        ASSERT_EQ(1u, clock.asked.size());
        EXPECT_EQ(c.margin, clock.wakeEarlyMicros());
        EXPECT_GE(clock.wakeEarlyMicros(), SleepClock::leastWakeEarlyMicros);
        EXPECT_LE(clock.wakeEarlyMicros(), SleepClock::mostWakeEarlyMicros);

        // The next wait's sleep ends the learned margin before its tick.
        clock.lateMicros = 50;
        clock.asked.clear();
        timer.restart();
        const std::int64_t startTick = (clock.now - HandClock::readingMicros) / 1000;
        ASSERT_NO_THROW(timer.waitUntil(float(1.0 / 60)));
        ASSERT_FALSE(clock.asked.empty());
        EXPECT_EQ((startTick + 17) * 1000 - c.margin, clock.asked.front());
    }
}

// On the process clock the wait sleeps most of the way; whatever the sleep does, the wait
// may only return once the clock has reached the target.
TEST(Timer, WaitOnTheProcessClockEndsOnlyOnceTheTargetIsReached) {
    for (float seconds : {0.001f, 0.003f, float(1.0 / 60), 0.0f, -1.0f}) {
        Timer timer;
        timer.waitUntil(seconds);
        EXPECT_GE(timer.elapsedSeconds(), double(seconds)) << seconds;
    }
}

TEST(Timer, ProcessClockDoesNotRunBackwards) {
    const std::int32_t first = Timer::processMillis();
    const std::int32_t second = Timer::processMillis();
    EXPECT_GE(first, 0);
    EXPECT_GE(second, first);
}

} // namespace
