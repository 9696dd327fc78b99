#include "play/InputController.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "core/Timer.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/Scorecard.h"
#include "play/aids/PowerMeter.h"
#include "play/round/RoundGame.h"

namespace {
InputController* single = nullptr;

void run(const std::function<void()>& command) {
    if (command)
        command();
}

// Pi as the game's angles take it, and its degrees per radian.
constexpr double pi = 3.14159;
constexpr double degreesPerRadian = 57.29582790879778;
// Closer to the cup than this, the ball has no direction to it worth turning the club to.
constexpr double cupAimReach = 1e-3;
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
    if (swingHeld())
        cancelled = true;
}

void InputController::setAimSensitivity(float multiplier) {
    if (std::isfinite(multiplier) && multiplier > 0.0f)
        sensitivity = multiplier;
}

unsigned char InputController::foldCapitals(unsigned char key) {
    if (key >= 'A' && key <= 'Z')
        return static_cast<unsigned char>(key - 'A' + 'a');
    return key;
}

void InputController::beginSwing() {
    holdBegun = false;
    // In a round the club must be at rest: a press during the forward swing of the last
    // stroke, before the ball has been struck, would draw a second stroke from the same lie.
    const Club* club = Club::instance();
    if (roundControls && (club->isBackswinging() || club->isSwinging()))
        return;
    if (World::instance()->isBallAtRest() && (!hooks.swingAllowed || hooks.swingAllowed())) {
        holdTimer->restart();
        Club::instance()->toggleBackswing();
        holdBegun = true;
    }
}

void InputController::releaseSwing() {
    Club* club = Club::instance();
    // In a round a release plays only the swing its press drew back: a press while the ball
    // rolled, let go once it lies still, would strike with a hold timed from long before.
    const bool begun = holdBegun;
    holdBegun = false;
    if (roundControls && !begun)
        return;
    if (!World::instance()->isBallAtRest())
        return;
    if (hooks.swingAllowed && !hooks.swingAllowed()) {
        // The hole ended while the club was drawn back: the swing is not played.
        if (club->isBackswinging())
            club->cancelSwing();
        return;
    }
    // The meter shows the same reading while the button is held.
    const float power = power::forHold(holdTimer->elapsedSeconds()).power;
    club->prepareStrike(power);
    lastPower = power;
    club->toggleBackswing();
    club->toggleSwinging();
    Scorecard::instance()->addStrokes(1);
    run(hooks.strokeCounted);
    run(hooks.swingReleased);
}

void InputController::pressSwing(Holder who) {
    // One holder at a time: a second one pressed meanwhile is ignored, and so is the key's
    // auto-repeat, which would otherwise start the hold again.
    if (lastButtonState == ButtonState::down || keySwing != Holder::none)
        return;
    keySwing = who;
    cancelled = false;
    beginSwing();
}

void InputController::letGoSwing(Holder who) {
    if (keySwing != who)
        return;
    keySwing = Holder::none;
    if (cancelled) {
        cancelled = false;
        return;
    }
    releaseSwing();
}

void InputController::turnAim(double degrees) {
    Club* club = Club::instance();
    // The aim is the one the swing was drawn back on until the ball has been struck.
    const bool swingButton =
        lastButtonState == ButtonState::down && heldButton == MouseButton::middle;
    if (swingButton || keySwing != Holder::none || club->isBackswinging() || club->isSwinging() ||
        !World::instance()->isBallAtRest())
        return;
    club->turn(float(degrees));
    run(hooks.redisplay);
}

void InputController::onMouse(MouseButton button, ButtonState state, unsigned modifiers, int, int) {
    // Space or the pad holds the swing: the mouse's buttons wait until it is let go.
    if (roundControls && keySwing != Holder::none)
        return;
    shiftHeld = modifiers == modifierShift;

    if (state == ButtonState::down) {
        if (lastButtonState != ButtonState::up)
            return;
        cancelled = false;
        if (button == MouseButton::middle)
            beginSwing();
        lastButtonState = ButtonState::down;
        heldButton = button;
    } else {
        if (lastButtonState != ButtonState::down)
            return;
        // Only the button whose press was taken lets the hold go, so that a middle button
        // pressed during a drag never swings.
        if (roundControls && button != heldButton)
            return;
        lastButtonState = ButtonState::up;
        if (cancelled) {
            // The swing this button drew was ended while it was held: its release plays none.
            cancelled = false;
            return;
        }
        if (button == MouseButton::middle)
            releaseSwing();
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
        } else if (roundControls) {
            // Dragging right turns the shot to the right on the screen: the aim's degrees
            // grow to the left.
            turnAim(-(double(x - lastX) / w * pi * degreesPerRadian * double(sensitivity)));
        } else if (world->isBallAtRest()) {
            club->turn(float(double(x - lastX) / w * pi * degreesPerRadian));
        }
    }
    lastX = x;
    lastY = y;
    run(hooks.redisplay);
}

