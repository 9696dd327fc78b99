#include "play/aids/AimLine.h"

#include "play/Club.h"
#include "play/aids/PowerMeter.h"

AimLine aimLineFor(const Club& club, Vector3 ballPosition, float power) {
    // A strike of power 1 is the strike's direction itself, rounded once; a weaker or zero
    // power would round the direction away with it.
    Vector3 direction = club.strikeFor(1.0f);
    direction.normalize();
    double fraction = double(power) / double(power::maximum);
    // Not-a-number fails both tests and shows as an empty bar.
    if (!(fraction > 0.0))
        fraction = 0.0;
    else if (fraction > 1.0)
        fraction = 1.0;
    return AimLine{ballPosition, direction, power, float(fraction)};
}
