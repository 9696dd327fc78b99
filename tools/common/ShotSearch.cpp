/*
 * Runs a beam search over strokes played on a HeadlessHole. Each position in the beam plays a
 * coarse grid of aims and powers, then a finer grid around its best results, and all outcomes
 * gather in one list. If any of them holes out, the search picks among those and returns the shots
 * that led there; otherwise the resting outcomes of the whole beam compete for the next one. Every
 * trial moves the one shared hole, so each is preceded by a restore, and both exits put the
 * starting state back.
 */
#include "ShotSearch.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "ShotSweep.h"
#include "physics/World.h"
#include "play/Club.h"

namespace fenlark_tools {

namespace {

// A position to play on from; shots holds the strokes that lead to it from the start, so a holing
// stroke only has to be appended.
struct Node {
    HoleState state;
    std::vector<Shot> shots;
    double distance = 0.0; // from the resting ball to the cup, across the ground
};

double flatDistance(const Vector3& a, const Vector3& b) {
    const double dx = double(a.x) - b.x, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The state after the stroke is kept so that a resting place can be played on from without
// replaying the stroke.
struct Tried {
    Shot shot;
    StrokeEnd end;
    Vector3 restPosition;
    HoleState after;
    int contacts; // walls met along the path, for a stroke that holes out
};

// How many of the shot's close neighbours also hole out from the same place.
int holingNeighbours(HeadlessHole& hole, const HoleState& from, const Shot& shot) {
    // The hole is left wherever the last neighbour ended, so the caller must restore before using
    // it again.
    int holed = 0;
    for (float da : {-0.4f, 0.0f, 0.4f})
        for (float dp : {-0.15f, 0.0f, 0.15f}) {
            if (da == 0.0f && dp == 0.0f)
                continue;
            const Shot s{shot.aimDegrees + da, std::clamp(shot.power + dp, 0.0f, Club::maxPower)};
            hole.restore(from);
            if (hole.play(s).end == StrokeEnd::holed)
                ++holed;
        }
    return holed;
}

} // namespace

bool searchShots(HeadlessHole& hole, const SearchOptions& options, std::vector<Shot>& shots,
                 std::ostream* log) {
    const HoleState start = hole.save();
    const Vector3 cup = hole.world().getHolePosition();
    std::vector<Node> beam{Node{start, {}, flatDistance(start.ball.getState().position, cup)}};

    for (int stroke = 1; stroke <= options.maxStrokes; ++stroke) {
        std::vector<Node> next;
        for (const Node& node : beam) {
            std::vector<Tried> tried;
            auto tryShot = [&](const Shot& s) {
                hole.restore(node.state);
                const ShotResult r = hole.play(s);
                tried.push_back(Tried{s, r.end, r.restPosition, hole.save(),
                                      r.end == StrokeEnd::holed ? wallContacts(r.path) : 0});
            };
            // Both steps must be above zero or these loops never end. The default aim step of 3
            // gives 120 aims.
            for (float aim = 0.0f; aim < 360.0f; aim += options.aimStep)
                for (float power = 1.0f; power <= Club::maxPower; power += options.powerStep)
                    tryShot(Shot{aim, power});

            // Refine around the coarse shots that came nearest the cup.
            std::vector<Tried> coarse = tried;
            // A copy is sorted because the refinement below appends to tried while these shots are
            // being read.
            std::sort(coarse.begin(), coarse.end(), [&](const Tried& a, const Tried& b) {
                auto score = [&](const Tried& t) -> double {
                    // Distances are never negative, so -1 puts holed strokes first; infinity puts
                    // penalties and unfinished strokes last.
                    if (t.end == StrokeEnd::holed)
                        return -1.0;
                    if (t.end != StrokeEnd::rest)
                        return INFINITY;
                    return flatDistance(t.restPosition, cup);
                };
                return score(a) < score(b);
            });
            const std::size_t refined = std::min<std::size_t>(coarse.size(), 6);
            for (std::size_t i = 0; i < refined; ++i) {
                const Shot c = coarse[i].shot;
                // With an aim step of 3, da runs from -1.5 to 1.5, which is 13 aims around each
                // chosen shot.
                for (float da = -options.aimStep / 2; da <= options.aimStep / 2; da += 0.25f)
                    for (float dp = -options.powerStep / 2; dp <= options.powerStep / 2; dp += 0.1f)
                        tryShot(Shot{c.aimDegrees + da,
                                     std::clamp(c.power + dp, 0.0f, Club::maxPower)});
            }

            // The simplest holing stroke (fewest walls met), and of those the one whose
            // neighbours hole out too: a bank shot is kept only when no straighter one holes.
            const Tried* best = nullptr;
            int bestNeighbours = -1;
            for (const Tried& t : tried) {
                // Skipping strokes with more contacts than the best saves replaying their eight
                // neighbours.
                if (t.end != StrokeEnd::holed || (best && t.contacts > best->contacts))
                    continue;
                const int n = holingNeighbours(hole, node.state, t.shot);
                // Fewer contacts win whatever the neighbours: 0 contacts with 2 neighbours
                // replaces 1 contact with 8. On equal contacts only a higher count wins, so the
                // earlier stroke keeps a tie.
                if (!best || t.contacts < best->contacts || n > bestNeighbours) {
                    best = &t;
                    bestNeighbours = n;
                }
                // Nothing can beat this score, so the remaining strokes need no check.
                if (n == 8 && t.contacts == 0)
                    break;
            }
            if (best) {
                shots = node.shots;
                shots.push_back(best->shot);
                if (log)
                    *log << "stroke " << stroke << ": holed with aim " << best->shot.aimDegrees
                         << " power " << best->shot.power << " (" << bestNeighbours
                         << " of 8 neighbours hole too)\n";
                hole.restore(start);
                return true;
            }
            for (const Tried& t : tried) {
                if (t.end != StrokeEnd::rest)
                    continue;
                Node n{t.after, node.shots, flatDistance(t.restPosition, cup)};
                n.shots.push_back(t.shot);
                next.push_back(std::move(n));
            }
        }
        // The nearest resting places, at least two units apart.
        std::sort(next.begin(), next.end(),
                  [](const Node& a, const Node& b) { return a.distance < b.distance; });
        beam.clear();
        for (Node& n : next) {
            const Vector3 p = n.state.ball.getState().position;
            bool apart = true;
            for (const Node& kept : beam)
                if (flatDistance(kept.state.ball.getState().position, p) < 2.0)
                    apart = false;
            // A place 1.5 units from a nearer one already kept is dropped; one exactly 2 away
            // stays.
            if (apart)
                beam.push_back(std::move(n));
            if (int(beam.size()) == options.beamWidth)
                break;
        }
        if (log) {
            *log << "stroke " << stroke << ": no hole-in; nearest resting places:";
            for (const Node& n : beam)
                *log << ' ' << n.distance;
            *log << '\n';
        }
        // No stroke came to rest, so there is nowhere to play on from.
        if (beam.empty())
            break;
    }
    hole.restore(start);
    return false;
}

} // namespace fenlark_tools
