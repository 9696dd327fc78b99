// GhostPlay: the ghost of the course's best round in the running game. With the ghost
// setting on and a best round with its strokes kept for the course (of the round's kind,
// plain or assisted), every turn's hole gets the ghost's ball on the tee beside the player's,
// and each swing the player releases strikes the ghost's stroke of the same number on that
// hole, on the frame the club meets the player's ball, so the two set off together. With several
// players each turn plays the same ghost: the course's best, whoever made it (the scores file keeps
// one best round a course, not one a player). A new round (hole 1 for player 1) reads the best
// again, so a best made by the round before is the next round's ghost. Without a round, or with the
// setting off, nothing here runs or draws.
#pragma once

#include <cstdint>
#include <memory>

#include "play/round/Ghost.h"

struct Session;

namespace ghostplay {

struct State {
    std::unique_ptr<Ghost> ghost; // none: no strokes kept for the course
    int hole = -1;                // the turn the ghost was started for
    int player = -1;
    std::uint64_t serial = 0; // of the player's terrain then
    int pending = -1;         // the stroke released, struck when the club meets the ball
};

// After the frame's step of play: a new turn starts the ghost's hole, then the ghost moves.
void afterStep(Session& session);
// The round counted a swing the player released: the ghost's own waits for the club.
void released(Session& session);
// The club met the player's ball: the ghost strikes the stroke released.
void struck(Session& session);
// Whether the ghost is moving and needs frames.
bool moving(const Session& session);
// Draws the ghost's ball, after the opaque scene.
void draw(const Session& session);

} // namespace ghostplay
