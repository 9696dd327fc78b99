#include "app/Frame.h"

#include <GL/freeglut.h> // glutSetWindowData
#include <GL/gl.h>

#include "app/AidsFrame.h"
#include "app/Commands.h"
#include "app/FrontDoor.h"
#include "app/RoundPlay.h"
#include "app/Session.h"
#include "physics/World.h"
#include "platform/WavePlayer.h"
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

} // namespace

void attach(Session& s) {
    glutSetWindowData(&s);
}

void display() {
    Session& s = session();
    if (frontdoor::display(s))
        return;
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
                  [&s](const char* file) { wave::playWave(assetPath(s, file).c_str()); });
    // Under the pause menu and the round's end the game stands still.
    const bool frozen = frontdoor::frozen(s);
    StrokeStep stepped;
    if (!frozen) {
        stepped = stroke.step();
        roundplay::afterStep(s.round, stepped.report);
    }
    const Vector3 ball = world->getBallState().position;
    if (!roundplay::placeCamera(s.round, *camera, ball, false))
        camera->setTarget(ball);
    camera->apply();
    aidsdraw::beginScene(aids->enabled());
    if (world->isBallAtRest()) {
        if (!frozen)
            stroke.swing();
        club->draw();
    }
    if (!frozen)
        aidsframe::afterFrame(s, stepped.ruled);
    world->draw();
    aidsframe::drawScene(s);
    // The score is drawn after the scene, so that no terrain drawn later can cover it. A
    // round shows the strokes in its own heads-up line instead.
    if (roundplay::active(s.round))
        roundplay::draw(s.round);
    else
        aidsframe::drawScore(s, *score);
    messages->draw();
    aidsframe::drawOverlay(s);
    frontdoor::drawOverlays(s);
    glutSwapBuffers();
}

void reshape(int width, int height) {
    Camera::instance()->setViewport(width, height);
}

void idle() {
    glutPostRedisplay();
}

void keyboard(unsigned char key, int x, int y) {
    if (frontdoor::keyboard(session(), key))
        return;
    if (aidsframe::takesKey(session(), key))
        return;
    if (roundplay::viewKey(session().round, key))
        return;
    InputController::instance()->onKey(key, x, y);
}

void mouse(int button, int state, int x, int y) {
    // GLUT reports only presses and releases; anything else is not a button event.
    if (state != GLUT_DOWN && state != GLUT_UP)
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
    if (frontdoor::motion(session(), x, y))
        return;
    if (aidsframe::replaying(session()))
        return;
    InputController::instance()->onMotion(x, y);
}

void keyboardUp(unsigned char key, int, int) {
    frontdoor::keyboardUp(session(), key);
}

void special(int key, int, int) {
    frontdoor::special(session(), key);
}

void specialUp(int key, int, int) {
    frontdoor::specialUp(session(), key);
}

void passiveMotion(int x, int y) {
    frontdoor::motion(session(), x, y);
}

void menu(int value) {
    Session& s = session();
    aidsframe::stopReplay(s);
    commands::onMenu(s, value);
}

} // namespace frame
