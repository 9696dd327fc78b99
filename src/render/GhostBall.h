// GhostBall: the ghost of a best round drawn as a translucent ball: a pale blue sphere,
// blended over what is behind it and depth-tested against the course (so a wall hides it),
// without writing depth, so that the player's ball and the course stay as they were drawn.
// Its own function, apart from the player's ball, so that each can change alone.
#pragma once

#include "core/Vector3.h"

namespace ghostball {

// The ghost's colour and opacity (red, green, blue, alpha): a pale sky blue that no
// course's look uses, at half opacity.
constexpr float colour[4] = {0.45f, 0.8f, 1.0f, 0.5f};

// Draws the ghost's ball with its centre at centre, in the current modelview; leaves the GL
// state as it found it.
void draw(Vector3 centre, float radius);

} // namespace ghostball
