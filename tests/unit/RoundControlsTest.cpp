// The round controls without a window: a drag turns the club the way the mouse moves, scaled
// by the sensitivity; the aim holds still while a swing is held; Space, and the pad's swing
// button, swing exactly as the middle button does; the arrows' steps; Caps Lock's capitals;
// the club aimed at the cup once the ball comes to rest; and the pad's reading mapped to the
// same actions. The single hole's controls are checked to be untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/Timer.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/InputController.h"
#include "play/PlayRules.h"
#include "play/Scorecard.h"
#include "play/round/RoundGame.h"

namespace {

// A flat green 8 by 8, the tee off centre so that the cup lies at a slant from it.
const char* green = "@teePosition 1 0.5 1\n@holePosition 5 0 6\n@ballVelocity 0 0 0\n"
                    "4\n0 0 0\n8 0 0\n8 0 8\n0 0 8\n"
                    "2\n0 1 2 0.2 0.8 0.2 1\n0 2 3 0.2 0.8 0.2 1\n";

// The clock behind the hold timer that SetUp installs. Tests move it by hand, so a hold lasts
// exactly the ticks they add; 1000 ticks count as one second, and at aim 0 a hold of 1500 gives a
// strike of about 15.
std::int32_t fakeTicks = 0;
std::int32_t readFakeTicks() {
    return fakeTicks;
}

constexpr MouseButton middle = MouseButton::middle, left = MouseButton::left;
constexpr ButtonState down = ButtonState::down, up = ButtonState::up;
// The two multiply to 180, so a drag across the whole 600 pixel view turns the aim by half a
// circle, and 40 pixels by 12 degrees. The exact comparisons below rest on these very digits; a
// more precise pi could change the last bits.
constexpr double pi = 3.14159, degreesPerRadian = 57.29582790879778;

// Global because the hooks are lambdas without captures. Tests clear it before the part they look
// at and then compare the whole string, so an extra or misplaced call fails as well as an absent
// one.
std::string events; // the hooks run, in order

class RoundControls : public ::testing::Test {
protected:
    // The ball is static so that the pointer given to World::instance stays valid from test to
    // test: TearDown leaves the world standing. The level, hooks and score are therefore set again
    // here for each test.
    void SetUp() override {
        static Ball ball(Vector3(0.0f, 3.5f, 0.0f), Vector3(), fenlark::ballRadius);
        world = World::instance(&ball);
        world->setPacing(false);
        world->setHooks(WorldHooks{});
        Level level;
        ASSERT_TRUE(level.loadText(green));
        world->setLevel(level);
        // The ball must lie still before a test begins, since a press made while it rolls draws no
        // swing. The controller does not exist yet at this point, which is why settle checks input
        // for null.
        ASSERT_TRUE(settle());
        input = InputController::instance();
        input->setHoldTimer(new Timer(&readFakeTicks));
        InputHooks h;
        // The width of 600 is the divisor in the drag tests' expected angles; change both
        // together.
        h.viewSize = [] { return ViewSize{600, 400}; };
        h.turnCamera = [](float azimuth, float elevation) {
            events += "turn(" + std::to_string(azimuth) + "," + std::to_string(elevation) + ");";
        };
        h.zoomIn = [] { events += "zoomIn;"; };
        h.zoomOut = [] { events += "zoomOut;"; };
        h.padKey = [](unsigned char key) { events += "key(" + std::to_string(int(key)) + ");"; };
        h.swingReleased = [] { events += "released;"; };
        input->setHooks(std::move(h));
        input->setRoundControls(true);
        club = Club::instance();
        Scorecard::instance()->setScore(0);
        events.clear();
        fakeTicks = 1000;
    }
    // The controller and the club go after each test, so that sensitivity, held keys and aim do
    // not carry over. Several tests count on this by expecting a sensitivity of 1 or an aim of 0
    // without setting it.
    void TearDown() override {
        InputController::destroyInstance();
        Club::destroyInstance();
    }
    // Steps the world until the ball lies still, telling the controller each frame.
    bool settle() {
        // Rest is checked before stepping, so a ball already still gets no step and the controller
        // no frame. Otherwise everyFrame follows each step, including the one that brings the ball
        // to rest, which lets the controller see the stroke end. The limit of 2000 frames turns an
        // endless roll into a false result.
        PlayRules rules;
        for (int i = 0; i < 2000; ++i) {
            if (world->isBallAtRest())
                return true;
            rules.afterStep(*world, world->step(fenlark::frameSeconds));
            if (input != nullptr)
                input->everyFrame();
        }
        return world->isBallAtRest();
    }
    // A drag of dx pixels across with the left button.
    void drag(int dx) {
        input->lastX = -1; // a drag of its own, not the end of the last one
        input->onMouse(left, down, 0, 300, 200);
        // This first motion lies at the press point, so the whole turn comes from the second one,
        // dx pixels away.
        input->onMotion(300, 200);
        input->onMotion(300 + dx, 200);
        input->onMouse(left, up, 0, 300 + dx, 200);
    }
    World* world = nullptr;
    InputController* input = nullptr;
    Club* club = nullptr;
};

// Where the strike goes across the screen of the camera standing behind the ball along the
// aim it had before: positive to the right.
double acrossScreen(float aimBefore, Vector3 strike) {
    // The dot product of the strike with the camera's right-hand direction, (cos a, -sin a) in x
    // and z. At aim 0 that direction is +x while the shot goes toward -z, so the sign of x alone
    // tells the side.
    const double a = double(aimBefore) * Club::radiansPerDegree;
    return std::cos(a) * double(strike.x) - std::sin(a) * double(strike.z);
}

TEST_F(RoundControls, ADragTurnsTheShotTheWayTheMouseMovesScaledByTheSensitivity) {
    struct Case {
        int dx;
        float sensitivity;
    };
    // At 180 degrees per 600 pixels the rows turn the aim by -12, +12, -30, +1.05 and -29.7
    // degrees. All stay well under a quarter turn, so the sign of the sideways part is enough to
    // tell the direction.
    const Case cases[] = {{40, 1.0f}, {-40, 1.0f}, {40, 2.5f}, {-7, 0.5f}, {99, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " sensitivity " << c.sensitivity);
        club->setAim(30.0f);
        input->setAimSensitivity(c.sensitivity);
        drag(c.dx);
        // The product is formed in double, rounded to float and then added to 30, because the
        // comparison is exact and another order of rounding could differ in the last bit. The
        // minus sign makes a drag to the right lower the aim.
        EXPECT_EQ(30.0f + float(-(c.dx / 600.0 * pi * degreesPerRadian * c.sensitivity)),
                  club->getAimDegrees());
        // Seen from behind the ball, the shot now leaves on the side the mouse went.
        const double across = acrossScreen(30.0f, club->strikeFor(10.0f));
        EXPECT_EQ(c.dx > 0, across > 0.0) << across;
    }
}

TEST_F(RoundControls, TheSingleHoleKeepsItsDragAndIgnoresTheNewKeys) {
    // SetUp has switched the round controls on. Without them the same 40 pixels to the right raise
    // the aim from 0 to 12 degrees, the opposite sign to a round's drag, and the arrow, Space and
    // pad below must leave it there.
    input->setRoundControls(false);
    drag(40);
    EXPECT_EQ(float(40.0 / 600 * pi * degreesPerRadian), club->getAimDegrees());
    input->onSpecial(SpecialKey::left, down, 0);
    input->onKey(' ', 0, 0);
    input->onKeyUp(' ', 0, 0);
    PadState pad;
    pad.connected = true;
    pad.aim = 1.0f;
    pad.swing = true;
    input->onPad(pad);
    input->everyFrame();
    EXPECT_EQ(float(40.0 / 600 * pi * degreesPerRadian), club->getAimDegrees());
    EXPECT_FALSE(club->isBackswinging());
    EXPECT_EQ(0, Scorecard::instance()->getScore());
}

TEST_F(RoundControls, TheSensitivityTakesOnlyPositiveFiniteValues) {
    EXPECT_EQ(1.0f, input->aimSensitivity());
    // A value other than the default of 1, so that a refused setting which keeps the old value can
    // be told from one that falls back to the default.
    input->setAimSensitivity(3.0f);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        input->setAimSensitivity(bad);
        EXPECT_EQ(3.0f, input->aimSensitivity()) << bad;
    }
}

