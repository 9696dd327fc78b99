#include "app/Frame.h"

#include <GL/freeglut.h> // glutSetWindowData
#include <GL/gl.h>

#include "app/AidsFrame.h"
#include "app/Commands.h"
#include "app/FrameLoop.h"
#include "app/FrontDoor.h"
#include "app/GhostPlay.h"
#include "app/LookFrame.h"
#include "app/RoundPlay.h"
#include "app/Session.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/HoverTextList.h"
#include "play/InputController.h"
#include "play/PlayRules.h"
#include "play/Scorecard.h"
#include "play/Stroke.h"
#include "play/aids/ShotAids.h"
#include "render/Aids.h"
#include "render/Camera.h"

namespace frame {

namespace {

// GLUT makes the window a callback is for its current one before calling it.
Session& session() {
    return *static_cast<Session*>(glutGetWindowData());
}

MouseButton buttonOf(int button) {
    switch (button) {
    case GLUT_LEFT_BUTTON:
        return MouseButton::left;
    case GLUT_MIDDLE_BUTTON:
        return MouseButton::middle;
    case GLUT_RIGHT_BUTTON:
        return MouseButton::right;
    default:
        return MouseButton::other;
    }
}

SpecialKey specialOf(int key) {
    switch (key) {
    case GLUT_KEY_LEFT:
        return SpecialKey::left;
    case GLUT_KEY_RIGHT:
        return SpecialKey::right;
    case GLUT_KEY_UP:
        return SpecialKey::up;
    case GLUT_KEY_DOWN:
        return SpecialKey::down;
    case GLUT_KEY_SHIFT_L:
    case GLUT_KEY_SHIFT_R:
        return SpecialKey::shift;
    default:
        return SpecialKey::other;
    }
}

unsigned modifiersOf(int glut) {
    unsigned m = 0;
    if (glut & GLUT_ACTIVE_SHIFT)
        m |= modifierShift;
    if (glut & GLUT_ACTIVE_CTRL)
        m |= modifierCtrl;
    if (glut & GLUT_ACTIVE_ALT)
        m |= modifierAlt;
    if (glut & ~(GLUT_ACTIVE_SHIFT | GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT))
        m |= modifierOther;
    return m;
}

// One frame of play, or of a replay, drawn and swapped.
void drawFrame(Session& s) {
    World* world = World::instance();
    Camera* camera = Camera::instance();
    Club* club = Club::instance();
    Scorecard* score = Scorecard::instance();
    HoverTextList* messages = HoverTextList::instance();

    const ShotAids* aids = &s.aids;
    s.look.apply(aids->enabled());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // A replay draws the stroke again without stepping the game.
    if (aidsframe::replaying(s)) {
        aidsframe::replayFrame(s);
        return;
    }
    Stroke stroke(*world, *club, s.rules,
                  [&s](const char* file) { lookframe::playSound(s, file); });
    // Under the pause menu and the round's end the game stands still.
    const bool frozen = frontdoor::frozen(s);
    StrokeStep stepped;
    if (!frozen) {
        stepped = stroke.step();
        roundplay::afterStep(s.round, stepped.report);
        ghostplay::afterStep(s);
    }
    // The pad is read and the held keys applied before the camera is placed, so that an aim
    // turned this frame is the one the camera swings with. The screens see it first: under
    // the pause menu (the game frozen) and on the end card it works them, not the game.
    InputController* input = InputController::instance();
    const PadState pad = s.gamepad.poll();
    if (frontdoor::pad(s, pad))
        input->notePad(pad);
    else if (!frozen)
        input->onPad(pad);
    if (!frozen)
        input->everyFrame();
    const Vector3 ball = world->getBallState().position;
    if (!roundplay::placeCamera(s.round, *camera, ball, false))
        camera->setTarget(ball);
    camera->apply();
    aidsdraw::beginScene(aids->enabled());
    lookframe::beginScene(s, stepped);
    if (world->isBallAtRest()) {
        if (!frozen && stroke.swing())
            ghostplay::struck(s);
        club->draw();
    }
    if (!frozen)
        aidsframe::afterFrame(s, stepped.ruled);
    lookframe::drawWorld(s);
    ghostplay::draw(s);
    aidsframe::drawScene(s);
    frontdoor::beginOverlays(s);
    // The score is drawn after the scene, so that no terrain drawn later can cover it. A
    // round shows the strokes in its own heads-up line instead.
    if (roundplay::active(s.round))
        roundplay::draw(s.round);
    else
        aidsframe::drawScore(s, *score);
    messages->draw();
    roundplay::drawNotices(s.round);
    aidsframe::drawOverlay(s);
    frontdoor::drawOverlays(s);
    glutSwapBuffers();
}

} // namespace

void attach(Session& s) {
    glutSetWindowData(&s);
}

void wake() {
    frameloop::wake(session());
}

void display() {
    Session& s = session();
    frameloop::beginFrame(s);
    // The title screen, or the making of a nine, takes the whole frame while it is shown.
    if (!dailystart::display(s) && !frontdoor::display(s))
        drawFrame(s);
    lookframe::endFrame(s);
    frameloop::endFrame(s);
}

void reshape(int width, int height) {
    Camera::instance()->setViewport(width, height);
}

void idle() {
    glutPostRedisplay();
}

void keyboard(unsigned char key, int x, int y) {
    wake();
    pressKey(key, x, y);
}

void pressKey(unsigned char key, int x, int y) {
    Session& s = session();
    // The screens see the key as typed: a name keeps its capitals.
    if (dailystart::keyboard(s, key) || frontdoor::keyboard(s, key))
        return;
    if (InputController::instance()->hasRoundControls())
        key = InputController::foldCapitals(key);
    if (aidsframe::takesKey(s, key))
        return;
    if (roundplay::viewKey(s.round, key))
        return;
    InputController::instance()->onKey(key, x, y);
}

void keyboardUp(unsigned char key, int x, int y) {
    frontdoor::keyboardUp(session(), key);
    InputController* input = InputController::instance();
    if (!input->hasRoundControls())
        return;
    key = InputController::foldCapitals(key);
    // Only Space's release changes the picture (the club swings); another key's release
    // draws nothing new.
    if (key == ' ')
        wake();
    input->onKeyUp(key, x, y);
}

void special(int key, int, int) {
    wake();
    if (frontdoor::special(session(), key))
        return;
    // As the mouse: no aim or view reaches the game under a replay (the release still does,
    // so that no arrow stays held).
    if (aidsframe::replaying(session()) && key != GLUT_KEY_SHIFT_L && key != GLUT_KEY_SHIFT_R)
        return;
    InputController::instance()->onSpecial(specialOf(key), ButtonState::down,
                                           modifiersOf(glutGetModifiers()));
}

void specialUp(int key, int, int) {
    frontdoor::specialUp(session(), key);
    // A released arrow stops turning; the frames it kept drawing simply end.
    InputController::instance()->onSpecial(specialOf(key), ButtonState::up,
                                           modifiersOf(glutGetModifiers()));
}

void mouse(int button, int state, int x, int y) {
    wake();
    // GLUT reports only presses and releases; anything else is not a button event.
    if (state != GLUT_DOWN && state != GLUT_UP)
        return;
    // Nothing to click while a nine is made.
    if (dailystart::shown(session()))
        return;
    if (frontdoor::mouse(session(), button, state == GLUT_DOWN, x, y))
        return;
    // No swing or drag reaches the game under a replay.
    if (aidsframe::replaying(session()))
        return;
    InputController::instance()->onMouse(buttonOf(button),
                                         state == GLUT_DOWN ? ButtonState::down : ButtonState::up,
                                         modifiersOf(glutGetModifiers()), x, y);
}

void motion(int x, int y) {
    wake();
    if (frontdoor::motion(session(), x, y))
        return;
    if (aidsframe::replaying(session()))
        return;
    InputController::instance()->onMotion(x, y);
}

void passiveMotion(int x, int y) {
    // Only a screen that follows the pointer (a menu's hover) has a new picture for it.
    if (frontdoor::motion(session(), x, y))
        wake();
}

void menu(int value) {
    Session& s = session();
    wake();
    aidsframe::stopReplay(s);
    commands::onMenu(s, value);
}

} // namespace frame
