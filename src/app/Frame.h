// Frame: the GLUT callbacks. The display callback is the game loop: one physics step of
// fenlark::frameSeconds (paced to at most 60 frames a second by the world) and the rules
// applied to it, the camera on the ball, the club's swing while the ball lies still, then the
// drawing and the buffer swap. The mouse callback translates GLUT's buttons and modifiers
// into the input controller's names.
#pragma once

namespace frame {

void display();
void reshape(int width, int height);
void idle();
void keyboard(unsigned char key, int x, int y);
void mouse(int button, int state, int x, int y);
void motion(int x, int y);
void menu(int value);

} // namespace frame
