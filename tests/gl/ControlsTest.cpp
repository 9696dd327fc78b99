// The player's controls in a GL window: the swing through the middle button and the hold
// timer, the drag filter, the camera, the keys and the commands they run, the frame's swing
// and strike, and the reset.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "GlWindow.h"
#include "TempFolder.h"
#include "core/Timer.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/GameReset.h"
#include "play/InputController.h"
#include "play/PlayRules.h"
#include "play/Scorecard.h"
#include "play/Swing.h"
#include "play/aids/PowerMeter.h"
#include "render/Camera.h"
#include "render/ClubModel.h"
#include "render/Scene.h"

namespace {

// A flat square of two triangles that share the edge from corner 0 to corner 2. The tee is half a
// unit above it, so the ball has to fall and settle before a swing is possible.
const char* practiceGreen = "@teePosition 1 0.5 1\n@holePosition 3 0 3\n@ballVelocity 0 0 0\n"
                            "4\n0 0 0\n4 0 0\n4 0 4\n0 0 4\n"
                            "2\n0 1 2 0.2 0.8 0.2 1\n0 2 3 0.2 0.8 0.2 1\n";

// The clock behind the hold timer, moved by hand so that a hold has an exact length and no test
// waits. The timer takes a plain function, which is why the value lives outside the fixture.
std::int32_t fakeTicks = 0;
std::int32_t readFakeTicks() {
    return fakeTicks;
}
unsigned modifierState = 0;

constexpr MouseButton middle = MouseButton::middle, left = MouseButton::left;
constexpr ButtonState down = ButtonState::down, up = ButtonState::up;

// The commands the keys ran, in order; the camera is the real one, as the program wires it.
std::string commandsRun;
// Each recorded hook adds its name and a semicolon to commandsRun, so comparing one string checks
// which commands ran, how often and in what order. turnCamera and viewSize leave no entry;
// swingAllowed and strokeCounted stay unset, and swings are allowed without them.
InputHooks recordingHooks() {
    InputHooks h;
    auto record = [](const char* name) {
        // The name is captured by value and points to a string literal, so the returned hook stays
        // usable after recordingHooks() has ended.
        return [name] { commandsRun += std::string(name) + ";"; };
    };
    h.zoomOut = [] {
        commandsRun += "zoomOut;";
        Camera::instance()->zoom(1.0f);
    };
    h.zoomIn = [] {
        commandsRun += "zoomIn;";
        Camera::instance()->zoom(-1.0f);
    };
    h.quit = record("quit");
    h.reset = record("reset");
    h.changeBallPosition = record("position");
    h.changeBallVelocity = record("velocity");
    h.loadLevel = record("load");
    h.giveUp = record("giveUp");
    h.toggleScorecard = record("scorecard");
    h.reloadHole = record("reload");
    h.toggleAids = record("aids");
    h.togglePreview = record("preview");
    h.replayStroke = record("replay");
    h.replayHole = record("replayHole");
    h.swingReleased = record("released");
    h.redisplay = record("redisplay");
    h.turnCamera = [](float azimuth, float elevation) {
        Camera::instance()->orbit(azimuth);
        Camera::instance()->tilt(elevation);
    };
    // Asked of the camera at each call, so the hook follows a viewport that is changed later.
    h.viewSize = [] {
        return ViewSize{Camera::instance()->getWidth(), Camera::instance()->getHeight()};
    };
    return h;
}

// Each test starts with a new controller, club and camera and with the ball at rest on the green.
// The World and the Scorecard live on between tests, so SetUp puts their state back by hand.
class Controls : public ::testing::Test {
protected:
    // The window comes first because the GL calls of the tests need a current context.
    void SetUp() override {
        ASSERT_TRUE(gltest::ensureWindow());
        static Ball ball(Vector3(0.0f, 3.5f, 0.0f), Vector3(), fenlark::ballRadius);
        World* world = World::instance(&ball);
        world->setPacing(false);
        world->setHooks(WorldHooks{});
        Level level;
        ASSERT_TRUE(level.loadText(practiceGreen));
        world->setLevel(level);
        PlayRules rules;
        // The ball drops from the tee until it rests, with the play rules applied after each step
        // as part of settling. The bound of 300 frames turns a ball that never comes to rest into
        // a failed assertion instead of an endless loop.
        for (int i = 0; i < 300 && !world->isBallAtRest(); ++i)
            rules.afterStep(*world, world->step(fenlark::frameSeconds));
        ASSERT_TRUE(world->isBallAtRest());
        Camera::instance()->setViewport(600, 400);
        input = InputController::instance();
        // The fake clock has to be in place before the first press, or a hold would be measured in
        // real time.
        input->setHoldTimer(new Timer(&readFakeTicks));
        input->setHooks(recordingHooks());
        modifierState = 0;
        commandsRun.clear();
        Scorecard::instance()->setScore(0);
        club = Club::instance();
    }
    // Destroying these three makes the next SetUp build them anew; aim, swing flags, camera angles
    // and the last drag position therefore do not leak from test to test.
    void TearDown() override {
        InputController::destroyInstance();
        Club::destroyInstance();
        Camera::destroyInstance();
    }
    // A press and a release of the middle button, held for the given clock ticks.
    void swing(std::int32_t heldTicks) {
        fakeTicks = 1000;
        input->onMouse(middle, down, modifierState, 0, 0);
        fakeTicks += heldTicks;
        // Read at the same tick as the release, so the meter and the stroke measure the same hold
        // and can be compared exactly.
        heldBeforeRelease = input->heldSeconds();
        ::testing::internal::CaptureStdout();
        input->onMouse(middle, up, modifierState, 0, 0);
        released = ::testing::internal::GetCapturedStdout();
    }
    InputController* input = nullptr;
    Club* club = nullptr;
    std::string released;
    double heldBeforeRelease = -1.0; // what the meter read just before the release
};

} // namespace

