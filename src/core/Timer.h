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
    // Spins on the clock (no sleep, no yield) until elapsedSeconds() reaches seconds.
    void waitUntil(float seconds) const;

private:
    TickSource source;
    std::int32_t start; // tick reading at construction or the last restart
};
