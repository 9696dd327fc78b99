// ShotView: where the camera of the round stands to frame a shot, worked out on the CPU from
// the terrain, the ball, the aim and the cup, so that a test can check a framing without a
// window. A view is kept in the camera's own orbit terms (distance, azimuth, elevation about a
// target, the eye twice as high as the angle alone gives); the target is the ball plus a lead
// along the aim, so that the ball sits low in the picture and the far end of the hole shows.
// The picture is the one the game's fixed projection gives: 45 degrees vertically, stretched
// to the window's shape, near plane 0.25.
//
// Units: world units, radians; window pixels with y up from the bottom edge, as GL counts
// them.
#pragma once

#include "core/Vector3.h"

class Triangle;

namespace shotview {

// The game's projection (set once at start-up).
constexpr double fieldOfViewDegrees = 45.0;
constexpr double nearPlane = 0.25;

struct View {
    Vector3 lead;           // target minus ball; with anchored, the target itself
    bool anchored = false;  // the target stays put in the world (the whole-hole view)
    float distance = 25.0f; // orbit distance, world units
    float azimuth = 0.0f;   // radians; the eye sits along (-sin a, ., cos a) from the target
    float elevation = 0.5f; // radians above the ground plane, before the height factor 2
};

// The terrain the lines of sight are tested against (the world's triangles, not owned).
struct Terrain {
    Triangle* const* triangles = nullptr;
    int count = 0;
};

// What a framing looks at.
struct Shot {
    Vector3 ball;
    float aimDegrees = 0.0f; // the club's aim: the ball leaves along (-sin a, 0, -cos a)
    Vector3 cup;
    int width = 600, height = 400; // window pixels
    int topBand = 0;               // pixels at the window's top covered by the heads-up line
};

struct Look {
    Vector3 eye, target, up;
};

Vector3 targetOf(const View& v, Vector3 ball);
// The eye, target and up vector of a view. Up is the horizontal direction the eye looks
// along, which gives the upright picture at every elevation down to straight below.
Look lookOf(const View& v, Vector3 ball);

// Where p lands in a window of width x height pixels under the look; false when p lies
// behind the near plane.
bool project(const Look& look, Vector3 p, int width, int height, double& x, double& y);

// Whether the segment from a to b passes through no face of the terrain.
bool clearLine(const Terrain& terrain, Vector3 a, Vector3 b);

// The camera's azimuth behind a ball aimed at aimDegrees.
float azimuthBehind(float aimDegrees);

// The framed view of a shot: behind the ball along the aim, high enough that no wall near the
// ball hides it, the ball in the lower third of the window, and the cup inside the window below
// the top band whenever some view from behind the ball sees it. cupSeen (may be null) tells
// whether the chosen view sees the cup there.
View frame(const Terrain& terrain, const Shot& shot, bool* cupSeen = nullptr);

// The whole hole from above and behind, turned to azimuth: every face in the picture.
View overview(const Terrain& terrain, float azimuth);

// Whether the framed view's promises hold for the cup: inside the window, below the top band
// and in sight of the eye.
bool cupShown(const Terrain& terrain, const Shot& shot, const Look& look);

} // namespace shotview
