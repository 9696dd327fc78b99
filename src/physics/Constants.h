// The sizes and times the whole game agrees on: the simulation, the program, the tools and
// the tests all read them here. World units and seconds.
#pragma once

namespace fenlark {

// Simulated seconds per frame of play: the float nearest 1/30.
constexpr float frameSeconds = 1.0f / 30.0f;
// The least wall-clock time a paced step takes: one frame of a 60 Hz display.
constexpr float pacingSeconds = float(1.0 / 60.0);
// The game's one ball.
constexpr float ballRadius = 0.3f;
// The cup every level gets.
constexpr float cupRadius = 1.0f;

} // namespace fenlark
