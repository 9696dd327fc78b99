/*
 * Replays a recorded round on a private ball and a look-ahead world built around it. startHole()
 * copies the ball and builds that world, strike() plays out the previous stroke and hits with the
 * recorded aim and power, and frame() advances one step while moving() holds. These calls share
 * valid(): before startHole(), or once the source world or its terrain serial differs, they do
 * nothing and position() is empty.
 */
#include "play/round/Ghost.h"

#include <bit>
#include <cstdint>

#include "physics/Constants.h"
#include "play/Stroke.h"

namespace {

// By bits, 0.0f and -0.0f differ while a NaN equals an identical NaN, so the smallest deviation
// makes strike() use the recorded lie.
bool sameBits(Vector3 a, Vector3 b) {
    // Vector3 has a vtable and padding: its floats are compared as stored, one by one.
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

} // namespace

Ghost::Ghost(GhostRound round) : strokes(std::move(round)), ball(Vector3(), Vector3(), 0.3f) {}

bool Ghost::valid(const World& s) const {
    return world != nullptr && source == &s && s.getTerrainSerial() == serial;
}

void Ghost::startHole(const World& s, int number) {
    // Dropped first: if s has no ball, the early return leaves world null and valid() false.
    world.reset();
    hole = number;
    struck = penaltyCount = putOnLie = 0;
    inPlay = holed = false;
    ended.reset();
    const Ball* theirs = s.getBall();
    if (theirs == nullptr)
        return;
    ball = *theirs;
    world = World::lookAhead(s, &ball);
    rules = PlayRules::lookAhead();
    source = &s;
    serial = s.getTerrainSerial();
}

void Ghost::step() {
    const StrokeStep done = Stroke::frameStep(*world, rules);
    // Counted before the inPlay check, so a ball ruled off the course while merely settling adds a
    // penalty too.
    if (done.ruled == StrokeEnd::offCourse)
        ++penaltyCount;
    if (!inPlay)
        return;
    if (done.ruled) {
        ended = done.ruled;
        inPlay = false;
        holed = *done.ruled == StrokeEnd::holed;
    } else if (done.report.atRest) {
        ended = StrokeEnd::rest;
        inPlay = false;
    }
}

void Ghost::strike(const World& s, int index) {
    if (!valid(s) || holed || hole < 0 || std::size_t(hole) >= strokes.holes.size())
        return;
    const auto& played = strokes.holes[std::size_t(hole)];
    if (index < 0 || std::size_t(index) >= played.size())
        return;
    for (int i = 0; i < catchUpFrames && moving(s); ++i)
        step();
    if (inPlay) { // never came to rest: as the game's frame cap
        inPlay = false;
        ended = StrokeEnd::frameCap;
    }
    // The catch-up steps above may have holed the ball, which leaves nothing to strike.
    if (holed)
        return;
    const GhostStroke& g = played[std::size_t(index)];
    const Vector3 lie(g.x, g.y, g.z);
    if (!sameBits(world->getBallState().position, lie)) {
        world->setBallPosition(lie);
        // A ball cut off by the frame cap may still be rolling.
        world->setBallVelocity(Vector3());
        ++putOnLie;
    }
    Club club;
    club.setAim(g.aim);
    world->hit(club.prepareStrike(g.power));
    struck = index + 1;
    inPlay = true;
    ended.reset();
}

void Ghost::frame(const World& s) {
    if (valid(s) && moving(s))
        step();
}

bool Ghost::moving(const World& s) const {
    return valid(s) && !holed && (inPlay || !ball.isSettled());
}

std::optional<Vector3> Ghost::position(const World& s) const {
    if (!valid(s) || holed)
        return std::nullopt;
    return world->getBallState().position;
}
