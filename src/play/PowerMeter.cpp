#include "play/PowerMeter.h"

namespace power {

PowerReading forHold(double heldSeconds) {
    double t = heldSeconds;
    const bool atCap = t >= double(maxHoldSeconds);
    if (t > double(maxHoldSeconds))
        t = double(maxHoldSeconds);
    const float p = float(t * double(perSecond));
    // The power keeps the strike's value whatever the clock says; only the bar is kept
    // within its frame (a clock that ran backwards reads as an empty bar).
    double fraction = double(p) / double(maximum);
    if (!(fraction > 0.0))
        fraction = 0.0;
    return PowerReading{p, float(fraction), atCap};
}

} // namespace power
