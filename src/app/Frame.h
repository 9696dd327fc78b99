// Frame: the GLUT callbacks. The display callback is the game loop: one physics step of
// 1/30 s (paced to at most 60 frames a second by the world), the camera on the ball, the
// club's swing while the ball lies still, then the drawing and the buffer swap.
#pragma once

namespace frame {

// Simulated seconds per frame: the float nearest 1/30.
constexpr float stepSeconds = 1.0f / 30.0f;
// The backswing stops growing at this offset; each frame moves the club by these amounts.
constexpr float backswingLimit = 6.0f;
constexpr float backswingStep = 0.1f;
constexpr float forwardStep = -0.5f;
// The strike's sound, played synchronously: the frame waits until it has been heard.
constexpr const char* strikeSound = "tock.wav";

void display();
void reshape(int width, int height);
void idle();
void keyboard(unsigned char key, int x, int y);
void mouse(int button, int state, int x, int y);
void motion(int x, int y);
void menu(int value);

// The club's part of a frame while the ball is at rest: move the swing by one frame's amount
// and strike at its end. Returns true when the ball was struck.
bool advanceSwing();

} // namespace frame
