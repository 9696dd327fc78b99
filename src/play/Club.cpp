#include "play/Club.h"

#include <cmath>
#include <new>

namespace {
Club* theClub = nullptr;
}

Club* Club::instance() {
    // A failed allocation leaves the club absent; the next caller tries again.
    if (theClub == nullptr)
        theClub = new (std::nothrow) Club();
    return theClub;
}

void Club::destroyInstance() {
    delete theClub;
    theClub = nullptr;
}

// The model's display list and texture belong to the GL context, which the simulation library
// never touches: whoever owns the context releases them (the quit command does so before it
// destroys the club, and the process ends right after).
Club::~Club() = default;

Vector3 Club::strikeFor(float power) const {
    const double radians = double(aimDegrees) * radiansPerDegree;
    return Vector3(float(-double(power) * std::sin(radians)), 0.0f,
                   float(-double(power) * std::cos(radians)));
}

Vector3 Club::prepareStrike(float power) {
    // The direction is fixed here: turning the aim during the forward swing only moves the
    // drawn club, never the shot.
    strikeVelocity = strikeFor(power);
    return strikeVelocity;
}

void Club::addSwingOffset(float delta) {
    swingOffset = float(double(swingOffset) + double(delta));
}

void Club::cancelSwing() {
    backswinging = false;
    swinging = false;
    swingOffset = restOffset;
}

bool Club::reachedImpact() {
    // Written as a positive test so that a not-a-number offset never counts as an impact.
    if (swingOffset <= restOffset) {
        swingOffset = restOffset;
        return true;
    }
    return false;
}
