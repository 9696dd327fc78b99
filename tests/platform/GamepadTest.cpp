// The gamepad's mapping through SDL's own game controller layer, fed by a virtual joystick
// that SDL treats as a standard pad: each button and axis the game reads lands in its place
// of the reading, the sticks' dead zone holds, and a pad pulled out reads as none.
#include "platform/Gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the gamepad reader through a virtual SDL joystick and compares what it reports with
// tables of expected readings. The fixture starts the pad, attaches the device and opens its own
// handle to it; a test then sets raw buttons or axes through that handle and polls the pad for a
// PadState. The last two tests need no device: one calls the stick conversion directly, the other
// polls a pad that was never started.
class GamepadMapping : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the pad starts, so that SDL's joystick system comes up with its HIDAPI
        // drivers off.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_TRUE(pad.start()) << SDL_GetError();
        // The axis and button counts are SDL's own maxima, so each enum value used below is a
        // valid index on the device.
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        // The virtual setters need an open joystick, so the fixture holds a handle of its own and
        // must close it itself.
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(nullptr, joystick) << SDL_GetError();
        // The device appeared after start, so this poll has to pick it up; otherwise the tests
        // would compare readings of no pad at all.
        ASSERT_TRUE(pad.poll().connected) << "the virtual pad is not taken as a game controller";
    }
    void TearDown() override {
        // TearDown also runs when SetUp stops half way, so null and -1 mark what was never
        // acquired or is already released.
        if (joystick != nullptr)
            SDL_JoystickClose(joystick);
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
    }
    // The virtual device's raw state, as the standard layout numbers it.
    void set(SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(0, SDL_JoystickSetVirtualButton(joystick, int(b), down ? 1 : 0));
    }
    void set(SDL_GameControllerAxis a, int value) {
        // The cast narrows to 16 bits, so callers must keep the value within -32768 to 32767.
        ASSERT_EQ(0, SDL_JoystickSetVirtualAxis(joystick, int(a), Sint16(value)));
    }

    platform::Gamepad pad;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadMapping, EachButtonLandsInItsPlace) {
    struct Case {
        SDL_GameControllerButton button;
        const char* name;
        // A pointer to member lets a table row name the flag it expects, and the same row can then
        // be checked against any reading.
        bool PadState::*field;
        bool PadState::*also; // a second meaning (A swings and takes a menu's row), or nullptr
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "A", &PadState::swing, &PadState::accept},
        {SDL_CONTROLLER_BUTTON_START, "Start", &PadState::pause, nullptr},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "left shoulder", &PadState::zoomOut, nullptr},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "right shoulder", &PadState::zoomIn, nullptr},
        {SDL_CONTROLLER_BUTTON_Y, "Y", &PadState::framedView, nullptr},
        {SDL_CONTROLLER_BUTTON_X, "X", &PadState::holeView, nullptr},
        {SDL_CONTROLLER_BUTTON_BACK, "Back", &PadState::scorecard, nullptr},
        // The menus' own: B goes back, the cross moves.
        {SDL_CONTROLLER_BUTTON_B, "B", &PadState::back, nullptr},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "up", &PadState::up, nullptr},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down", &PadState::down, nullptr},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left", &PadState::left, nullptr},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right", &PadState::right, nullptr},
    };
    // The flags searched for stray presses; one left out of this list would not be noticed when
    // the wrong button sets it.
    bool PadState::*const all[] = {&PadState::swing,     &PadState::pause,      &PadState::zoomOut,
                                   &PadState::zoomIn,    &PadState::framedView, &PadState::holeView,
                                   &PadState::scorecard, &PadState::accept,     &PadState::back,
                                   &PadState::up,        &PadState::down,       &PadState::left,
                                   &PadState::right};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(c.button, true);
        const PadState held = pad.poll();
        EXPECT_FALSE(held.atRest());
        // For A, swing and accept must be true and the other eleven false. A null second meaning
        // equals no entry, so the other buttons expect exactly one true flag.
        for (bool PadState::*f : all)
            EXPECT_EQ(f == c.field || f == c.also, held.*f);
        set(c.button, false);
        // The button is let go before the next case, or it would still show in that reading; this
        // poll also proves that nothing sticks.
        const PadState released = pad.poll();
        EXPECT_FALSE(released.*c.field);
        EXPECT_TRUE(released.atRest());
    }
}