// Each way of holding the swing, pressed and let go.
enum class Way { middleButton, space, pad };
// Lets one test body run over all three ways of swinging. The mouse and Space have separate press
// and release events, while the pad is a state reported whole, so its press and release are two
// readings that differ in swing.
struct Hold {
    Way way;
    void press(InputController& input) const {
        PadState pad;
        pad.connected = true;
        pad.swing = true;
        switch (way) {
        case Way::middleButton:
            return input.onMouse(middle, down, 0, 0, 0);
        case Way::space:
            return input.onKey(' ', 0, 0);
        case Way::pad:
            return input.onPad(pad);
        }
    }
    void release(InputController& input) const {
        PadState pad;
        // The releasing reading must still be connected: a disconnected one drops the hold without
        // a stroke, as the last test checks.
        pad.connected = true;
        switch (way) {
        case Way::middleButton:
            return input.onMouse(middle, up, 0, 0, 0);
        case Way::space:
            return input.onKeyUp(' ', 0, 0);
        case Way::pad:
            return input.onPad(pad);
        }
    }
};
// The middle button comes first because the swing comparison takes its strike as the reference for
// the other two.
const Hold ways[] = {{Way::middleButton}, {Way::space}, {Way::pad}};
const char* nameOf(Way w) {
    return w == Way::middleButton ? "middle button" : w == Way::space ? "Space" : "pad";
}

