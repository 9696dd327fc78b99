// FrameLoop: when the display callback runs. The single hole keeps the loop it always had:
// GLUT's idle callback asks for a frame whenever no event waits, and the world's step paces
// it. The new modes (a round, a hole named on the command line) draw on a steady beat of 60
// frames a second, the wait before a frame taking up what the last one's step and drawing
// left, and only while the session's FrameDemand asks for a picture: at rest GLUT sleeps until
// an event, and a timer wakes it when a message's time on screen ends.
//
// With FENLARK_FRAME_STATS set to anything but "" or "0", the new modes write to standard
// error, each time the loop comes to rest, the frames drawn so far and the intervals between
// the starts of the frames since the last rest ("frames: 120 drawn; 118 intervals, mean 16.70
// ms, median 16.67 ms, p99 16.80 ms, max 17.10 ms; terrain 900 drawn, 420 in view, of 5000;
// at rest": the terrain's faces the last frame drew, those inside its view, all of them), and,
// at the first frame after a rest,
// "frames: waking after 120 drawn". Off by default: the figures are for tests and benchmarks.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

#include "core/FramePacer.h"
#include "core/Vector3.h"
#include "play/FrameDemand.h"

struct Session;
class World;

namespace frameloop {

struct State {
    bool beat = false; // the new modes' loop; false: the single hole's, untouched here
    FramePacer pacer;
    FrameDemand demand;
    bool running = false;              // the last frame asked for the next: no rest in between
    Vector3 ballBefore;                // where the ball lay when this frame began
    std::time_t timerFor = 0;          // the calendar second a message timer is set for; 0: none
    bool padWatched = false;           // a timer reads the pad while nothing is drawn
    bool padConnected = false;         // as the last reading at rest found it
    std::unique_ptr<FrameStats> stats; // only when asked for
};

// Once the game is set up, before GLUT's loop: the new modes' loop (newMode), or the single
// hole's as it is.
void start(Session& session, bool newMode);
// At the start and the end of the display callback.
void beginFrame(Session& session);
void endFrame(Session& session);
// The picture is out of date: a frame is drawn at the next beat.
void wake(Session& session);
// Whether the world needs no further step after a frame that began with the ball at before:
// the ball at rest, and the step left it where it was but for a creep below a pixel (a
// ball moved by a command keeps its rest flag while it falls, so its rest alone is not
// enough).
bool worldStill(const World& world, Vector3 before);

} // namespace frameloop
