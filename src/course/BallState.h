// BallState: where a ball is and how fast it goes. World units and units per second.
#pragma once

#include "core/Vector3.h"

struct BallState {
    Vector3 position;
    Vector3 velocity;

    BallState() = default;
    BallState(const Vector3& p, const Vector3& v) : position(p), velocity(v) {}
};
