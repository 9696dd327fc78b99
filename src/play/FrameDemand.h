// FrameDemand: whether the frame loop of the new modes has a new picture to draw. A picture is
// needed after anything changed it (a wake: an input event, a command, a menu, a message
// posted or expired) and for as long as any source says it is still moving (the ball in play,
// the club swinging, a replay, the camera easing, an animation). With neither, the loop draws
// nothing and steps nothing until the next wake.
//
// Whoever changes the picture calls wake(); whatever keeps moving adds a source once, at
// start-up, that says whether it moves now.
#pragma once

#include <functional>
#include <vector>

#include "core/Vector3.h"

class FrameDemand {
public:
    using Source = std::function<bool()>; // true while it needs frames

    // The picture is out of date: the next frame is drawn, whatever the sources say.
    void wake() { woken = true; }
    void addSource(Source busy);

    // At the start of a frame: the wakes before it are answered by it. A wake during the
    // frame asks for the next one.
    void frameStarted() { woken = false; }
    bool needsFrame() const;
    bool isWoken() const { return woken; }

    // Whether a step that moved the ball from before to after leaves nothing to step: the ball
    // at rest, and moved by less than a creep below a pixel (world units).
    static bool stillAfterStep(bool atRest, Vector3 before, Vector3 after);

private:
    bool woken = true; // the first picture is always needed
    std::vector<Source> sources;
};
