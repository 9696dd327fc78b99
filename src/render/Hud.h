// Hud: what a round adds to the picture, drawn over the scene in GLUT bitmap fonts as the
// score text is: the heads-up line across the top of the window, and the scorecard that fills
// the window. Each has a dark backing so that it reads on every hole, and colours of its own.
// Positions are window pixels; both follow the window's size the caller gives at each frame
// (the camera's, from the last reshape).
#pragma once

#include <string>

#include "play/round/RoundCard.h"

namespace hud {

// The heads-up line: gold text on a dark band along the window's top edge.
constexpr float lineRed = 1.0f, lineGreen = 0.82f, lineBlue = 0.1f;
constexpr int bandHeight = 24; // window pixels

void drawStatusLine(const std::string& text, int windowWidth, int windowHeight);
// A notice (a question waiting for its key, the console waiting, the next player's turn):
// white text on a dark band along the window's bottom edge, clear of the heads-up line and of
// the flag the framed view shows above the ball.
constexpr int noticeHeight = 22; // window pixels
void drawNotice(const std::string& text, int windowWidth, int windowHeight);
void drawScorecard(const CardText& card, int windowWidth, int windowHeight);

} // namespace hud