TEST_F(RoundControls, SpaceAndThePadSwingExactlyAsTheMiddleButton) {
    for (const std::int32_t ticks : {0, 500, 1500, 2999, 5000}) {
        Vector3 byMiddle;
        for (const Hold& hold : ways) {
            SCOPED_TRACE(testing::Message() << nameOf(hold.way) << " held " << ticks << " ticks");
            // The previous pass ends in a forward swing, during which a new press is ignored, so
            // it has to be cleared before the next hold.
            club->cancelSwing();
            club->setAim(20.0f);
            Scorecard::instance()->setScore(0);
            events.clear();
            fakeTicks = 1000;
            hold.press(*input);
            EXPECT_TRUE(club->isBackswinging());
            EXPECT_TRUE(input->swingHeld());
            fakeTicks += ticks;
            ::testing::internal::CaptureStdout();
            hold.release(*input);
            // The stroke is counted and printed at the release, before the world takes a step;
            // capturing the output checks the printed line and keeps it out of the test log.
            EXPECT_EQ("Score: 1\n", ::testing::internal::GetCapturedStdout());
            EXPECT_FALSE(input->swingHeld());
            EXPECT_TRUE(club->isSwinging());
            EXPECT_FALSE(club->isBackswinging());
            EXPECT_EQ("released;", events);
            // Set on the first pass for each hold length and kept for Space and the pad, whose
            // strikes must equal it exactly.
            if (hold.way == Way::middleButton)
                byMiddle = club->getStrikeVelocity();
            EXPECT_EQ(byMiddle, club->getStrikeVelocity());
            // A hold of 0 ticks is left out, as it may give no strike; for longer ones this guards
            // against three equal zeros passing as agreement.
            if (ticks > 0) {
                EXPECT_NE(0.0f, byMiddle.z) << "no strike at all";
            }
        }
    }
}

// Space goes down at tick 1000, repeats at 2000 and is let go at 2500. Measured from the first
// press that is 1500 ticks and a strike of 15; a hold restarted by the repeat would give 500 ticks
// and 5.
TEST_F(RoundControls, SpacesAutoRepeatDoesNotRestartTheHoldAndOneHolderAtATime) {
    input->onKey(' ', 0, 0);
    fakeTicks += 1000;
    input->onKey(' ', 0, 0); // the key's repeat
    input->onMouse(middle, down, 0, 0, 0);
    input->onMouse(middle, up, 0, 0, 0); // the mouse waits while Space holds the swing
    EXPECT_TRUE(club->isBackswinging());
    EXPECT_EQ(0, Scorecard::instance()->getScore());
    fakeTicks += 500;
    ::testing::internal::CaptureStdout();
    input->onKeyUp(' ', 0, 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, Scorecard::instance()->getScore());
    EXPECT_EQ(-15.000000953674316f, club->getStrikeVelocity().z)
        << "1.5 s of hold from the first press";

    // A middle release after a left press (a drag) never swings in a round.
    club->cancelSwing();
    input->onMouse(left, down, 0, 0, 0);
    input->onMouse(middle, up, 0, 0, 0);
    EXPECT_EQ(1, Scorecard::instance()->getScore());
    EXPECT_FALSE(club->isSwinging());
    input->onMouse(left, up, 0, 0, 0);
    EXPECT_FALSE(input->swingHeld());
}

