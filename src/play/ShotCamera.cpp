/*
 * Holds a shown view and a goal, and on each follow moves the first a fixed share of the way to
 * the second. The player's input is added to both, so easing does not pull it back. Since follow
 * blends field by field, both views must give lead the same meaning and have azimuths on the same
 * turn; aimFor sees to that when a new goal comes.
 */
#include "play/ShotCamera.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

float clampElevation(double e) {
    if (e < ShotCamera::lowestElevation)
        return ShotCamera::lowestElevation;
    if (e > ShotCamera::highestElevation)
        return ShotCamera::highestElevation;
    return float(e);
}

// The lead turned about the vertical as the eye's azimuth turns by radians.
Vector3 turned(Vector3 lead, double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return Vector3(float(double(lead.x) * c - double(lead.z) * s), lead.y,
                   float(double(lead.x) * s + double(lead.z) * c));
}

// An unanchored lead is an offset from the ball and must turn with the azimuth to stay ahead in
// the picture. An anchored one is a point in the world and stays put.
void turn(shotview::View& v, double radians) {
    v.azimuth = float(double(v.azimuth) + radians);
    if (!v.anchored)
        v.lead = turned(v.lead, radians);
}

float toward(float from, float to, double share) {
    return float(double(from) + (double(to) - double(from)) * share);
}

} // namespace

void ShotCamera::reset(const shotview::View& v) {
    shown = v;
    goal = v;
}

void ShotCamera::aimFor(const shotview::View& v, Vector3 ball) {
    // The shown view is kept where it is in the world, in the goal's terms.
    if (shown.anchored != v.anchored) {
        // The target stays the same point: with the ball at x = 5, an offset of 2 becomes the
        // world position 7, and back.
        shown.lead = v.anchored ? ball + shown.lead : shown.lead - ball;
        shown.anchored = v.anchored;
    }
    goal = v;
    // The short way round.
    double gap = std::remainder(double(goal.azimuth) - double(shown.azimuth), 2.0 * pi);
    // From 3.0 to a goal of -3.0 the gap is about 0.28, not -6, so the goal becomes 3.28. Azimuths
    // may therefore pass pi.
    goal.azimuth = float(double(shown.azimuth) + gap);
}

void ShotCamera::orbit(float radians) {
    turn(shown, radians);
    turn(goal, radians);
}

void ShotCamera::tilt(float radians) {
    shown.elevation = clampElevation(double(shown.elevation) + radians);
    goal.elevation = clampElevation(double(goal.elevation) + radians);
}

// Each view is clamped alone, so the gap can shrink: distances 3 and 6 zoomed by -4 become 1 and
// 2.
void ShotCamera::zoom(float units) {
    shown.distance = float(double(shown.distance) + units);
    goal.distance = float(double(goal.distance) + units);
    if (shown.distance < minDistance)
        shown.distance = minDistance;
    if (goal.distance < minDistance)
        goal.distance = minDistance;
}

bool ShotCamera::settled() const {
    // Tests whether a step would still change the float. Waiting for equality could last forever:
    // a gap of one float step eases by 0.15 of it, which rounds away.
    const auto still = [](float from, float to) { return toward(from, to, easing) == from; };
    return still(shown.lead.x, goal.lead.x) && still(shown.lead.y, goal.lead.y) &&
           still(shown.lead.z, goal.lead.z) && still(shown.distance, goal.distance) &&
           still(shown.azimuth, goal.azimuth) && still(shown.elevation, goal.elevation);
}

void ShotCamera::follow(Vector3 ball, bool moving, const shotview::Terrain* terrain) {
    if (moving && terrain != nullptr && goal.elevation < highestRise) {
        const shotview::Look now = look(ball);
        if (!shotview::clearLine(*terrain, now.eye, ball + Vector3(0.0f, 0.3f, 0.0f)))
            goal.elevation = clampElevation(double(goal.elevation) + riseStep);
    }
    shown.lead = Vector3(toward(shown.lead.x, goal.lead.x, easing),
                         toward(shown.lead.y, goal.lead.y, easing),
                         toward(shown.lead.z, goal.lead.z, easing));
    shown.distance = toward(shown.distance, goal.distance, easing);
    shown.azimuth = toward(shown.azimuth, goal.azimuth, easing);
    shown.elevation = toward(shown.elevation, goal.elevation, easing);
}
