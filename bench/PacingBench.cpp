// The paced step on the shipped hole: how long each step takes from its start to its return
// (median, 99th percentile, shortest) and how much processor time the thread spends per second
// of wall-clock time, with the ball at rest and with the ball in play. The game's own wait runs
// beside a reference wait that spins on the same millisecond clock until the same target, as
// the step's wait always did, so the two are measured in the same run on the same machine.
// Between two steps the game draws a frame; a pause of varying length stands in for it, so that
// steps begin anywhere within a millisecond of the clock, as they do in the game.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Timer.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/World.h"

namespace {

const float frame = float(1.0 / 30.0);
const float pacingSeconds = float(1.0 / 60.0); // what the world waits for in each step
constexpr int stepsPerRun = 300;               // five seconds of paced steps

using Clock = std::chrono::steady_clock;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Hole {
    Ball ball{Vector3(), Vector3(), 0.3f};
    World world{&ball};
    Vector3 tee;

    Hole() {
        Level level;
        if (!level.load(FENLARK_DATA_DIR "/level.txt")) {
            std::fprintf(stderr, "cannot read %s/level.txt\n", FENLARK_DATA_DIR);
            std::exit(1);
        }
        tee = level.teePosition;
        world.setLevel(level);
    }

    // Lets the ball drop onto the tee and settle, without pacing.
    void settle() {
        world.setPacing(false);
        ball.setPosition(tee);
        ball.setVelocity(Vector3());
        ball.wake();
        for (int i = 0; i < 600 && !ball.isAtRest(); ++i)
            world.step(frame);
    }
};

Hole& hole() {
    static Hole h;
    return h;
}

enum class Wait { game, spin };
enum class BallIs { atRest, inPlay };

// The wait the step used to do: read the millisecond clock until it reaches the target.
void spinUntil(const Timer& t, float seconds) {
    while (t.elapsedSeconds() < double(seconds)) {
    }
}

void pacedStep(benchmark::State& state, Wait wait, BallIs ball) {
    Hole& h = hole();
    h.settle();
    const Vector3 rest = h.ball.getState().position;
    Timer reference;
    std::vector<double> steps; // milliseconds from the start of a step to its return
    steps.reserve(stepsPerRun);
    double cpu = 0.0, wall = 0.0; // seconds inside the steps
    for (auto _ : state) {
        steps.clear();
        h.world.setPacing(wait == Wait::game);
        for (int i = 0; i < stepsPerRun; ++i) {
            // The frame's drawing: 0 to 0.9 ms, in steps of 0.1 ms.
            const auto drawn = Clock::now() + std::chrono::microseconds(100 * ((i * 7) % 10));
            while (Clock::now() < drawn) {
            }
            if (ball == BallIs::inPlay &&
                (i % 60 == 0 || h.ball.isAtRest() || !h.ball.isOnCourse())) {
                // A putt from where the ball lies, in a new direction each time.
                h.ball.setPosition(rest);
                h.ball.setVelocity(Vector3(float(i % 7) - 3.0f, 0.0f, 2.0f + float(i % 5)));
                h.ball.wake();
            }
            const double cpu0 = threadCpuSeconds();
            const auto t0 = Clock::now();
            reference.restart();
            h.world.step(frame);
            if (wait == Wait::spin)
                spinUntil(reference, pacingSeconds);
            const auto t1 = Clock::now();
            cpu += threadCpuSeconds() - cpu0;
            wall += std::chrono::duration<double>(t1 - t0).count();
            steps.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    h.world.setPacing(true);
    std::sort(steps.begin(), steps.end());
    const auto at = [&](double q) { return steps[std::size_t(q * double(steps.size() - 1))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["min_ms"] = steps.front();
    state.counters["max_ms"] = steps.back();
    state.counters["cpu_per_s"] = cpu / wall;
    state.counters["steps"] = double(steps.size());
    state.counters["triangles"] = double(h.world.getTriangleCount());
}

const bool registered = [] {
    for (BallIs ball : {BallIs::atRest, BallIs::inPlay}) {
        for (Wait wait : {Wait::spin, Wait::game}) {
            const char* name = ball == BallIs::atRest
                                   ? (wait == Wait::spin ? "paced/rest/spin" : "paced/rest/game")
                                   : (wait == Wait::spin ? "paced/play/spin" : "paced/play/game");
            benchmark::RegisterBenchmark(name, pacedStep, wait, ball)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
        }
    }
    return true;
}();

} // namespace
