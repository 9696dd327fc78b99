// Swing: the club's part of each frame while the ball lies still. The backswing draws the
// club back step by step up to its limit; the forward swing brings it in until it meets the
// ball at Club::restOffset, and there the strike sound plays and the world gets the strike.
// Units: world units of the club's distance from the ball.
#pragma once

#include <functional>

class Club;
class World;

namespace swing {

// The backswing stops growing at this offset; each frame moves the club by these amounts.
constexpr float backswingLimit = 6.0f;
constexpr float backswingStep = 0.1f;
constexpr float forwardStep = -0.5f;
// The strike's sound, played synchronously: the frame waits until it has been heard.
constexpr const char* strikeSound = "tock.wav";

// Moves the swing by one frame's amount and strikes at its end. Returns true when the ball
// was struck. playSound may be empty (no sound).
bool advance(Club& club, World& world, const std::function<void(const char*)>& playSound);

} // namespace swing
