// PlayRules: what the end of each step means for the game. The world reports where the ball
// ended up (StepReport); the rules turn that into the score, the messages, the penalty and
// the restart:
// - captured by the cup while a game is on: "WINNER" and "Your score was N" for five
//   seconds, the ball dropped half a unit so that it falls through the cup, the game over
//   (score -1);
// - off the course while a game is on: the "bonk.wav" sound, "Stroke Penalty" for three
//   seconds, the ball back on the tee at a standstill and one stroke added;
// - off the course once the game is over: the restart hook (the program reloads the hole).
// A round fills the holed hook, which then shows the result in place of the two messages.
//
// The game's rules keep no state of their own: the game's state is the Scorecard's. The
// program (and a test, with its own recorder) fills the hooks; unset hooks do nothing. Rules
// for a look-ahead (lookAhead) decide the same way on a game of their own: their own score,
// no message, no sound, no hook.
#pragma once

#include <functional>
#include <optional>

#include "play/Scorecard.h"
#include "play/Stroke.h"

class World;
struct StepReport;

struct RulesHooks {
    std::function<void(const char* waveFile)> playSound; // synchronous: returns once heard
    // The holed ball has left the course: the program starts the game again (the single
    // hole reloaded with the score at 0; in a round, the next turn).
    std::function<void()> restartAfterWin;
    // When set, the ball was holed with this score and the program shows its own result (a
    // round's, in golf's words) in place of "WINNER" and "Your score was N".
    std::function<void(int score)> holed;
    // After the penalty stroke has been added and the ball put back on the tee.
    std::function<void()> penalised;
};

class PlayRules {
public:
    // How far a holed ball is dropped below where it was caught, so that it falls through.
    static constexpr float holedDrop = 0.5f;
    // Seconds for which the messages stand.
    static constexpr float winnerSeconds = 5.0f;
    static constexpr float penaltySeconds = 3.0f;
    static constexpr const char* penaltySound = "bonk.wav";

    // The game's rules are an object the program owns and the frame loop applies. Rules for a
    // stroke played ahead of time: a game in play (score 0) of their own, which they count and end
    // without a word to the console or the screen.
    static PlayRules lookAhead();

    void setHooks(RulesHooks h) { hooks = std::move(h); }

    // Applies the rules to the step the world just took; call it right after World::step.
    // Returns the stroke's end when the rules ended it: holed (the game is over) or
    // offCourse (a stroke added, back on the tee). A holed ball leaving the course ends no
    // stroke: the restart hook runs, and nothing is returned.
    std::optional<StrokeEnd> afterStep(World& world, const StepReport& report);

private:
    RulesHooks hooks;
    bool quiet = false; // a look-ahead's: the score below, no messages
    Scorecard ownScore;
};
