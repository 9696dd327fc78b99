// ShotSimulator: a stroke played ahead of time, or again, on a look-ahead copy of the world,
// so that the path it gives is the real one bit for bit. Used for the shot preview (the
// stroke a release now would make) and for replays (a recorded stroke from where it began).
//
// A stroke runs as the frame loop plays it. From the release, every frame is one physics
// step of 1/30 s; while the ball lies at rest the club swings forward by half a unit a frame
// (the ball keeps stepping, and its rest history keeps counting) until it meets the ball,
// and only then does the strike add its velocity and wake the ball. The stroke ends on the
// first frame after the strike on which the ball rests, or on any frame on which the cup
// catches it or it falls below the floor, or at the frame cap.
//
// The real world is only read: its ball, score, messages and hooks are left as they were.
// The copy shares its terrain for the length of one call. Units: world units, seconds.
#pragma once

#include <vector>

#include "core/Vector3.h"
#include "physics/Ball.h"
#include "play/Club.h"

class World;

enum class ShotEnd {
    rest,      // struck, then at rest
    holed,     // the cup caught it: the last position is where (the game then drops it in)
    offCourse, // below the floor: the last position is the first one there (a penalty)
    frameCap,  // still going when the frames ran out
    refused,   // nothing played: no ball, a ball still moving, or a record of another terrain
};

const char* shotEndName(ShotEnd end);

struct ShotPath {
    // The ball's centre after each frame's step, from the first frame after the release.
    // Up to hitFrame the ball lies still while the club swings; the shot's path follows.
    std::vector<Vector3> positions;
    int hitFrame = -1; // index of the frame at whose end the club met the ball; -1: never
    ShotEnd end = ShotEnd::refused;
};

// Everything a stroke depends on at its release.
struct ShotStart {
    Ball ball; // as it lies: position, velocity, rest flag and rest history
    Club club; // after the strike was prepared: its swing offset and strike velocity
};

namespace shot {

// Simulated seconds per frame, as the frame loop steps the world: the float nearest 1/30.
constexpr float frameSeconds = 1.0f / 30.0f;
// The club's move toward the ball each frame of the forward swing.
constexpr float forwardSwingStep = -0.5f;
// Sixty seconds of play: far longer than any shot on the shipped holes takes to settle.
constexpr int defaultFrameCap = 1800;

// Plays the stroke that start describes on a copy of world's terrain, cup and floor.
ShotPath simulate(const World& world, const ShotStart& start, int frameCap = defaultFrameCap);

// The stroke a release now would make: world's ball as it lies, the club as it stands
// (its swing offset where the backswing has taken it) and a strike of the given power at
// the club's aim. Refused unless the ball lies at rest, as the game refuses the release.
ShotPath preview(const World& world, const Club& club, float power, int frameCap = defaultFrameCap);

} // namespace shot
