// The round's controls in the real game under Xvfb, through real key events only: a hole of
// the fixture course played to the cup with Space and the arrows, the view keys (o shows the
// whole hole, c frames the shot again), and Caps Lock left on, under which the keys still act.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const std::string dataDir = FENLARK_DATA;
const std::string fixtureDir = FENLARK_FIXTURES;
const std::string shotDir = FENLARK_SHOTS;

constexpr int windowWidth = 600;
constexpr int windowHeight = 400;
const Box window{0, 0, windowWidth, windowHeight};
const Box belowHud{0, 30, windowWidth, windowHeight - 30};

bool isSteel(int r, int g, int b) {
    const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
    return hi - lo < 30 && hi > 70 && hi < 215;
}

// Pixels of the window that differ clearly between two pictures.
int changedPixels(const Image& a, const Image& b) {
    if (a.empty() || b.empty() || a.width != b.width || a.height != b.height)
        return windowWidth * windowHeight;
    int changed = 0;
    for (int y = window.y0; y < window.y1; ++y)
        for (int x = window.x0; x < window.x1; ++x) {
            const std::uint8_t* p = a.at(x, y);
            const std::uint8_t* q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60)
                ++changed;
        }
    return changed;
}

class ControlsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Laid out for the window of the single hole's size.
        openWindowsAt(windowWidth, windowHeight);
        ASSERT_FALSE(folder.path().empty());
        const std::string course = folder.path() + "/course";
        std::filesystem::create_directories(course + "/holes");
        ASSERT_TRUE(copyFile(fixtureDir + "/course/course.txt", course + "/course.txt"));
        for (const char* hole : {"one.txt", "two.txt", "three.txt"})
            ASSERT_TRUE(copyFile(fixtureDir + "/course/holes/" + hole, course + "/holes/" + hole));
        for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
            ASSERT_TRUE(copyFile(dataDir + "/" + asset, course + "/" + asset));
        ASSERT_TRUE(x.start(640, 480)) << "Xvfb did not start";
        std::vector<std::string> env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                                        "XDG_DATA_HOME=" + folder.path() + "/xdg"};
        for (const std::string& e : extraEnvironment())
            env.push_back(e);
        ASSERT_TRUE(game.start({FENLARK_BINARY, "--course", "course/course.txt"}, folder.path(),
                               env, folder.path() + "/stderr.txt"));
        ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 3: The Start, par 2\n"));
        ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
        // No window manager: the keys go to the window under the pointer.
        x.xdotool("mousemove 300 200");
        ASSERT_TRUE(waitForClub());
    }
    void TearDown() override {
        if (HasFailure())
            keepAfterFailure(folder, game);
    }
    virtual std::vector<std::string> extraEnvironment() { return {}; }
    std::string shotPath(const std::string& name) const {
        return shotDir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               "-" + name + ".png";
    }
    // The club is drawn only while the ball lies still.
    bool waitForClub() {
        return eventually([&] {
            const Image img = x.screenshot();
            return !img.empty() && countPixels(img, belowHud, isSteel).count > 150;
        });
    }
    // The picture once the camera has stopped easing: screenshots half a second apart agree.
    // Two taken back to back are not enough: on a loaded machine both may fall inside one
    // slow frame while the camera is still on its way.
    Image settledPicture() {
        Image last = x.screenshot(), now;
        eventually([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            now = x.screenshot();
            const bool still = changedPixels(last, now) < 50;
            last = now;
            return still;
        });
        return now;
    }
    // The time from the key's event to the process's end is recorded for a person to read (as
    // quitMilliseconds in the test's XML report), never judged: it depends on the machine.
    void quitWith(const std::string& keys) {
        x.xdotool(keys);
        const Clock::time_point sent = Clock::now();
        int code = -1;
        ASSERT_TRUE(game.waitExit(code)) << "no exit after " << keys;
        EXPECT_EQ(0, code);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        RecordProperty("quitMilliseconds", std::to_string(took));
    }

    TempDir folder;
    XServer x;
    Process game;
};

