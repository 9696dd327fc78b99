#include "physics/Hole.h"

#include "physics/Ball.h"

bool Hole::captures(const Ball& ball) const {
    const BallState s = ball.getState();
    const float r = ball.getRadius();
    const Vector3 lowest(s.position.x, float(double(s.position.y) - double(r)), s.position.z);
    const float d = float((position - lowest).length());
    // Comparisons with not-a-number are false, so a broken state is never holed.
    return double(radius) - double(r) > double(d) && s.velocity.length() < 10.0;
}