void InputController::onKey(unsigned char key, int, int) {
    if (roundControls && key == ' ') {
        pressSwing(Holder::space);
        return;
    }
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

void InputController::onKeyUp(unsigned char key, int, int) {
    if (roundControls && key == ' ')
        letGoSwing(Holder::space);
}

void InputController::onSpecial(SpecialKey key, ButtonState state, unsigned modifiers) {
    if (!roundControls)
        return;
    HeldArrow* arrow = nullptr;
    int direction = 0;
    float step = 0.0f;
    switch (key) {
    case SpecialKey::left:
    case SpecialKey::right:
        arrow = &aimArrow;
        direction = key == SpecialKey::left ? 1 : -1;
        // Shift as the modifiers report it, unless the Shift key's own events say it is up:
        // then it is Caps Lock, which must not make the steps fine.
        step = (modifiers & modifierShift) != 0 && (!shiftKeySeen || shiftKeyDown)
                   ? fineAimStepDegrees
                   : aimStepDegrees;
        break;
    case SpecialKey::up:
    case SpecialKey::down:
        arrow = &tiltArrow;
        direction = key == SpecialKey::up ? 1 : -1;
        step = tiltStep;
        break;
    case SpecialKey::shift:
        shiftKeySeen = true;
        shiftKeyDown = state == ButtonState::down;
        return;
    case SpecialKey::other:
        return;
    }
    if (state == ButtonState::up) {
        if (arrow->direction == direction)
            *arrow = HeldArrow{};
        return;
    }
    *arrow = HeldArrow{direction, step, 0};
    if (arrow == &aimArrow)
        turnAim(double(direction) * double(step));
    else if (hooks.turnCamera)
        hooks.turnCamera(0.0f, float(direction) * step);
    run(hooks.redisplay);
}

void InputController::onPad(const PadState& pad) {
    if (!roundControls)
        return;
    const PadState before = lastPad;
    lastPad = pad;
    if (!pad.connected && keySwing == Holder::pad)
        // The pad went away in the middle of a hold: nothing is played for it.
        cancelSwing();
    if (pad.swing && !before.swing)
        pressSwing(Holder::pad);
    else if (!pad.swing && before.swing)
        letGoSwing(Holder::pad);
    if (pad.aim != 0.0f)
        turnAim(-(double(pad.aim) * padAimDegrees));
    if ((pad.turnView != 0.0f || pad.tiltView != 0.0f) && hooks.turnCamera) {
        hooks.turnCamera(float(double(pad.turnView) * padViewRadians),
                         float(double(pad.tiltView) * padViewRadians));
        run(hooks.redisplay);
    }
    if (pad.zoomOut && !before.zoomOut) {
        run(hooks.zoomOut);
        run(hooks.redisplay);
    }
    if (pad.zoomIn && !before.zoomIn) {
        run(hooks.zoomIn);
        run(hooks.redisplay);
    }
    const struct {
        bool now, was;
        unsigned char key;
    } keys[] = {{pad.pause, before.pause, 27},
                {pad.framedView, before.framedView, 'c'},
                {pad.holeView, before.holeView, 'o'},
                {pad.scorecard, before.scorecard, '\t'}};
    for (const auto& k : keys)
        if (k.now && !k.was && hooks.padKey)
            hooks.padKey(k.key);
}

void InputController::everyFrame() {
    if (!roundControls)
        return;
    for (HeldArrow* arrow : {&aimArrow, &tiltArrow}) {
        if (arrow->direction == 0 || ++arrow->frames <= repeatDelayFrames)
            continue;
        if (arrow == &aimArrow)
            turnAim(double(arrow->direction) * double(arrow->step));
        else if (hooks.turnCamera)
            hooks.turnCamera(0.0f, float(arrow->direction) * arrow->step);
    }
    // After a stroke the club points at the cup from where the ball came to rest, so that no
    // shot starts with a half turn of dragging.
    World* world = World::instance();
    Club* club = Club::instance();
    const bool resting = world->isBallAtRest();
    if (resting && !wasResting && !club->isBackswinging() && !club->isSwinging()) {
        const Vector3 ball = world->getBallState().position;
        const Vector3 cup = world->getHolePosition();
        const double dx = double(cup.x) - double(ball.x), dz = double(cup.z) - double(ball.z);
        if (std::sqrt(dx * dx + dz * dz) > cupAimReach)
            club->setAim(aimDegreesToward(ball, cup));
    }
    wasResting = resting;
}
