// Hud: what a round adds to the picture, drawn over the scene: the heads-up line across the
// top of the window, the notices along its bottom, and the scorecard that fills the window.
// While a Gui frame is open (the new modes) the text is the Gui's, which grows with the
// window, and the bands grow with it; without one, GLUT's bitmap fonts as the score text. Each has
// a dark backing so that it reads on every hole, and colours of its own. Positions are window
// pixels; both follow the window's size the caller gives at each frame (the camera's, from the last
// reshape).
#pragma once

#include <string>

#include "play/round/BallColour.h"
#include "play/round/RoundCard.h"

namespace hud {

// The heads-up line: gold text on a dark band along the window's top edge.
constexpr float lineRed = 1.0f, lineGreen = 0.82f, lineBlue = 0.1f;
constexpr int bandHeight = 24; // window pixels, in the bitmap font
// The band's height as it is drawn this frame: with the Gui's text, as tall as it needs.
int bandPixels();

// player: a square of the ball's colour ahead of the text, for a round of two or more.
void drawStatusLine(const std::string& text, int windowWidth, int windowHeight,
                    const BallColour* player = nullptr);
// A notice (a question waiting for its key, the console waiting, the next player's turn):
// white text on a dark band along the window's bottom edge, clear of the heads-up line and of
// the flag the framed view shows above the ball.
constexpr int noticeHeight = 22; // window pixels
void drawNotice(const std::string& text, int windowWidth, int windowHeight);
void drawScorecard(const CardText& card, int windowWidth, int windowHeight);

} // namespace hud