// Hole 1 lies straight ahead of its tee: the arrows turn the club away and back, and Space
// held a moment swings; each rest points the club at the cup again, so short swings reach it.
TEST_F(ControlsWindow, AHoleIsPlayedToTheCupWithTheKeyboardOnly) {
    const Image framed = settledPicture();
    x.xdotool("keydown Left sleep 0.6 keyup Left");
    const Image turned = settledPicture();
    EXPECT_GT(changedPixels(framed, turned), 500) << "the left arrow held does not turn the shot";
    x.screenshot(shotPath("turned"));
    x.xdotool("keydown Right sleep 0.6 keyup Right");
    ASSERT_TRUE(waitForClub());

    const std::size_t from = game.output().size();
    const auto holed = [&] { return game.output().find("Hole 1 holed in ", from); };
    int strokes = 0;
    while (holed() == std::string::npos && strokes < 5) {
        // Space is taken only once the ball lies still, which the club's grey alone cannot
        // tell from a ball slowing down: it is pressed again until the stroke counts or the
        // ball drops.
        ++strokes;
        const std::string counted = "Score: " + std::to_string(strokes) + "\n";
        ASSERT_TRUE(eventually([&] {
            if (holed() != std::string::npos)
                return true;
            x.xdotool("keydown space sleep 0.25 keyup space");
            return game.waitFor(counted, from, std::chrono::seconds(3)) != std::string::npos;
        })) << "Space did not swing (stroke "
            << strokes << ")";
    }
    ASSERT_TRUE(eventually([&] { return holed() != std::string::npos; })) << game.output();
    // The strokes Space played are the hole's score.
    int played = 0;
    for (std::size_t at = game.output().find("Score: ", from); at < holed();
         at = game.output().find("Score: ", at + 1))
        ++played;
    EXPECT_LE(1, played);
    EXPECT_EQ("Hole 1 holed in " + std::to_string(played) + " ",
              game.output().substr(holed(), 17 + std::to_string(played).size()));
    EXPECT_NE(std::string::npos, game.output().find("Hole 2 of 3: The Middle, par 3\n"));
    EXPECT_EQ(std::string::npos, game.output().find("Stroke Penalty"));
    ASSERT_NO_FATAL_FAILURE(quitWith("key q"));
}

// The power meter's bar across the lower right (window pixels from the top left).
const Box meterBar{windowWidth - 229, windowHeight - 45, windowWidth - 21, windowHeight - 29};
bool isMeterColour(int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b}) > 80 && b < 120;
}

// Space held fills the same meter the middle button does, and its release counts the stroke.
TEST_F(ControlsWindow, SpaceHeldFillsThePowerMeter) {
    // Space is taken once the ball lies still; the course's water and flag settle with it.
    // Under a loaded machine the first pictures of the round may still be on their way; what
    // counts is that the resting ball shows no meter before Space is pressed.
    (void)settledPicture();
    int atRest = -1;
    EXPECT_TRUE(eventually([&] {
        atRest = countPixels(x.screenshot(), meterBar, isMeterColour).count;
        return atRest == 0;
    })) << "a meter at rest: "
        << atRest << " pixels";
    x.screenshot(shotPath("rest"));
    x.xdotool("keydown space");
    int first = 0;
    ASSERT_TRUE(eventually([&] {
        first = countPixels(x.screenshot(), meterBar, isMeterColour).count;
        return first > 0;
    })) << "no meter while Space is held";
    EXPECT_TRUE(eventually([&] {
        return countPixels(x.screenshot(shotPath("meter")), meterBar, isMeterColour).count >
               first + 200;
    })) << "the meter did not grow with the hold";
    x.xdotool("keyup space");
    ASSERT_NE(std::string::npos, game.waitFor("Score: 1\n"));
    EXPECT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), meterBar, isMeterColour).count == 0;
    })) << "the meter stayed after the release";
    ASSERT_NO_FATAL_FAILURE(quitWith("key q"));
}

