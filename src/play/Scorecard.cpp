#include "play/Scorecard.h"

#include <cstdio>
#include <new>
#include <ostream>

#include "core/ConsoleOutput.h"

namespace {
Scorecard* theScorecard = nullptr;
}

Scorecard* Scorecard::instance() {
    // A failed allocation leaves the scorecard absent; the next caller tries again.
    if (theScorecard == nullptr)
        theScorecard = new (std::nothrow) Scorecard();
    return theScorecard;
}

void Scorecard::addStrokes(int n) {
    // Plain addition whatever the state: a stroke made after a win starts the count again.
    score += n;
    console::out() << "Score: " << score << std::endl;
}

void Scorecard::formatText(char* buffer, int size) const {
    if (buffer == nullptr || size <= 0)
        return;
    // snprintf truncates and always terminates, so a short buffer never overflows.
    std::snprintf(buffer, std::size_t(size), "Score: %d", score);
}
