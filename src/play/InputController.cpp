#include "play/InputController.h"

#include <GL/glut.h>

#include <cstdlib>
#include <new>

#include "app/Commands.h"
#include "core/Timer.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/Scorecard.h"
#include "render/Camera.h"

namespace {
InputController* single = nullptr;

int glutModifiers() {
    return glutGetModifiers();
}

// Pi as the game's angles take it, and its degrees per radian.
constexpr double pi = 3.14159;
constexpr double degreesPerRadian = 57.29582790879778;
} // namespace

InputController* InputController::instance() {
    if (single == nullptr)
        single = new (std::nothrow) InputController();
    return single;
}

void InputController::destroyInstance() {
    delete single;
    single = nullptr;
}

InputController::InputController() : holdTimer(new Timer()), modifiers(&glutModifiers) {}

InputController::~InputController() {
    delete holdTimer;
}

void InputController::setHoldTimer(Timer* t) {
    delete holdTimer;
    holdTimer = t;
}

void InputController::onMouse(int button, int state, int, int) {
    Scorecard* score = Scorecard::instance();
    Club* club = Club::instance();
    World* world = World::instance();
    shiftHeld = modifiers() == GLUT_ACTIVE_SHIFT;

    if (state == GLUT_DOWN) {
        if (lastButtonState != GLUT_UP)
            return;
        if (button == GLUT_MIDDLE_BUTTON && world->isBallAtRest()) {
            holdTimer->restart();
            club->toggleBackswing();
        }
        lastButtonState = GLUT_DOWN;
    } else if (state == GLUT_UP) {
        if (lastButtonState != GLUT_DOWN)
            return;
        if (button == GLUT_MIDDLE_BUTTON && world->isBallAtRest()) {
            double t = holdTimer->elapsedSeconds();
            if (t > double(maxHoldSeconds))
                t = double(maxHoldSeconds);
            const float power = float(t * double(powerPerSecond));
            club->prepareStrike(power);
            club->toggleBackswing();
            club->toggleSwinging();
            score->addStrokes(1);
        }
        lastButtonState = GLUT_UP;
    }
}

void InputController::onMotion(int x, int y) {
    Camera* camera = Camera::instance();
    Club* club = Club::instance();
    World* world = World::instance();
    const int w = camera->getWidth();
    const int h = camera->getHeight();

    // A jump of a sixth of the window or more is the start of a new drag, not a movement.
    const bool applied = lastX > 0 && std::abs(x - lastX) < w / 6 && std::abs(y - lastY) < h / 6;
    if (applied) {
        if (shiftHeld) {
            camera->orbit(float(double(x - lastX) / w * pi));
            camera->tilt(float(double(y - lastY) / h * pi));
        } else if (world->isBallAtRest()) {
            club->turn(float(double(x - lastX) / w * pi * degreesPerRadian));
        }
    }
    lastX = x;
    lastY = y;
    glutPostRedisplay();
}

void InputController::onKey(unsigned char key, int, int) {
    switch (key) {
    case 'z':
        commands::zoomOut();
        glutPostRedisplay();
        break;
    case 'x':
        commands::zoomIn();
        glutPostRedisplay();
        break;
    case 'q':
        commands::quitGame();
        break;
    case 'r':
        commands::resetGame();
        break;
    case 'p':
        commands::changeBallPosition();
        break;
    case 'v':
        commands::changeBallVelocity();
        break;
    case 'l':
        commands::loadLevel();
        break;
    default:
        break;
    }
}
