#include "play/InputController.h"

#include <cstdlib>
#include <new>

#include "core/Timer.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/Scorecard.h"
#include "play/aids/PowerMeter.h"

namespace {
InputController* single = nullptr;

void run(const std::function<void()>& command) {
    if (command)
        command();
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

InputController::InputController() : holdTimer(new Timer()) {}

InputController::~InputController() {
    delete holdTimer;
}

void InputController::setHoldTimer(Timer* t) {
    delete holdTimer;
    holdTimer = t;
}

double InputController::heldSeconds() const {
    return holdTimer->elapsedSeconds();
}

void InputController::cancelSwing() {
    Club* club = Club::instance();
    if (club != nullptr && (club->isBackswinging() || club->isSwinging()))
        club->cancelSwing();
    if (lastButtonState == ButtonState::down)
        cancelled = true;
}

void InputController::onMouse(MouseButton button, ButtonState state, unsigned modifiers, int, int) {
    Scorecard* score = Scorecard::instance();
    Club* club = Club::instance();
    World* world = World::instance();
    shiftHeld = modifiers == modifierShift;

    if (state == ButtonState::down) {
        if (lastButtonState != ButtonState::up)
            return;
        cancelled = false;
        if (button == MouseButton::middle && world->isBallAtRest() &&
            (!hooks.swingAllowed || hooks.swingAllowed())) {
            holdTimer->restart();
            club->toggleBackswing();
        }
        lastButtonState = ButtonState::down;
    } else {
        if (lastButtonState != ButtonState::down)
            return;
        if (cancelled) {
            // The swing this button drew was ended while it was held: its release plays none.
            cancelled = false;
            lastButtonState = ButtonState::up;
            return;
        }
        const bool allowed = !hooks.swingAllowed || hooks.swingAllowed();
        if (button == MouseButton::middle && world->isBallAtRest() && !allowed) {
            // The hole ended while the club was drawn back: the swing is not played.
            if (club->isBackswinging())
                club->cancelSwing();
        } else if (button == MouseButton::middle && world->isBallAtRest()) {
            // The meter shows the same reading while the button is held.
            const float power = power::forHold(holdTimer->elapsedSeconds()).power;
            club->prepareStrike(power);
            club->toggleBackswing();
            club->toggleSwinging();
            score->addStrokes(1);
            run(hooks.strokeCounted);
            run(hooks.swingReleased);
        }
        lastButtonState = ButtonState::up;
    }
}

void InputController::onMotion(int x, int y) {
    Club* club = Club::instance();
    World* world = World::instance();
    const ViewSize view = hooks.viewSize ? hooks.viewSize() : ViewSize{};
    const int w = view.width;
    const int h = view.height;

    // A jump of a sixth of the window or more is the start of a new drag, not a movement.
    const bool applied = lastX > 0 && std::abs(x - lastX) < w / 6 && std::abs(y - lastY) < h / 6;
    if (applied) {
        if (shiftHeld) {
            if (hooks.turnCamera)
                hooks.turnCamera(float(double(x - lastX) / w * pi),
                                 float(double(y - lastY) / h * pi));
        } else if (world->isBallAtRest()) {
            club->turn(float(double(x - lastX) / w * pi * degreesPerRadian));
        }
    }
    lastX = x;
    lastY = y;
    run(hooks.redisplay);
}

void InputController::onKey(unsigned char key, int, int) {
    switch (key) {
    case 'z':
        run(hooks.zoomOut);
        run(hooks.redisplay);
        break;
    case 'x':
        run(hooks.zoomIn);
        run(hooks.redisplay);
        break;
    case 'q':
        run(hooks.quit);
        break;
    case 'r':
        run(hooks.reset);
        break;
    case 'p':
        run(hooks.changeBallPosition);
        break;
    case 'v':
        run(hooks.changeBallVelocity);
        break;
    case 'l':
        run(hooks.loadLevel);
        break;
    case 'n':
        run(hooks.giveUp);
        break;
    case '\t':
        run(hooks.toggleScorecard);
        run(hooks.redisplay);
        break;
    case 'e':
        run(hooks.reloadHole);
        break;
    case 'a':
        run(hooks.toggleAids);
        break;
    case 's':
        run(hooks.togglePreview);
        break;
    case 'w':
        run(hooks.replayStroke);
        break;
    case 'h':
        run(hooks.replayHole);
        break;
    default:
        break;
    }
}
