// The settings page, the gamepad in the menus, the right-click menu's Reset in a round and the
// smoothing of edges, in the real game under Xvfb: the page worked with the keyboard and the
// mouse from the title screen, then with the pad alone from the pause menu (the file written
// when the page is left); Reset from the right-click menu asking first as r does; smoothing
// off by default on Xvfb's software renderer, on when the settings ask for it (edge pixels
// blended), and a window without samples saying so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Harness.h"

using namespace e2e;

namespace {

const std::string dataDir = FENLARK_DATA;
const std::string fixtureDir = FENLARK_FIXTURES;
const std::string shotDir = FENLARK_SHOTS;

bool isPanel(int r, int g, int b) {
    return r < 40 && g < 40 && b < 40;
}
bool isGold(int r, int g, int b) {
    return r > 200 && g > 150 && g < 235 && b < 90;
}
// The focused row's band (ImGui's header colour over the dark panel).
bool isFocusBand(int r, int g, int b) {
    return r > 22 && r < 38 && g > 48 && g < 64 && b > 79 && b < 95;
}

// The scorecard's deep blue.
bool isCardBlue(int r, int g, int b) {
    return b > 35 && b < 85 && b > r + 25 && b > g + 15 && r < 30 && g < 45;
}

// Pixels in box on a sharp step between their left and right neighbours (a channel differs by
// 80 or more) that take a colour between the two, away from both: what smoothing makes of an
// edge. Without it an edge steps from one side's colour to the other's at once.
int blendedEdges(const Image& img, Box box) {
    constexpr int step = 80, apart = 12;
    int count = 0;
    for (int y = box.y0; y < box.y1 && y < img.height; ++y)
        for (int x = std::max(box.x0, 1); x + 1 < box.x1 && x + 1 < img.width; ++x) {
            const std::uint8_t *l = img.at(x - 1, y), *p = img.at(x, y), *r = img.at(x + 1, y);
            bool sharp = false, between = true;
            for (int c = 0; c < 3; ++c) {
                const int lo = std::min(l[c], r[c]), hi = std::max(l[c], r[c]);
                if (hi - lo < step)
                    continue;
                sharp = true;
                between = between && p[c] >= lo + apart && p[c] + apart <= hi;
            }
            count += sharp && between ? 1 : 0;
        }
    return count;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        const std::string courses = folder.path() + "/xdg/fenlark/courses";
        std::filesystem::create_directories(courses + "/holes");
        std::filesystem::create_directories(folder.path() + "/elsewhere");
        std::filesystem::create_directories(folder.path() + "/config/fenlark");
        ASSERT_TRUE(copyFile(fixtureDir + "/course/course.txt", courses + "/test.course"));
        for (const char* hole : {"one.txt", "two.txt", "three.txt"})
            ASSERT_TRUE(copyFile(fixtureDir + "/course/holes/" + hole, courses + "/holes/" + hole));
        for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
            ASSERT_TRUE(copyFile(dataDir + "/" + asset, courses + "/" + asset));
        // An 800x576 window, as the menu tests lay theirs out.
        settingsText = "window_width = 800\nwindow_height = 576\n";
    }

    void TearDown() override {
        if (HasFailure())
            keepAfterFailure(folder, game);
    }

    std::string settingsFile() const { return folder.path() + "/config/fenlark/settings.ini"; }

    // The game with the settings file as settingsText says and the extra environment.
    void startGame(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
        std::ofstream(settingsFile()) << settingsText;
        env.push_back("DISPLAY=" + x.display());
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("XDG_DATA_HOME=" + folder.path() + "/xdg");
        env.push_back("XDG_CONFIG_HOME=" + folder.path() + "/config");
        std::vector<std::string> argv{FENLARK_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(
            game.start(argv, folder.path() + "/elsewhere", env, folder.path() + "/stderr.txt"));
        ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
        // Focus follows the pointer: it rests inside the window, over no row.
        x.xdotool("mousemove 790 560");
    }

    std::string shotPath(const std::string& name) const {
        std::filesystem::create_directories(shotDir);
        return shotDir + "/Settings-" + name + ".png";
    }

    void keys(const std::string& list) { x.xdotool("key --delay 120 " + list); }

    // Whether the settings file holds the line, polled: the page writes it when it is left.
    bool fileSays(const std::string& line) {
        return eventually([&] {
            return ("\n" + readFile(settingsFile())).find("\n" + line + "\n") != std::string::npos;
        });
    }

    TempDir folder;
    XServer x;
    Process game;
    std::string settingsText;
};

} // namespace

