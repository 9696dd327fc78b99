// Hole: the cup. A ball is holed by a distance test alone: there is no opening in the
// terrain. World units.
#pragma once

#include "core/Vector3.h"

class Ball;

class Hole {
public:
    Hole(Vector3 position, float radius) : radius(radius), position(position) {}

    // True when the ball's lowest point lies strictly within radius - ball radius of the
    // centre and the ball is slower than 10 units per second.
    bool captures(const Ball& ball) const;

    float getRadius() const { return radius; }
    Vector3 getPosition() const { return position; }

    // The flattened marker; drawn by the renderer.
    void draw() const;

private:
    float radius;
    Vector3 position;
};
