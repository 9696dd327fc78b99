#include "core/Timer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace {
// Taken during static initialisation, which is as close to the process start as the program
// can observe without platform calls.
const auto processStart = std::chrono::steady_clock::now();

// The 32-bit wrap of a tick difference, without signed overflow.
std::int32_t ticksBetween(std::int32_t from, std::int32_t to) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) -
                                     static_cast<std::uint32_t>(from));
}

// The float 0.001, widened: its exact value is 0.0010000000474974513.
constexpr double secondsPerTick = double(0.001f);

// How long before the awaited tick a sleeping wait wakes to read the clock for the rest. A
// sleep ends late by the scheduler's latency and the kernel's timer slack: about 0.15 ms on a
// quiet machine, a millisecond or more now and then on a busy one. The margin follows what the
// sleeps have done: after a late wake it covers that lateness with room to spare at once, then
// it shrinks back (by 1/32 a wait, by half in about a third of a second at 60 waits a second), so
// that a wait still ends on its tick when the machine gets busy and costs little reading while it
// is quiet.
using Micros = std::chrono::microseconds;
constexpr Micros leastWakeEarly{300};
constexpr Micros mostWakeEarly{2000};
constexpr Micros lateSpare{250};
std::atomic<std::int64_t> wakeEarlyMicros{1000};

Micros wakeEarly() {
    return Micros(wakeEarlyMicros.load(std::memory_order_relaxed));
}

void learnLateness(Micros late) {
    const Micros shrunk = wakeEarly() - wakeEarly() / 32;
    const Micros next =
        std::clamp(std::max(shrunk, late + lateSpare), leastWakeEarly, mostWakeEarly);
    wakeEarlyMicros.store(next.count(), std::memory_order_relaxed);
}

// Milliseconds since processStart, before the 32-bit wrap of processMillis.
std::int64_t wideMillis(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t - processStart).count();
}

// Sleeps until wakeEarly() before processMillis() reads ticks more than reading, or not at all
// when that moment has passed. reading is a value processMillis() returned in the past.
void sleepTowardsTick(std::int32_t reading, std::int64_t ticks) {
    const auto now = std::chrono::steady_clock::now();
    const std::int64_t nowMillis = wideMillis(now);
    // The ticks that have gone by since reading, then the wide count of the awaited tick.
    const std::int64_t since =
        ticksBetween(reading, static_cast<std::int32_t>(static_cast<std::uint32_t>(nowMillis)));
    const std::int64_t awaited = nowMillis - since + ticks;
    const auto wake = processStart + std::chrono::milliseconds(awaited) - wakeEarly();
    if (wake <= now)
        return;
    std::this_thread::sleep_until(wake);
    learnLateness(std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - wake));
}
} // namespace

std::int32_t Timer::processMillis() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - processStart)
                        .count();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

Timer::Timer(TickSource s) : source(s), start(s()) {}

void Timer::restart() {
    start = source();
}

double Timer::elapsedSeconds() const {
    return double(ticksBetween(start, source())) * secondsPerTick;
}

std::int32_t Timer::ticksToReach(float seconds) {
    const double s = double(seconds);
    if (!(s > 0.0))
        return 0;
    constexpr double most = double(std::numeric_limits<std::int32_t>::max());
    if (s >= most * secondsPerTick)
        return std::numeric_limits<std::int32_t>::max();
    // The quotient can land a tick either side of the answer; the products decide.
    double n = std::ceil(s / secondsPerTick);
    while (n > 0.0 && (n - 1.0) * secondsPerTick >= s)
        n -= 1.0;
    while (n * secondsPerTick < s)
        n += 1.0;
    return static_cast<std::int32_t>(n);
}

void Timer::waitUntil(float seconds) const {
    const std::int32_t target = ticksToReach(seconds);
    for (;;) {
        const std::int32_t reading = source();
        const std::int32_t elapsed = ticksBetween(start, reading);
        // An unordered comparison (not-a-number) also ends the wait.
        if (!(double(elapsed) * secondsPerTick < double(seconds)))
            return;
        if (source == &Timer::processMillis && elapsed < target)
            sleepTowardsTick(reading, std::int64_t(target) - elapsed);
    }
}
