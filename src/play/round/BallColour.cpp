/*
 * Picks a ball's tint from a fixed table by player index.
 */
#include "play/round/BallColour.h"

#include "play/round/Round.h"

BallColour ballColour(int player) {
    static constexpr BallColour colours[Round::maxPlayers] = {
        {1.0f, 1.0f, 1.0f, "white"},
        {1.0f, 0.32f, 0.25f, "red"},
        {0.35f, 0.6f, 1.0f, "blue"},
        {1.0f, 0.88f, 0.2f, "yellow"},
    };
    // Without this, -1 or maxPlayers would index outside the table.
    if (player < 0 || player >= Round::maxPlayers)
        return colours[0];
    return colours[player];
}
