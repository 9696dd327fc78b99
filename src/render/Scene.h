// Scene: drawing the terrain, the cup marker and the ball (World::draw and the draw operations
// of Ball, Triangle and Hole are defined in Scene.cpp), and building the ball's model.
//
// The ball's model is a textured sphere of the ball's radius, 10 bands by 10 slices, centred
// on the ball's position so that a resting ball touches the ground. Its texture comes from
// "ball.bmp"; a missing or broken file gives a plain white ball. A rebuilt model releases the
// texture and display list it replaces.
#pragma once

class Ball;

namespace scene {

// The texture the ball's current model uses (0 before the first build).
unsigned int ballTexture(const Ball& ball);

// The colour the ball's picture is tinted with from now on (a round's player's); white, as
// at the start, draws it as it is.
void setBallTint(float red, float green, float blue);

// The bitmap file the ball's model is textured with unless it is given another.
constexpr const char* ballBitmapFile = "ball.bmp";

} // namespace scene
