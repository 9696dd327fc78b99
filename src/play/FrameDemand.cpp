#include "play/FrameDemand.h"

#include <utility>

void FrameDemand::addSource(Source busy) {
    if (busy)
        sources.push_back(std::move(busy));
}

bool FrameDemand::stillAfterStep(bool atRest, Vector3 before, Vector3 after) {
    // A ball at rest keeps being stepped, and its rest stops its speed each step: on a slope
    // or a bump it creeps on by a little of what gravity adds in one step, or steps back and
    // forth by its height's last bit, for ever. Moved into the air by a command it keeps its
    // rest flag and falls a hundredth of a unit a step. A thousandth of a unit a step (a few
    // hundredths of a unit a second, under a pixel at the usual distances) tells a creep from
    // a fall.
    constexpr double stillDistance = 1e-3;
    const double dx = double(after.x) - double(before.x);
    const double dy = double(after.y) - double(before.y);
    const double dz = double(after.z) - double(before.z);
    return atRest && dx * dx + dy * dy + dz * dz < stillDistance * stillDistance;
}

bool FrameDemand::needsFrame() const {
    if (woken)
        return true;
    for (const Source& busy : sources)
        if (busy())
            return true;
    return false;
}