TEST_F(ControlsWindow, OShowsTheWholeHoleAndCFramesTheShotAgain) {
    // Shift alone ends the hole's intro, which would stand over the first picture only.
    x.xdotool("key shift");
    const Image framed = settledPicture();
    x.screenshot(shotPath("framed"));
    x.xdotool("key o");
    const Image whole = settledPicture();
    x.screenshot(shotPath("whole"));
    EXPECT_GT(changedPixels(framed, whole), 5000) << "o does not change the view";
    x.xdotool("key c");
    const Image again = settledPicture();
    x.screenshot(shotPath("framed-again"));
    EXPECT_LT(changedPixels(framed, again), 1500) << "c does not return to the framed view";
    EXPECT_GT(changedPixels(whole, again), 5000);
    // Zoomed and tilted by keys, then framed again.
    x.xdotool("key z key z key Up key Up key Up");
    const Image moved = settledPicture();
    EXPECT_GT(changedPixels(framed, moved), 2000) << "z and Up do not move the view";
    x.xdotool("key c");
    EXPECT_LT(changedPixels(framed, settledPicture()), 1500);
    ASSERT_NO_FATAL_FAILURE(quitWith("key q"));
}

// With the framed camera (the default) the view is framed afresh when the ball comes to rest,
// so "c" then changes little; with it turned off in the settings the view stays where the
// player put it ("o": the whole hole), and only "c" frames the shot.
struct FramingCase {
    const char* name;
    bool framedCamera;
};

class FramingWindow : public ControlsWindow, public ::testing::WithParamInterface<FramingCase> {
protected:
    std::vector<std::string> extraEnvironment() override {
        const std::string config = folder.path() + "/config";
        std::filesystem::create_directories(config + "/fenlark");
        std::ofstream(config + "/fenlark/settings.ini")
            << "window_width = " << windowWidth << "\nwindow_height = " << windowHeight
            << "\nframed_camera = " << (GetParam().framedCamera ? "yes" : "no") << "\n";
        return {"XDG_CONFIG_HOME=" + config};
    }
};

TEST_P(FramingWindow, TheViewIsFramedAtRestOnlyWithTheFramedCamera) {
    x.xdotool("key shift");
    (void)settledPicture();
    x.xdotool("key o");
    (void)settledPicture();
    // A short stroke toward the cup, from the whole hole's view.
    const std::size_t from = game.output().size();
    ASSERT_TRUE(eventually([&] {
        x.xdotool("keydown space sleep 0.15 keyup space");
        return game.waitFor("Score: 1\n", from, std::chrono::seconds(3)) != std::string::npos;
    })) << "Space did not swing";
    ASSERT_TRUE(waitForClub());
    const Image atRest = settledPicture();
    x.screenshot(shotPath("at-rest"));
    x.xdotool("key c");
    const Image framed = settledPicture();
    x.screenshot(shotPath("after-c"));
    if (GetParam().framedCamera)
        EXPECT_LT(changedPixels(atRest, framed), 1500) << "the rest was not framed";
    else
        EXPECT_GT(changedPixels(atRest, framed), 5000) << "the rest was framed all the same";
    ASSERT_NO_FATAL_FAILURE(quitWith("key q"));
}

