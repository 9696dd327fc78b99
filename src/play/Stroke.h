// Stroke: one stroke played from the ball as it lies, the club's aim and its prepared strike,
// frame by frame as the game plays it, to one end.
//
// Every frame is one physics step of fenlark::frameSeconds followed by the rules of play
// (PlayRules); then, only while the ball lies still, the club's swing moves by one frame's
// amount (swing::advance) and at its end strikes. The frame loop runs the two parts itself,
// because the camera follows the ball between them and the club is drawn after the swing;
// play() runs whole frames, the same two parts in the same order, until the stroke ends:
// - rest: on the first frame after the strike on which the ball lies still;
// - holed: the rules saw the cup catch it (the game then drops it in);
// - offCourse: the rules saw it fall off the course (a penalty, back to the tee);
// - frameCap: still going when the frames ran out;
// - refused: nothing played (no ball, a ball still moving, a record of another terrain).
//
// A Stroke holds only references: the world, the club and the rules it is given are the ones
// it plays on. A look-ahead (ShotSimulator) gives it copies. Units: world units, seconds.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/Vector3.h"
#include "physics/Ball.h"
#include "physics/World.h"
#include "play/Club.h"

class PlayRules;

enum class StrokeEnd { rest, holed, offCourse, frameCap, refused };

const char* strokeEndName(StrokeEnd end);

// What a stroke did, frame by frame.
struct StrokePath {
    // The ball's centre after each frame's step, before any rule moved it, from the first
    // frame played. Up to hitFrame the ball lies still while the club swings.
    std::vector<Vector3> positions;
    // Index of the frame at whose end the club met the ball; -1: never, or before the first
    // frame (a stroke played from the strike).
    int hitFrame = -1;
    StrokeEnd end = StrokeEnd::refused;
};

// Everything a stroke depends on at its release.
struct StrokeStart {
    Ball ball; // as it lies: position, velocity, rest flag and rest history
    Club club; // after the strike was prepared: its swing offset and strike velocity
};

// One frame's step and what the rules made of it.
struct StrokeStep {
    StepReport report; // the physics' own account of the step
    Vector3 position;  // the ball's centre after the step, before any rule moved it
    // holed or offCourse when the rules ended the stroke on this step; nothing otherwise.
    std::optional<StrokeEnd> ruled;
};

class Stroke {
public:
    using Sound = std::function<void(const char* waveFile)>; // synchronous; may be empty

    // Where play() begins: after the release (the forward swing still to come, as in the
    // game), or at the strike itself (the club already at the ball: it strikes before the
    // first frame).
    enum class From { release, strike };

    Stroke(World& world, Club& club, PlayRules& rules, Sound playSound = {});

    // The frame's first part: the step and the rules after it.
    StrokeStep step() { return frameStep(world, rules); }
    // The same for a world and rules with no club in hand (a ball settling).
    static StrokeStep frameStep(World& world, PlayRules& rules);
    // The frame's swing, for a ball that lies still: one frame's move of the club, and the
    // strike at its end (its sound, then World::hit). True when it struck.
    bool swing();

    // Whole frames until the stroke ends or frameCap frames have been played. beforeFrame,
    // when set, runs before each frame's step; giveUp, when set, is asked after every frame
    // that leaves the ball moving, and true ends the stroke there as frameCap.
    StrokePath play(int frameCap, From from = From::release,
                    const std::function<void()>& beforeFrame = {},
                    const std::function<bool()>& giveUp = {});

private:
    World& world;
    Club& club;
    PlayRules& rules;
    Sound playSound;
};
