// LookFrame: the course's look in the frame loop of the new modes (a round, a hole named on the
// command line): the hole prepared for it when the terrain changes, the sky, ground and water
// before the scene, the world drawn in it, and the sounds of play mixed. Without the look (the
// single hole) every call does what the game always did: World::draw, and each sound played
// through to its end before the frame goes on.
#pragma once

#include "play/Stroke.h"

struct Session;

namespace lookframe {

// After the camera's view is set, with the frame's step: the hole prepared when it changed,
// the water and flag moved (while anything moves), the sounds of the step, the backdrop.
void beginScene(Session& session, const StrokeStep& step);
// In a replay's frame: the backdrop alone.
void beginReplay(Session& session);
// The world, in the look or as World::draw draws it.
void drawWorld(Session& session);
// A sound of the game (the strike, the penalty): mixed with the look, played through without.
void playSound(Session& session, const char* file);
// At the end of every frame: the roll plays at the loudness this frame's scene gave it, and is
// silent after any frame that showed no live play (the title screen, a replay, the pause
// menu). Nothing without the look.
void endFrame(Session& session);
// Whether the look still changes on its own (the water, the flag, a splash): while false, a
// frame of a scene where nothing moves draws the same picture again.
bool animating(const Session& session);

// The sounds of play, in the course's asset folder.
constexpr const char* cupSound = "cup.wav";
constexpr const char* splashSound = "splash.wav";
constexpr const char* tapSound = "tap.wav";
constexpr const char* cheerSound = "cheer.wav";
// The rolling ball's loop, while it runs along the ground.
constexpr const char* rollSound = "roll.wav";
// A landing this fast (world units a second, downward) or faster gives a tap.
constexpr float tapSpeed = 1.5f;

} // namespace lookframe
