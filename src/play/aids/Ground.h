// Ground: the surface straight below a point, for drawing the ball's shadow. A ray goes
// down from the point through the world's contact index (every face is tried when the
// index cannot answer) and meets the highest face whose footprint covers the point and that
// lies at or below it. World units; y is up.
#pragma once

#include <optional>

#include "core/Vector3.h"

class World;

struct GroundHit {
    Vector3 point;  // on the face, straight below the asked point
    Vector3 normal; // the face's unit normal, turned to point upward
    int face;       // index of the face in the world's triangles
};

// Empty when nothing lies below (off the course, below the floor, no terrain).
std::optional<GroundHit> groundBelow(const World& world, Vector3 from);
