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
// The rules keep no state of their own: the game's state is the Scorecard's. The program
// (and a test, with its own recorder) fills the hooks; unset hooks do nothing.
#pragma once

#include <functional>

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

// What the rules did with one step, in the order they did it.
struct RulesOutcome {
    bool won = false;       // the ball was holed: the game is over
    bool penalised = false; // the ball left the course: a stroke added, back to the tee
    bool restarted = false; // the holed ball left the course: the restart hook ran
};

class PlayRules {
public:
    // How far a holed ball is dropped below where it was caught, so that it falls through.
    static constexpr float holedDrop = 0.5f;
    // Seconds for which the messages stand.
    static constexpr float winnerSeconds = 5.0f;
    static constexpr float penaltySeconds = 3.0f;
    static constexpr const char* penaltySound = "bonk.wav";

    // The game's rules, which the frame loop applies.
    static PlayRules* instance();

    void setHooks(RulesHooks h) { hooks = std::move(h); }

    // Applies the rules to the step the world just took; call it right after World::step.
    RulesOutcome afterStep(World& world, const StepReport& report);

private:
    RulesHooks hooks;
};
