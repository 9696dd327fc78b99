#include "app/Frame.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include "app/Commands.h"
#include "physics/World.h"
#include "platform/WavePlayer.h"
#include "play/Club.h"
#include "play/HoverTextList.h"
#include "play/InputController.h"
#include "play/Scorecard.h"
#include "render/Camera.h"

namespace frame {

bool advanceSwing() {
    Club* club = Club::instance();
    if (club->isBackswinging()) {
        if (club->getSwingOffset() < backswingLimit)
            club->addSwingOffset(backswingStep);
        return false;
    }
    if (!club->isSwinging())
        return false;
    if (!club->reachedImpact()) {
        club->addSwingOffset(forwardStep);
        return false;
    }
    club->toggleSwinging();
    wave::playWave(strikeSound);
    World::instance()->hit(club->getStrikeVelocity());
    return true;
}

void display() {
    World* world = World::instance();
    Camera* camera = Camera::instance();
    Club* club = Club::instance();
    Scorecard* score = Scorecard::instance();
    HoverTextList* messages = HoverTextList::instance();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    world->step(stepSeconds);
    camera->setTarget(world->getBallState().position);
    camera->apply();
    if (world->isBallAtRest()) {
        advanceSwing();
        club->draw();
    }
    world->draw();
    // The score is drawn after the scene, so that no terrain drawn later can cover it.
    score->draw();
    messages->draw();
    glutSwapBuffers();
}

void reshape(int width, int height) {
    Camera::instance()->setViewport(width, height);
}

void idle() {
    glutPostRedisplay();
}

void keyboard(unsigned char key, int x, int y) {
    InputController::instance()->onKey(key, x, y);
}

void mouse(int button, int state, int x, int y) {
    InputController::instance()->onMouse(button, state, x, y);
}

void motion(int x, int y) {
    InputController::instance()->onMotion(x, y);
}

void menu(int value) {
    commands::onMenu(value);
}

} // namespace frame
