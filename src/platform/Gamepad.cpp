#include "platform/Gamepad.h"

#include <SDL.h>

namespace platform {

namespace {

// The largest magnitude of an axis reading.
constexpr double axisRange = 32767.0;

} // namespace

Gamepad::~Gamepad() {
    if (controller != nullptr)
        SDL_GameControllerClose(controller);
    if (running)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepad::start() {
    if (running)
        return true;
    // The game must still end on a signal, and read the pad while its own window (which SDL
    // does not know) has the focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    // The state is read directly each frame: no event queue to fill up unread.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    running = true;
    return true;
}

float Gamepad::stick(int raw) {
    double v = double(raw) / axisRange;
    if (v > 1.0)
        v = 1.0;
    if (v < -1.0)
        v = -1.0;
    const double magnitude = v < 0.0 ? -v : v;
    if (magnitude <= double(deadZone))
        return 0.0f;
    const double stretched = (magnitude - double(deadZone)) / (1.0 - double(deadZone));
    return float(v < 0.0 ? -stretched : stretched);
}

PadState Gamepad::poll() {
    PadState pad;
    if (!running)
        return pad;
    SDL_GameControllerUpdate();
    if (controller != nullptr && !SDL_GameControllerGetAttached(controller)) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    if (controller == nullptr) {
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count && controller == nullptr; ++i)
            if (SDL_IsGameController(i))
                controller = SDL_GameControllerOpen(i);
        if (controller == nullptr)
            return pad;
    }
    SDL_GameController* c = controller;
    const auto button = [c](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(c, b) != 0;
    };
    const auto axis = [c](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(c, a); };
    pad.connected = true;
    pad.aim = stick(axis(SDL_CONTROLLER_AXIS_LEFTX));
    pad.turnView = stick(axis(SDL_CONTROLLER_AXIS_RIGHTX));
    // SDL counts a stick pushed up as negative; the reading counts it up.
    pad.tiltView = -stick(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    pad.swing = button(SDL_CONTROLLER_BUTTON_A) ||
                double(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / axisRange > double(triggerPressed);
    pad.pause = button(SDL_CONTROLLER_BUTTON_START);
    pad.zoomOut = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    pad.zoomIn = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    pad.framedView = button(SDL_CONTROLLER_BUTTON_Y);
    pad.holeView = button(SDL_CONTROLLER_BUTTON_X);
    pad.scorecard = button(SDL_CONTROLLER_BUTTON_BACK);
    return pad;
}

} // namespace platform
