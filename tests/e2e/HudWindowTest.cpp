// The round's text and colours in the real game under Xvfb: the heads-up line's letters grow
// with the window, the ball takes the colour of the player whose turn it is, and a best set
// in the round is marked on its card. The fixture course (pars 2, 3 and 4) is played from a
// folder of the test's own, its scores kept under that folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const std::string dataDir = FENLARK_DATA;
const std::string fixtureDir = FENLARK_FIXTURES;
const std::string shotDir = FENLARK_SHOTS;

// The heads-up line's gold.
bool isGold(int r, int g, int b) {
    return r > 200 && g > 150 && g < 235 && b < 90;
}
// The card's deep blue.
bool isCardBlue(int r, int g, int b) {
    return b > 35 && b < 85 && b > r + 25 && b > g + 15 && r < 30 && g < 45;
}
// The green of a card's cell that holds a new best, and the white ball tinted red for player
// 2 (its picture, about 241 grey, times 1, 0.32, 0.25); the flag's red is far deeper.
bool isNewBestGreen(int r, int g, int b) {
    return r < 45 && g > 120 && g < 160 && b > 40 && b < 75;
}
bool isPlayerTwoRed(int r, int g, int b) {
    return r > 200 && g > 55 && g < 100 && b > 40 && b < 85;
}

class HudWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        course = folder.path() + "/course";
        std::filesystem::create_directories(course + "/holes");
        std::filesystem::create_directories(folder.path() + "/elsewhere");
        ASSERT_TRUE(copyFile(fixtureDir + "/course/course.txt", course + "/course.txt"));
        for (const char* hole : {"one.txt", "two.txt", "three.txt"})
            ASSERT_TRUE(copyFile(fixtureDir + "/course/holes/" + hole, course + "/holes/" + hole));
        for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
            ASSERT_TRUE(copyFile(dataDir + "/" + asset, course + "/" + asset));
        // Hole 1 alone, for a round that is over after one hole.
        std::ofstream(course + "/one.course") << "title The Start Alone\nhole holes/one.txt\n";
        ASSERT_TRUE(x.start(1700, 1100)) << "Xvfb did not start";
    }

    void TearDown() override {
        openWindowsAt(0, 0);
        if (HasFailure())
            keepAfterFailure(folder, game);
    }

    // A round of the course file in a window of this size; waits for its first line.
    void start(int width, int height, const std::vector<std::string>& args,
               const std::string& firstLine) {
        openWindowsAt(width, height);
        std::vector<std::string> argv = {FENLARK_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(game.start(argv, folder.path() + "/elsewhere",
                               {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                                "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                               folder.path() + "/stderr.txt"));
        ASSERT_NE(std::string::npos, game.waitFor(firstLine));
        ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
        // The pointer in the window, so that the keys reach the game.
        x.xdotool("mousemove " + std::to_string(width / 2) + " " + std::to_string(height / 2));
    }

    void quit() {
        x.xdotool("key q");
        int code = -1;
        ASSERT_TRUE(game.waitExit(code));
        EXPECT_EQ(0, code);
    }

    std::string shotPath(const std::string& name) const {
        return shotDir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               "-" + name + ".png";
    }

    TempDir folder;
    std::string course;
    XServer x;
    Process game;
};

// The rows the heads-up line's gold letters take, in the band along the window's top.
int goldRows(const Image& img, int width, int height) {
    const PixelCount gold = countPixels(img, {0, 0, width, height / 8}, isGold);
    return gold.count == 0 ? 0 : gold.maxY - gold.minY + 1;
}

TEST_F(HudWindow, TheHeadsUpLettersGrowWithTheWindowAndTheCardFillsIt) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{800, 500}, {1600, 1000}};
    int rows[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const Size s = sizes[i];
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(start(s.width, s.height,
                                      {"--course", "../course/course.txt", "--players", "2"},
                                      "Player 1, hole 1 of 3: The Start, par 2\n"));
        ASSERT_TRUE(eventually([&] { return goldRows(x.screenshot(), s.width, s.height) > 0; }))
            << "no heads-up line";
        rows[i] = goldRows(x.screenshot(shotPath(size)), s.width, s.height);
        // The card, with the whole window below the band its own.
        x.xdotool("key Tab");
        ASSERT_TRUE(eventually([&] {
            return countPixels(x.screenshot(), {0, s.height / 10, s.width, s.height}, isCardBlue)
                       .count > s.width * s.height / 2;
        })) << "no card filling the window";
        x.screenshot(shotPath(size + "-card"));
        ASSERT_NO_FATAL_FAILURE(quit());
    }
    // Letters of about a thirtieth of the height: 16 pixels high at 500 rows, twice at 1000
    // (the capitals and descenders of "Hole 1 of 3: ... par 2" span most of that).
    EXPECT_GE(rows[0], 10) << "letters too small to read at 800x500";
    EXPECT_LE(rows[0], 24);
    EXPECT_GE(rows[1] * 10, rows[0] * 17)
        << rows[0] << " rows at 500 high, " << rows[1] << " at 1000";
}

TEST_F(HudWindow, TheBallTakesTheColourOfThePlayerToPlay) {
    constexpr int width = 800, height = 500;
    ASSERT_NO_FATAL_FAILURE(start(width, height,
                                  {"--course", "../course/course.txt", "--players", "2"},
                                  "Player 1, hole 1 of 3: The Start, par 2\n"));
    const Box view{0, height / 10, width, height};
    const Box square{0, 0, 40, 30}; // the player's square at the heads-up line's left end
    // Player 1's ball keeps its white: of player 2's red no more than a few edges of the flag.
    ASSERT_TRUE(eventually([&] { return goldRows(x.screenshot(), width, height) > 0; }));
    const Image first = x.screenshot(shotPath("player-1"));
    EXPECT_LT(countPixels(first, view, isPlayerTwoRed).count, 150);
    EXPECT_GT(countPixels(first, square,
                          [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; })
                  .count,
              40)
        << "no white square for player 1";

    // Player 1 gives up the hole; the turn passes to player 2, whose ball is red.
    x.xdotool("key n");
    x.xdotool("sleep 0.3 key y");
    ASSERT_NE(std::string::npos, game.waitFor("Player 2, hole 1 of 3: The Start, par 2\n"));
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), view, isPlayerTwoRed).count > 1500;
    })) << "player 2's ball is not red";
    const Image second = x.screenshot(shotPath("player-2"));
    EXPECT_GT(countPixels(second, square, isPlayerTwoRed).count, 40) << "no red square";
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(HudWindow, ABestSetInTheRoundIsMarkedOnTheEndCard) {
    constexpr int width = 800, height = 500;
    ASSERT_NO_FATAL_FAILURE(start(width, height, {"--course", "../course/one.course"},
                                  "Hole 1 of 1: The Start, par 2\n"));
    const Box card{0, height / 10, width, height};
    // No best kept yet: the card at the start marks nothing.
    x.xdotool("sleep 0.5 key Tab");
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), card, isCardBlue).count > width * height / 2;
    })) << "Tab shows no card";
    EXPECT_EQ(0, countPixels(x.screenshot(), card, isNewBestGreen).count);
    x.xdotool("key Tab");
    ASSERT_TRUE(
        eventually([&] { return countPixels(x.screenshot(), card, isCardBlue).count < 1000; }));

    // Strokes with Space until the hole is over: a half second's hold holes out from the tee;
    // a stroke short or long is played again from where the ball lies.
    const auto over = [&] { return game.output().find("Round over: ") != std::string::npos; };
    for (int tries = 0; tries < 6 && !over(); ++tries) {
        const std::size_t before = game.output().size();
        x.xdotool("keydown space sleep 0.5 keyup space");
        game.waitFor("Score: ", before, std::chrono::seconds(3));
        game.waitFor("Round over: ", before, std::chrono::seconds(8));
    }
    ASSERT_TRUE(over()) << "six strokes did not finish the hole";
    // The round's best is said just after its end.
    ASSERT_NE(std::string::npos, game.waitFor("New best round: "));
    // The end card comes up with the new best's cells marked, and the note that says so.
    ASSERT_TRUE(eventually([&] {
        const Image img = x.screenshot();
        return countPixels(img, card, isCardBlue).count > width * height / 2 &&
               countPixels(img, card, isNewBestGreen).count > 400;
    })) << "no new best marked on the end card";
    x.screenshot(shotPath("end-card"));
    ASSERT_NO_FATAL_FAILURE(quit());
}

