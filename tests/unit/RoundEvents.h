// What the round's tests share: a round driven by a string of events, one letter each, so
// that a case reads as the play it stands for.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "play/round/Round.h"

namespace round_events {

// s a counted swing, p a penalty, r the ball at rest, h holed, n given up, > the next turn,
// P a practice hole begun, B back to the round from it, m the ball moved by hand.
inline void play(Round& round, const std::string& events) {
    for (char e : events) {
        switch (e) {
        case 's':
            round.stroke();
            break;
        case 'p':
            round.penalty();
            break;
        case 'r':
            round.ballStopped();
            break;
        case 'h':
            round.holedOut();
            break;
        case 'n':
            round.pickUp();
            break;
        case '>':
            round.next();
            break;
        case 'P':
            round.beginPractice("levels/hole5.txt");
            break;
        case 'B':
            round.endPractice();
            break;
        case 'm':
            round.movedByHand();
            break;
        default:
            ADD_FAILURE() << "no event " << e;
        }
    }
}

} // namespace round_events