TEST_F(RoundControls, APressWhileTheBallRollsPlaysNothingWhenLetGoAtRest) {
    for (const Hold& hold : ways) {
        SCOPED_TRACE(nameOf(hold.way));
        world->hit(Vector3(0.5f, 0.0f, 0.5f));
        // Lets the controller see the ball moving before the press arrives.
        input->everyFrame();
        ASSERT_FALSE(world->isBallAtRest());
        hold.press(*input);
        EXPECT_FALSE(club->isBackswinging());
        // The button stays down while the ball comes to rest, and the clock then runs on for 2000
        // ticks. The refused press must not turn into a hold once the ball lies still, so the
        // release changes neither score nor events.
        ASSERT_TRUE(settle());
        fakeTicks += 2000;
        hold.release(*input);
        EXPECT_FALSE(club->isSwinging());
        EXPECT_FALSE(club->isBackswinging());
        EXPECT_EQ(0, Scorecard::instance()->getScore());
        EXPECT_EQ("", events);
    }
}

TEST_F(RoundControls, APressDuringTheForwardSwingDrawsNoSecondStroke) {
    for (const Hold& hold : ways) {
        SCOPED_TRACE(nameOf(hold.way));
        club->cancelSwing();
        Scorecard::instance()->setScore(0);
        hold.press(*input);
        fakeTicks += 500;
        ::testing::internal::CaptureStdout();
        hold.release(*input);
        // The world is not stepped here, so the ball remains at rest and its rest alone cannot be
        // the reason the second press is refused; the running swing has to be.
        ASSERT_TRUE(club->isSwinging()); // the ball is not struck yet and lies still
        hold.press(*input);
        EXPECT_FALSE(club->isBackswinging());
        fakeTicks += 500;
        hold.release(*input);
        ::testing::internal::GetCapturedStdout();
        // Both holds last 500 ticks and would give the same strike, so it is the count of 1 that
        // shows the second one was ignored.
        EXPECT_EQ(1, Scorecard::instance()->getScore());
        EXPECT_EQ(-5.0000002384185791f, club->getStrikeVelocity().z);
    }
}

TEST_F(RoundControls, TheAimHoldsStillWhileASwingIsHeld) {
    for (const Hold& hold : ways) {
        SCOPED_TRACE(nameOf(hold.way));
        club->cancelSwing();
        club->setAim(10.0f);
        hold.press(*input);
        ASSERT_TRUE(club->isBackswinging());
        input->onMotion(300, 200);
        // Outside a hold, 40 pixels would turn the aim by 12 degrees and the arrow press by 1;
        // here the aim must remain exactly 10.
        input->onMotion(340, 200);
        input->onSpecial(SpecialKey::left, down, 0);
        input->onSpecial(SpecialKey::left, up, 0);
        PadState pad;
        pad.connected = true;
        pad.swing = true;
        pad.aim = 1.0f;
        // The reading also has swing down, so it is sent just for the pad's own hold, where it
        // continues the press rather than adding a second holder.
        if (hold.way == Way::pad)
            input->onPad(pad);
        EXPECT_EQ(10.0f, club->getAimDegrees());
        // The hold is cancelled while the button is still down, so the release that follows must
        // find nothing to play.
        input->cancelSwing();
        hold.release(*input);
        EXPECT_FALSE(club->isSwinging()) << "the cancelled hold played a swing";
        EXPECT_EQ(0, Scorecard::instance()->getScore());
    }
}

