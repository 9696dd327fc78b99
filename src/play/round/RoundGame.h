// RoundGame: a round of golf in the running game. It ties a Round (the scores, the turns, the
// console lines) to the World and the rules of play: each turn installs its hole with the
// ball on the tee, the count at 0, the club aimed at the cup and the camera behind the tee;
// the holed ball's result is shown in golf's words; once the ball has dropped away, or the
// player has picked up, the next turn starts; after the last one the scorecard is shown.
//
// A hole loaded by the player during the round is practice: not scored, started again when
// holed, left for the round again with giveUp(), where the ball lies as it was left.
//
// GL-free: the program fills the hooks (the camera) and draws what status() and the round
// give. Angles: the club's aim in degrees, the camera's azimuth in radians.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "course/BallState.h"
#include "play/round/Round.h"

class World;
struct RulesHooks;
struct StepReport;

// The club's aim (degrees, Club's convention: aim a drives the ball along (-sin a, 0, -cos a))
// that sends the ball from `from` straight toward `to` over the ground.
float aimDegreesToward(Vector3 from, Vector3 to);
// The camera's azimuth (radians, Camera's convention: the eye sits along (-sin a, ., cos a)
// from its target) that puts the eye behind `from`, looking toward `to`.
float cameraAzimuthBehind(Vector3 from, Vector3 to);

struct RoundGameHooks {
    std::function<void(float azimuth)> turnCamera; // sets the camera's azimuth, radians
    // Ends a swing in progress without a stroke (the button may still be held): called
    // whenever the hole, the player or the round changes.
    std::function<void()> cancelSwing;
};

class RoundGame {
public:
    // Seconds for which the result stands on the screen, as "WINNER" does.
    static constexpr float resultSeconds = 5.0f;

    // bests may be null (no bests kept); it must outlive the game. Prints nothing until
    // start().
    RoundGame(World& world, Course course, int players, std::ostream& console,
              Bests* bests = nullptr);

    void setHooks(RoundGameHooks h) { hooks = std::move(h); }
    // The players' names for the round's lines (Round::setNames); before start().
    void setNames(const std::vector<std::string>& names) { game.setNames(names); }
    // Fills the rules' round hooks (holed, penalised, restartAfterWin); the sound is left
    // to the caller.
    void fillRulesHooks(RulesHooks& rules);

    // The course's line, the best round kept, then hole 1 for player 1. Also the restart.
    void start();
    // After the rules have been applied to a step: a ball at rest at the limit picks up.
    void afterStep(const StepReport& report);

    // Whether a swing may start: only while a hole (or the practice hole) is being played.
    bool maySwing() const;
    // A swing was counted (the program has already added it to the Scorecard); played, when
    // given, is how it was played (kept for the ghost of a best round).
    void stroked(std::optional<GhostStroke> played = std::nullopt);
    // The stroke just counted was played with the shot preview shown: the round is assisted
    // from here on (its bests are kept apart from those played without help).
    void markAssisted() { game.markAssisted(); }
    // The ball was moved by hand (the console's position or velocity): the hole is practice.
    void movedByHand() { game.movedByHand(); }
    // Gives up the current hole (counted as the limit); on the practice hole, back to the
    // round.
    void giveUp();
    // The player loaded file (already installed in the world) during the round; ballBefore
    // is where the round's ball was, to put it back there afterwards.
    void practice(const std::string& file, const BallState& ballBefore);
    // Reads the hole being played (or the practice hole) again from its file; the score kept.
    void reload();

    void toggleScorecard() { cardShown = !cardShown; }
    bool scorecardShown() const { return cardShown; }
    const Round& round() const { return game; }
    // Whether best scores are read and kept in this game.
    bool bestsKept() const { return bests != nullptr && bests->enabled(); }
    // The file of the hole in the world.
    const std::string& holeFile() const { return installedFile; }

private:
    bool install(const std::string& file, std::string* error);
    void startTurn(); // installs the current hole; a hole that no longer loads is picked up
    void nextTurn();  // after a finished hole: the next turn, or the end of the round
    void endRound();
    void park(); // the round is over: the ball lies still on the tee, out of play
    void showResult();
    void onHoled();
    void onDroppedAway();
    void leavePractice();
    void endSwing(); // a swing drawn back is not carried into another turn

    World& world;
    std::ostream& console;
    Round game;
    Bests* bests;
    RoundGameHooks hooks;
    bool cardShown = false;
    std::string installedFile;
    std::string practiceFile;
    BallState savedBall; // the round's ball while the practice hole is played
};
