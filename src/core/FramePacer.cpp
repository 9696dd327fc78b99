#include "core/FramePacer.h"

#include <algorithm>
#include <cmath>

FramePacer::FramePacer(SleepClock& c, int r) : clock(c), rate(std::max(r, 1)) {}

void FramePacer::restartGrid(std::int64_t at) {
    origin = at;
    beat = 0;
}

std::int64_t FramePacer::awaitBeat(std::int64_t spinMicros) {
    const std::int64_t now = clock.nowMicros();
    if (!started) {
        started = true;
        restartGrid(now);
    }
    const std::int64_t due = beatAt(beat);
    if (now < due) {
        // The sleep ends the clock's wake-early margin before the beat, which covers the
        // lateness its sleeps have shown, and the clock is read for the rest, so that a busy
        // machine's late wake does not make a long frame. The beat stays where it was.
        const std::int64_t wake = due - std::max(clock.wakeEarlyMicros(), spinMicros);
        if (wake > now) {
            clock.sleepUntilMicros(wake);
            clock.learnLateness(clock.nowMicros() - wake);
        }
        while (clock.nowMicros() < due) {
        }
        ++beat;
        return due;
    }
    // Past its beat (a frame that took longer than a beat, a new hole loading, or the loop
    // rested): at once, and the grid starts again from this frame, so that the frames after
    // it are a beat apart rather than played back to back to catch up.
    restartGrid(now);
    beat = 1;
    return now;
}

void FrameStats::frameStarted(std::int64_t moment, bool continuing) {
    if (!continuing)
        gaps.clear();
    else if (frameCount > 0)
        gaps.push_back(moment - last);
    last = moment;
    ++frameCount;
}

double FrameStats::meanMillis() const {
    if (gaps.empty())
        return 0.0;
    double sum = 0.0;
    for (std::int64_t g : gaps)
        sum += double(g);
    return sum / double(gaps.size()) / 1000.0;
}

double FrameStats::intervalMillis(double q) const {
    if (gaps.empty())
        return 0.0;
    std::vector<std::int64_t> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const double clamped = std::clamp(q, 0.0, 1.0);
    // Nearest rank: the smallest interval at or above which a share q of them lie.
    std::size_t rank = std::size_t(std::ceil(clamped * double(sorted.size())));
    rank = std::clamp<std::size_t>(rank, 1, sorted.size());
    return double(sorted[rank - 1]) / 1000.0;
}
