#include "app/Frame.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include "app/AidsFrame.h"
#include "app/Commands.h"
#include "app/RoundPlay.h"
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

void playSound(const char* file) {
    wave::playWave(roundplay::assetPath(file).c_str());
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

void display() {
    World* world = World::instance();
    Camera* camera = Camera::instance();
    Club* club = Club::instance();
    Scorecard* score = Scorecard::instance();
    HoverTextList* messages = HoverTextList::instance();

    const ShotAids* aids = ShotAids::instance();
    aidsdraw::applyLook(aids != nullptr && aids->enabled());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // A replay draws the stroke again without stepping the game.
    if (aidsframe::replaying()) {
        aidsframe::replayFrame();
        return;
    }
    Stroke stroke(*world, *club, *PlayRules::instance(), playSound);
    const StrokeStep stepped = stroke.step();
    roundplay::afterStep(stepped.report);
    camera->setTarget(world->getBallState().position);
    camera->apply();
    aidsdraw::beginScene(aids != nullptr && aids->enabled());
    if (world->isBallAtRest()) {
        stroke.swing();
        club->draw();
    }
    aidsframe::afterFrame(stepped.ruled);
    world->draw();
    aidsframe::drawScene();
    // The score is drawn after the scene, so that no terrain drawn later can cover it. A
    // round shows the strokes in its own heads-up line instead.
    if (roundplay::active())
        roundplay::draw();
    else
        aidsframe::drawScore(*score);
    messages->draw();
    aidsframe::drawOverlay();
    glutSwapBuffers();
}

void reshape(int width, int height) {
    Camera::instance()->setViewport(width, height);
}

void idle() {
    glutPostRedisplay();
}

void keyboard(unsigned char key, int x, int y) {
    if (aidsframe::takesKey(key))
        return;
    InputController::instance()->onKey(key, x, y);
}

void mouse(int button, int state, int x, int y) {
    // GLUT reports only presses and releases; anything else is not a button event.
    if (state != GLUT_DOWN && state != GLUT_UP)
        return;
    // No swing or drag reaches the game under a replay.
    if (aidsframe::replaying())
        return;
    InputController::instance()->onMouse(buttonOf(button),
                                         state == GLUT_DOWN ? ButtonState::down : ButtonState::up,
                                         modifiersOf(glutGetModifiers()), x, y);
}

void motion(int x, int y) {
    if (aidsframe::replaying())
        return;
    InputController::instance()->onMotion(x, y);
}

void menu(int value) {
    aidsframe::stopReplay();
    commands::onMenu(value);
}

} // namespace frame
