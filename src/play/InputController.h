// InputController: the player's mouse and keys.
//
// A drag turns the club's aim around the ball, or with Shift held at the button press turns
// the camera. The middle button swings: the press starts the backswing and the hold timer,
// the release (up to 3 seconds of hold, times 10, is the power) prepares the strike, counts
// the stroke and starts the forward swing. One button at a time is tracked. The keys zoom
// and run the commands. Positions are GLUT's window pixels (y grows downward).
#pragma once

#include <cstdint>

class Timer;

class InputController {
public:
    static constexpr float maxHoldSeconds = 3.0f;
    static constexpr float powerPerSecond = 10.0f;

    static InputController* instance();
    // Deletes the single controller and its timer (the quit command).
    static void destroyInstance();

    InputController();
    ~InputController();
    InputController(const InputController&) = delete;
    InputController& operator=(const InputController&) = delete;

    void onMouse(int button, int state, int x, int y);
    void onMotion(int x, int y);
    void onKey(unsigned char key, int x, int y);

    // The modifier reading at a button event; GLUT's by default, tests install their own.
    using ModifierSource = int (*)();
    void setModifierSource(ModifierSource s) { modifiers = s; }
    // The hold timer's clock; the process clock by default.
    void setHoldTimer(Timer* t);

    std::int32_t lastX = -1;          // x of the previous drag event
    std::int32_t lastY = -1;          // y of the previous drag event
    std::int32_t lastButtonState = 1; // the last accepted button event: 0 down, 1 up
    bool shiftHeld = false;           // Shift alone was held at the last button event

private:
    Timer* holdTimer; // owned: how long the swing button is held
    ModifierSource modifiers;
};