// From the title screen: Settings, the volume two steps down and the sound off with the keys,
// the ghost off with a click on its row; Esc back to the title screen writes the file.
TEST_F(SettingsWindow, TheTitleScreensSettingsPageWithTheKeyboardAndTheMouse) {
    ASSERT_TRUE(x.start(1024, 768)) << "Xvfb did not start";
    startGame({"--menu"});
    ASSERT_NE(std::string::npos, game.waitFor("Fenlark: choose a course\n"));
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {400, 90, 790, 520}, isFocusBand).count > 2000;
    })) << "no title screen with Start focused";
    // Start is focused; today's nine, then Settings, are the rows below it.
    keys("Down Down Return");
    // The page: its first row focused, near the top.
    ASSERT_TRUE(eventually([&] {
        const PixelCount band = countPixels(x.screenshot(), {0, 60, 800, 576}, isFocusBand);
        return band.count > 2000 && band.cy < 160;
    })) << "no settings page with its first row focused";
    keys("Down Down Left Left Up Return");
    x.screenshot(shotPath("title"));
    // Down to the ghost's row (Volume, then six rows on), where the mouse clicks it.
    keys("Down Down Down Down Down Down Down");
    PixelCount ghost;
    ASSERT_TRUE(eventually([&] {
        ghost = countPixels(x.screenshot(), {0, 60, 800, 576}, isFocusBand);
        return ghost.count > 2000 && ghost.cy > 250;
    })) << "no focus on the ghost's row";
    EXPECT_EQ(std::string::npos, readFile(settingsFile()).find("volume"))
        << "written before the page was left";
    x.xdotool("mousemove " + std::to_string(int(ghost.cx)) + " " + std::to_string(int(ghost.cy)) +
              " click 1");
    x.xdotool("mousemove 790 560");
    keys("Escape");
    EXPECT_TRUE(fileSays("volume = 80"));
    EXPECT_TRUE(fileSays("sound = no"));
    EXPECT_TRUE(fileSays("ghost = no"));
    EXPECT_TRUE(fileSays("antialias = auto"));
    EXPECT_TRUE(fileSays("window_width = 800")) << "the rest kept";
    // The title screen again, Start still focused under the Settings row's place.
    ASSERT_TRUE(eventually([&] {
        const Image img = x.screenshot();
        return countPixels(img, {0, 0, 300, 80}, isGold).count > 200 &&
               countPixels(img, {400, 90, 790, 520}, isFocusBand).count > 2000;
    })) << "not back on the title screen";
    // Esc leads to Quit and a second Esc takes it.
    keys("Escape Escape");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

