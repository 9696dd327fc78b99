// Motion: the ball's path through one physics step, rewritten after every sub-step.
#pragma once

#include "core/Vector3.h"

struct Motion {
    Vector3 position; // where the current sub-step starts
    Vector3 velocity; // world units per second for the rest of the step
    float timeLeft;   // seconds of the step still to travel

    Motion(Vector3 p, Vector3 v, float t) : position(p), velocity(v), timeLeft(t) {}
};
