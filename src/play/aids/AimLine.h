// AimLine: where the next strike will send the ball, for the line drawn on the ground from
// the ball. The direction is the club's own strike at the current aim (Club::strikeFor), so
// the line and the shot cannot disagree; the power only sets how the line shows its
// strength. World units; the direction lies in the ground plane (y is 0).
#pragma once

#include "core/Vector3.h"

class Club;

struct AimLine {
    Vector3 origin;    // the ball's centre
    Vector3 direction; // unit length, the way the strike drives the ball
    float power;       // the strike's speed this line stands for
    float fraction;    // power over the largest power, 0 to 1
};

// The line for a strike of the given power from a ball at ballPosition. The direction is
// the strike's even at power 0, where the strike itself has none.
AimLine aimLineFor(const Club& club, Vector3 ballPosition, float power);