namespace {

class PadSettingsWindow : public SettingsWindow {
protected:
    void SetUp() override {
        SettingsWindow::SetUp();
        feedFile = folder.path() + "/pad.txt";
        std::ofstream(feedFile).flush();
    }
    // A button pressed and let go, each held long enough for a frame (or the idle loop's
    // watch of the pad) to read it.
    void press(const std::string& button) {
        for (const char* state : {" 1\n", " 0\n"}) {
            std::ofstream(feedFile, std::ios::app) << "button " << button << state;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    // A stick pushed all the way and let go, each long enough for a frame to read it.
    void push(const std::string& axis, int value) {
        for (int v : {value, 0}) {
            std::ofstream(feedFile, std::ios::app) << "axis " << axis << " " << v << "\n";
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    // The game started on its title screen with the pad's feed; title: where the console
    // said so.
    void openTitle(std::size_t& title) {
        ASSERT_TRUE(x.start(1024, 768)) << "Xvfb did not start";
        startGame({"--menu"}, {"FENLARK_TEST_GAMEPAD=" + feedFile});
        title = game.waitFor("Fenlark: choose a course\n");
        ASSERT_NE(std::string::npos, title);
        ASSERT_TRUE(eventually([&] {
            return countPixels(x.screenshot(), {400, 90, 790, 520}, isFocusBand).count > 2000;
        })) << "no title screen";
    }
    std::string feedFile;
};

} // namespace

// The left stick works the title screen as the cross does, and Start takes the focused row:
// up twice from Start to the aids, right turns them off, down twice back to Start, and Start
// begins the round with the aids off (so "a" in the round turns them on).
TEST_F(PadSettingsWindow, TheLeftStickMovesThroughTheTitleScreenAndStartStarts) {
    std::size_t title = 0;
    ASSERT_NO_FATAL_FAILURE(openTitle(title));
    push("lefty", -32768);
    push("lefty", -32768);
    push("leftx", 32767);
    push("lefty", 32767);
    push("lefty", 32767);
    x.screenshot(shotPath("stick-title"));
    press("start");
    const std::size_t round = game.waitFor("Hole 1 of 3: The Start, par 2\n", title);
    ASSERT_NE(std::string::npos, round) << "Start did not start the round";
    keys("a");
    EXPECT_NE(std::string::npos, game.waitFor("Aids on\n", round))
        << "the stick did not turn the aids off on the title screen";
    keys("q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

// The pad alone: A starts the round from the title screen; Start pauses; the cross goes down
// to Settings and A opens it; the cross to the sound, A turns it off; B goes back to the pause
// menu (the file written) and Start resumes; then the round's question answered with B and A.
TEST_F(PadSettingsWindow, ThePadOpensThePauseMenuChangesASettingAndResumes) {
    std::size_t title = 0;
    ASSERT_NO_FATAL_FAILURE(openTitle(title));
    press("a");
    const std::size_t round = game.waitFor("Hole 1 of 3: The Start, par 2\n", title);
    ASSERT_NE(std::string::npos, round) << "A did not start the round";

    const Box middle{250, 150, 550, 400};
    const auto paused = [&] { return countPixels(x.screenshot(), middle, isPanel).count > 40000; };
    // The intro's panel stands at first; the pause menu's is larger and in the middle.
    press("start");
    ASSERT_TRUE(eventually(paused)) << "Start did not pause";
    x.screenshot(shotPath("pad-paused"));
    for (int i = 0; i < 3; ++i)
        press("dpdown");
    press("a");
    // The settings page is wider than the pause menu's rows: its panel reaches further left.
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {130, 150, 190, 400}, isPanel).count > 5000;
    })) << "no settings page";
    press("dpdown");
    press("a");
    x.screenshot(shotPath("pad-settings"));
    EXPECT_EQ(std::string::npos, readFile(settingsFile()).find("sound"))
        << "written before the page was left";
    press("b");
    EXPECT_TRUE(fileSays("sound = no"));
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {130, 150, 190, 400}, isPanel).count < 1000;
    })) << "B did not go back from the settings page";
    EXPECT_TRUE(paused()) << "B went further back than the pause menu";
    press("start");
    ASSERT_TRUE(eventually([&] { return !paused(); })) << "Start did not resume";
    // Play goes on: the keys reach the game again.
    keys("a");
    const std::size_t aidsOff = game.waitFor("Aids off\n", round);
    ASSERT_NE(std::string::npos, aidsOff);
    // The round's question takes B for no and A for yes.
    const std::string opening = "The Test Three: 3 holes, par 9\n";
    keys("r");
    press("b");
    keys("r");
    press("a");
    ASSERT_NE(std::string::npos, game.waitFor(opening, aidsOff)) << "A did not say yes";
    keys("a");
    ASSERT_NE(std::string::npos, game.waitFor("Aids on\n", aidsOff));
    EXPECT_EQ(2u, occurrences(game.output(), opening)) << "B said yes too";
    keys("q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

// The right-click menu's Reset in a round asks first, as r does: no takes nothing back, yes
// restarts the round once.
TEST_F(SettingsWindow, TheRightClickMenusResetAsksBeforeRestartingTheRound) {
    ASSERT_TRUE(x.start(1024, 768)) << "Xvfb did not start";
    startGame({"--course", folder.path() + "/xdg/fenlark/courses/test.course"});
    const std::string opening = "The Test Three: 3 holes, par 9\n";
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 3: The Start, par 2\n"));
    // GLUT's menu opens where the button is pressed and takes the entry it is let go over:
    // Reset is its fifth, 26 pixels an entry.
    const auto menuReset = [&] {
        x.xdotool("mousemove 300 200 mousedown 3");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        x.xdotool("mousemove 350 317");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        x.xdotool("mouseup 3");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        x.xdotool("mousemove 790 560");
    };
    menuReset();
    x.screenshot(shotPath("reset-asked"));
    keys("n");
    menuReset();
    keys("y");
    ASSERT_NE(std::string::npos, game.waitFor(opening + "Hole 1 of 3", 1)) << "yes did not restart";
    // A key with a line of its own shows that everything before it was taken.
    keys("a");
    ASSERT_NE(std::string::npos, game.waitFor("Aids off\n"));
    EXPECT_EQ(2u, occurrences(game.output(), opening))
        << "the round restarted without asking, or twice";
    keys("q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

// Smoothing in a round's tee view: off by default on Xvfb's software renderer, on when the
// settings say yes (the edges' steps blend), and a window that
// can have no samples opens plain and says so once.
TEST_F(SettingsWindow, SmoothingIsOffOnASoftwareRendererUnlessAskedForWithAFallback) {
    ASSERT_TRUE(x.start(1024, 768)) << "Xvfb did not start";
    const Box view{0, 40, 800, 540};
    struct Run {
        const char* setting;
        bool withoutSamples;
        int edges = 0;
        std::string errors;
    } runs[] = {{"auto", false, 0, ""}, {"yes", false, 0, ""}, {"yes", true, 0, ""}};
    for (Run& r : runs) {
        SCOPED_TRACE(std::string(r.setting) + (r.withoutSamples ? " without samples" : ""));
        settingsText =
            std::string("window_width = 800\nwindow_height = 576\nantialias = ") + r.setting + "\n";
        std::vector<std::string> env;
        if (r.withoutSamples)
            env.push_back("FENLARK_TEST_NO_MULTISAMPLE=1");
        startGame({"--course", folder.path() + "/xdg/fenlark/courses/test.course"}, env);
        ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 3: The Start, par 2\n"));
        // Tab ends the intro and shows the card, Tab again leaves the view clear; the scene
        // then comes to rest.
        ASSERT_TRUE(eventually([&] {
            keys("Tab");
            return eventually(
                [&] { return countPixels(x.screenshot(), view, isCardBlue).count > 100000; },
                std::chrono::milliseconds(2000));
        })) << "no card";
        keys("Tab");
        ASSERT_TRUE(eventually([&] {
            return countPixels(x.screenshot(), view, isCardBlue).count < 1000;
        })) << "the card stayed";
        Image last;
        ASSERT_TRUE(eventually([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const Image img = x.screenshot();
            const bool same = !last.empty() && img.rgb == last.rgb;
            last = img;
            return same;
        })) << "the tee view did not come to rest";
        x.screenshot(
            shotPath(std::string("smoothing-") + r.setting + (r.withoutSamples ? "-none" : "")));
        r.edges = blendedEdges(last, view);
        keys("q");
        int code = -1;
        ASSERT_TRUE(game.waitExit(code));
        EXPECT_EQ(0, code);
        r.errors = readFile(folder.path() + "/stderr.txt");
    }
    const std::string notice = "Fenlark: no multisampled window here: the edges are not smoothed\n";
    EXPECT_EQ(0u, occurrences(runs[0].errors, notice)) << runs[0].errors;
    EXPECT_EQ(0u, occurrences(runs[1].errors, notice)) << runs[1].errors;
    EXPECT_EQ(1u, occurrences(runs[2].errors, notice)) << runs[2].errors;
    // Smoothed edges blend: several times the blended steps of the plain picture (on the
    // fixture's tee view, about 1500 against 300).
    EXPECT_GT(runs[1].edges, runs[0].edges * 3)
        << runs[1].edges << " smoothed, " << runs[0].edges << " by default";
    EXPECT_LT(runs[2].edges, runs[0].edges * 2 + 100)
        << runs[2].edges << " without samples, " << runs[0].edges << " by default";
}
