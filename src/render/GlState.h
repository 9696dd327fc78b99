// The GL state the game sets once at start-up: the projection, depth test, smooth shading,
// one light, normalized normals and black as the clear colour. The game, the GL tests and the
// drawing benchmark all start from this one function, so that what they draw and measure is
// the game's own state. Needs a current GL context; leaves the model-view matrix current and
// set to identity. The viewport is the window's and set on each reshape, not here.
#pragma once

namespace render {

void setFixedState();

} // namespace render
