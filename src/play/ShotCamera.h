// ShotCamera: the camera of the round and the other new modes, without GL. It keeps the view
// the frame shows and the view it is heading for (see ShotView): a new hole puts both on the
// framed tee view, so nothing of one hole's view carries over; a ball come to rest, the view
// keys and a wall in the way give a new goal that the shown view eases toward, frame by frame.
// The player's turns, tilts and zooms and the aim's turns move both, so they take at once and
// last until the next framing. The program hands the result (eye, target, up) to the GL
// camera each frame.
//
// Units: world units, radians; one follow() per frame of play.
#pragma once

#include "play/ShotView.h"

class ShotCamera {
public:
    // A little above the ground (the eye never sinks into it) to straight down.
    static constexpr float lowestElevation = 0.05f;
    static constexpr float highestElevation = 1.5707963f;
    static constexpr float minDistance = 1.0f;
    // The share of the way to the goal the shown view covers each frame: most of it within a
    // third of a second at 60 frames a second, without a jump.
    static constexpr float easing = 0.15f;
    // While the ball moves and a wall stands between the eye and the ball, the goal rises by
    // this much each frame, up to the steepest framed view.
    static constexpr float riseStep = 0.03f;
    static constexpr float highestRise = 1.45f;

    // A new hole: the view is v at once, whatever the player had done to the last one.
    void reset(const shotview::View& v);
    // A new goal, eased toward from the view shown now (ball: the ball's position now).
    void aimFor(const shotview::View& v, Vector3 ball);

    // The player's turns: about the ball (or the overview's centre), and kept as the view eases.
    void orbit(float radians);
    void tilt(float radians);
    void zoom(float units);

    // One frame: eases the shown view toward the goal. With moving and terrain, a wall between
    // the eye and the ball raises the goal.
    void follow(Vector3 ball, bool moving, const shotview::Terrain* terrain);

    // Whether the shown view has come as close to the goal as easing takes it: another
    // follow() of a ball at rest would not move it.
    bool settled() const;

    shotview::Look look(Vector3 ball) const { return shotview::lookOf(shown, ball); }
    const shotview::View& shownView() const { return shown; }
    const shotview::View& goalView() const { return goal; }

private:
    shotview::View shown;
    shotview::View goal;
};