TEST_F(RoundControls, TheArrowsTurnByTheirStepsAtThePressAndEveryFrameOnceHeld) {
    struct Case {
        SpecialKey key;
        unsigned modifiers;
        double perStep; // degrees
    };
    // No Shift key event is sent in this test, so the modifier flag by itself selects the fine
    // step of 0.1 degrees. Left raises the aim and right lowers it.
    const Case cases[] = {{SpecialKey::left, 0, 1.0},
                          {SpecialKey::right, 0, -1.0},
                          {SpecialKey::left, modifierShift, double(0.1f)},
                          {SpecialKey::right, modifierShift, -double(0.1f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.key) << " modifiers " << c.modifiers);
        club->setAim(0.0f);
        input->onSpecial(c.key, down, c.modifiers);
        EXPECT_FLOAT_EQ(float(c.perStep), club->getAimDegrees());
        // The press has already turned one step; the delay frames must add none, so that a short
        // tap gives a single step.
        for (int i = 0; i < InputController::repeatDelayFrames; ++i)
            input->everyFrame();
        EXPECT_FLOAT_EQ(float(c.perStep), club->getAimDegrees()) << "turned before the delay";
        for (int i = 0; i < 10; ++i)
            input->everyFrame();
        // One step from the press and ten from the frames after the delay: 11 degrees, or 1.1 with
        // the fine step. The tolerance covers the rounding that repeated float additions of 0.1
        // gather.
        EXPECT_NEAR(11.0 * c.perStep, club->getAimDegrees(), 1e-4);
        input->onSpecial(c.key, up, c.modifiers);
        input->everyFrame();
        EXPECT_NEAR(11.0 * c.perStep, club->getAimDegrees(), 1e-4) << "turned after the release";
    }
    // Left is to the left as the camera behind the ball sees it.
    club->setAim(0.0f);
    input->onSpecial(SpecialKey::left, down, 0);
    EXPECT_LT(acrossScreen(0.0f, club->strikeFor(10.0f)), 0.0);
    input->onSpecial(SpecialKey::left, up, 0);
    // Up and down tilt the view, up from higher.
    events.clear();
    input->onSpecial(SpecialKey::up, down, 0);
    input->onSpecial(SpecialKey::up, up, 0);
    input->onSpecial(SpecialKey::down, down, 0);
    input->onSpecial(SpecialKey::down, up, 0);
    // Each key is let go at once, so each gives one tilt and no repeat. The text carries six
    // decimals, as std::to_string writes them on both sides.
    EXPECT_EQ("turn(0.000000," + std::to_string(InputController::tiltStep) + ");turn(0.000000," +
                  std::to_string(-InputController::tiltStep) + ");",
              events);
}

// GLUT counts Caps Lock as Shift: once the Shift key's own events are seen, only a held Shift
// key makes the arrows' steps fine.
TEST_F(RoundControls, CapsLockDoesNotMakeTheArrowsFine) {
    struct Step {
        SpecialKey key;
        ButtonState state;
        unsigned modifiers;
        float aimAfter;
    };
    // The aim runs 0, then 0.1 with Shift held, 1.1 after a full step left under the flag alone,
    // and back to 0.1 after a full step right. The two left presses carry the same modifiers and
    // differ just in whether the Shift key is down.
    const Step steps[] = {
        {SpecialKey::shift, down, 0, 0.0f},
        {SpecialKey::left, down, modifierShift, 0.1f}, // Shift held
        {SpecialKey::left, up, modifierShift, 0.1f},
        {SpecialKey::shift, up, modifierShift, 0.1f},
        {SpecialKey::left, down, modifierShift, 1.1f}, // Caps Lock alone
        {SpecialKey::left, up, modifierShift, 1.1f},
        {SpecialKey::right, down, 0, 0.1f},
        {SpecialKey::right, up, 0, 0.1f},
    };
    club->setAim(0.0f);
    int i = 0;
    for (const Step& s : steps) {
        input->onSpecial(s.key, s.state, s.modifiers);
        EXPECT_NEAR(s.aimAfter, club->getAimDegrees(), 1e-5) << "step " << i;
        ++i;
    }
}

