// The title screen and the pause menu in the real game under Xvfb, driven by the keyboard
// only: the fixture course found in the player's own courses folder, two named players, a
// hole given up through the pause menu's question, back to the title screen and out; the
// console's lines checked, the screens' pixels looked at and kept as pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Harness.h"

using namespace e2e;

namespace {

const std::string dataDir = FENLARK_DATA;
const std::string fixtureDir = FENLARK_FIXTURES;
const std::string shotDir = FENLARK_SHOTS;

// The title screen's gold heading and the menus' dark panels.
bool isGold(int r, int g, int b) {
    return r > 200 && g > 150 && g < 235 && b < 90;
}
bool isPanel(int r, int g, int b) {
    return r < 40 && g < 40 && b < 40;
}
// The scorecard's deep blue.
bool isCardBlue(int r, int g, int b) {
    return b > 35 && b < 85 && b > r + 25 && b > g + 15 && r < 30 && g < 45;
}
// The focused row's band (ImGui's header colour over the dark panel), the pointer elsewhere.
bool isFocusBand(int r, int g, int b) {
    return r > 22 && r < 38 && g > 48 && g < 64 && b > 79 && b < 95;
}
// The intro's white title.
bool isWhite(int r, int g, int b) {
    return r > 235 && g > 235 && b > 235;
}

class MenuWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        // The course lives in the player's own folder of courses, under XDG_DATA_HOME.
        const std::string courses = folder.path() + "/xdg/fenlark/courses";
        std::filesystem::create_directories(courses + "/holes");
        std::filesystem::create_directories(folder.path() + "/elsewhere");
        ASSERT_TRUE(copyFile(fixtureDir + "/course/course.txt", courses + "/test.course"));
        for (const char* hole : {"one.txt", "two.txt", "three.txt"})
            ASSERT_TRUE(copyFile(fixtureDir + "/course/holes/" + hole, courses + "/holes/" + hole));
        for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
            ASSERT_TRUE(copyFile(dataDir + "/" + asset, courses + "/" + asset));
        // A course that cannot be played is listed with its error, not hidden.
        std::ofstream(courses + "/broken.course") << "title Broken\nhole missing.txt\n";
    }

    void TearDown() override {
        if (HasFailure())
            keepAfterFailure(folder, game);
    }

    std::string shotPath(const std::string& name) const {
        std::filesystem::create_directories(shotDir);
        return shotDir + "/Menu-" + name + ".png";
    }

    // Keys, one xdotool call each, so that each reaches a frame of its own.
    void keys(const std::string& list) { x.xdotool("key --delay 120 " + list); }

    TempDir folder;
    XServer x;
    Process game;
};

} // namespace

TEST_F(MenuWindow, TwoNamedPlayersGiveUpAHoleThroughThePauseMenuAndLeaveByTheTitleScreen) {
    ASSERT_TRUE(x.start(1024, 768)) << "Xvfb did not start";
    ASSERT_TRUE(game.start({FENLARK_BINARY, "--menu"}, folder.path() + "/elsewhere",
                           {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                            "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                           folder.path() + "/stderr.txt"));
    const std::size_t title = game.waitFor("Welcome to Fenlark!\nFenlark: choose a course\n");
    ASSERT_NE(std::string::npos, title);
    ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
    // Focus follows the pointer: it rests inside the window, over no row.
    x.xdotool("mousemove 790 560");

    // Three quarters of the 1024x768 screen, at least 800x500: 800x576, from the top left.
    ASSERT_TRUE(eventually([&] {
        const Image img = x.screenshot();
        return !img.empty() && countPixels(img, {0, 0, 300, 80}, isGold).count > 200;
    })) << "no title heading";
    const Image screen = x.screenshot(shotPath("title"));
    EXPECT_GT(countPixels(screen, {0, 0, 800, 576}, isPanel).count, 300000);
    std::string geometry;
    x.xdotool("getwindowgeometry " + x.gameWindow(), &geometry);
    EXPECT_NE(std::string::npos, geometry.find("Geometry: 800x576")) << geometry;

    // Start, today's nine, Settings, Quit, then the course row (the fixture course, the broken
    // one after it), the holes, the players: two; their names; the aids, the preview, Start.
    keys("Down Down Down Down Down Down Right Down");
    x.xdotool("type --delay 120 Ann");
    keys("Down");
    x.xdotool("type --delay 120 Bo");
    keys("Down Down Down");
    x.screenshot(shotPath("title-filled"));
    keys("Return");
    const std::size_t round = game.waitFor("The Test Three: 3 holes, par 9\n", title);
    ASSERT_NE(std::string::npos, round);
    ASSERT_NE(std::string::npos, game.waitFor("Ann, hole 1 of 3: The Start, par 2\n", round));

    // The hole's intro stands over the view: its white title on a dark panel. The first input
    // (Tab) ends it and still shows the card; Tab again leaves the view clear.
    const Box intro{160, 100, 640, 250};
    // (ImGui measures a window of its own height in the frame it first appears, and draws it
    // from the next.)
    ASSERT_TRUE(eventually([&] {
        const Image img = x.screenshot();
        return countPixels(img, intro, isPanel).count > 20000 &&
               countPixels(img, intro, isWhite).count > 100;
    })) << "no intro panel with its title";
    x.screenshot(shotPath("intro"));
    keys("Tab");
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {0, 30, 800, 576}, isCardBlue).count > 200000;
    })) << "the first input after the intro did not show the card";
    keys("Tab");
    ASSERT_TRUE(eventually([&] {
        const Image img = x.screenshot();
        return countPixels(img, {0, 30, 800, 576}, isCardBlue).count < 1000 &&
               countPixels(img, intro, isPanel).count < 2000;
    })) << "the card or the intro stayed";

    // Esc pauses: a dark panel in the middle of the window.
    keys("Escape");
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {250, 150, 550, 400}, isPanel).count > 40000;
    })) << "no pause menu";
    x.screenshot(shotPath("pause"));

    // Give up this hole, asked first: No is the first answer, Yes the second.
    const std::size_t paused = game.output().size();
    keys("Down Down Down Down Return Down Return");
    ASSERT_NE(std::string::npos, game.waitFor("Ann: Hole 1 picked up at 6 (par 2)\n", paused));
    ASSERT_NE(std::string::npos, game.waitFor("Bo, hole 1 of 3: The Start, par 2\n", paused));

    // The pause menu again: quit to the title screen, then Esc twice quits the game.
    const std::size_t before = game.output().size();
    keys("Escape Down Down Down Down Down Down Return");
    const std::size_t again = game.waitFor("Fenlark: choose a course\n", before);
    ASSERT_NE(std::string::npos, again);
    // The title screen keeps the choices made: Enter starts the same round for two again.
    keys("Return");
    ASSERT_NE(std::string::npos, game.waitFor("The Test Three: 3 holes, par 9\n", again));
    ASSERT_NE(std::string::npos, game.waitFor("Ann, hole 1 of 3: The Start, par 2\n", again));
    const std::size_t second = game.output().size();
    keys("Escape Down Down Down Down Down Down Return");
    ASSERT_NE(std::string::npos, game.waitFor("Fenlark: choose a course\n", second));
    keys("Escape Escape");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
    EXPECT_EQ("", readFile(folder.path() + "/stderr.txt"));
}

