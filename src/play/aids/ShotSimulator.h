// ShotSimulator: a stroke played ahead of time, or again, on a look-ahead copy of the world,
// so that the path it gives is the real one bit for bit. Used for the shot preview (the
// stroke a release now would make) and for replays (a recorded stroke from where it began).
//
// The stroke is played as the game plays it (Stroke), with the real rules of play on the
// copy: rules of a look-ahead, which decide as the game's do but keep their own score and
// show, sound and run nothing (PlayRules::lookAhead).
//
// The real world is only read: its ball, score, messages and hooks are left as they were.
// The copy shares its terrain for the length of one call. Units: world units, seconds.
#pragma once

#include "play/Club.h"
#include "play/Stroke.h"

class World;

namespace shot {

// Sixty seconds of play: far longer than any shot on the shipped holes takes to settle.
constexpr int defaultFrameCap = 1800;

// Plays the stroke that start describes, from its release, on a copy of world's terrain,
// cup and floor.
StrokePath simulate(const World& world, const StrokeStart& start, int frameCap = defaultFrameCap);

// The stroke a release now would make: world's ball as it lies, the club as it stands
// (its swing offset where the backswing has taken it) and a strike of the given power at
// the club's aim. Refused unless the ball lies at rest, as the game refuses the release.
StrokePath preview(const World& world, const Club& club, float power,
                   int frameCap = defaultFrameCap);

} // namespace shot