// Power grows by 10 for each second held, up to 3 seconds: 500 ticks give about 5, and 5000 ticks
// give 30, not 50.
struct Hold {
    std::int32_t ticks;
    float strikeZ; // the strike along -z with the aim at 0
};

class SwingHold : public Controls, public ::testing::WithParamInterface<Hold> {};

// With the aim at 0 the strike has no x part. The release turns the backswing off and the forward
// swing on, and the score is already 1 although the club has not reached the ball yet.
TEST_P(SwingHold, PowerComesFromTheHoldTimeAndTheStrokeCountsAtTheRelease) {
    swing(GetParam().ticks);
    EXPECT_EQ(GetParam().strikeZ, club->getStrikeVelocity().z);
    EXPECT_EQ(0.0f, club->getStrikeVelocity().x);
    EXPECT_FALSE(club->isBackswinging());
    EXPECT_TRUE(club->isSwinging());
    EXPECT_EQ(1, Scorecard::instance()->getScore());
    EXPECT_EQ("Score: 1\n", released);
    // The meter reads the hold the release counts, and the release is told once.
    EXPECT_EQ(GetParam().strikeZ, -power::forHold(heldBeforeRelease).power);
    EXPECT_EQ("released;", commandsRun);
}

// 1500 ticks read as 1.500000071 s: the power is 15.000000953674316; 5 s are capped at 3.
INSTANTIATE_TEST_SUITE_P(Cases, SwingHold,
                         ::testing::Values(Hold{1500, -15.000000953674316f}, Hold{5000, -30.0f},
                                           Hold{0, -0.0f}, Hold{500, -5.0000002384185791f}));

// The hit sets the ball moving before the press, so the press draws nothing back and the release
// neither counts nor prints a score nor runs a hook.
TEST_F(Controls, NoSwingWhileTheBallMoves) {
    World::instance()->hit(Vector3(0.0f, 0.0f, -3.0f));
    ASSERT_FALSE(World::instance()->isBallAtRest());
    swing(1000);
    EXPECT_FALSE(club->isBackswinging());
    EXPECT_FALSE(club->isSwinging());
    EXPECT_EQ(0, Scorecard::instance()->getScore());
    EXPECT_EQ("", released);
    EXPECT_EQ("", commandsRun) << "no release to record";
}

// The left button holds the controller, so the middle press is dropped, yet the middle release
// still acts. It finds both flags false and flips both to true, where an ordinary swing enters its
// release with the backswing already true.
TEST_F(Controls, ASecondButtonWhileOneIsHeldIsIgnored) {
    input->onMouse(left, down, modifierState, 0, 0);
    input->onMouse(middle, down, modifierState, 0, 0);
    EXPECT_FALSE(club->isBackswinging());
    ::testing::internal::CaptureStdout();
    input->onMouse(middle, up, modifierState, 0, 0); // accepted: a release after an accepted press
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, Scorecard::instance()->getScore());
    EXPECT_TRUE(club->isBackswinging()) << "the flags are inverted, not set";
    EXPECT_TRUE(club->isSwinging());
}

