// InputController: the player's mouse and keys.
//
// A drag turns the club's aim around the ball, or with Shift held at the button press turns
// the camera. The middle button swings: the press starts the backswing and the hold timer,
// the release (up to Club::maxHoldSeconds of hold, times Club::powerPerSecond, is the power)
// prepares the strike, counts the stroke and starts the forward swing. One button at a time
// is tracked. The keys zoom and run the commands.
//
// The round and a hole named on the command line turn on the round controls
// (setRoundControls): a drag turns the aim the way the mouse moves, scaled by the aim
// sensitivity, and never while a swing is held; Space held and released swings as the middle
// button does; the left and right arrows aim (Shift for fine steps), up and down tilt the
// view; a gamepad's reading (PadState) does the same each frame; and when the ball comes to
// rest the club is aimed at the cup from where it lies. The single hole keeps the controls it
// always had.
//
// The controller knows no window system: the program translates its events into the names
// below and fills InputHooks with its commands and its camera at start-up. Positions are
// window pixels with y growing downward.
#pragma once

#include <cstdint>
#include <functional>

#include "core/PadState.h"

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

// The keys without a character that the controller takes.
// The Shift keys themselves are reported too (freeglut does): GLUT's modifiers count Caps Lock
// as Shift, and only the key's own press and release tell a held Shift from it.
enum class SpecialKey { left, right, up, down, shift, other };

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
    // A gamepad button that stands for a key (Start for Esc, Y for c, X for o, Back for Tab):
    // the key goes the keyboard's whole way, so that the pad does whatever the key does.
    std::function<void(unsigned char key)> padKey;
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
    // The round controls' further events: a key let go, the arrows pressed and let go, and one
    // frame's gamepad reading. Nothing without the round controls.
    void onKeyUp(unsigned char key, int x, int y);
    void onSpecial(SpecialKey key, ButtonState state, unsigned modifiers);
    void onPad(const PadState& pad);
    // A reading a screen took (a menu's) kept as the last one, so that a button still held when
    // play goes on is no new press of it.
    void notePad(const PadState& pad) { lastPad = pad; }
    // Once a frame, after the step and before the camera is placed: held arrows keep turning,
    // and a ball just come to rest has the club aimed at the cup.
    void everyFrame();

    void setRoundControls(bool on) { roundControls = on; }
    bool hasRoundControls() const { return roundControls; }
    // How far a drag turns the aim, as a multiple of the usual (1); a value that is not a
    // positive finite number leaves it as it was.
    void setAimSensitivity(float multiplier);
    float aimSensitivity() const { return sensitivity; }
    // The power of the last swing released (what Club::prepareStrike was given).
    float releasedPower() const { return lastPower; }
    // Caps Lock on, the window system reports capitals (and GLUT reports Caps Lock as Shift, so
    // the two cannot be told apart): the round controls take a capital letter as its lower
    // case, since no key of theirs is a capital. Any other key is returned as it is.
    static unsigned char foldCapitals(unsigned char key);

    // Whether a held arrow or the pad asks for the next frame: a held arrow turns every frame,
    // and so does a stick held off its centre.
    bool needsFrames() const {
        return aimArrow.direction != 0 || tiltArrow.direction != 0 || !lastPad.atRest();
    }

    // Whether a mouse button, Space or the pad's swing is held (a replay waits for its release).
    bool swingHeld() const {
        return lastButtonState == ButtonState::down || keySwing != Holder::none;
    }

    // The steps of the keys and the pad, in the club's degrees and the camera's radians. An
    // arrow turns one step at its press; held past repeatDelayFrames, one step every frame.
    static constexpr float aimStepDegrees = 1.0f;
    static constexpr float fineAimStepDegrees = 0.1f; // with Shift
    static constexpr float tiltStep = 0.02f;
    static constexpr int repeatDelayFrames = 18; // 0.3 s at 60 frames a second
    // A full stick turns this much each frame: 90 degrees a second at 60 frames.
    static constexpr float padAimDegrees = 1.5f;
    static constexpr float padViewRadians = 0.03f;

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
    // Who holds the swing besides the mouse: Space or the pad's swing button.
    enum class Holder { none, space, pad };
    // A held arrow: the direction it turns (0: not held), its step and the frames it has been
    // held.
    struct HeldArrow {
        int direction = 0;
        float step = 0.0f;
        int frames = 0;
    };

    // The swing button's press and release, shared by the mouse, Space and the pad.
    void beginSwing();
    void releaseSwing();
    void pressSwing(Holder who);
    void letGoSwing(Holder who);
    // The aim turned by degrees (positive: to the left as the camera behind the ball sees it),
    // unless a swing is held or the ball moves.
    void turnAim(double degrees);

    Timer* holdTimer;       // owned: how long the swing button is held
    bool cancelled = false; // the held button's swing was ended by cancelSwing()
    InputHooks hooks;
    bool roundControls = false;
    float sensitivity = 1.0f;
    Holder keySwing = Holder::none;
    bool holdBegun = false;    // the held press drew the club back
    float lastPower = 0.0f;    // of the last release
    bool shiftKeySeen = false; // a Shift key's own press or release has been reported
    bool shiftKeyDown = false; // and it is held now
    MouseButton heldButton = MouseButton::other; // the mouse button whose press was accepted
    HeldArrow aimArrow;                          // left or right
    HeldArrow tiltArrow;                         // up or down
    PadState lastPad;       // the previous frame's reading, for the buttons' presses
    bool wasResting = true; // the ball lay still at the last frame (a start is no stroke's end)
};
