// InputController: the player's mouse and keys.
//
// A drag turns the club's aim around the ball, or with Shift held at the button press turns
// the camera. The middle button swings: the press starts the backswing and the hold timer,
// the release (up to Club::maxHoldSeconds of hold, times Club::powerPerSecond, is the power)
// prepares the strike, counts the stroke and starts the forward swing. One button at a time
// is tracked. The keys zoom and run the commands.
//
// The controller knows no window system: the program translates its events into the names
// below and fills InputHooks with its commands and its camera at start-up. Positions are
// window pixels with y growing downward.
#pragma once

#include <cstdint>
#include <functional>

class Timer;

enum class MouseButton { left, middle, right, other };
enum class ButtonState { down, up };
// The modifier keys held at a button event, as a set of these bits; modifierOther stands for
// any key the window system reports beyond the three.
enum Modifier : unsigned {
    modifierShift = 1u,
    modifierCtrl = 2u,
    modifierAlt = 4u,
    modifierOther = 8u
};

struct ViewSize {
    int width = 0;  // window pixels
    int height = 0; // window pixels
};

struct InputHooks {
    std::function<void()> zoomOut;
    std::function<void()> zoomIn;
    std::function<void()> quit; // does not return
    std::function<void()> reset;
    std::function<void()> changeBallPosition;
    std::function<void()> changeBallVelocity;
    std::function<void()> loadLevel;
    std::function<void()> giveUp;          // "n": the hole is picked up (a round)
    std::function<void()> toggleScorecard; // Tab (a round)
    std::function<void()> reloadHole;      // "e": the hole read again from its file
    // Asked at the swing button's press: false holds the swing back (the hole is over).
    std::function<bool()> swingAllowed;
    // After a swing's stroke has been counted.
    std::function<void()> strokeCounted;
    std::function<void()> toggleAids;    // "a": the aids shown or hidden
    std::function<void()> togglePreview; // "s": the shot preview on or off
    std::function<void()> replayStroke;  // "w": the last stroke again
    std::function<void()> replayHole;    // "h": the hole's strokes again
    // The release has prepared the strike and counted the stroke.
    std::function<void()> swingReleased;
    std::function<void()> redisplay; // the picture is out of date
    // Turns the camera about its target: radians of azimuth, then of elevation.
    std::function<void(float azimuth, float elevation)> turnCamera;
    // The window's size, which a drag is measured against.
    std::function<ViewSize()> viewSize;
};

class InputController {
public:
    static InputController* instance();
    // Deletes the single controller and its timer (the quit command).
    static void destroyInstance();

    InputController();
    ~InputController();
    InputController(const InputController&) = delete;
    InputController& operator=(const InputController&) = delete;

    void setHooks(InputHooks h) { hooks = std::move(h); }

    // modifiers: the Modifier bits held at the event.
    void onMouse(MouseButton button, ButtonState state, unsigned modifiers, int x, int y);
    void onMotion(int x, int y);
    void onKey(unsigned char key, int x, int y);

    // Ends a swing in progress without a stroke: the club drawn back goes back to the ball,
    // and the release of the button still held plays nothing. For a change of hole, player
    // or round, and for a dialogue, so that no hold is ever charged where it was not drawn.
    void cancelSwing();
    bool swingCancelled() const { return cancelled; }

    // The hold timer's clock; the process clock by default.
    void setHoldTimer(Timer* t);
    // Seconds since the swing button's last accepted press at rest, as the release reads them.
    double heldSeconds() const;

    std::int32_t lastX = -1;                       // x of the previous drag event
    std::int32_t lastY = -1;                       // y of the previous drag event
    ButtonState lastButtonState = ButtonState::up; // the last accepted button event
    bool shiftHeld = false;                        // Shift alone was held at the last button event

private:
    Timer* holdTimer;       // owned: how long the swing button is held
    bool cancelled = false; // the held button's swing was ended by cancelSwing()
    InputHooks hooks;
};
