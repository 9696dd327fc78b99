#include "HoleProof.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "LevelCheck.h"
#include "ShotSearch.h"
#include "core/ConsoleOutput.h"
#include "core/DaySeed.h"
#include "shapes/ShapeSource.h"

namespace fenlark_tools {

namespace {

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool sameBits(const Vector3& a, const Vector3& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

// Whether every stroke from two lies goes the same way: the strokes counted and the ball
// the same to the bit in all that moves it, its rest detection's memory of recent moves
// included (where in its ring that memory starts does not matter). Only settled balls are
// compared, so that nothing of a settling still under way is hidden from the comparison;
// others are never taken for the same.
bool sameLie(const HoleState& a, const HoleState& b) {
    const Ball &p = a.ball, &q = b.ball;
    if (a.strokes != b.strokes || a.holed != b.holed || !p.isSettled() || !q.isSettled() ||
        !sameBits(p.getRadius(), q.getRadius()) || p.historySize() != q.historySize())
        return false;
    const BallState s = p.getState(), t = q.getState();
    if (!sameBits(s.position, t.position) || !sameBits(s.velocity, t.velocity))
        return false;
    for (int i = 0; i < p.historySize(); ++i)
        if (!sameBits(p.historyAt(i), q.historyAt(i)))
            return false;
    return true;
}

const char* const abandoned = "abandoned: the course was settled without it";

bool fail(HoleProofResult& r, const std::string& why) {
    r.passed = false;
    r.reason = why;
    return false;
}

// stop, when given and set, abandons the proof: its result is then of no use.
bool prove(HoleProofResult& r, const std::atomic<bool>* stop) {
    auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_relaxed); };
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

    // The sweep's first strokes, played once: the ace count, the strokes that never come to
    // rest and those that leave the course depend on them alone, so a hole that fails on one
    // of those is refused before a single follow-up is played.
    const std::vector<Shot> strokes = sweepStrokes(r.line, SweepGrid());
    const int total = int(strokes.size());
    struct First {
        Shot shot;
        StrokeEnd end;
        int strokes;
        FollowUps* next; // from where it lies, the tee after a penalty
    };
    std::vector<First> first;
    first.reserve(strokes.size());
    // Every stroke that leaves the course puts the ball back on the tee, most of them in the
    // same state to the bit: those share their follow-ups, which are played once.
    std::vector<std::pair<HoleState, std::unique_ptr<FollowUps>>> lies;
    // Neighbouring strokes of the sweep mostly lie where the same follow-up holes out: the
    // fans try the strokes that holed last first.
    FanHints hints;
    auto followUpsFrom = [&](const HoleState& lie) {
        for (auto& [state, next] : lies)
            if (sameLie(state, lie))
                return next.get();
        lies.emplace_back(lie, std::make_unique<FollowUps>(lie, stop, &hints));
        return lies.back().second.get();
    };
    SweepFigures& f = r.sweep;
    f.shots = total;
    // Aces beyond this many, or unfinished strokes beyond that many, refuse the hole.
    const int mostAces = total / 10, mostUnfinished = total / 20;
    for (const Shot& s : strokes) {
        if (stopped())
            return fail(r, abandoned);
        hole.restore(start);
        const ShotResult played = hole.play(s);
        const HoleState lie = hole.save();
        first.push_back(
            First{s, played.end, played.strokes,
                  played.end == StrokeEnd::offCourse
                      ? followUpsFrom(lie)
                      : lies.emplace_back(lie, std::make_unique<FollowUps>(lie, stop, &hints))
                            .second.get()});
        switch (played.end) {
        case StrokeEnd::holed:
            ++f.holedInOne;
            break;
        case StrokeEnd::offCourse:
            ++f.fellOff;
            break;
        case StrokeEnd::rest:
            break;
        case StrokeEnd::frameCap:
        case StrokeEnd::refused: // a headless hole always has its ball: never seen
            ++f.unfinished;
            f.unfinishedShots.push_back(s);
            break;
        }
        if (f.holedInOne > mostAces)
            return fail(r, "more than one stroke in ten of the sweep holes in one");
        if (f.unfinished > mostUnfinished)
            return fail(r,
                        std::to_string(f.unfinished) + " strokes of the sweep never come to rest");
        if (r.hole.promise == "enclosed" && f.fellOff > 0)
            return fail(r, "a stroke of the sweep leaves an enclosed hole");
    }

    // The par: the least from the one the search allows at which nine strokes in ten hole
    // out within it. A par is given up as soon as too many miss for that; the follow-ups
    // remember what they played, so the next par only plays on from where the last stopped.
    const int mostMisses = total - (9 * total + 9) / 10;
    for (int par = std::max(2, int(found.size())); par <= maxGeneratedPar && r.par == 0; ++par) {
        int within = 0, onCourse = 0, misses = 0;
        for (First& s : first) {
            if (stopped())
                return fail(r, abandoned);
            bool in = s.end == StrokeEnd::holed;
            if (s.end == StrokeEnd::rest || s.end == StrokeEnd::offCourse)
                in = s.next->holesWithin(hole, par - s.strokes);
            within += in ? 1 : 0;
            onCourse += in && s.end != StrokeEnd::offCourse ? 1 : 0;
            if (!in && ++misses > mostMisses)
                break;
        }
        if (misses <= mostMisses) {
            r.par = par;
            f.withinPar = within;
            f.withinParOnCourse = onCourse;
        }
    }
    hole.restore(start);
    if (r.par == 0)
        return fail(r, "fewer than nine strokes in ten of the sweep hole out within " +
                           std::to_string(maxGeneratedPar));

    if (stopped())
        return fail(r, abandoned);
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
    return proveSeed(seed, nullptr);
}

HoleProofResult proveSeed(std::uint64_t seed, const std::atomic<bool>* stop) {
    HoleProofResult r;
    r.seed = seed;
    // The rules echo their messages on the console: a proof's go nowhere.
    std::ostringstream nowhere;
    console::setThreadOutput(&nowhere);
    prove(r, stop);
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
    // Set once the course is settled: the proofs still running are of seeds after it.
    std::atomic<bool> settledFlag{false};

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
            HoleProofResult r = proveSeed(first + std::uint64_t(place), &settledFlag);
            std::lock_guard<std::mutex> hold(lock);
            if (enough)
                continue; // abandoned, or of no use now
            done.emplace(place, std::move(r));
            if (settled()) {
                enough = true;
                settledFlag.store(true, std::memory_order_relaxed);
            }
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
        else
            out.passedOver.push_back(PassedOver{r.seed, r.reason});
    }
    out.complete = int(out.holes.size()) == count;
    return out;
}

std::uint32_t fnv1a32(const std::string& bytes, std::uint32_t hash) {
    return dayseed::fnv1a32(bytes, hash);
}

} // namespace fenlark_tools
