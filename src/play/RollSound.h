// RollSound: how loud the rolling ball sounds in the new modes. The roll is a loop played
// while the ball runs along the ground; its gain (0 to 1 of the loop's own level, before the
// player's volume) rises with the ball's speed along the surface it touches, and is 0 in the
// air, at rest and while it creeps. World units and seconds.
#pragma once

#include "core/Vector3.h"

class World;

namespace rollsound {

// Slower than this along the ground (units a second) the roll is not heard: a ball creeping
// to rest fades out before it stops rather than buzz on.
constexpr float quietSpeed = 0.25f;
// At this speed and above the roll is at its loudest: a firm putt's, well below a full
// swing's 30.
constexpr float fullSpeed = 12.0f;
// The loudest roll, of the loop's own level: a soft sound under the strike and the cup.
constexpr float maxGain = 0.6f;
// The ball touches the ground while its surface lies within this of the face below it
// (units, along the face's normal): the contacts leave it a push-off above, a bounce more.
constexpr float touchGap = 0.05f;

// The ball as the roll hears it.
struct Contact {
    bool atRest = false;
    bool touching = false; // on the ground, not in the air
    Vector3 velocity;      // units a second
    Vector3 normal;        // the ground's unit normal, up; only read while touching
};

// The rule: the speed along the ground, from quietSpeed (0) to fullSpeed (maxGain).
float gain(const Contact& c);
// The world's ball as the roll hears it: touching when the face straight below its centre
// lies within touchGap of its surface.
Contact contactOf(const World& world);

} // namespace rollsound
