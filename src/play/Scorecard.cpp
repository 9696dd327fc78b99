#include "play/Scorecard.h"

#include <cstdio>
#include <new>
#include <ostream>

#include "core/ConsoleOutput.h"

namespace {
// One scorecard a thread: the game plays on one thread, and the tools that prove holes play
// several at once, each thread with a count of its own.
struct Holder {
    Scorecard* card = nullptr;
    ~Holder() { delete card; }
};
thread_local Holder theScorecard;
} // namespace

Scorecard* Scorecard::instance() {
    // A failed allocation leaves the scorecard absent; the next caller tries again.
    if (theScorecard.card == nullptr)
        theScorecard.card = new (std::nothrow) Scorecard();
    return theScorecard.card;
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
