#include "core/Timer.h"

#include <chrono>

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
} // namespace

std::int32_t Timer::processMillis() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - processStart)
                        .count();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

Timer::Timer(TickSource s) : source(s), start(s()) {}

void Timer::restart() { start = source(); }

double Timer::elapsedSeconds() const { return double(ticksBetween(start, source())) * secondsPerTick; }

void Timer::waitUntil(float seconds) const {
    for (;;) {
        const double elapsed = elapsedSeconds();
        // An unordered comparison (not-a-number) also ends the wait.
        if (!(elapsed < double(seconds)))
            return;
    }
}