struct Drag {
    int fromX, fromY, toX, toY;
    unsigned modifiers; // at the button press
    float aimDegrees;   // the club's aim afterwards
    bool cameraTurned;  // azimuth or elevation changed
};

class DragFilter : public Controls, public ::testing::WithParamInterface<Drag> {};

// The aim starts at 0 with the new club, so the value compared is what this one drag added.
TEST_P(DragFilter, TurnsTheAimOrTheCameraOrNothing) {
    const Drag& d = GetParam();
    modifierState = d.modifiers;
    input->onMouse(left, down, modifierState, 0, 0);
    input->onMotion(d.fromX, d.fromY); // the first event of a drag only sets the position
    // The angles are read after the first motion event, so a difference can come from the second
    // event alone.
    const float azimuth = Camera::instance()->getAzimuth();
    const float elevation = Camera::instance()->getElevation();
    input->onMotion(d.toX, d.toY);
    input->onMouse(left, up, modifierState, 0, 0);
    EXPECT_EQ(d.aimDegrees, club->getAimDegrees());
    EXPECT_EQ(d.cameraTurned, azimuth != Camera::instance()->getAzimuth() ||
                                  elevation != Camera::instance()->getElevation());
    // The last position follows the pointer even when the movement was refused as a jump; the next
    // event is then measured from there and not from before the jump.
    EXPECT_EQ(d.toX, input->lastX);
    EXPECT_EQ(d.toY, input->lastY);
}

constexpr unsigned shift = modifierShift, ctrl = modifierCtrl;

// The window is 600 by 400, so the limits are 100 pixels across and about 66.7 down: 99 and 65
// pass, 100 and 67 are jumps. Movement down the window adds nothing to the aim: 10 across and 65
// down give about 3 degrees. Shift alone turns the camera and leaves the aim, while shift with
// ctrl turns the aim again. The factors are written out with 3.14159 because the result is
// compared exactly as a float.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragFilter,
    ::testing::Values(
        // 99 pixels of a 600-pixel window: 99 / 600 * 180 degrees.
        Drag{300, 200, 399, 200, 0, float(99.0 / 600 * 3.14159 * 57.29582790879778), false},
        Drag{300, 200, 400, 200, 0, 0.0f, false}, // a sixth of the width: a jump
        Drag{300, 200, 310, 267, 0, 0.0f, false}, // a sixth of the height
        Drag{300, 200, 310, 265, 0, float(10.0 / 600 * 3.14159 * 57.29582790879778), false},
        Drag{0, 200, 10, 200, 0, 0.0f, false}, // lastX at 0 is not above 0
        Drag{300, 200, 330, 220, shift, 0.0f, true},
        Drag{300, 200, 330, 200, shift | ctrl, float(30.0 / 600 * 3.14159 * 57.29582790879778),
             false}));

// The target is set before the eye is read, so the expected numbers do not depend on where the
// camera was looking. A tilt of 100 is far past either limit, so each call has to end exactly on
// the limit of its side.
TEST_F(Controls, CameraStartsWhereTheGameSaysAndClampsItsAngles) {
    Camera* c = Camera::instance();
    c->setTarget(Vector3());
    EXPECT_NEAR(-13.130, c->getEye().x, 0.001);
    EXPECT_NEAR(23.971, c->getEye().y, 0.001);
    EXPECT_NEAR(-17.577, c->getEye().z, 0.001);
    EXPECT_NEAR(0.558, c->getUp().x, 0.001);
    EXPECT_NEAR(0.362, c->getUp().y, 0.001);
    EXPECT_NEAR(0.747, c->getUp().z, 0.001);
    c->tilt(100.0f);
    EXPECT_EQ(1.3962622f, c->getElevation());
    c->tilt(-100.0f);
    EXPECT_EQ(-1.3962622f, c->getElevation());
}

// The capitals Z and X must neither move the camera nor add to the log, so the distance and the
// five pairs come from the five small letters. Presses that come after the distance has reached 1
// change nothing but still run their commands: all forty pairs are in the log.
TEST_F(Controls, ZoomKeysRunTheirCommandsAndStopAtDistanceOne) {
    for (int i = 0; i < 5; ++i)
        input->onKey('z', 0, 0);
    input->onKey('Z', 0, 0);
    input->onKey('X', 0, 0);
    EXPECT_EQ(30.0f, Camera::instance()->getDistance());
    std::string five;
    for (int i = 0; i < 5; ++i)
        five += "zoomOut;redisplay;";
    EXPECT_EQ(five, commandsRun);
    commandsRun.clear();
    for (int i = 0; i < 40; ++i)
        input->onKey('x', 0, 0);
    EXPECT_EQ(1.0f, Camera::instance()->getDistance());
    EXPECT_EQ(40u * std::string("zoomIn;redisplay;").size(), commandsRun.size());
}

