// AidsFrame: the aids' part of the frame loop and of the input. The display callback asks it
// to draw the aids into the scene and over it, and hands it each frame's end of a stroke;
// while a replay runs it draws the replay's frame instead of playing one, so the game is not
// stepped, and it holds back the input: the swing, the drag and every key but "q" (quit),
// "w" and "h" (which end the replay).
#pragma once

#include <optional>

#include "play/Stroke.h"

class Scorecard;

namespace aidsframe {

bool replaying();
// One frame of the replay in place of a frame of play (paced like one), then its swap.
void replayFrame();

// After the step and the rules, the camera and the club: records the frame for replays.
// ruled: the end the rules gave this frame's step, if any.
void afterFrame(std::optional<StrokeEnd> ruled);
// Into the scene, after the world; over it, after the text.
void drawScene();
void drawOverlay();

// The score's text: with the aids drawn the cheaper way, the same picture.
void drawScore(const Scorecard& score);
// True when the key was taken here (during a replay) and must not reach the game.
bool takesKey(unsigned char key);
// A menu command ends a replay first.
void stopReplay();

} // namespace aidsframe
