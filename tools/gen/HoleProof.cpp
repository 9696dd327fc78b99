#include "HoleProof.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "LevelCheck.h"
#include "ShotSearch.h"
#include "core/ConsoleOutput.h"
#include "shapes/ShapeSource.h"

namespace fenlark_tools {

namespace {

// A stroke share of at least num / den of all.
bool atLeast(int part, int all, int num, int den) {
    return long(part) * den >= long(all) * num;
}

bool fail(HoleProofResult& r, const std::string& why) {
    r.passed = false;
    r.reason = why;
    return false;
}

bool prove(HoleProofResult& r) {
    r.hole = shapes::generateHole(r.seed);
    shapes::SourceError error;
    std::string level;
    // The par changes no face: the hole is played with any and written with its own.
    if (!shapes::compileToLevel(shapes::holeSource(r.hole, 2), level, error))
        return fail(r, "the shapes do not compile: line " + std::to_string(error.line) + ": " +
                           error.message);
    HeadlessHole hole;
    LevelError loadError;
    if (!hole.loadText(level, &loadError))
        return fail(r, "the level does not load: line " + std::to_string(loadError.line) + ": " +
                           loadError.message);
    if (!hole.ballRestsOnTee())
        return fail(r, "the ball does not come to rest on the tee");
    const HoleState start = hole.save();
    // What the checker finds without playing comes first: it costs next to nothing.
    CheckOptions quick;
    quick.courseHole = true;
    const std::vector<Finding> early = checkLevelText(level, quick);
    if (!early.empty())
        return fail(r, "the checker: line " + std::to_string(early.front().line) + ": " +
                           early.front().message);

    // The line: the easiest hole in one if there is one, else the search's first stroke.
    SearchOptions options;
    options.maxStrokes = maxGeneratedPar;
    std::vector<Shot> found;
    if (bestHoleInOne(hole, r.line)) {
        found.push_back(r.line);
    } else if (!searchShots(hole, options, found, nullptr)) {
        return fail(r, "the search finds no way to hole out within " +
                           std::to_string(maxGeneratedPar));
    } else {
        r.line = found.front();
    }
    hole.restore(start);

    // The sweep at each par from the least the search allows, until nine strokes in ten hole
    // out within it; a sweep stops as soon as too many miss for that (its strokes counted as
    // sweepShots counts them: the grid round the line, powers the club cannot give left out).
    SweepGrid grid;
    int total = 0;
    for (int i = -10; i <= 10; ++i)
        for (int j = -10; j <= 10; ++j) {
            const float p = float(double(r.line.power) + double(j) * grid.powerStep);
            total += p >= 0.5f && p <= 30.0f ? 1 : 0;
        }
    grid.stopAfterMisses = total - (9 * total + 9) / 10 + 1;
    for (int par = std::max(2, int(found.size())); par <= maxGeneratedPar; ++par) {
        r.sweep = sweepShots(hole, r.line, par, grid);
        hole.restore(start);
        if (r.sweep.shots == total && atLeast(r.sweep.withinPar, r.sweep.shots, 9, 10)) {
            r.par = par;
            break;
        }
    }
    if (r.par == 0)
        return fail(r, "fewer than nine strokes in ten of the sweep hole out within " +
                           std::to_string(maxGeneratedPar));
    if (!atLeast(r.sweep.shots - r.sweep.holedInOne, r.sweep.shots, 9, 10))
        return fail(r, "more than one stroke in ten of the sweep holes in one");
    if (!atLeast(r.sweep.shots - r.sweep.unfinished, r.sweep.shots, 19, 20))
        return fail(r, std::to_string(r.sweep.unfinished) +
                           " strokes of the sweep never come to rest");
    if (r.hole.promise == "enclosed" && r.sweep.fellOff > 0)
        return fail(r, "a stroke of the sweep leaves an enclosed hole");

    options.maxStrokes = r.par;
    if (!searchShots(hole, options, r.searched, nullptr))
        return fail(r, "the search finds no way to hole out within par " + std::to_string(r.par));

    r.source = shapes::holeSource(r.hole, r.par);
    if (!shapes::compileToLevel(r.source, r.level, error))
        return fail(r, "the shapes do not compile with their par: " + error.message);
    CheckOptions check;
    check.courseHole = true;
    check.promises = true;
    const std::vector<Finding> findings = checkLevelText(r.level, check);
    if (!findings.empty())
        return fail(r, "the checker: line " + std::to_string(findings.front().line) + ": " +
                           findings.front().message);
    r.passed = true;
    return true;
}

} // namespace

HoleProofResult proveSeed(std::uint64_t seed) {
    HoleProofResult r;
    r.seed = seed;
    // The rules echo their messages on the console: a proof's go nowhere.
    std::ostringstream nowhere;
    console::setThreadOutput(&nowhere);
    prove(r);
    console::setThreadOutput(nullptr);
    return r;
}

CourseProof proveCourse(std::uint64_t first, int count, unsigned threads, int maxTries) {
    CourseProof out;
    if (count <= 0 || maxTries <= 0)
        return out;
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());

    std::mutex lock;
    std::map<int, HoleProofResult> done; // by the seed's place after first
    int next = 0;                        // the next place to take
    bool enough = false;

    // Whether the places proven so far without a hole settle the course: `count` passes among
    // the first places, every place before the last of them done.
    auto settled = [&] {
        int passes = 0;
        for (int k = 0;; ++k) {
            const auto it = done.find(k);
            if (it == done.end())
                return false;
            if (it->second.passed && ++passes == count)
                return true;
        }
    };
    auto work = [&] {
        for (;;) {
            int place;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (enough || next >= maxTries)
                    return;
                place = next++;
            }
            HoleProofResult r = proveSeed(first + std::uint64_t(place));
            std::lock_guard<std::mutex> hold(lock);
            done.emplace(place, std::move(r));
            if (settled())
                enough = true;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (...) {
            break; // fewer threads: the same result, later
        }
    }
    work();
    for (std::thread& t : pool)
        t.join();

    for (auto& [place, r] : done) {
        if (int(out.holes.size()) == count)
            break;
        ++out.seedsTried;
        if (r.passed)
            out.holes.push_back(std::move(r));
    }
    out.complete = int(out.holes.size()) == count;
    return out;
}

std::uint32_t fnv1a32(const std::string& bytes, std::uint32_t hash) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace fenlark_tools
