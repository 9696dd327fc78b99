// RoundPlay: the round of golf in the program. main sets it up from the command line before
// the window opens; the commands, the frame and the keys then ask it whether a round is on
// and hand it what happens. Without a round every call here does nothing, and the game is
// the single hole it always was.
#pragma once

#include <memory>
#include <string>

#include "play/round/Bests.h"
#include "play/round/Course.h"

class World;
struct RulesHooks;
struct StepReport;
struct InputHooks;

namespace roundplay {

// The course to play, its players and the bests (may be null). Pictures and sounds are then
// read from the course file's folder.
void setup(Course course, int players, std::unique_ptr<Bests> bests);
bool active();

// The file a picture or a sound is read from: name in the course's folder during a round,
// name itself (the current folder) otherwise.
std::string assetPath(const char* name);

// Creates the round around the world and starts hole 1 (prints its lines).
void begin(World& world);
// The round's part of the rules: the holed ball, the penalty, the next turn.
void fillRulesHooks(RulesHooks& hooks);
// The round's keys and the swing's guard.
void fillInputHooks(InputHooks& hooks);

void afterStep(const StepReport& report);
void restart();      // "r" and the menu's reset: hole 1 again
void loadPractice(); // "l": a practice hole through the console dialogue
void draw();         // the heads-up line, and the scorecard when shown
// Before the game ends: saves the bests still waiting for another game's lock, waiting for
// it a moment at most (Bests::finish).
void finish();

} // namespace roundplay
