// FramePacer: the beat the new modes' frames start on, and what a frame loop can report of its
// frames.
//
// A frame starts on a grid of fixed period (1/60 s) whatever the step and the drawing took:
// the wait before a frame takes up what the last one left, asleep but for the clock's
// wake-early margin (SleepClock), which it reads through. A frame that comes after its beat
// (the last one took longer than a beat, or the loop rested) starts at once, and the grid
// starts again from it: missed beats are dropped, never played back to back.
//
// FrameStats counts the frames and keeps the intervals between the starts of the frames of the
// latest run (frames that followed each other without a rest), for a test-only report of the
// loop's frame rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Timer.h"

class FramePacer {
public:
    static constexpr int defaultRate = 60;

    // rate: beats a second (at least 1). Beat n of a grid falls n * 1 000 000 / rate
    // microseconds, rounded down, after the grid's first, so sixty beats make one second
    // exactly.
    explicit FramePacer(SleepClock& clock = SleepClock::process(), int rate = defaultRate);

    // Waits for this frame's beat and returns the moment the frame starts (clock micros): the
    // beat itself when the wait reached it, the clock's reading when the beat had passed.
    // spinMicros: the least time before the beat the sleep ends, the clock read through the
    // rest; the clock's own wake-early margin when that is wider. A loop in the middle of
    // something the player watches move asks for a margin that covers the rare long wake-ups
    // too, paying for it in processor time.
    std::int64_t awaitBeat(std::int64_t spinMicros = 0);
    // The moment the next frame's beat falls on, were it awaited now (for a test, and for a
    // loop that would rather ask a timer to call it back).
    std::int64_t nextBeat() const { return beatAt(beat); }

private:
    std::int64_t beatAt(std::int64_t n) const { return origin + n * 1000000 / rate; }
    void restartGrid(std::int64_t at);

    SleepClock& clock;
    std::int64_t rate;
    std::int64_t origin = 0; // the grid's first beat
    std::int64_t beat = 0;   // the next frame's beat on the grid
    bool started = false;
};

class FrameStats {
public:
    // A frame began at moment (micros); continuing: the loop drew the one before it without a
    // rest in between, so the gap between the two is a frame interval.
    void frameStarted(std::int64_t moment, bool continuing);

    std::int64_t frames() const { return frameCount; }
    // The latest run's intervals: a frame after a rest starts a new run.
    std::size_t intervals() const { return gaps.size(); }
    double meanMillis() const; // 0 without intervals
    // The interval at quantile q (0 to 1, nearest rank) in milliseconds; 0 without intervals.
    double intervalMillis(double q) const;

private:
    std::int64_t frameCount = 0;
    std::int64_t last = 0;
    std::vector<std::int64_t> gaps; // micros
};