struct KeyCommand {
    unsigned char key;
    const char* commands; // the hooks run, in order
};

class KeyCommands : public Controls, public ::testing::WithParamInterface<KeyCommand> {};

// SetUp empties the log, so the string compared holds what this one key did and an extra or
// repeated command fails the test.
TEST_P(KeyCommands, EachKeyRunsItsCommandOnce) {
    input->onKey(GetParam().key, 0, 0);
    EXPECT_EQ(GetParam().commands, commandsRun);
}

// The zoom keys and the tab key are followed by a redraw request; the other commands run alone.
// The capitals listed here and the space run nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyCommands,
    ::testing::Values(KeyCommand{'q', "quit;"}, KeyCommand{'r', "reset;"},
                      KeyCommand{'p', "position;"}, KeyCommand{'v', "velocity;"},
                      KeyCommand{'l', "load;"}, KeyCommand{'z', "zoomOut;redisplay;"},
                      KeyCommand{'x', "zoomIn;redisplay;"}, KeyCommand{'n', "giveUp;"},
                      KeyCommand{'\t', "scorecard;redisplay;"}, KeyCommand{'e', "reload;"},
                      KeyCommand{'a', "aids;"}, KeyCommand{'s', "preview;"},
                      KeyCommand{'w', "replay;"}, KeyCommand{'h', "replayHole;"},
                      KeyCommand{'N', ""}, KeyCommand{'E', ""}, KeyCommand{'Q', ""},
                      KeyCommand{'R', ""}, KeyCommand{'A', ""}, KeyCommand{'S', ""},
                      KeyCommand{'W', ""}, KeyCommand{'H', ""}, KeyCommand{' ', ""}));

// A round holds the swing back once its hole is over: no backswing at the press, no stroke
// at the release, and a club already drawn back goes back to rest. An allowed swing is
// counted, then reported.
TEST_F(Controls, TheSwingGuardHoldsTheSwingBackAndTheCountIsReported) {
    // Captured by reference below, so the test can change the guard's answer between a press and
    // its release without setting the hooks again.
    bool allowed = false;
    InputHooks h = recordingHooks();
    h.swingAllowed = [&] { return allowed; };
    // The entry includes the score as the hook sees it: "counted(1)" shows that the score was
    // raised before the hook ran.
    h.strokeCounted = [] {
        commandsRun += "counted(" + std::to_string(Scorecard::instance()->getScore()) + ");";
    };
    input->setHooks(std::move(h));

    swing(1000);
    EXPECT_FALSE(club->isBackswinging());
    EXPECT_FALSE(club->isSwinging());
    EXPECT_EQ(0, Scorecard::instance()->getScore());
    EXPECT_EQ("", released);

    // The press and the release are sent one by one here, because swing() leaves no room to change
    // the guard between them.
    allowed = true;
    fakeTicks = 1000;
    input->onMouse(middle, down, modifierState, 0, 0);
    ASSERT_TRUE(club->isBackswinging());
    // Moves the club off its rest position; otherwise the check for restOffset after the release
    // would pass without anything being put back.
    club->addSwingOffset(3.0f);
    allowed = false; // the hole ended while the club was drawn back
    input->onMouse(middle, up, modifierState, 0, 0);
    EXPECT_FALSE(club->isBackswinging());
    EXPECT_FALSE(club->isSwinging());
    EXPECT_EQ(Club::restOffset, club->getSwingOffset());
    EXPECT_EQ(0, Scorecard::instance()->getScore());

    allowed = true;
    swing(500);
    EXPECT_TRUE(club->isSwinging());
    EXPECT_EQ("Score: 1\n", released);
    // The log has not been cleared since SetUp, so this also shows that the two refused swings ran
    // no hook at all.
    EXPECT_EQ("counted(1);released;", commandsRun);
}

// No button is pressed in this test, and the first event merely sets the position, yet each of the
// three events asks for its own redraw.
TEST_F(Controls, EveryDragEventAsksForARedraw) {
    input->onMotion(300, 200);
    input->onMotion(310, 200);
    input->onMotion(599, 399); // a jump: not applied, but the picture is still redrawn
    EXPECT_EQ("redisplay;redisplay;redisplay;", commandsRun);
}