// A message of the round ("Stroke Penalty", in red) stands over the view, but not over the
// card: the card covers it, its notes readable.
TEST_F(HudWindow, TheCardCoversTheRoundsMessages) {
    constexpr int width = 800, height = 500;
    ASSERT_NO_FATAL_FAILURE(start(width, height, {"--course", "../course/course.txt"},
                                  "Hole 1 of 3: The Start, par 2\n"));
    const auto isMessageRed = [](int r, int g, int b) { return r > 190 && g < 40 && b < 40; };
    // Where the message stands: a little above the middle of the window (the flag's red lies
    // higher up, at the top of the view).
    const Box message{300, 220, 600, 290};
    ASSERT_TRUE(eventually([&] { return goldRows(x.screenshot(), width, height) > 0; }));
    EXPECT_EQ(0, countPixels(x.screenshot(), message, isMessageRed).count);
    // The ball dropped off the course by the position dialogue: a penalty stroke.
    x.xdotool("key p");
    ASSERT_NE(std::string::npos, game.waitFor("Change ball position (x y z): "));
    game.write("100 5 100\n");
    ASSERT_NE(std::string::npos, game.waitFor("HoverText: Stroke Penalty\n"));
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), message, isMessageRed).count > 30;
    })) << "no Stroke Penalty over the view";
    x.screenshot(shotPath("penalty"));
    x.xdotool("key Tab");
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {0, height / 10, width, height}, isCardBlue).count >
               width * height / 2;
    })) << "Tab shows no card";
    // The message lives for seconds more; none of its red shows through the card.
    const Image card = x.screenshot(shotPath("penalty-card"));
    EXPECT_EQ(0, countPixels(card, {0, height / 10, width, height}, isMessageRed).count);
    ASSERT_NO_FATAL_FAILURE(quit());
}

} // namespace
