// ShotPlay: one hole played without a window, stroke by stroke, the way the game plays it.
//
// A stroke starts from a ball at rest: the club is aimed (degrees about the vertical axis,
// 0 drives the ball toward -z), the strike velocity comes from Club::prepareStrike(power),
// and the game's Stroke plays it from the strike: whole frames, each a step and the game's
// rules, until the ball is at rest again, holed, or off the course (a penalty: back to the
// tee, which costs a stroke), or the frames run out. The pacing wait is left out, so a
// stroke takes as long as its arithmetic.
//
// The Scorecard is the game's single instance: a HeadlessHole sets it to its own stroke
// count before every frame of a stroke, so that the rules see the game in play. Only one
// such HeadlessHole plays at a time. A quiet one (HeadlessHole(true)) touches no shared
// state instead: its rules are a look-ahead's, with a score of their own and no messages, so
// that several may play side by side, one to a thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/PlayRules.h"
#include "play/Stroke.h"

namespace fenlark_tools {

// Frames a stroke may take before it counts as unfinished: 100 seconds of play. Rolling
// balls on these courses settle within a few seconds; a ball still moving after this long
// is trapped where it can never rest.
constexpr int maxFramesPerStroke = 3000;

struct Shot {
    float aimDegrees = 0.0f;
    float power = 0.0f; // strike speed, world units per second; 0 to Club::maxPower
};

struct ShotResult {
    StrokeEnd end = StrokeEnd::frameCap; // rest, holed, offCourse, or frameCap: unfinished
    Vector3 restPosition;                // where the ball lies afterwards (the tee after a penalty)
    Vector3 returnedTo;                  // after a penalty: where the rules put the ball (the tee)
    int frames = 0;                      // frames stepped from the hit to the end
    int strokes = 0;                     // strokes counted so far, penalties included
    std::vector<Vector3> path;           // the ball's centre: the start, then after every frame
};

// Everything a search needs to go back to the position before a stroke.
struct HoleState {
    Ball ball{Vector3(), Vector3(), fenlark::ballRadius};
    int strokes = 0;
    bool holed = false;
};

class HeadlessHole {
public:
    explicit HeadlessHole(bool quiet = false);
    ~HeadlessHole();
    HeadlessHole(const HeadlessHole&) = delete;
    HeadlessHole& operator=(const HeadlessHole&) = delete;

    // What the world and the rules ask of the program (the ball's model, the sounds, the
    // restart after a won game); none by default. Set them before loading.
    void setWorldHooks(WorldHooks h);
    void setRulesHooks(RulesHooks h);
    // On by default, as a round plays: a ball at rest is held where it lies until struck
    // (World::setHoldAtRest), so idle frames change nothing. Off plays as the single-hole
    // game does, stepping the ball at rest every frame. Set it before loading.
    void setHoldAtRest(bool on);
    // On by default: a stroke whose ball falls into a bounce that repeats to the bit (the
    // whole state the next frames depend on, seen again a few frames later) can never rest,
    // hole out or leave the course, so only the last turns of the cycle before the frame cap
    // are stepped and the rest of its path is the cycle repeated. The result, the path and
    // the ball afterwards are those of the stroke stepped to the cap; off steps every frame.
    void setSkipRepeats(bool on) { skipRepeats = on; }

    // Loads the hole with the game's reader and lets the ball drop onto the tee and settle
    // (see ballRestsOnTee). False, with the reader's error, when the file does not load.
    bool loadFile(const std::string& fileName, LevelError* error = nullptr);
    bool loadText(std::string_view text, LevelError* error = nullptr);

    // Plays one stroke. idleFrames are stepped first with the ball lying still, as the game
    // steps during the club's forward swing.
    ShotResult play(const Shot& shot, int idleFrames = 0);

    // Steps until the ball rests; false when it never does within maxFramesPerStroke.
    bool settle(std::vector<Vector3>* path = nullptr);

    // One frame and the rules after it, with the Scorecard as it stands (after a win, the
    // holed ball falls on until the rules restart the game).
    StrokeStep step();

    HoleState save() const;
    void restore(const HoleState& s);

    // Whether the ball came to rest on the tee after loading, before any stroke.
    bool ballRestsOnTee() const { return teeRests; }
    // Frames the ball took to come to rest on the tee after loading.
    int framesToRestOnTee() const { return teeFrames; }
    int strokes() const { return strokeCount; }
    bool isHoled() const { return holed; }
    const World& world() const { return *theWorld; }
    const Ball& ball() const { return theBall; }

private:
    bool install(const Level& level);
    // The score the rules see: the game's Scorecard, or for a quiet hole the strokes counted
    // by the hole itself (its rules are made afresh after a restore or a holed ball, so that
    // the game they judge is in play).
    void setRulesScore(int strokes);
    int rulesScore() const;

    Ball theBall{Vector3(), Vector3(), fenlark::ballRadius};
    std::unique_ptr<World> theWorld;
    PlayRules rules;
    int strokeCount = 0;
    bool holed = false;
    bool teeRests = false;
    int teeFrames = 0;
    bool quiet = false;
    int quietScore = 0;     // a quiet hole's strokes when its rules were last made afresh
    int quietPenalties = 0; // penalties its rules have added since then
    bool rulesSpent = true; // a quiet hole's rules must be made afresh before the next step
    bool skipRepeats = true;
};

// Reads a shot list: one shot a line, "aim power" (degrees, strike speed); "#" starts a
// comment line, blank lines are skipped. On a malformed line, returns false with its 1-based
// number and a message.
bool parseShots(std::string_view text, std::vector<Shot>& shots, int& errorLine,
                std::string& message);

// The par a level states in its "# par N" line, read by the round's rules (readHoleInfo) under
// the highest stroke limit a course may set; 0 when it states none or breaks those rules.
int statedPar(std::string_view levelText);

// The most a shot file may hold: a line a stroke, a few dozen bytes each.
constexpr std::size_t maxShotFileBytes = 1 << 20;

// Reads a level file whole, with the game's checks (see filereader::read): at most maxBytes
// (a course's hole is held to less than a level alone). The text after a zero byte is kept: the
// level's data ends there, but a course reads a hole's comment lines from all of it. False with
// reason, when given, for a message "file: reason" ("cannot open the file" when there is none of
// that name).
bool readFile(const std::string& fileName, std::string& text, std::string* reason = nullptr,
              std::size_t maxBytes = Level::maxFileBytes);
// Reads a shot file, at most maxShotFileBytes, the same way.
bool readShotFile(const std::string& fileName, std::string& text, std::string& reason);

} // namespace fenlark_tools
