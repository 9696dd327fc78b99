/*
 * Plays a grid of strokes from one resting place and records how each ends. makeShotMap prepares
 * one Player per thread, and shareOut hands them numbered jobs, each stroke starting from the
 * player's saved state. A first pass fills every cell; a second replays the resting strokes of a
 * coarser lattice and searches on from where they stop. The second pass reads the first one's
 * results, so it starts only after all threads have joined. The caller's map is replaced only at
 * the end, on success.
 */
#include "ShotMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "ShotSweep.h"
#include "physics/World.h"
#include "play/Club.h"

namespace fenlark_tools {

namespace {

// A thread's own hole, loaded and with the ball settled where every stroke starts.
struct Player {
    // Quiet rules keep the score inside the hole; otherwise every thread would write to the one
    // Scorecard::instance().
    HeadlessHole hole{true};
    HoleState start;
};

bool preparePlayer(Player& p, std::string_view text, const std::optional<Vector3>& from,
                   std::string& reason) {
    LevelError error;
    if (!p.hole.loadText(text, &error)) {
        reason = "line " + std::to_string(error.line) + ": " + error.message;
        return false;
    }
    if (!p.hole.ballRestsOnTee()) {
        reason = "the ball does not come to rest on the tee";
        return false;
    }
    if (from) {
        HoleState s = p.hole.save();
        // Only the ball is replaced; the stroke count stays that of the tee's state.
        s.ball = Ball(*from, Vector3(), fenlark::ballRadius);
        p.hole.restore(s);
        if (!p.hole.settle()) {
            reason = "the ball does not come to rest there";
            return false;
        }
        // settle() also succeeds for a ball that fell off and was returned to the tee, so the
        // stroke count has to be checked as well.
        if (p.hole.strokes() > 0) {
            reason = "the ball falls off the course from there";
            return false;
        }
    }
    p.start = p.hole.save();
    return true;
}

double flatDistance(const Vector3& a, const Vector3& b) {
    const double dx = double(a.x) - b.x, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Runs work(player, job) for jobs 0 .. jobs-1 on the players, one thread each; which thread
// takes which job does not matter, as every job starts from the player's saved state.
template <typename Work>
void shareOut(std::vector<std::unique_ptr<Player>>& players, int jobs, Work work) {
    // Each increment hands out a number once. With 3 jobs and two players, 0, 1 and 2 are played,
    // and 3 and 4 end the two loops.
    std::atomic<int> next{0};
    auto run = [&](Player& p) {
        for (int job = next++; job < jobs; job = next++)
            work(p, job);
    };
    std::vector<std::thread> threads;
    // Player 0 works on the calling thread, so there must be at least one player, and a single one
    // starts no thread.
    for (std::size_t t = 1; t < players.size(); ++t)
        threads.emplace_back(run, std::ref(*players[t]));
    run(*players[0]);
    // The threads hold references to next and work, which die when this function returns.
    for (std::thread& t : threads)
        t.join();
}

} // namespace

int ShotMap::count(StrokeEnd end) const {
    return int(
        std::count_if(cells.begin(), cells.end(), [&](const MapCell& c) { return c.end == end; }));
}

std::vector<Shot> ShotMap::unfinished() const {
    std::vector<Shot> shots;
    for (int column = 0; column < aims; ++column)
        for (int row = 0; row < powers; ++row)
            if (at(column, row).end == StrokeEnd::frameCap)
                shots.push_back(Shot{aimOf(column), powerOf(row)});
    return shots;
}

bool makeShotMap(std::string_view levelText, int par, const std::optional<Vector3>& from,
                 const MapSettings& settings, ShotMap& map, std::string& reason) {
    // Written as a negation so that a not-a-number step is refused too.
    if (!(settings.aimStep > 0.0f && settings.powerStep > 0.0f)) {
        reason = "the steps of aim and power must be above 0";
        return false;
    }
    int threads = settings.threads;
    // hardware_concurrency may return 0 when the count is unknown.
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // Held by pointer because a hole's world keeps the address of that hole's ball: a Player must
    // not move when the vector grows.
    std::vector<std::unique_ptr<Player>> players;
    for (int t = 0; t < threads; ++t) {
        players.push_back(std::make_unique<Player>());
        if (!preparePlayer(*players.back(), levelText, from, reason))
            return false;
    }

    ShotMap m;
    m.aimStep = settings.aimStep;
    m.powerStep = settings.powerStep;
    // A step of 1 gives aims 0 to 359, without 360 repeating 0; a step of 7 gives 51. The tiny
    // addition keeps a quotient rounded just below a whole number from losing a column.
    m.aims = std::max(1, int(std::floor(360.0 / double(settings.aimStep) + 1e-9)));
    m.powers =
        std::max(1, int(std::floor(double(Club::maxPower) / double(settings.powerStep) + 1e-9)));
    m.par = par;
    m.from = players[0]->start.ball.getState().position;
    m.cup = players[0]->hole.world().getHolePosition();
    m.aimAtCup = aimToward(m.from, m.cup);
    // Sized before the threads start: they write to separate cells and the vector never grows
    // under them.
    m.cells.resize(std::size_t(m.aims) * std::size_t(m.powers));

    // Rows are the jobs: a row's strokes take a similar time, so the threads finish together.
    shareOut(players, m.powers, [&](Player& p, int row) {
        for (int column = 0; column < m.aims; ++column) {
            p.hole.restore(p.start);
            const ShotResult r = p.hole.play(Shot{m.aimOf(column), m.powerOf(row)});
            MapCell& c = m.cells[std::size_t(row) * std::size_t(m.aims) + std::size_t(column)];
            // A refused stroke is filed under frameCap, so unfinished() lists it too.
            c.end = r.end == StrokeEnd::refused ? StrokeEnd::frameCap : r.end;
            if (r.end == StrokeEnd::rest)
                c.distance = float(flatDistance(r.restPosition, m.cup));
        }
    });

    // With a par of 1 or less no stroke is left after the first.
    if (par > 1 && settings.parAimEvery > 0 && settings.parPowerEvery > 0) {
        m.parAimEvery = settings.parAimEvery;
        m.parPowerEvery = settings.parPowerEvery;
        std::vector<std::size_t> lattice;
        // Row r has power (r + 1) * powerStep, so with every 8 rows of 0.25 the start at row 7
        // gives powers 2, 4 and on to 30.
        for (int row = settings.parPowerEvery - 1; row < m.powers; row += settings.parPowerEvery)
            for (int column = 0; column < m.aims; column += settings.parAimEvery) {
                const std::size_t i = std::size_t(row) * std::size_t(m.aims) + std::size_t(column);
                if (m.cells[i].end == StrokeEnd::rest)
                    lattice.push_back(i);
            }
        shareOut(players, int(lattice.size()), [&](Player& p, int job) {
            const std::size_t i = lattice[std::size_t(job)];
            // Undoes the index: with 360 aims, cell 2530 is row 7, column 10.
            const int row = int(i / std::size_t(m.aims)), column = int(i % std::size_t(m.aims));
            p.hole.restore(p.start);
            // The first pass kept only the end and distance, so the stroke is played again to get
            // the ball's state.
            const ShotResult r = p.hole.play(Shot{m.aimOf(column), m.powerOf(row)});
            // On a par 3, one stroke played leaves 2 for the search.
            const bool within = holesWithin(p.hole, p.hole.save(), par - r.strokes);
            m.cells[i].withinPar = within ? 1 : 0;
        });
    }
    map = std::move(m);
    return true;
}

} // namespace fenlark_tools
