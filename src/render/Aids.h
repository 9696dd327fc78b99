// Aids: the drawing of the player's aids over the game's scene. The scene's clearer look (a
// sky behind the course, the light fixed above the course at an angle with a faint
// highlight and more ambient light, so that walls never go black and a view straight down
// does not turn white), the flag on its pole at the cup, the ball's shadow on the face below
// it, the aim line on the ground, the shot preview's dotted path, the power meter and the
// heads-up text.
//
// Every function leaves the GL state as it found it (lighting, depth test, blending, the
// current colour, line and point sizes, both matrices), so the game's own drawing is
// unchanged around it. World units for the scene, window pixels from the lower left for the
// overlays. Needs the window's GL context.
#pragma once

#include <string>

#include "core/Vector3.h"

class Scorecard;
class World;
struct AimLine;
struct PowerReading;
struct StrokePath;

namespace aidsdraw {

// The pole's height above the cup's centre and the flag's size, world units.
constexpr float poleHeight = 3.5f;
constexpr float flagLength = 1.4f;
constexpr float flagDepth = 0.9f;
// The aim line reaches this share of the camera's distance (so it reads the same at every
// zoom), and never less than minimumReach.
constexpr float reachPerDistance = 0.28f;
constexpr float minimumReach = 2.0f;
// Dots of the preview, world units of path apart.
constexpr float dotSpacing = 0.35f;

// The look of the scene for the frame: with the aids, the sky and the fixed light; without,
// the game's plain look (black behind the course, light 0 as OpenGL starts it). Call apply
// before the frame's clear. The change is made only when the mode changes, so one Look is
// kept per GL context for as long as it draws (the program's lives in its session).
class Look {
public:
    void apply(bool aids);

private:
    int shown = -1; // the look last applied: -1 none yet, 0 plain, 1 aids
};
// With the aids, after the camera has set the view: puts the light in its place in the world
// (the game's own light follows the eye).
void beginScene(bool aids);

void drawFlag(const World& world, Vector3 eye);
// A dark disc on the face below the ball's centre; nothing when no face lies below.
void drawShadow(const World& world, Vector3 ballCentre, float ballRadius);
// length: world units; held: the swing button is held, so the line shows the power.
void drawAimLine(const AimLine& line, float length, bool held);
void drawPreview(const StrokePath& path);

// The meter across the lower right of the window: a bar filled as far as the power the
// release would give, the number, and "MAX" at the cap.
void drawPowerMeter(const PowerReading& reading, int windowWidth, int windowHeight);
// The score's text where and as Scorecard::draw shows it, without asking the X server for
// the window's size on the way (which the game's own text drawing does, twice a text).
void drawScore(const Scorecard& score, int windowWidth, int windowHeight);
// A line of text at the lower right, and one at the top middle, in the window's pixels.
void drawHint(const std::string& text, int windowWidth, int windowHeight);
void drawBanner(const std::string& text, int windowWidth, int windowHeight);

// The meter's frame in window pixels from the lower left, for tests and the layout.
struct MeterBox {
    int x0, y0, x1, y1;
};
// unit: window pixels for each pixel of the meter at its first size (the new modes' meter
// grows with their text).
MeterBox meterBox(int windowWidth, int windowHeight, float unit = 1.0f);

} // namespace aidsdraw
