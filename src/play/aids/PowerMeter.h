// PowerMeter: what the swing button's hold is worth. The power a release would give after
// holding the button for a number of seconds, by the computation the strike uses (the hold,
// at most three seconds, times ten), how full the meter's bar is, and whether the hold has
// reached the cap where holding longer adds nothing.
// Units: seconds in, the strike's world units per second out.
#pragma once

#include "play/Club.h"

struct PowerReading {
    float power;    // the strike's speed a release now would give
    float fraction; // of the largest power, 0 to 1: how full the bar is
    bool atCap;     // the hold has reached the most that counts
};

namespace power {

constexpr float maxHoldSeconds = Club::maxHoldSeconds;
constexpr float perSecond = Club::powerPerSecond;
// The largest power a hold gives (30).
constexpr float maximum = Club::maxPower;

// heldSeconds as the hold timer reads it (Timer::elapsedSeconds).
PowerReading forHold(double heldSeconds);

} // namespace power
