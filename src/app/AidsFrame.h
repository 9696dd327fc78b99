// AidsFrame: the aids' part of the frame loop and of the input. The display callback asks it
// to draw the aids into the scene and over it, and hands it each frame's end of a stroke;
// while a replay runs it draws the replay's frame instead of playing one, so the game is not
// stepped, and it holds back the input: the swing, the drag and every key but "q" (quit),
// "w" and "h" (which end the replay).
#pragma once

#include <optional>

#include "core/Timer.h"
#include "play/Stroke.h"
#include "play/aids/PowerMeter.h"

class Scorecard;
struct Session;

namespace aidsframe {

// What the aids' frame keeps from one frame to the next.
struct State {
    // The power the preview shows while the button is not held: the last hold's, or half the
    // largest before the first.
    float idlePower = power::maximum / 2.0f;
    // The hold read once a frame, so the meter, the aim line and the preview show one power.
    PowerReading frameReading{0.0f, 0.0f, false};
    Timer pace;             // a replay's frames, paced as frames of play are
    bool beatPaced = false; // the frame loop's beat paces the replay's frames too
};

bool replaying(const Session& session);
// One frame of the replay in place of a frame of play (paced like one), then its swap.
void replayFrame(Session& session);

// After the step and the rules, the camera and the club: records the frame for replays.
// ruled: the end the rules gave this frame's step, if any.
void afterFrame(Session& session, std::optional<StrokeEnd> ruled);
// Into the scene, after the world; over it, after the text.
void drawScene(Session& session);
void drawOverlay(const Session& session);

// The score's text: with the aids drawn the cheaper way, the same picture.
void drawScore(const Session& session, const Scorecard& score);
// True when the key was taken here (during a replay) and must not reach the game.
bool takesKey(Session& session, unsigned char key);
// A menu command ends a replay first.
void stopReplay(Session& session);

} // namespace aidsframe
