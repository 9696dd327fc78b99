// BallColour: the colour of each player's ball in a round, so that a glance tells whose ball
// lies where and whose turn it is. Player 1's ball keeps its own white look; the others are
// tinted red, blue and yellow, colours that stand apart from the grass, the walls and the sky
// and from one another. The title screen, the heads-up line and the card show the same colour.
#pragma once

#include <string>

struct BallColour {
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    const char* name = "white";

    // White multiplies the ball's own picture by one: its usual look.
    bool plain() const { return red == 1.0f && green == 1.0f && blue == 1.0f; }
};

// A player's colour, 0-based; a player outside the four a round can have is white.
BallColour ballColour(int player);
