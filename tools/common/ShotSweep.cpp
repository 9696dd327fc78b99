#include "ShotSweep.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ShotSearch.h"

namespace fenlark_tools {

namespace {

constexpr double degreesPerRadian = 57.29577951308232;

double flatDistance(const Vector3& a, const Vector3& b) {
    const double dx = double(a.x) - b.x, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The follow-up fan: aims every 3 degrees, alternating either side of the line to the cup,
// powers 1 to 30. Coarse next to the recorded search, but a stroke that holes out from
// an ordinary lie is found within the first few aims.
constexpr float followAimStep = 3.0f;
constexpr float followPowerStep = 1.0f;
// Resting places played on from when more than one stroke is left, at least this far apart.
constexpr int followBeam = 2;
constexpr double followApart = 2.0;
// Strokes a FanHints remembers.
constexpr std::size_t hintsKept = 16;

// One stroke of the fan, in the fan's own order: turns of followAimStep off the line to the
// cup (alternating sides, nearest first) and the power.
struct FanStroke {
    int turn;
    float power;
};

// The fan in its own order: for each aim, every power from soft to hard. Lies are kept in
// this order whatever order the strokes are played in.
struct Fan {
    std::vector<FanStroke> strokes;
    int powers = 0; // a run of this many strokes for each aim

    // The place in the order of the stroke `turn` turns off the line at the power numbered
    // power (0 the softest); -1 when the fan has none such.
    int place(int turn, int power) const {
        const int aim = turn == 0 ? 0 : turn > 0 ? 2 * turn - 1 : -2 * turn;
        if (power < 0 || power >= powers || aim * powers >= int(strokes.size()))
            return -1;
        return aim * powers + power;
    }
};

const Fan& fanStrokes() {
    static const Fan fan = [] {
        Fan f;
        for (int k = 0; k * followAimStep <= 180.0f; ++k)
            for (int side : {1, -1}) {
                if (k == 0 && side < 0)
                    continue;
                if (k * followAimStep == 180.0f && side < 0)
                    continue;
                int powers = 0;
                for (float power = 1.0f; power <= 30.0f; power += followPowerStep, ++powers)
                    f.strokes.push_back(FanStroke{side * k, power});
                f.powers = powers;
            }
        return f;
    }();
    return fan;
}

// Where a stroke that holed out from one lie misses from the next, a stroke beside it in aim
// or power often holes: these are tried next, as (turns, powers) off the hint.
constexpr int besideHint[][2] = {{0, 1},  {0, -1}, {1, 0},  {-1, 0}, {0, 2},
                                 {0, -2}, {1, 1},  {1, -1}, {-1, 1}, {-1, -1}};

// A turn of the ground track sharper than this between one frame's move and a later one's
// is a contact; a ball rolling round a bowl or across a slope turns far less in a frame.
constexpr double sharpTurnCosine = 0.866; // 30 degrees
// Moves shorter than this (world units a frame) say nothing about direction: the ball lies
// nearly still, or is dropping straight down.
constexpr double leastMove = 0.02;

} // namespace

int wallContacts(const std::vector<Vector3>& path) {
    int contacts = 0;
    bool turning = false; // the last moves belong to one contact
    double lastX = 0.0, lastZ = 0.0;
    bool haveLast = false;
    for (std::size_t k = 1; k < path.size(); ++k) {
        const double dx = double(path[k].x) - path[k - 1].x;
        const double dz = double(path[k].z) - path[k - 1].z;
        const double length = std::sqrt(dx * dx + dz * dz);
        if (length < leastMove)
            continue;
        const double ux = dx / length, uz = dz / length;
        if (haveLast) {
            const bool sharp = ux * lastX + uz * lastZ < sharpTurnCosine;
            if (sharp && !turning)
                ++contacts;
            turning = sharp;
        }
        lastX = ux;
        lastZ = uz;
        haveLast = true;
    }
    return contacts;
}

float aimToward(const Vector3& from, const Vector3& to) {
    const double dx = double(to.x) - from.x, dz = double(to.z) - from.z;
    double a = std::atan2(-dx, -dz) * degreesPerRadian;
    if (a < 0.0)
        a += 360.0;
    if (a == 0.0)
        a = 0.0; // straight toward -z reads as 0, never -0
    return float(a);
}

bool holesWithin(HeadlessHole& hole, const HoleState& from, int strokesLeft) {
    FollowUps tree(from);
    return tree.holesWithin(hole, strokesLeft);
}

void FanHints::holedBy(int stroke) {
    const auto at = std::find(recent.begin(), recent.end(), stroke);
    if (at != recent.end())
        recent.erase(at);
    else if (recent.size() == hintsKept)
        recent.pop_back();
    recent.insert(recent.begin(), stroke);
}

FollowUps::FollowUps(const HoleState& from, const std::atomic<bool>* stop)
    : from(from), stop(stop) {}
FollowUps::~FollowUps() = default;

void FollowUps::playFan(HeadlessHole& hole, FanHints* hints) {
    played = true;
    const Vector3 cup = hole.world().getHolePosition();
    const Vector3 at = from.ball.getState().position;
    const float line = aimToward(at, cup);
    struct Lie {
        HoleState state;
        double distance;
        int stroke; // its place in the fan's order
    };
    const Fan& fan = fanStrokes();
    // The lies are kept even when one stroke is left: a later question with more strokes
    // left plays on from them without playing the fan again.
    std::vector<Lie> lies;
    std::vector<char> tried(fan.strokes.size(), 0);
    int sinceWatched = 0;
    // False once the fan holes out or is given up.
    auto playStroke = [&](int k) {
        if (k < 0 || tried[std::size_t(k)])
            return true;
        tried[std::size_t(k)] = 1;
        if (++sinceWatched == fan.powers) {
            sinceWatched = 0;
            if (stop && stop->load(std::memory_order_relaxed))
                return false;
        }
        const FanStroke& f = fan.strokes[std::size_t(k)];
        hole.restore(from);
        const ShotResult r = hole.play(Shot{line + float(f.turn) * followAimStep, f.power});
        if (r.end == StrokeEnd::holed) {
            holes = true;
            if (hints)
                hints->holedBy(k);
            return false;
        }
        if (r.end == StrokeEnd::rest)
            lies.push_back(Lie{hole.save(), flatDistance(r.restPosition, cup), k});
        return true;
    };
    if (stop && stop->load(std::memory_order_relaxed))
        return;
    if (hints) {
        const std::vector<int> first = hints->first(); // a copy: a hole changes the hints
        for (const int k : first)
            if (!playStroke(k))
                return;
        for (const int k : first) {
            const FanStroke& f = fan.strokes[std::size_t(k)];
            for (const auto& d : besideHint)
                if (!playStroke(fan.place(f.turn + d[0], k % fan.powers + d[1])))
                    return;
        }
    }
    for (int k = 0; k < int(fan.strokes.size()); ++k)
        if (!playStroke(k))
            return;
    if (stop && stop->load(std::memory_order_relaxed))
        return;
    // Every stroke was played and none holed out: the lies back in the fan's own order, so that
    // the nearest are chosen exactly as from a fan played in that order.
    std::sort(lies.begin(), lies.end(),
              [](const Lie& a, const Lie& b) { return a.stroke < b.stroke; });
    std::sort(lies.begin(), lies.end(),
              [](const Lie& a, const Lie& b) { return a.distance < b.distance; });
    for (const Lie& l : lies) {
        bool apart = true;
        for (const auto& k : next)
            if (flatDistance(k->from.ball.getState().position, l.state.ball.getState().position) <
                followApart)
                apart = false;
        if (apart)
            next.push_back(std::make_unique<FollowUps>(l.state, stop));
        if (int(next.size()) == followBeam)
            break;
    }
}

bool FollowUps::holesWithin(HeadlessHole& hole, int strokesLeft, FanHints* hints) {
    if (strokesLeft <= 0)
        return false;
    if (!played)
        playFan(hole, hints);
    if (holes)
        return true;
    if (strokesLeft == 1)
        return false;
    for (const auto& k : next)
        if (k->holesWithin(hole, strokesLeft - 1, hints))
            return true;
    return false;
}

bool bestHoleInOne(HeadlessHole& hole, Shot& line) {
    constexpr int aims = 180, powers = 30;
    constexpr float aimStep = 2.0f;
    const HoleState start = hole.save();
    std::vector<char> holed(std::size_t(aims) * powers, 0);
    std::vector<int> contacts(std::size_t(aims) * powers, 0);
    for (int i = 0; i < aims; ++i)
        for (int j = 0; j < powers; ++j) {
            hole.restore(start);
            const ShotResult r = hole.play(Shot{float(i) * aimStep, float(j + 1)});
            const std::size_t k = std::size_t(i) * powers + std::size_t(j);
            holed[k] = r.end == StrokeEnd::holed;
            if (holed[k])
                contacts[k] = wallContacts(r.path);
        }
    hole.restore(start);
    const float direct = aimToward(start.ball.getState().position, hole.world().getHolePosition());
    auto offLine = [&](int i) {
        const float d = std::fabs(std::remainder(float(i) * aimStep - direct, 360.0f));
        return d;
    };
    int best = -1, bestCount = -1;
    for (int i = 0; i < aims; ++i)
        for (int j = 0; j < powers; ++j) {
            if (!holed[std::size_t(i) * powers + std::size_t(j)])
                continue;
            int count = 0;
            for (int di = -1; di <= 1; ++di)
                for (int dj = -1; dj <= 1; ++dj) {
                    const int a = (i + di + aims) % aims, p = j + dj;
                    if (p >= 0 && p < powers && holed[std::size_t(a) * powers + std::size_t(p)])
                        ++count;
                }
            const int c = contacts[std::size_t(i) * powers + std::size_t(j)];
            const int bestContacts = best < 0 ? 0 : contacts[std::size_t(best)];
            if (best < 0 || c < bestContacts ||
                (c == bestContacts &&
                 (count > bestCount ||
                  (count == bestCount && offLine(i) < offLine(best / powers))))) {
                best = i * powers + j;
                bestCount = count;
            }
        }
    if (best < 0)
        return false;
    line = Shot{float(best / powers) * aimStep, float(best % powers + 1)};
    return true;
}

std::vector<Shot> sweepStrokes(const Shot& line, const SweepGrid& grid) {
    std::vector<Shot> shots;
    const int aims = int(std::lround(double(grid.aimSpan) / grid.aimStep));
    const int powers = int(std::lround(double(grid.powerSpan) / grid.powerStep));
    for (int i = -aims; i <= aims; ++i)
        for (int j = -powers; j <= powers; ++j) {
            const Shot s{float(double(line.aimDegrees) + double(i) * grid.aimStep),
                         float(double(line.power) + double(j) * grid.powerStep)};
            // Powers the club cannot give are left out, not piled up at the limits.
            if (s.power >= 0.5f && s.power <= 30.0f)
                shots.push_back(s);
        }
    return shots;
}

SweepFigures sweepShots(HeadlessHole& hole, const Shot& line, int par, const SweepGrid& grid,
                        std::vector<SweptStroke>* played) {
    SweepFigures f;
    const HoleState start = hole.save();
    for (const Shot& s : sweepStrokes(line, grid)) {
        hole.restore(start);
        const ShotResult r = hole.play(s);
        ++f.shots;
        switch (r.end) {
        case StrokeEnd::holed:
            ++f.holedInOne;
            ++f.withinPar;
            ++f.withinParOnCourse;
            break;
        case StrokeEnd::offCourse:
            ++f.fellOff;
            if (holesWithin(hole, hole.save(), par - r.strokes))
                ++f.withinPar;
            break;
        case StrokeEnd::rest:
            if (holesWithin(hole, hole.save(), par - r.strokes)) {
                ++f.withinPar;
                ++f.withinParOnCourse;
            }
            break;
        case StrokeEnd::frameCap:
        case StrokeEnd::refused: // a headless hole always has its ball: never seen
            ++f.unfinished;
            f.unfinishedShots.push_back(s);
            break;
        }
        if (played)
            played->push_back(SweptStroke{s, r});
        if (grid.stopAfterMisses > 0 && f.shots - f.withinPar >= grid.stopAfterMisses) {
            hole.restore(start);
            return f;
        }
    }
    hole.restore(start);
    return f;
}

ParSuggestion suggestPar(HeadlessHole& hole, int mostStrokes) {
    ParSuggestion s;
    const HoleState start = hole.save();
    Shot line;
    if (!bestHoleInOne(hole, line)) {
        SearchOptions options;
        options.maxStrokes = mostStrokes;
        std::vector<Shot> found;
        if (!searchShots(hole, options, found, nullptr))
            return s;
        line = found.front();
    }
    s.line = line;
    const SweepGrid grid;
    int previous = 0;
    for (int par = 1; par <= mostStrokes; ++par) {
        hole.restore(start);
        const SweepFigures f = sweepShots(hole, line, par, grid);
        if (4 * f.withinPar >= 3 * f.shots && f.shots > 0) {
            s.par = par;
            s.shots = f.shots;
            s.within = f.withinPar;
            s.withinOneLess = previous;
            break;
        }
        previous = f.withinPar;
    }
    hole.restore(start);
    return s;
}

void sweepRound(HeadlessHole& hole, const HoleState& from, float aimStep,
                const std::vector<float>& powers, EscapeSweep& out) {
    for (float aim = 0.0f; aim < 360.0f; aim += aimStep)
        for (float power : powers) {
            hole.restore(from);
            const ShotResult r = hole.play(Shot{aim, power});
            ++out.shots;
            if (r.end == StrokeEnd::offCourse) {
                ++out.leftCourse;
                if (out.firstEscapes.size() < 5) {
                    out.firstEscapes.push_back(Shot{aim, power});
                    out.escapeStarts.push_back(from.ball.getState().position);
                }
            } else if (r.end == StrokeEnd::frameCap) {
                ++out.unfinished;
            }
        }
    hole.restore(from);
}

} // namespace fenlark_tools
