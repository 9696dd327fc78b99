#include "HoleProof.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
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

} // namespace

// The course's threads that have no seed of their own to prove just now: a proof borrows them
// for its follow-ups, and each gives its thread back when it is done.
class Helpers {
public:
    int borrow() {
        int n = spare.load();
        while (n > 0 && !spare.compare_exchange_weak(n, 0)) {
        }
        return std::max(0, n);
    }
    void giveBack(int n) { spare += n; }

private:
    std::atomic<int> spare{0};
};

namespace {

bool fail(HoleProofResult& r, const std::string& why) {
    r.passed = false;
    r.reason = why;
    return false;
}

// stop, when given and set, abandons the proof: its result is then of no use. helpers, when
// given, lends it the course's idle threads.
bool prove(HoleProofResult& r, const std::atomic<bool>* stop, Helpers* helpers) {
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
        FollowUps* next;   // from where it lies, the tee after a penalty
        std::mutex* guard; // held while its follow-ups are asked: some share them
    };
    std::vector<First> first;
    first.reserve(strokes.size());
    // Every stroke that leaves the course puts the ball back on the tee, most of them in the
    // same state to the bit: those share their follow-ups, which are played once.
    struct Lie {
        HoleState state;
        std::unique_ptr<FollowUps> next;
        std::unique_ptr<std::mutex> guard;
    };
    std::vector<Lie> lies;
    auto newLie = [&](const HoleState& lie) {
        lies.push_back(
            Lie{lie, std::make_unique<FollowUps>(lie, stop), std::make_unique<std::mutex>()});
        return &lies.back();
    };
    auto followUpsFrom = [&](const HoleState& lie) {
        for (Lie& l : lies)
            if (sameLie(l.state, lie))
                return &l;
        return newLie(lie);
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
        const Lie* l = played.end == StrokeEnd::offCourse ? followUpsFrom(lie) : newLie(lie);
        first.push_back(First{s, played.end, played.strokes, l->next.get(), l->guard.get()});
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
    // The first strokes' follow-ups are asked in their order by this thread and by any the
    // course lends it (Helpers), each with a hole and hints of its own; every answer is the
    // same whoever asks, and the figures are made from them in order, as one thread would.
    const int mostMisses = total - (9 * total + 9) / 10;
    // Neighbouring strokes of the sweep mostly lie where the same follow-up holes out: the
    // fans try the strokes that holed last first.
    FanHints hints;
    for (int par = std::max(2, int(found.size())); par <= maxGeneratedPar && r.par == 0; ++par) {
        std::vector<signed char> in(first.size(), -1);
        std::atomic<int> taken{0}, missed{0};
        // Answers the next first stroke's follow-ups on `on`; false when none is left to ask
        // or enough have missed. A first stroke taken is always answered, so the answers run
        // without a gap from the first.
        auto askNext = [&](HeadlessHole& on, FanHints& fans) {
            if (stopped() || missed.load() > mostMisses)
                return false;
            const int k = taken.fetch_add(1);
            if (k >= total)
                return false;
            First& s = first[std::size_t(k)];
            bool holes = s.end == StrokeEnd::holed;
            if (s.end == StrokeEnd::rest || s.end == StrokeEnd::offCourse) {
                std::lock_guard<std::mutex> hold(*s.guard);
                holes = s.next->holesWithin(on, par - s.strokes, &fans);
            }
            in[std::size_t(k)] = holes ? 1 : 0;
            if (!holes)
                ++missed;
            return true;
        };
        std::vector<std::thread> lent;
        auto borrow = [&] {
            for (int n = helpers ? helpers->borrow() : 0; n > 0; --n) {
                try {
                    lent.emplace_back([&] {
                        std::ostringstream nowhere;
                        console::setThreadOutput(&nowhere);
                        HeadlessHole other;
                        FanHints otherFans;
                        if (other.loadText(level))
                            while (askNext(other, otherFans)) {
                            }
                        console::setThreadOutput(nullptr);
                        helpers->giveBack(1);
                    });
                } catch (...) {
                    helpers->giveBack(n); // no thread to be had: this one goes on alone
                    break;
                }
            }
        };
        // Threads that come free are borrowed between this thread's own questions.
        do
            borrow();
        while (askNext(hole, hints));
        for (std::thread& t : lent)
            t.join();
        if (stopped())
            return fail(r, abandoned);
        int within = 0, onCourse = 0, misses = 0;
        for (std::size_t k = 0; k < first.size() && misses <= mostMisses && in[k] >= 0; ++k) {
            const bool holes = in[k] > 0;
            within += holes ? 1 : 0;
            onCourse += holes && first[k].end != StrokeEnd::offCourse ? 1 : 0;
            misses += holes ? 0 : 1;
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

namespace {

HoleProofResult proveHelped(std::uint64_t seed, const std::atomic<bool>* stop, Helpers* helpers) {
    HoleProofResult r;
    r.seed = seed;
    // The rules echo their messages on the console: a proof's go nowhere.
    std::ostringstream nowhere;
    console::setThreadOutput(&nowhere);
    prove(r, stop, helpers);
    console::setThreadOutput(nullptr);
    return r;
}

} // namespace

HoleProofResult proveSeed(std::uint64_t seed, const std::atomic<bool>* stop) {
    return proveHelped(seed, stop, nullptr);
}

CourseProof proveCourse(std::uint64_t first, int count, unsigned threads, int maxTries) {
    CourseProof out;
    if (count <= 0 || maxTries <= 0)
        return out;
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());

    std::mutex lock;
    std::condition_variable changed;     // a proof finished
    std::map<int, HoleProofResult> done; // by the seed's place after first
    int next = 0;                        // the next place to take
    int running = 0, passes = 0;         // proofs under way; passes among those done
    bool enough = false;
    Helpers helpers;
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
                std::unique_lock<std::mutex> hold(lock);
                // While the proofs under way could settle the course, another seed's proof
                // is most likely wasted: this thread waits, lent to those proofs meanwhile.
                // Only the time changes: the same places are proven and judged.
                while (!enough && next < maxTries && running > 0 && passes + running >= count) {
                    helpers.giveBack(1);
                    changed.wait(hold);
                    helpers.giveBack(-1);
                }
                if (enough || next >= maxTries) {
                    helpers.giveBack(1); // for good
                    return;
                }
                place = next++;
                ++running;
            }
            HoleProofResult r = proveHelped(first + std::uint64_t(place), &settledFlag, &helpers);
            std::lock_guard<std::mutex> hold(lock);
            --running;
            changed.notify_all();
            if (enough)
                continue; // abandoned, or of no use now
            passes += r.passed ? 1 : 0;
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