INSTANTIATE_TEST_SUITE_P(Settings, FramingWindow,
                         ::testing::Values(FramingCase{"framed", true},
                                           FramingCase{"unframed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Caps Lock on: the window system reports capitals, which the round takes as its keys; q
// still quits, after o has shown the whole hole.
TEST_F(ControlsWindow, CapsLockLeavesTheKeysWorking) {
    const Image framed = settledPicture();
    x.xdotool("key Caps_Lock key o");
    EXPECT_GT(changedPixels(framed, settledPicture()), 5000) << "O under Caps Lock does nothing";
    ASSERT_NO_FATAL_FAILURE(quitWith("key q"));
}

bool isWhite(int r, int g, int b) {
    return r > 215 && g > 215 && b > 215;
}

// A hole of one's own (a level file named on the command line) keeps its orbiting camera, but
// a long Shift-drag upward stops a little above the ground instead of taking the eye under the
// course, where the terrain would hide the ball.
TEST(NamedHoleWindow, AShiftDragUpwardStopsAboveTheGround) {
    TempDir folder;
    XServer x;
    Process game;
    ASSERT_TRUE(x.start(640, 480));
    ASSERT_TRUE(copyFile(fixtureDir + "/course/holes/one.txt", folder.path() + "/one.txt"));
    for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
        ASSERT_TRUE(copyFile(dataDir + "/" + asset, folder.path() + "/" + asset));
    ASSERT_TRUE(game.start({FENLARK_BINARY, "one.txt"}, folder.path(),
                           {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"},
                           folder.path() + "/stderr.txt"));
    ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
    x.xdotool("mousemove 300 300");
    ASSERT_TRUE(eventually([&] {
        const Image img = x.screenshot();
        return !img.empty() && countPixels(img, belowHud, isSteel).count > 150;
    })) << "no club beside the ball";
    // Above the score and the key hints, whose letters are white too.
    const Box scene{0, 0, windowWidth, windowHeight - 30};
    const int ballBefore = countPixels(x.screenshot(), scene, isWhite).count;
    ASSERT_GT(ballBefore, 20) << "no ball in view";
    // Upward in steps of 20 pixels (a jump of a sixth of the window is no drag): 280 pixels of
    // a 400-pixel window would tilt the eye far below the ground.
    std::string drag = "keydown shift mousedown 1";
    for (int y = 280; y >= 20; y -= 20)
        drag += " mousemove 300 " + std::to_string(y) + " sleep 0.02";
    drag += " mouseup 1 keyup shift";
    x.xdotool(drag);
    // The picture once the drag has been taken: two screenshots a moment apart agree.
    Image after = x.screenshot();
    eventually([&] {
        const Image now = x.screenshot();
        const bool still = changedPixels(after, now) < 50;
        after = now;
        return still;
    });
    x.screenshot(shotDir + "/NamedHoleShiftDragUpward.png");
    EXPECT_GT(countPixels(after, scene, isWhite).count, ballBefore / 4)
        << "the terrain hides the ball: the eye went under the course";
    x.xdotool("key q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
    if (::testing::Test::HasFailure())
        keepAfterFailure(folder, game);
}

// The game's virtual pad, fed through the test-only file the game reads each frame.
class PadWindow : public ControlsWindow {
protected:
    std::vector<std::string> extraEnvironment() override {
        feedFile = folder.path() + "/pad.txt";
        std::ofstream(feedFile).flush();
        return {"FENLARK_TEST_GAMEPAD=" + feedFile};
    }
    void send(const std::string& lines) {
        std::ofstream feed(feedFile, std::ios::app);
        feed << lines;
    }
    std::string feedFile;
};

// Hole 1 with the pad alone: A held and let go swings, and the right trigger does the same;
// then the stick turns the shot, and a line the feed does not know is reported and skipped.
TEST_F(PadWindow, AHoleIsPlayedWithTheGamepadOnly) {
    const std::size_t from = game.output().size();
    const auto holed = [&] { return game.output().find("Hole 1 holed in ", from); };
    int strokes = 0;
    while (holed() == std::string::npos && strokes < 6) {
        ++strokes;
        const std::string counted = "Score: " + std::to_string(strokes) + "\n";
        // A on odd strokes, the trigger on even ones; pressed again until the ball lies still
        // and the stroke counts.
        const bool trigger = strokes % 2 == 0;
        ASSERT_TRUE(eventually([&] {
            if (holed() != std::string::npos)
                return true;
            send(trigger ? "axis righttrigger 32767\n" : "button a 1\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            send(trigger ? "axis righttrigger -32768\n" : "button a 0\n");
            return game.waitFor(counted, from, std::chrono::seconds(3)) != std::string::npos;
        })) << "the pad did not swing (stroke "
            << strokes << ")";
    }
    ASSERT_TRUE(eventually([&] { return holed() != std::string::npos; })) << game.output();
    EXPECT_NE(std::string::npos, game.output().find("Hole 2 of 3: The Middle, par 3\n"));
    // On hole 2, the stick turns the shot.
    ASSERT_TRUE(waitForClub());
    const Image framed = settledPicture();
    send("axis leftx 32767\n");
    ASSERT_TRUE(eventually([&] { return changedPixels(framed, x.screenshot()) > 500; }))
        << "the left stick does not turn the shot";
    send("axis leftx 0\n");
    x.screenshot(shotPath("turned"));
    send("wiggle the stick\n");
    ASSERT_TRUE(eventually([&] {
        return readFile(folder.path() + "/stderr.txt").find("pad.txt:") != std::string::npos &&
               readFile(folder.path() + "/stderr.txt").find(": not \"button NAME 0|1\"") !=
                   std::string::npos;
    })) << readFile(folder.path() + "/stderr.txt");

    ASSERT_NO_FATAL_FAILURE(quitWith("key q"));
}

} // namespace
