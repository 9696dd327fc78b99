// RoundPlay: the round of golf in the program. main sets it up from the command line before
// the window opens; the commands, the frame and the keys then ask it whether a round is on
// and hand it what happens. Without a round every call here does nothing, and the game is
// the single hole it always was.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Vector3.h"
#include "play/PlayRules.h"
#include "play/ShotCamera.h"
#include "play/round/BallColour.h"
#include "play/round/Bests.h"
#include "play/round/Course.h"
#include "play/round/RoundGame.h"

class Camera;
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
    std::vector<std::string> names; // the players', in turn order; may be fewer or none
};
struct State {
    std::unique_ptr<Setup> setup; // none: the single hole
    std::unique_ptr<RoundGame> game;
    RulesHooks gameRules;     // the round's part of the rules, once it has begun
    ShotCamera view;          // the framed camera; the single hole keeps the orbiting one
    float viewAim = 0.0f;     // the club's aim the view last turned with, degrees
    bool viewResting = false; // the ball lay still at the last frame
    // The view framed afresh each time the ball comes to rest (the settings' framed camera);
    // without it the view only swings behind the aim and "c" frames it. A new hole is always
    // framed from its tee.
    bool frameAtRest = true;

    // The window's notices, along its bottom edge (the most pressing one shown):
    std::string question;        // asked on the screen, waiting for its key
    std::function<void()> onYes; // what "y" to the question does
    std::string waiting;         // the console dialogue the game is blocked in
    std::string announced;       // the last change of turn, shown until announcedUntil
    std::chrono::steady_clock::time_point announcedUntil;
    std::string turnSeen; // the turn the last frame showed
};

// The course to play, its players, the bests (may be null) and the players' names.
void setup(State& round, Course course, int players, std::unique_ptr<Bests> bests,
           std::vector<std::string> names = {});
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
// The ball drawn in the colour of the player whose turn it is (white with one player and
// without a round).
void tintBall(const State& round);
// The colour of the player whose turn it is in a round of two or more; none otherwise.
std::optional<BallColour> turnColour(const State& round);

// The keys that return the view to the framed one and show the whole hole.
constexpr unsigned char framedViewKey = 'c';
constexpr unsigned char holeViewKey = 'o';

// In a round, the camera for this frame, on the ball at position: framed again when the ball
// has come to rest, turned with the aim, eased toward its goal; replay: the frame of a
// replay, which follows its ball alone. False (nothing done) without a round.
bool placeCamera(State& round, Camera& camera, Vector3 position, bool replay);
// Whether the round's view has eased as far as it goes (true without a round): no frame is
// needed for the camera alone.
bool viewSettled(const State& round);
// The round's own keys, before the game's: the answer to a question on the screen ("y"
// confirms; any other key cancels and does nothing else), then the view keys. True when the
// key was taken.
bool viewKey(State& round, unsigned char key);
// The console dialogues (p, v, l) of the new modes say in the window, before they block,
// that the console is waiting and for what; the round's also end a swing drawn back and make
// a hole whose ball they moved practice.
void wrapDialogues(Session& session, InputHooks& hooks);
// The notices along the window's bottom edge; nothing at all while there is none (the game
// of level.txt never has one).
void drawNotices(State& round);
// In a round, whether the hole just finished was a hole in one by the round's rules (a ball
// moved by hand onto the cup is not); nothing without a round.
std::optional<bool> holedInOne(const State& round);
// Whether a change of turn is still announced: its end changes the picture.
bool announcing(const State& round);
// Seconds for which a change of turn is announced.
constexpr double announceSeconds = 3.0;
// In a round, the player's turns of the camera (radians) and zooms (world units); false
// without a round, when the single hole's camera takes them.
bool turnView(State& round, float azimuth, float elevation);
bool zoomView(State& round, float units);
// Before the game ends: saves the bests still waiting for another game's lock, waiting for
// it a moment at most (Bests::finish).
void finish(State& round);

} // namespace roundplay