TEST_F(RoundControls, CapsLocksCapitalsActAsTheirLowerCase) {
    struct Case {
        unsigned char key;
        unsigned char taken;
    };
    // '@' and '[' are the characters just before 'A' and just after 'Z', so they catch a range
    // that is one too wide; 200 checks a code beyond ASCII.
    const Case cases[] = {
        {'Q', 'q'},   {'N', 'n'}, {'A', 'a'}, {'Z', 'z'}, {'C', 'c'}, {'q', 'q'}, {' ', ' '},
        {'\t', '\t'}, {'@', '@'}, {'[', '['}, {'1', '1'}, {27, 27},   {200, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(c.taken), int(InputController::foldCapitals(c.key))) << int(c.key);
}

TEST_F(RoundControls, TheClubPointsAtTheCupOnceTheBallComesToRest) {
    club->setAim(123.0f);
    // The club turns on the change from rolling to rest, not on rest itself; otherwise a player's
    // own aim would be overwritten in each frame before the stroke.
    input->everyFrame(); // at rest from the start: no stroke has ended
    EXPECT_EQ(123.0f, club->getAimDegrees());
    const Vector3 strikes[] = {Vector3(2.0f, 0.0f, 0.5f), Vector3(-0.5f, 0.0f, 3.0f)};
    for (const Vector3& strike : strikes) {
        world->hit(strike);
        // The controller has to see the ball moving once, or settle could not show it a change to
        // rest. The aim is set to 123 again afterwards, so the final angle must come from the
        // ball's stopping.
        input->everyFrame();
        ASSERT_FALSE(world->isBallAtRest());
        club->setAim(123.0f);
        ASSERT_TRUE(settle());
        const Vector3 ball = world->getBallState().position;
        EXPECT_EQ(aimDegreesToward(ball, world->getHolePosition()), club->getAimDegrees());
        // The strike at that aim heads for the cup.
        const Vector3 v = club->strikeFor(10.0f);
        const Vector3 cup = world->getHolePosition();
        const double toX = double(cup.x) - double(ball.x), toZ = double(cup.z) - double(ball.z);
        // The cross product is zero when strike and cup lie on one line. Its bound scales with the
        // distance and the strike strength of 10, which allows an angle of about a thousandth of a
        // radian. The dot product below rules out the opposite direction, where the cross product
        // is zero too.
        EXPECT_NEAR(0.0, double(v.x) * toZ - double(v.z) * toX, 1e-3 * std::hypot(toX, toZ) * 10);
        EXPECT_GT(double(v.x) * toX + double(v.z) * toZ, 0.0);
    }
}

TEST_F(RoundControls, ThePadAimsTurnsTheViewAndPressesItsKeysOnce) {
    club->setAim(0.0f);
    PadState pad;
    pad.connected = true;
    pad.aim = 0.5f;
    input->onPad(pad);
    // Half the stick's range gives half of padAimDegrees for one reading, with the same sign as a
    // drag to the right.
    EXPECT_EQ(float(-(0.5 * InputController::padAimDegrees)), club->getAimDegrees());
    EXPECT_GT(acrossScreen(0.0f, club->strikeFor(10.0f)), 0.0) << "the stick right aims right";

    // Each row sets one button and names the hook call it must cause. The keys are character
    // codes: 27 is Escape, 99 'c', 111 'o' and 9 Tab.
    struct Press {
        void (*set)(PadState&);
        const char* then;
    };
    const Press presses[] = {
        {[](PadState& p) { p.pause = true; }, "key(27);"},
        {[](PadState& p) { p.framedView = true; }, "key(99);"},
        {[](PadState& p) { p.holeView = true; }, "key(111);"},
        {[](PadState& p) { p.scorecard = true; }, "key(9);"},
        {[](PadState& p) { p.zoomIn = true; }, "zoomIn;"},
        {[](PadState& p) { p.zoomOut = true; }, "zoomOut;"},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.then);
        PadState held;
        held.connected = true;
        press.set(held);
        events.clear();
        for (int frame = 0; frame < 5; ++frame)
            input->onPad(held);
        // A reading with nothing held lets the button go before the next row, and must itself add
        // no event.
        input->onPad(PadState{true});
        EXPECT_EQ(press.then, events) << "a button held five frames acts once";
    }
    events.clear();
    PadState view;
    view.connected = true;
    view.turnView = 1.0f;
    view.tiltView = -0.5f;
    input->onPad(view);
    EXPECT_EQ("turn(" + std::to_string(InputController::padViewRadians) + "," +
                  std::to_string(-0.5f * InputController::padViewRadians) + ");",
              events);
}

TEST_F(RoundControls, APadPulledOutDuringAHoldPlaysNothing) {
    PadState pad;
    pad.connected = true;
    pad.swing = true;
    input->onPad(pad);
    ASSERT_TRUE(club->isBackswinging());
    fakeTicks += 800;
    // A default reading is not connected, unlike the pad's normal release. The 800 ticks held so
    // far would have made a real stroke, so the hold must be dropped rather than played.
    input->onPad(PadState{});
    EXPECT_FALSE(club->isBackswinging());
    EXPECT_FALSE(club->isSwinging());
    EXPECT_EQ(0, Scorecard::instance()->getScore());
    EXPECT_FALSE(input->swingHeld());
}

} // namespace
