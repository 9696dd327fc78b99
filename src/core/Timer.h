// Timer: a millisecond stopwatch over the time elapsed since the process started, read in
// seconds. The world paces its step with one; the input controller measures how long the
// swing button is held with another.
//
// Ticks are 32-bit signed milliseconds. Seconds are ticks times the float 0.001 evaluated in
// double and not rounded back, so 1500 ticks read as 1.5000000712461770 s, not 1.5.
#pragma once

#include <cstdint>

class Timer {
public:
    // A tick source: milliseconds since some fixed origin, as a 32-bit signed count.
    using TickSource = std::int32_t (*)();

    // Milliseconds of wall-clock time since the process started. The C clock() counts
    // processor time on Linux, which a busy wait would not measure correctly.
    static std::int32_t processMillis();

    explicit Timer(TickSource source = &Timer::processMillis);
    virtual ~Timer() = default;

    void restart();
    double elapsedSeconds() const;
    // Returns at the first clock reading at which elapsedSeconds() has reached seconds (at once
    // when it already has, or when seconds is not a number). On the process clock the thread
    // sleeps until shortly before the reading that will reach it and reads the clock for the
    // rest, so a wait costs almost no processor time and still ends on that reading; any other
    // tick source is read in a loop, as it cannot be slept on.
    void waitUntil(float seconds) const;

    // The fewest ticks after start whose elapsed seconds reach seconds: 17 for the float 1/60.
    // 0 for a value at or below zero or not a number; at most the largest 32-bit count.
    static std::int32_t ticksToReach(float seconds);

private:
    TickSource source;
    std::int32_t start; // tick reading at construction or the last restart
};
