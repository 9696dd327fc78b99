/*
 * Plays a stroke to its end on a copy of the world, noting the ball's position after each step.
 * preview readies a copy of the club and hands over to simulate, whose single loop covers swing,
 * strike and roll.
 */
#include "play/ShotSimulator.h"

#include <memory>

#include "physics/Hole.h"
#include "physics/World.h"

const char* shotEndName(ShotEnd end) {
    switch (end) {
    case ShotEnd::rest:
        return "rest";
    case ShotEnd::holed:
        return "holed";
    case ShotEnd::offCourse:
        return "off the course";
    case ShotEnd::frameCap:
        return "frame cap";
    case ShotEnd::refused:
        return "refused";
    }
    return "?";
}

namespace shot {

ShotPath simulate(const World& world, const ShotStart& start, int frameCap) {
    ShotPath path;
    // The copied world is given this ball's address, so the ball is declared first and outlives
    // it.
    Ball ball = start.ball;
    // The copy has no cup and no floor of its own, so that no rule of play fires on it;
    // the real world's are tested here after every step, in the order the game tests them.
    const std::unique_ptr<World> copy = World::lookAhead(world, &ball);
    const Hole* cup = world.getHole();
    const float lowest = world.getLowestHeight();

    Club club = start.club;
    if (club.isBackswinging())
        club.toggleBackswing();
    if (!club.isSwinging())
        club.toggleSwinging();
    // Tells the rest before the strike, when the club swings, from the rest that ends the stroke.
    bool struck = false;

    // Keeps a negative cap from turning into a huge size. With a cap of zero or less the loop does
    // not run either, and the path is empty with end frameCap.
    if (frameCap > 0)
        path.positions.reserve(std::size_t(frameCap < 512 ? frameCap : 512));
    for (int frame = 0; frame < frameCap; ++frame) {
        copy->step(frameSeconds);
        const Vector3 p = ball.getState().position;
        path.positions.push_back(p);
        if (cup && cup->captures(ball)) {
            path.end = ShotEnd::holed;
            return path;
        }
        if (!Ball::isAboveFloor(p, lowest)) {
            path.end = ShotEnd::offCourse;
            return path;
        }
        if (!ball.isAtRest())
            continue;
        if (struck) {
            path.end = ShotEnd::rest;
            return path;
        }
        if (club.reachedImpact()) {
            // The hit follows this frame's step, so the position at hitFrame is still the lie; the
            // ball first moves in the step after.
            copy->hit(club.getStrikeVelocity());
            struck = true;
            path.hitFrame = frame;
        } else {
            club.addSwingOffset(forwardSwingStep);
        }
    }
    path.end = ShotEnd::frameCap;
    return path;
}

ShotPath preview(const World& world, const Club& club, float power, int frameCap) {
    const Ball* ball = world.getBall();
    // A default ShotPath already reads as refused, with no positions and hitFrame -1.
    if (ball == nullptr || !ball->isAtRest())
        return ShotPath{};
    ShotStart start{*ball, club};
    start.club.prepareStrike(power);
    return simulate(world, start, frameCap);
}

} // namespace shot
