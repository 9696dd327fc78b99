// Frame: the GLUT callbacks. The display callback is the game loop: one physics step of
// fenlark::frameSeconds (paced to at most 60 frames a second by the world) and the rules
// applied to it, the camera on the ball, the club's swing while the ball lies still, then the
// drawing and the buffer swap. Each callback works on the session of the window it is
// called for. The mouse callback translates GLUT's buttons and modifiers
// into the input controller's names; a round and a named hole fold Caps Lock's capitals to
// the keys they stand for, and the gamepad is read once a frame.
#pragma once

struct Session;

namespace frame {

// Ties the session to the current window, so that the callbacks below reach it; call once
// the window exists and before GLUT's loop starts.
void attach(Session& session);

// The picture is out of date: in the new modes the next frame is drawn at once (an input
// event, a command, a menu, an animation's step); the single hole draws all the time anyway.
void wake();

void display();
void reshape(int width, int height);
void idle();
void keyboard(unsigned char key, int x, int y);
// A key's whole way once its modifiers have been read (a gamepad's button that stands for one).
void pressKey(unsigned char key, int x, int y);
void mouse(int button, int state, int x, int y);
void motion(int x, int y);
void menu(int value);
// The new modes only (registered for them alone): key releases and the special keys (arrows,
// F11) for the menus and the round controls, the pointer's moves without a button for the
// menus.
void keyboardUp(unsigned char key, int x, int y);
void special(int key, int x, int y);
void specialUp(int key, int x, int y);
void passiveMotion(int x, int y);

} // namespace frame