TEST_F(GamepadMapping, TheSticksAndTheTrigger) {
    struct Case {
        SDL_GameControllerAxis axis;
        int raw;
        // Fields a row leaves at zero are checked too, so an axis that leaks into another reading
        // fails.
        float aim, turnView, tiltView, menuUp;
        bool swing;
    };
    const float full = 1.0f;
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, full, 0.0f, 0.0f, 0.0f, false},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, -full, 0.0f, 0.0f, 0.0f, false},
        {SDL_CONTROLLER_AXIS_LEFTX, 8000, 0.0f, 0.0f, 0.0f, 0.0f, false},   // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, 0.0f, 0.0f, 0.0f, -full, false}, // pushed down
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, 0.0f, 0.0f, 0.0f, full, false},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0.0f, full, 0.0f, 0.0f, false},
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, 0.0f, 0.0f, full, 0.0f, false}, // pushed up
        // A virtual trigger's raw axis runs over the whole range, released at the bottom:
        // -20000 is a fifth of the way in, 20000 four fifths.
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -20000, 0.0f, 0.0f, 0.0f, 0.0f, false},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000, 0.0f, 0.0f, 0.0f, 0.0f, true},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0.0f, 0.0f, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << int(c.axis) << " at " << c.raw);
        set(c.axis, c.raw);
        const PadState r = pad.poll();
        EXPECT_NEAR(c.aim, r.aim, 1e-4);
        EXPECT_NEAR(c.turnView, r.turnView, 1e-4);
        EXPECT_NEAR(c.tiltView, r.tiltView, 1e-4);
        EXPECT_NEAR(c.menuUp, r.menuUp, 1e-4);
        EXPECT_EQ(c.swing, r.swing);
        EXPECT_FALSE(r.accept) << "the trigger swings but takes no menu's row";
        // Sticks rest at 0 but a trigger rests at -32768; put back to 0, a trigger would stay half
        // pressed during the cases that follow.
        const bool trigger =
            c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        set(c.axis, trigger ? -32768 : 0);
    }
    // Half way beyond the dead zone reads as half.
    set(SDL_CONTROLLER_AXIS_LEFTX, int(32767 * (platform::Gamepad::deadZone + 1.0f) / 2.0f));
    // The raw value lies midway between the dead zone's edge and full deflection. With an edge at
    // 0.25, for example, it would be 0.625 of full, and (0.625 - 0.25) / 0.75 gives 0.5. The
    // tolerance covers the cut to a whole number.
    EXPECT_NEAR(0.5, pad.poll().aim, 1e-3);
}

TEST_F(GamepadMapping, APadPulledOutReadsAsNone) {
    set(SDL_CONTROLLER_BUTTON_A, true);
    // Confirms that A is held first, so the later false means the press was dropped with the pad
    // and not that it never arrived.
    ASSERT_TRUE(pad.poll().swing);
    SDL_JoystickClose(joystick);
    // Cleared at once, as is the device index below, so that TearDown does not release either a
    // second time.
    joystick = nullptr;
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(device));
    device = -1;
    const PadState gone = pad.poll();
    EXPECT_FALSE(gone.connected);
    EXPECT_FALSE(gone.swing);
}

TEST(GamepadStick, DeadZoneAndStretch) {
    struct Case {
        int raw;
        float read;
    };
    // -32768 is one step beyond -32767, and plain division by 32767 would give about -1.00003;
    // both must read as -1. 8191 still counts as inside the dead zone.
    const Case cases[] = {{0, 0.0f},     {8191, 0.0f},    {-8191, 0.0f},
                          {32767, 1.0f}, {-32768, -1.0f}, {-32767, -1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.read, platform::Gamepad::stick(c.raw)) << c.raw;
    // Just past the dead zone only the sign is checked, since the stretched value there is small
    // and depends on the exact edge.
    EXPECT_GT(platform::Gamepad::stick(9000), 0.0f);
    EXPECT_LT(platform::Gamepad::stick(-9000), 0.0f);
}

TEST(GamepadStart, AGamepadNeverStartedReadsAsNone) {
    platform::Gamepad idle;
    // Polling without start must be harmless and give a disconnected reading, and it must not
    // start the pad by itself.
    const PadState r = idle.poll();
    EXPECT_FALSE(r.connected);
    EXPECT_FALSE(idle.started());
}

} // namespace
