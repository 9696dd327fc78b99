#include "play/aids/PowerMeter.h"

namespace power {

PowerReading forHold(double heldSeconds) {
    double t = heldSeconds;
    if (t > double(maxHoldSeconds))
        t = double(maxHoldSeconds);
    const float p = float(t * double(perSecond));
    // The power keeps the strike's value whatever the clock says; only the bar is kept
    // within its frame (a clock that ran backwards reads as an empty bar).
    double fraction = double(p) / double(maximum);
    if (!(fraction > 0.0))
        fraction = 0.0;
    // A hold a hair under the limit already rounds to the largest power: holding on adds
    // nothing from there, so the meter says so.
    return PowerReading{p, float(fraction), p >= maximum};
}

} // namespace power
