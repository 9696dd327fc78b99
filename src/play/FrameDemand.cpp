#include "play/FrameDemand.h"

#include <utility>

void FrameDemand::addSource(Source busy) {
    if (busy)
        sources.push_back(std::move(busy));
}

bool FrameDemand::needsFrame() const {
    if (woken)
        return true;
    for (const Source& busy : sources)
        if (busy())
            return true;
    return false;
}
