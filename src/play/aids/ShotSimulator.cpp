/*
 * Plays one stroke on a copied world: preview builds the start from the live ball and club, then
 * hands it to simulate.
 */
#include "play/aids/ShotSimulator.h"

#include <memory>

#include "physics/World.h"
#include "play/PlayRules.h"

namespace shot {

StrokePath simulate(const World& world, const StrokeStart& start, int frameCap) {
    Ball ball = start.ball;
    const std::unique_ptr<World> copy = World::lookAhead(world, &ball);
    PlayRules rules = PlayRules::lookAhead();

    // The release: the backswing ends and the forward swing begins.
    Club club = start.club;
    // Toggles flip state, so each is guarded: a club already swinging forward would otherwise be
    // stopped.
    if (club.isBackswinging())
        club.toggleBackswing();
    if (!club.isSwinging())
        club.toggleSwinging();
    return Stroke(*copy, club, rules).play(frameCap);
}

StrokePath preview(const World& world, const Club& club, float power, int frameCap) {
    const Ball* ball = world.getBall();
    if (ball == nullptr || !ball->isAtRest())
        return StrokePath{};
    StrokeStart start{*ball, club};
    // Prepares the strike on the copied club; the caller's stays unchanged.
    start.club.prepareStrike(power);
    return simulate(world, start, frameCap);
}

} // namespace shot
