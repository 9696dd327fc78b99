// RoundPlay: the round of golf in the program. main sets it up from the command line before
// the window opens; the commands, the frame and the keys then ask it whether a round is on
// and hand it what happens. Without a round every call here does nothing, and the game is
// the single hole it always was.
#pragma once

#include <memory>
#include <string>

#include "play/PlayRules.h"
#include "play/round/Bests.h"
#include "play/round/Course.h"
#include "play/round/RoundGame.h"

class World;
struct StepReport;
struct InputHooks;
struct Session;

namespace roundplay {

// The round's part of the session. Set up before the window opens and kept until the process
// ends, as the managers are.
struct Setup {
    Course course;
    int players = 1;
    std::unique_ptr<Bests> bests;
};
struct State {
    std::unique_ptr<Setup> setup; // none: the single hole
    std::unique_ptr<RoundGame> game;
    RulesHooks gameRules; // the round's part of the rules, once it has begun
};

// The course to play, its players and the bests (may be null).
void setup(State& round, Course course, int players, std::unique_ptr<Bests> bests);
bool active(const State& round);

// Creates the round around the world and starts hole 1 (prints its lines).
void begin(State& round, World& world);
// The round's part of the rules: the holed ball, the penalty, the next turn.
void fillRulesHooks(State& round, RulesHooks& hooks);
// The round's keys and the swing's guard.
void fillInputHooks(Session& session, InputHooks& hooks);

void afterStep(State& round, const StepReport& report);
void restart(State& round);      // "r" and the menu's reset: hole 1 again
void loadPractice(State& round); // "l": a practice hole through the console dialogue
void draw(const State& round);   // the heads-up line, and the scorecard when shown
// Before the game ends: saves the bests still waiting for another game's lock, waiting for
// it a moment at most (Bests::finish).
void finish(State& round);

} // namespace roundplay
