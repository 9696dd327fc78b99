// One sub-step's contact search, a whole step (without the pacing wait) and the index build,
// on the generated courses from 100 to 1 000 000 triangles; the plain scan and the indexed
// search run on the same world in the same process, so their ratio is fair on a noisy machine.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Terrain.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/ContactIndex.h"
#include "physics/World.h"

namespace {

using bench::Family;
using bench::TerrainShape;

constexpr int sampleCount = 64; // rolling balls spread over the course, visited in turn

struct Sample {
    Vector3 position, velocity;
};

struct Course {
    TerrainShape shape;
    Ball ball{Vector3(), Vector3(), fenlark::ballRadius};
    World world{&ball};
    std::vector<Sample> samples;

    explicit Course(const TerrainShape& s) : shape(s) {
        world.setPacing(false);
        Level level = bench::makeLevel(shape);
        world.setLevel(level);
        // A fixed sequence of spots; the ball rolls just above the surface.
        std::uint32_t seed = 12345;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) * 0x1p-24f;
        };
        const float side = shape.sideLength();
        for (int i = 0; i < sampleCount; ++i) {
            const float x = 0.5f + next() * (side - 1.0f), z = 0.5f + next() * (side - 1.0f);
            const float y = shape.heightAt(x, z) + 0.3005f;
            samples.push_back(
                {Vector3(x, y, z), Vector3(4.0f * next() - 2.0f, -0.4f, 4.0f * next() - 2.0f)});
        }
    }
};

// One course at a time: a million triangles with their frames take over a gigabyte.
Course& course(const TerrainShape& shape) {
    static std::unique_ptr<Course> current;
    if (!current || current->shape.family != shape.family ||
        current->shape.triangles != shape.triangles) {
        current.reset();
        current = std::make_unique<Course>(shape);
    }
    return *current;
}

void addCounters(benchmark::State& state, const Course& c) {
    state.counters["triangles"] = double(c.world.getTriangleCount());
}

void searchBench(benchmark::State& state, TerrainShape shape, bool indexed) {
    Course& c = course(shape);
    c.world.setBroadPhase(indexed);
    std::size_t i = 0;
    for (auto _ : state) {
        const Sample& s = c.samples[i++ % sampleCount];
        const Motion m(s.position, s.velocity, fenlark::frameSeconds);
        const Vector3 end = m.position + m.velocity * m.timeLeft;
        ContactFound found = c.world.findContact(m, end);
        benchmark::DoNotOptimize(found);
    }
    addCounters(state, c);
    if (indexed) {
        // How many triangles a query hands to the exact tests, on average over the samples.
        std::vector<std::int32_t> out;
        double total = 0.0;
        for (const Sample& s : c.samples) {
            const Vector3 end = s.position + s.velocity * fenlark::frameSeconds;
            c.world.getContactIndex().query(s.position, end, 0.3 - 0.0001, out);
            total += double(out.size());
        }
        state.counters["candidates"] = total / sampleCount;
    }
    c.world.setBroadPhase(true);
}

void stepBench(benchmark::State& state, TerrainShape shape, bool indexed) {
    Course& c = course(shape);
    c.world.setBroadPhase(indexed);
    auto stepFrom = [&](const Sample& s) {
        c.ball.setPosition(s.position);
        c.ball.setVelocity(s.velocity);
        c.ball.wake();
        c.world.step(fenlark::frameSeconds);
    };
    std::size_t i = 0;
    for (auto _ : state)
        stepFrom(c.samples[i++ % sampleCount]);
    addCounters(state, c);
    // Sub-steps a step takes, on average over the samples (the same for both searches).
    long subSteps = 0;
    for (const Sample& s : c.samples) {
        stepFrom(s);
        subSteps += c.world.lastSubSteps();
    }
    state.counters["subSteps"] = double(subSteps) / sampleCount;
    c.world.setBroadPhase(true);
}

// A ball rolling on from frame to frame, as in play: each sample's ball is stepped for a
// second before the next takes over, so that most steps follow the step before. Where the
// search keeps the triangles about the ball from one step to the next, this is where it shows.
void rollBench(benchmark::State& state, TerrainShape shape, bool indexed) {
    Course& c = course(shape);
    c.world.setBroadPhase(indexed);
    constexpr int framesEach = 30;
    std::size_t i = 0;
    int frame = framesEach;
    for (auto _ : state) {
        if (frame == framesEach) {
            const Sample& s = c.samples[i++ % sampleCount];
            c.ball.setPosition(s.position);
            c.ball.setVelocity(Vector3(s.velocity.x * 3.0f, 0.0f, s.velocity.z * 3.0f));
            c.ball.wake();
            frame = 0;
        }
        ++frame;
        c.world.step(fenlark::frameSeconds);
    }
    addCounters(state, c);
    c.world.setBroadPhase(true);
}

void buildBench(benchmark::State& state, TerrainShape shape) {
    Course& c = course(shape);
    ContactIndex index;
    for (auto _ : state) {
        index.build(c.world.getTriangles(), c.world.getTriangleCount());
        benchmark::ClobberMemory();
    }
    addCounters(state, c);
    const double n = double(c.world.getTriangleCount());
    state.counters["bytesPerTriangle"] = double(index.memoryBytes()) / n;
    state.counters["cells"] = double(index.cellsAcross()) * double(index.cellsDown());
}

// Grouped by course, so that each course is built once.
const bool registered = [] {
    for (Family family : {Family::constantDensity, Family::fixedSize}) {
        for (std::int64_t n : {100, 1000, 10000, 100000, 1000000}) {
            const TerrainShape shape{family, n};
            const std::string tail =
                std::string("/") + bench::familyName(family) + "/" + std::to_string(n);
            for (bool indexed : {false, true}) {
                const char* how = indexed ? "/index" : "/scan";
                benchmark::RegisterBenchmark(("search" + tail + how).c_str(), searchBench, shape,
                                             indexed)
                    ->Unit(benchmark::kMicrosecond);
            }
            for (bool indexed : {false, true}) {
                const char* how = indexed ? "/index" : "/scan";
                benchmark::RegisterBenchmark(("step" + tail + how).c_str(), stepBench, shape,
                                             indexed)
                    ->Unit(benchmark::kMicrosecond);
            }
            for (bool indexed : {false, true}) {
                const char* how = indexed ? "/index" : "/scan";
                benchmark::RegisterBenchmark(("roll" + tail + how).c_str(), rollBench, shape,
                                             indexed)
                    ->Unit(benchmark::kMicrosecond);
            }
            benchmark::RegisterBenchmark(("build" + tail).c_str(), buildBench, shape)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
