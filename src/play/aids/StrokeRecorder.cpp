#include "play/aids/StrokeRecorder.h"

#include <cstring>

#include "physics/Hole.h"
#include "physics/World.h"

namespace {
// FNV-1a over the bit patterns of the floats.
struct Print {
    std::uint64_t h = 14695981039346656037ull;

    void add(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    void add(Vector3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
};
} // namespace

std::uint64_t terrainPrint(const World& world) {
    Print p;
    p.add(float(world.getTriangleCount()));
    for (int i = 0; i < world.getTriangleCount(); ++i)
        for (int j = 0; j < 3; ++j)
            p.add(world.getTriangles()[i]->corner(j));
    const Hole* cup = world.getHole();
    p.add(cup ? cup->getPosition() : Vector3());
    p.add(cup ? cup->getRadius() : -1.0f);
    p.add(world.getLowestHeight());
    return p.h;
}

std::uint64_t StrokeRecorder::printOf(const World& world) {
    // A level installed in the world moves its serial on: the same world and serial hold the
    // same faces, cup and floor.
    if (printedWorld != &world || printedSerial != world.getTerrainSerial() || printedSerial == 0) {
        printed = terrainPrint(world);
        printedWorld = &world;
        printedSerial = world.getTerrainSerial();
    }
    return printed;
}

void StrokeRecorder::release(const World& world, const Club& club) {
    const Ball* ball = world.getBall();
    if (ball == nullptr)
        return;
    if (open)
        close(StrokeEnd::frameCap);
    open.emplace(StrokeRecord{StrokeStart{*ball, club}, printOf(world), world.getTerrainSerial(),
                              StrokePath{}});
    open->played.end = StrokeEnd::frameCap;
    openStart = world.getStartSerial();
}

void StrokeRecorder::afterFrame(const World& world, std::optional<StrokeEnd> ruled) {
    if (!open)
        return;
    const Ball* ball = world.getBall();
    if (ball == nullptr || world.getTerrainSerial() != open->terrainSerial ||
        world.getStartSerial() != openStart) {
        // The level changed under the stroke, or the hole started again: what it was played
        // on is gone.
        open.reset();
        return;
    }
    StrokePath& path = open->played;
    path.positions.push_back(ball->getState().position);
    const int frame = int(path.positions.size()) - 1;
    if (ruled) {
        close(*ruled);
        return;
    }
    // The strike wakes the ball at the end of its frame; until then it lies at rest.
    if (path.hitFrame < 0) {
        if (!ball->isAtRest())
            path.hitFrame = frame;
    } else if (ball->isAtRest()) {
        close(StrokeEnd::rest);
        return;
    }
    if (int(path.positions.size()) >= maxFrames)
        close(StrokeEnd::frameCap);
}

void StrokeRecorder::close(StrokeEnd end) {
    open->played.end = end;
    finished.push_back(std::move(*open));
    open.reset();
}

void StrokeRecorder::startHole() {
    open.reset();
    if (finished.empty())
        return;
    previous = std::move(finished);
    finished.clear();
}

const StrokeRecord* StrokeRecorder::lastStroke() const {
    if (!finished.empty())
        return &finished.back();
    return previous.empty() ? nullptr : &previous.back();
}

namespace replay {

namespace {

// The replay of one stroke on a world whose terrain print is print.
StrokePath strokeOn(const World& world, std::uint64_t print, const StrokeRecord& record) {
    if (print != record.terrainPrint)
        return StrokePath{};
    // However long the game let it run, the replay runs as long; a stroke closed by the
    // frame cap is replayed to the same frame.
    const int frames = record.played.end == StrokeEnd::frameCap
                           ? int(record.played.positions.size())
                           : StrokeRecorder::maxFrames;
    return shot::simulate(world, record.start, frames);
}

} // namespace

StrokePath stroke(const World& world, const StrokeRecord& record) {
    return strokeOn(world, terrainPrint(world), record);
}

std::vector<StrokePath> hole(const World& world, const std::vector<StrokeRecord>& records) {
    // The print reads every face: once for the whole hole, not once a stroke.
    const std::uint64_t print = records.empty() ? 0 : terrainPrint(world);
    std::vector<StrokePath> paths;
    paths.reserve(records.size());
    for (const StrokeRecord& r : records)
        paths.push_back(strokeOn(world, print, r));
    return paths;
}

} // namespace replay
