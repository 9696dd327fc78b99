// The shot preview's cost on each shipped hole: one whole preview (the look-ahead world set
// up, the swing's frames and the stroke until it ends), over a fixed set of aims and powers,
// and the look-ahead world's set-up alone. A frame of the game has 1/60 s; the figures say
// whether a preview fits in one or must be computed only when the aim or power changes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShippedHoles.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/aids/ShotSimulator.h"

namespace {

constexpr int shotCount = 16; // aims all round, powers from soft to the cap

struct Hole {
    Ball ball{Vector3(0.0f, 3.5f, 0.0f), Vector3(), 0.3f};
    World world{&ball};
    bool ready = false;
    std::vector<Club> clubs; // one per shot, turned to its aim
    std::vector<float> powers;

    explicit Hole(const std::string& file) {
        world.setPacing(false);
        Level level;
        if (!level.load(file.c_str()))
            return;
        world.setLevel(level);
        for (int i = 0; i < 3000 && !world.isBallAtRest(); ++i)
            world.step(fenlark::frameSeconds);
        std::uint32_t seed = 2024;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int i = 0; i < shotCount; ++i) {
            Club c;
            c.turn(float(next() % 3600) / 10.0f);
            clubs.push_back(c);
            powers.push_back(2.0f + float(next() % 2801) / 100.0f);
        }
        ready = world.isBallAtRest();
    }
};

void preview(benchmark::State& state, const std::string& file) {
    Hole h(file);
    if (!h.ready) {
        state.SkipWithError("the hole does not load or the ball never settles");
        return;
    }
    std::size_t frames = 0;
    std::int64_t previews = 0;
    int i = 0;
    for (auto _ : state) {
        const StrokePath p = shot::preview(h.world, h.clubs[i], h.powers[i]);
        frames += p.positions.size();
        benchmark::DoNotOptimize(p.positions.data());
        ++previews;
        i = (i + 1) % shotCount;
    }
    state.counters["frames"] = double(frames) / double(previews);
    state.counters["triangles"] = h.world.getTriangleCount();
}

void lookAhead(benchmark::State& state, const std::string& file) {
    Hole h(file);
    if (!h.ready) {
        state.SkipWithError("the hole does not load or the ball never settles");
        return;
    }
    for (auto _ : state) {
        Ball copy = h.ball;
        const std::unique_ptr<World> w = World::lookAhead(h.world, &copy);
        benchmark::DoNotOptimize(w.get());
    }
    state.counters["triangles"] = h.world.getTriangleCount();
}

const bool registered = [] {
    for (const std::string& file : testsupport::shippedHoles(FENLARK_DATA)) {
        const std::string name = std::filesystem::path(file).stem().string();
        benchmark::RegisterBenchmark(("preview/" + name + "/whole").c_str(), preview, file)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("preview/" + name + "/lookahead").c_str(), lookAhead, file)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    return true;
}();

} // namespace
