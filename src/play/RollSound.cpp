#include "play/RollSound.h"

#include <cmath>
#include <optional>

#include "physics/Ball.h"
#include "physics/World.h"
#include "play/aids/Ground.h"

namespace rollsound {

float gain(const Contact& c) {
    if (c.atRest || !c.touching)
        return 0.0f;
    const Vector3& v = c.velocity;
    const Vector3& n = c.normal;
    // Only the speed along the surface rolls; what goes into or out of it is a bounce.
    const double into = double(v.x) * n.x + double(v.y) * n.y + double(v.z) * n.z;
    const double ax = v.x - into * n.x, ay = v.y - into * n.y, az = v.z - into * n.z;
    const double along = std::sqrt(ax * ax + ay * ay + az * az);
    if (!std::isfinite(along) || along < quietSpeed)
        return 0.0f;
    const double share = (along - quietSpeed) / (double(fullSpeed) - quietSpeed);
    return float(maxGain * (share < 1.0 ? share : 1.0));
}

Contact contactOf(const World& world) {
    Contact c;
    const Ball* played = world.getBall();
    if (played == nullptr) {
        c.atRest = true;
        return c;
    }
    const BallState ball = world.getBallState();
    c.atRest = world.isBallAtRest();
    c.velocity = ball.velocity;
    const std::optional<GroundHit> ground = groundBelow(world, ball.position);
    if (!ground)
        return c;
    // The centre's height above the face, measured along the face's normal.
    const double height = (double(ball.position.y) - ground->point.y) * ground->normal.y;
    c.touching = height <= double(played->getRadius()) + touchGap;
    c.normal = ground->normal;
    return c;
}

} // namespace rollsound