// The card in a window of 800x500 (three quarters of a 1066x666 screen) and at full screen
// after F11: each time it fills the window below the heads-up band.
TEST_F(MenuWindow, TheCardFillsTheWindowAt800By500AndAtFullScreen) {
    ASSERT_TRUE(x.start(1066, 666)) << "Xvfb did not start";
    const std::string courses = folder.path() + "/xdg/fenlark/courses";
    ASSERT_TRUE(game.start({FENLARK_BINARY, "--course", courses + "/test.course", "--players", "4"},
                           folder.path() + "/elsewhere",
                           {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                            "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                           folder.path() + "/stderr.txt"));
    ASSERT_NE(std::string::npos, game.waitFor("Player 1, hole 1 of 3: The Start, par 2\n"));
    ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
    x.xdotool("mousemove 790 490");
    std::string geometry;
    x.xdotool("getwindowgeometry " + x.gameWindow(), &geometry);
    EXPECT_NE(std::string::npos, geometry.find("Geometry: 800x500")) << geometry;

    keys("Tab");
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {0, 30, 800, 500}, isCardBlue).count > 250000;
    })) << "no card filling the 800x500 window";
    const Image small = x.screenshot(shotPath("card-800x500"));
    EXPECT_EQ(0, countPixels(small, {810, 0, 1066, 666}, isCardBlue).count)
        << "the card reaches beyond the window";

    keys("F11");
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {0, 30, 1066, 666}, isCardBlue).count > 500000;
    })) << "no card filling the full screen";
    x.screenshot(shotPath("card-full-screen"));
    geometry.clear();
    x.xdotool("getwindowgeometry " + x.gameWindow(), &geometry);
    EXPECT_NE(std::string::npos, geometry.find("Geometry: 1066x666")) << geometry;

    keys("q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

// The mouse alone: a click on the title screen's Start row starts the round, a click on the
// pause menu's "Quit the game" ends the game. The rows are found by their focus band.
TEST_F(MenuWindow, TheMouseStartsARoundAndQuitsFromThePauseMenu) {
    ASSERT_TRUE(x.start(1024, 768)) << "Xvfb did not start";
    ASSERT_TRUE(game.start({FENLARK_BINARY, "--menu"}, folder.path() + "/elsewhere",
                           {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                            "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                           folder.path() + "/stderr.txt"));
    const std::size_t title = game.waitFor("Fenlark: choose a course\n");
    ASSERT_NE(std::string::npos, title);
    ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
    x.xdotool("mousemove 790 560");

    // Start is focused on a fresh screen: the one band in the right column.
    PixelCount start;
    ASSERT_TRUE(eventually([&] {
        start = countPixels(x.screenshot(), {400, 90, 790, 520}, isFocusBand);
        return start.count > 2000;
    })) << "no focused row";
    x.xdotool("mousemove " + std::to_string(int(start.cx)) + " " + std::to_string(int(start.cy)) +
              " click 1");
    ASSERT_NE(std::string::npos, game.waitFor("The Test Three: 3 holes, par 9\n", title));
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 3: The Start, par 2\n", title));

    // Esc, then Up wraps the focus to "Quit the game", which the mouse clicks.
    x.xdotool("mousemove 790 560");
    keys("Escape Up");
    PixelCount quit;
    ASSERT_TRUE(eventually([&] {
        quit = countPixels(x.screenshot(), {200, 100, 600, 500}, isFocusBand);
        return quit.count > 2000 && quit.cy > 300;
    })) << "no focus on the pause menu's last row";
    x.xdotool("mousemove " + std::to_string(int(quit.cx)) + " " + std::to_string(int(quit.cy)) +
              " click 1");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}