// Drives the club without the controller: the flags are toggled by hand, in the same combination a
// press and a release would produce, and each call of advance() is one frame.
TEST_F(Controls, FrameSwingsBackForwardAndStrikesAtTheRestOffset) {
    club->toggleBackswing();
    int backFrames = 0;
    // The limit of 100 frames ends the loop if the club never reaches the top; the frame count
    // checked next would then fail.
    while (club->getSwingOffset() < 6.0f && backFrames < 100) {
        swing::advance(*club, *World::instance(), {});
        ++backFrames;
    }
    EXPECT_EQ(41, backFrames);
    // One more frame at the top: holding the backswing longer must not let the club drop below 6.
    swing::advance(*club, *World::instance(), {});
    const float top = club->getSwingOffset();
    EXPECT_GE(top, 6.0f);
    // The strike is prepared before the flags change, so its velocity is ready by the time the
    // forward swing reaches the ball.
    club->prepareStrike(7.0f);
    club->toggleBackswing();
    club->toggleSwinging();
    // Starts at 1 because the frame in which advance() reports the strike ends the loop before the
    // count goes up. The 10 frames checked below therefore include the strike itself.
    int forwardFrames = 1;
    while (!swing::advance(*club, *World::instance(), {}) && forwardFrames < 100)
        ++forwardFrames;
    EXPECT_EQ(10, forwardFrames);
    EXPECT_EQ(2.0f, club->getSwingOffset());
    EXPECT_FALSE(club->isSwinging());
    EXPECT_FALSE(World::instance()->isBallAtRest());
    // The ball takes over the club's velocity unchanged, so the two are compared exactly.
    EXPECT_EQ(club->getStrikeVelocity(), World::instance()->getBallState().velocity);
}

TEST_F(Controls, ResetReloadsTheLevelRebuildsTheClubAndZeroesTheScore) {
    // The process number in the name keeps test programs that run at the same time out of each
    // other's folder.
    const std::string dir = processTempDir() + "fenlark_reset_" + std::to_string(getpid());
    ASSERT_EQ(0, system(("mkdir -p " + dir).c_str()));
    { std::ofstream(dir + "/level.txt") << practiceGreen; }
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    // The reset is given no path and depends on the current folder. That folder belongs to the
    // whole process, so the old one is restored right after the reset, before the results are
    // checked.
    ASSERT_EQ(0, chdir(dir.c_str()));
    club->buildModel();
    const int oldList = club->displayList;
    // The ball far off the green and a score of -1 are values the reset has to replace; left as
    // SetUp made them, they could not show that it did anything.
    World::instance()->setBallPosition(Vector3(9.0f, 9.0f, 9.0f));
    Scorecard::instance()->setScore(-1);
    std::ostringstream out;
    game::reset(*World::instance(), out, [] { Club::instance()->buildModel(); });
    EXPECT_EQ(0, chdir(previous));
    EXPECT_EQ("Successfully loaded 2 triangles from file input.txt\n", out.str());
    EXPECT_EQ(0, Scorecard::instance()->getScore());
    EXPECT_EQ(Vector3(1.0f, 0.5f, 1.0f), World::instance()->getBallState().position);
    EXPECT_NE(0, club->displayList);
    // GL may hand out a freed list number again, so the old number may still name a list if the
    // club's new one has the same number. What must not happen is that the old list lives on
    // beside a new one.
    EXPECT_FALSE(glIsList(GLuint(oldList)) && oldList != club->displayList);
    system(("rm -rf " + dir).c_str());
}

// The GL driver and the X connection have threads of their own: the dying process is started
// afresh rather than forked from this one.
TEST_F(Controls, ResetWithoutTheLevelFileEndsWithMinusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = processTempDir() + "fenlark_nolevel_" + std::to_string(getpid());
    ASSERT_EQ(0, system(("mkdir -p " + dir).c_str()));
    // The child process changes its own folder, so nothing has to be restored here. An exit status
    // keeps the low eight bits, which turns -1 into 255, and the 3 tells a failed chdir from the
    // exit that is expected. The empty pattern accepts whatever is printed to the error stream.
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0)
                std::exit(3);
            game::reset(*World::instance(), std::cout, {});
        },
        ::testing::ExitedWithCode(255), "");
    system(("rm -rf " + dir).c_str());
}
