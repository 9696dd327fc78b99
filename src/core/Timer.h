// Timer: a millisecond stopwatch over the time elapsed since the process started, read in
// seconds. The world paces its step with one; the input controller measures how long the
// swing button is held with another.
//
// Ticks are 32-bit signed milliseconds. Seconds are ticks times the float 0.001 evaluated in
// double and not rounded back, so 1500 ticks read as 1.5000000712461770 s, not 1.5.
//
// A timer over a SleepClock can sleep through most of a wait. The process has one such clock,
// the steady clock, which the default timer uses; a test hands a timer its own to see every
// sleep the wait asks for and to decide when each one ends.
#pragma once

#include <atomic>
#include <cstdint>

// A clock a wait can sleep on, and what the waits on it have learned of its sleeps: how long
// before the awaited tick a sleep should end, so that the wait still reads the clock at that
// tick after the scheduler's lateness. Times are microseconds since a fixed origin.
class SleepClock {
public:
    // The bounds of the margin a sleep ends before the awaited tick, and where it starts.
    static constexpr std::int64_t leastWakeEarlyMicros = 300;
    static constexpr std::int64_t mostWakeEarlyMicros = 2000;
    static constexpr std::int64_t firstWakeEarlyMicros = 1000;
    // Room left beyond the latest lateness seen.
    static constexpr std::int64_t lateSpareMicros = 250;

    virtual ~SleepClock() = default;
    // A steady reading: never goes back.
    virtual std::int64_t nowMicros() = 0;
    // Returns at or after the moment, as soon as the system lets it (a sleep may end late).
    virtual void sleepUntilMicros(std::int64_t moment) = 0;

    // The steady clock since the process started, on which processMillis counts.
    static SleepClock& process();

    std::int64_t wakeEarlyMicros() const { return wakeEarly.load(std::memory_order_relaxed); }
    // After a sleep that ended this long after the moment it asked for (negative: early).
    void learnLateness(std::int64_t lateMicros);

private:
    std::atomic<std::int64_t> wakeEarly{firstWakeEarlyMicros};
};

class Timer {
public:
    // A tick source: milliseconds since some fixed origin, as a 32-bit signed count.
    using TickSource = std::int32_t (*)();

    // Milliseconds of wall-clock time since the process started. The C clock() counts
    // processor time on Linux, which a busy wait would not measure correctly.
    static std::int32_t processMillis();

    // A timer on the process clock sleeps through its waits.
    explicit Timer(TickSource source = &Timer::processMillis);
    // A timer whose ticks are the clock's whole milliseconds, and whose waits sleep on it.
    explicit Timer(SleepClock& clock);
    virtual ~Timer() = default;

    void restart();
    double elapsedSeconds() const;
    // Returns at the first clock reading at which elapsedSeconds() has reached seconds (at once
    // when it already has, or when seconds is not a number). On a sleep clock the thread
    // sleeps until shortly before the reading that will reach it and reads the clock for the
    // rest, so a wait costs almost no processor time and still ends on that reading; any other
    // tick source is read in a loop, as it cannot be slept on.
    void waitUntil(float seconds) const;

    // The fewest ticks after start whose elapsed seconds reach seconds: 17 for the float 1/60.
    // 0 for a value at or below zero or not a number; at most the largest 32-bit count.
    static std::int32_t ticksToReach(float seconds);

private:
    std::int32_t read() const;

    TickSource source = nullptr; // read when there is no sleep clock
    SleepClock* clock = nullptr;
    std::int32_t start; // tick reading at construction or the last restart
};
