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

// Milliseconds on a microsecond reading, rounded down as a tick count is.
std::int64_t millisOf(std::int64_t micros) {
    return micros >= 0 ? micros / 1000 : -((999 - micros) / 1000);
}

std::int32_t wrapped(std::int64_t millis) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(millis));
}

// The steady clock counted from processStart.
class ProcessClock final : public SleepClock {
public:
    std::int64_t nowMicros() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - processStart)
            .count();
    }
    void sleepUntilMicros(std::int64_t moment) override {
        std::this_thread::sleep_until(processStart + std::chrono::microseconds(moment));
    }
};

// Sleeps until the clock's wake-early margin before it reads ticks more than reading, or not
// at all when that moment has passed. reading is a tick count the clock gave in the past.
void sleepTowardsTick(SleepClock& clock, std::int32_t reading, std::int64_t ticks) {
    const std::int64_t now = clock.nowMicros();
    const std::int64_t nowMillis = millisOf(now);
    // The ticks that have gone by since reading, then the wide count of the awaited tick.
    const std::int64_t since = ticksBetween(reading, wrapped(nowMillis));
    const std::int64_t awaited = nowMillis - since + ticks;
    const std::int64_t wake = awaited * 1000 - clock.wakeEarlyMicros();
    if (wake <= now)
        return;
    clock.sleepUntilMicros(wake);
    clock.learnLateness(clock.nowMicros() - wake);
}
} // namespace

// A sleep ends late by the scheduler's latency and the kernel's timer slack: about 0.15 ms on
// a quiet machine, a millisecond or more now and then on a busy one. The margin follows what
// the sleeps have done: after a late wake it covers that lateness with room to spare at once,
// then it shrinks back (by 1/32 a wait, by half in about a third of a second at 60 waits a
// second), so that a wait still ends on its tick when the machine gets busy and costs little
// reading while it is quiet.
void SleepClock::learnLateness(std::int64_t lateMicros) {
    const std::int64_t margin = wakeEarlyMicros();
    const std::int64_t shrunk = margin - margin / 32;
    const std::int64_t next = std::clamp(std::max(shrunk, lateMicros + lateSpareMicros),
                                         leastWakeEarlyMicros, mostWakeEarlyMicros);
    wakeEarly.store(next, std::memory_order_relaxed);
}

SleepClock& SleepClock::process() {
    static ProcessClock clock;
    return clock;
}

std::int32_t Timer::processMillis() {
    return wrapped(millisOf(SleepClock::process().nowMicros()));
}

Timer::Timer(TickSource s)
    : source(s), clock(s == &Timer::processMillis ? &SleepClock::process() : nullptr),
      start(read()) {}

Timer::Timer(SleepClock& c) : clock(&c), start(read()) {}

std::int32_t Timer::read() const {
    return clock ? wrapped(millisOf(clock->nowMicros())) : source();
}

void Timer::restart() {
    start = read();
}

double Timer::elapsedSeconds() const {
    return double(ticksBetween(start, read())) * secondsPerTick;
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
        const std::int32_t reading = read();
        const std::int32_t elapsed = ticksBetween(start, reading);
        // An unordered comparison (not-a-number) also ends the wait.
        if (!(double(elapsed) * secondsPerTick < double(seconds)))
            return;
        if (clock && elapsed < target)
            sleepTowardsTick(*clock, reading, std::int64_t(target) - elapsed);
    }
}
