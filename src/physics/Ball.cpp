#include "physics/Ball.h"

#include "physics/World.h"

// The float 0.006: a ball moving less than this per step, on average over the last five
// steps, is taken to lie still.
const float Ball::restThreshold = 0.006f;

Ball::Ball(Vector3 p, Vector3 v, float r) : radius(r), position(p), velocity(v) {}

bool Ball::isOnCourse() const {
    return isAboveFloor(position, world->getLowestHeight());
}

bool Ball::isAboveFloor(Vector3 p, float lowestHeight) {
    const double floor = double(lowestHeight) - 10.0;
    // Unordered (not-a-number) counts as on the course: only a ball clearly below is lost.
    return !(double(p.y) < floor);
}

void Ball::recordMove(float distance) {
    historyHead = (historyHead + historyLength - 1) % historyLength;
    moveHistory[historyHead] = distance;
    if (historyCount < historyLength)
        ++historyCount;
    if (settling && stepsSinceLetGo < historyLength)
        ++stepsSinceLetGo;
    if (historyCount < historyLength)
        return;
    double sum = 0.0;
    for (int i = 0; i < historyLength; ++i)
        sum += double(historyAt(i));
    const double mean = sum / double(historyLength);
    if (mean < double(restThreshold)) {
        atRest = 1;
        velocity = Vector3(0.0f, 0.0f, 0.0f);
        // Still over a history made entirely of steps since the hand let it go.
        if (stepsSinceLetGo >= historyLength)
            settling = false;
    }
}

float Ball::historyAt(int i) const {
    return moveHistory[(historyHead + i) % historyLength];
}

BallState Ball::advance(Motion& m) {
    const Vector3 end = m.position + m.velocity * m.timeLeft;
    world->collide(m, end);
    position = m.position;
    velocity = m.velocity;
    return BallState(position, velocity);
}
