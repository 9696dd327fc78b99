// A round of golf in the real game under Xvfb: the three-hole fixture course played to the
// end through real key and pointer events, the console's round lines checked exactly, the
// heads-up line and the scorecard seen on the screen, the scores file written and its bests
// shown at the next start; the scores file as its owner keeps it (a link, private, its lock
// held by another game); and the command line's mistakes, each with its message and status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const std::string dataDir = FENLARK_DATA;
const std::string fixtureDir = FENLARK_FIXTURES;
const std::string shotDir = FENLARK_SHOTS;

constexpr int windowWidth = 600;
constexpr int windowHeight = 400;

// The heads-up line's gold and the scorecard's deep blue.
bool isGold(int r, int g, int b) {
    return r > 200 && g > 150 && g < 235 && b < 90;
}
// The card's deep blue over whatever lies behind it; the aids' sky (36, 56, 107) is lighter.
bool isCardBlue(int r, int g, int b) {
    return b > 35 && b < 85 && b > r + 25 && b > g + 15 && r < 30 && g < 45;
}
bool isSteel(int r, int g, int b) {
    const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
    return hi - lo < 30 && hi > 70 && hi < 215;
}

// The lawn's green in full light, as no band darkens it.
bool isLawnGreen(int r, int g, int b) {
    return g > 100 && g > r + 40 && g > b + 40;
}

const Box hudBand{0, 0, windowWidth, 24};
const Box belowHud{0, 30, windowWidth, windowHeight - 30};

// The console lines a round writes, without the dialogues' (whose numbers depend on where
// the ball happened to lie).
std::string roundLines(const std::string& output) {
    std::string kept;
    for (const std::string& line : lines(output))
        for (const char* prefix : {"The Test Three", "Hole ", "Round ", "New best", "Best round",
                                   "Score: ", "HoverText: "})
            if (line.rfind(prefix, 0) == 0) {
                kept += line + "\n";
                break;
            }
    return kept;
}

class RoundWindow : public ::testing::Test {
protected:
    // The course and its pictures and sounds in a folder of their own, the game started from
    // another folder (with no level.txt), its scores kept under the test's folder.
    void SetUp() override {
        // Laid out for the window of the single hole's size.
        openWindowsAt(windowWidth, windowHeight);
        ASSERT_FALSE(folder.path().empty());
        course = folder.path() + "/course";
        std::filesystem::create_directories(course + "/holes");
        std::filesystem::create_directories(folder.path() + "/elsewhere");
        ASSERT_TRUE(copyFile(fixtureDir + "/course/course.txt", course + "/course.txt"));
        for (const char* hole : {"one.txt", "two.txt", "three.txt"})
            ASSERT_TRUE(copyFile(fixtureDir + "/course/holes/" + hole, course + "/holes/" + hole));
        for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
            ASSERT_TRUE(copyFile(dataDir + "/" + asset, course + "/" + asset));
        ASSERT_TRUE(x.start(640, 480)) << "Xvfb did not start";
    }

    void TearDown() override {
        if (HasFailure())
            keepAfterFailure(folder, game);
    }

    // extraEnv: more of the game's environment (a settings folder of the test's own).
    void startRound(const std::vector<std::string>& extraEnv = {}) {
        audioFile = folder.path() + "/audio.raw";
        std::vector<std::string> env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=disk",
                                        "SDL_DISKAUDIOFILE=" + audioFile,
                                        "XDG_DATA_HOME=" + folder.path() + "/xdg"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        ASSERT_TRUE(game.start({FENLARK_BINARY, "--course", "../course/course.txt"},
                               folder.path() + "/elsewhere", env, folder.path() + "/stderr.txt"));
        ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 3: The Start, par 2\n"));
        ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
        x.xdotool("mousemove --sync 300 200");
        ASSERT_TRUE(waitForClub());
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
    // The club is drawn only while the ball lies still.
    bool waitForClub() {
        return eventually([&] {
            const Image img = x.screenshot();
            return !img.empty() && countPixels(img, belowHud, isSteel).count > 150;
        });
    }

    // The position dialogue, then what must follow.
    ::testing::AssertionResult drop(const std::string& where, const std::string& then) {
        const std::size_t from = game.output().size();
        x.xdotool("key p");
        const std::size_t p = game.waitFor("Change ball position (x y z): ", from);
        if (p == std::string::npos)
            return ::testing::AssertionFailure() << "no position dialogue";
        game.write(where + "\n");
        if (game.waitFor(then, p) == std::string::npos)
            return ::testing::AssertionFailure() << "no \"" << then << "\" after " << where;
        if (!waitForClub())
            return ::testing::AssertionFailure() << "the ball did not come to rest";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult penalty(int score) {
        return drop("100 5 100", "Score: " + std::to_string(score) + "\n");
    }

    // Real strokes with the middle button along the aim, the ball never moved by hand, until
    // `then` follows (the hole is over). A held half second is a power of about 5, which
    // holes out from hole 1's tee (anything from 3.2 to 10 does); a swing held much shorter
    // or longer leaves the ball short or sends it off the end, and the next swing plays on
    // from where it lies or from the tee. A press while the ball still moves is no swing,
    // and is simply tried again. The strokes the hole took, 0 when it never ended.
    int holeByStrokes(const std::string& then) {
        const std::size_t from = game.output().size();
        const auto over = [&] { return game.output().find(then, from) != std::string::npos; };
        const auto deadline = Clock::now() + 4 * patience;
        int counted = 0;
        while (!over() && counted < 6 && Clock::now() < deadline) {
            const std::size_t before = game.output().size();
            x.xdotool("mousedown 2 sleep 0.6 mouseup 2");
            if (game.waitFor("Score: ", before, std::chrono::seconds(2)) == std::string::npos)
                continue;
            ++counted;
            // The club swings forward and strikes, and the ball rolls: a press before the
            // strike would take the club back again. The next one waits for a still picture.
            eventually([&] { return over() || pictureStill(); });
        }
        if (game.waitFor(then, from) == std::string::npos) {
            ADD_FAILURE() << counted << " swings did not end the hole";
            return 0;
        }
        const std::string out = game.output().substr(from);
        const std::string holed = "Hole 1 holed in ";
        const std::size_t at = out.find(holed);
        return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + holed.size());
    }
    // Two screenshots a little apart are the same: the ball and the club lie still, and the
    // camera has settled.
    bool pictureStill() {
        const Image a = x.screenshot();
        x.xdotool("sleep 0.4");
        const Image b = x.screenshot();
        return !a.empty() && a.rgb == b.rgb;
    }

    // White text on the notices' dark band along the window's bottom edge, at its left end
    // (the aids' key hints stand at the right one). The band darkens everything under it, the
    // club's bright steel too, so that all of it but the text is dark; the course alone, its
    // dark tee wall included, leaves a good part of it light.
    bool noticeShown() {
        const Image img = x.screenshot();
        const Box band{0, windowHeight - 20, windowWidth / 2, windowHeight};
        const int area = (band.x1 - band.x0) * (band.y1 - band.y0);
        const int white = countPixels(img, band, [](int r, int g, int b) {
                              return r > 230 && g > 230 && b > 230;
                          }).count;
        const int dark = countPixels(img, band, [](int r, int g, int b) {
                             return r < 70 && g < 70 && b < 70;
                         }).count;
        // The smoothed letters' grey edges, a few for each white pixel of theirs; the club's
        // grey steel in the open is far more than that.
        const int edges =
            countPixels(img, band, [](int r, int g, int b) {
                const int high = std::max({r, g, b}), low = std::min({r, g, b});
                return high >= 70 && (r <= 230 || g <= 230 || b <= 230) && high - low < 24;
            }).count;
        return !img.empty() && white > 40 && edges < white * 5 &&
               dark + white + edges > area * 9 / 10;
    }

    TempDir folder;
    XServer x;
    Process game;
    std::string course, audioFile;
};

TEST_F(RoundWindow, TheFixtureCoursePlayedToTheEndKeepsItsBestsForTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(startRound());

    // The heads-up line: gold on its dark band along the top, over the scene.
    const Image hud = x.screenshot(shotPath("hud"));
    const PixelCount gold = countPixels(hud, hudBand, isGold);
    EXPECT_GT(gold.count, 150) << "no heads-up line";
    EXPECT_EQ(0, countPixels(hud, {0, 40, windowWidth, windowHeight}, isGold).count)
        << "gold below the band";
    // With no best kept yet, the card's best column holds dashes only.
    x.xdotool("key Tab");
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), belowHud, isCardBlue).count > 100000;
    })) << "Tab shows no scorecard";
    const int goldWithoutBests = countPixels(x.screenshot(), belowHud, isGold).count;
    x.xdotool("key Tab");
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), belowHud, isCardBlue).count < 1000;
    })) << "Tab does not hide the scorecard";

    // Hole 1: played with real strokes only, so it keeps its best.
    const int ace = holeByStrokes("Hole 2 of 3: The Middle, par 3\n");
    ASSERT_GT(ace, 0) << "hole 1 was not holed by strokes in six swings";
    const std::string holeOne = std::to_string(ace);
    EXPECT_NE(std::string::npos, game.output().find("New best for hole 1: " + holeOne + "\n"));
    const std::size_t holeTwo = game.output().rfind("Hole 2 of 3");

    // Hole 2: a real swing with the middle button, then a penalty and the ball dropped into the
    // cup, both by hand: the hole is practice, counted as the limit. The penalty's sound comes
    // from the course's folder.
    // The ball dropped onto hole 2's tee first comes to rest there.
    ASSERT_TRUE(eventually([&] { return pictureStill(); }));
    x.xdotool("mousedown 2 sleep 0.1 mouseup 2");
    ASSERT_NE(std::string::npos, game.waitFor("Score: 1\n", holeTwo));
    ASSERT_TRUE(waitForClub());
    ASSERT_TRUE(penalty(2));
    EXPECT_TRUE(eventually([&] {
        const std::string samples = readFile(course + "/bonk.wav").substr(44);
        return readFile(audioFile).find(samples) != std::string::npos;
    })) << "bonk.wav was not played from the course's folder";
    ASSERT_TRUE(drop("0 0.5 -5", "Hole 3 of 3: The Long One, par 4\n"));

    // Hole 3: three penalties, then in, all by hand: the round is over, and no best.
    for (int s = 1; s <= 3; ++s)
        ASSERT_TRUE(penalty(s));
    ASSERT_TRUE(drop("0 0.5 -7", "Round over: " + std::to_string(ace + 12) + " (par 9, "));

    const std::string fromHoleTwo = roundLines(game.output().substr(holeTwo));
    EXPECT_EQ("Hole 2 of 3: The Middle, par 3\n"
              "Score: 1\n"
              "HoverText: Stroke Penalty\n"
              "Score: 2\n"
              "Hole 2 holed by hand: counted as the limit, 6 (par 3)\n"
              "Round after 2 holes: " +
                  std::to_string(ace + 6) + " (par 5, +" + std::to_string(ace + 1) +
                  ")\n"
                  "HoverText: PRACTICE\n"
                  "HoverText: hole 2 in 6, par 3\n"
                  "Hole 3 of 3: The Long One, par 4\n"
                  "HoverText: Stroke Penalty\n"
                  "Score: 1\n"
                  "HoverText: Stroke Penalty\n"
                  "Score: 2\n"
                  "HoverText: Stroke Penalty\n"
                  "Score: 3\n"
                  "Hole 3 holed by hand: counted as the limit, 6 (par 4)\n"
                  "Round after 3 holes: " +
                  std::to_string(ace + 12) + " (par 9, +" + std::to_string(ace + 3) +
                  ")\n"
                  "Round over: " +
                  std::to_string(ace + 12) + " (par 9, +" + std::to_string(ace + 3) +
                  ")\n"
                  "HoverText: PRACTICE\n"
                  "HoverText: hole 3 in 6, par 4\n",
              fromHoleTwo);
    EXPECT_EQ(std::string::npos, game.output().find("New best round"));
    EXPECT_EQ(std::string::npos, game.output().find("level.txt"));
    EXPECT_EQ(std::string::npos, game.output().find("Successfully loaded"));

    // The final scorecard fills the window once the ball has dropped away.
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {0, 0, windowWidth, windowHeight}, isCardBlue).count >
               windowWidth * windowHeight / 2;
    })) << "no scorecard after the last hole";
    // (The card at the round's end is laid out apart from the one Tab shows, with its menu
    // under it: hole 1's best is looked for below, on the Tab card of the next start.)
    const Image card = x.screenshot(shotPath("scorecard"));
    EXPECT_GT(countPixels(card, belowHud,
                          [](int r, int g, int b) { return r > 200 && g > 200 && b > 180; })
                  .count,
              300)
        << "no scores in the card";
    ASSERT_NO_FATAL_FAILURE(quit());

    const std::string scores = readFile(folder.path() + "/xdg/fenlark/scores.txt");
    EXPECT_NE(std::string::npos, scores.find("\nhole 1 " + holeOne + " plain ")) << scores;
    for (const char* practice : {"\nhole 2 ", "\nhole 3 ", "\nround "})
        EXPECT_EQ(std::string::npos, scores.find(practice)) << practice << " in\n" << scores;

    // The next start says no best round, as its card, and shows hole 1's best on the card.
    Process again;
    ASSERT_TRUE(again.start({FENLARK_BINARY, "--course", "../course/course.txt"},
                            folder.path() + "/elsewhere",
                            {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                             "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                            folder.path() + "/stderr-again.txt"));
    const std::size_t first = again.waitFor("Hole 1 of 3: The Start, par 2\n");
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, again.output().find("Best round"));
    ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
    x.xdotool("mousemove --sync 300 200 key Tab");
    ASSERT_TRUE(eventually([&] {
        const Image img = x.screenshot();
        return countPixels(img, belowHud, isCardBlue).count > 100000 &&
               countPixels(img, belowHud, isGold).count > goldWithoutBests + 15;
    })) << "the kept bests are not on the card";
    x.screenshot(shotPath("bests"));
    x.xdotool("key q");
    int code = -1;
    ASSERT_TRUE(again.waitExit(code));
    EXPECT_EQ(0, code);
    EXPECT_EQ("", readFile(folder.path() + "/stderr-again.txt"));
}

// A swing held while n or r is pressed charges no stroke anywhere: the question on the screen
// ends the swing, whatever the answer. y confirms; any other key cancels and does nothing
// else (x, which zooms, does not zoom). A console dialogue says in the window what it waits for
// before it blocks, and the line goes once it is answered.
TEST_F(RoundWindow, GivingUpAndRestartingAskFirstAndChargeNoHeldSwing) {
    ASSERT_NO_FATAL_FAILURE(startRound());
    x.screenshot(shotPath("start"));
    EXPECT_FALSE(noticeShown()) << "a notice before anything was asked";
    const auto ask = [&](const char* key, const char* answer, const std::string& then) {
        const std::size_t from = game.output().size();
        x.xdotool("mousedown 2 sleep 0.3");
        x.xdotool(std::string("key ") + key);
        EXPECT_TRUE(eventually([&] { return noticeShown(); })) << "no question for " << key;
        x.screenshot(shotPath(std::string("question-") + key));
        x.xdotool(std::string("key ") + answer);
        EXPECT_TRUE(eventually([&] { return !noticeShown(); })) << "the question stays";
        if (!then.empty()) {
            EXPECT_NE(std::string::npos, game.waitFor(then, from)) << then;
        }
        x.xdotool("sleep 0.3 mouseup 2");
        EXPECT_TRUE(waitForClub());
        return from;
    };
    // Cancelled: the hole goes on, no stroke, and the cancelling key did nothing else.
    const std::size_t cancelled = ask("n", "x", "");
    // Confirmed: hole 1 is given up, and the hold is released on hole 2 for nothing.
    ask("n", "y", "Hole 2 of 3: The Middle, par 3\n");
    // Restart cancelled by another key, then confirmed.
    ask("r", "Escape", "");
    const std::size_t restart = ask("r", "y", "Hole 1 of 3: The Start, par 2\n");
    EXPECT_TRUE(eventually([&] { return !noticeShown(); }));
    const std::string after = game.output().substr(cancelled);
    EXPECT_EQ(std::string::npos, after.find("Score: ")) << "a stroke was charged:\n" << after;
    EXPECT_EQ(std::string::npos, after.find("zoom in")) << after;
    EXPECT_NE(std::string::npos, after.find("Hole 1 picked up at 6 (par 2)\n"));
    EXPECT_NE(std::string::npos, game.output().find("The Test Three: 3 holes, par 9\n", restart))
        << "the confirmed restart did not start the round again";

    // The position dialogue: the window says the console waits, then the hole plays on.
    const std::size_t from = game.output().size();
    x.xdotool("key p");
    ASSERT_NE(std::string::npos, game.waitFor("Change ball position (x y z): ", from));
    EXPECT_TRUE(noticeShown()) << "the window does not say that the console waits";
    x.screenshot(shotPath("console-waits"));
    game.write("0 0.5 -1\n");
    EXPECT_TRUE(eventually([&] { return !noticeShown(); })) << "the waiting line stays";
    ASSERT_TRUE(waitForClub());
    ASSERT_NO_FATAL_FAILURE(quit());
}

// With two players each turn is announced in the window as it begins, along the bottom edge,
// and the announcement gives way after a few seconds.
TEST_F(RoundWindow, EachTurnOfTwoPlayersIsAnnouncedInTheWindow) {
    ASSERT_TRUE(game.start({FENLARK_BINARY, "--course", "../course/course.txt", "--players", "2"},
                           folder.path() + "/elsewhere",
                           {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                            "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                           folder.path() + "/stderr.txt"));
    ASSERT_NE(std::string::npos, game.waitFor("Player 1, hole 1 of 3: The Start, par 2\n"));
    ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
    x.xdotool("mousemove --sync 300 200");
    EXPECT_TRUE(eventually([&] { return noticeShown(); })) << "player 1's turn not announced";
    EXPECT_TRUE(eventually([&] { return !noticeShown(); })) << "the announcement stays";
    const std::size_t from = game.output().size();
    x.xdotool("key n y");
    ASSERT_NE(std::string::npos, game.waitFor("Player 2, hole 1 of 3: The Start, par 2\n", from));
    EXPECT_TRUE(eventually([&] { return noticeShown(); })) << "player 2's turn not announced";
    x.screenshot(shotPath("player-2"));
    ASSERT_NO_FATAL_FAILURE(quit());
}

// Files that became named pipes while the game runs: each is refused at once with its reason
// on the console, where reading one waited for ever and froze the window. The game goes on
// through all of them and still answers q.
TEST_F(RoundWindow, FilesTurnedIntoPipesAreRefusedAndTheGameGoesOn) {
    ASSERT_NO_FATAL_FAILURE(startRound());
    const auto makePipe = [](const std::string& path) {
        std::filesystem::remove(path);
        return mkfifo(path.c_str(), 0600) == 0;
    };
    const std::string pipe = folder.path() + "/pipe.txt";
    const std::string practice = folder.path() + "/practice.txt";
    ASSERT_TRUE(makePipe(pipe));
    ASSERT_TRUE(copyFile(fixtureDir + "/course/holes/one.txt", practice));

    struct Step {
        const char* what;
        std::string becomesPipe; // made a pipe before the key ("" none)
        const char* key;
        std::string answer;            // to the dialogue the key opens ("" none)
        std::vector<std::string> then; // console lines that must follow, in this order
    };
    const std::string refused = ": is not a regular file";
    const Step steps[] = {
        {"l given a pipe",
         "",
         "l",
         pipe,
         {"Could not load level file " + pipe + refused + "; the current hole is kept.\n"}},
        {"l given a practice hole", "", "l", practice, {"Practice: " + practice}},
        {"e on the practice hole made a pipe",
         practice,
         "e",
         "",
         {"Could not reload level file " + practice + refused + "; the hole is kept as it was.\n"}},
        {"n back to the round", "", "n", "", {"Back to the round\n", "Hole 1 of 3: "}},
        {"n, confirmed, with the next hole made a pipe",
         course + "/holes/two.txt",
         "n y",
         "",
         {"holes/two.txt" + refused + "): it is picked up.\n", "Hole 3 of 3: "}},
        {"r, confirmed, with hole 1 made a pipe",
         course + "/holes/one.txt",
         "r y",
         "",
         {"The Test Three: 3 holes", "holes/one.txt" + refused + "): it is picked up.\n",
          "holes/two.txt" + refused + "): it is picked up.\n", "Hole 3 of 3: "}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.becomesPipe.empty()) {
            ASSERT_TRUE(makePipe(step.becomesPipe));
        }
        std::size_t at = game.output().size();
        x.xdotool(std::string("key ") + step.key);
        if (!step.answer.empty()) {
            at = game.waitFor("Enter input file: \n", at);
            ASSERT_NE(std::string::npos, at) << "no dialogue";
            game.write(step.answer + "\n");
        }
        for (const std::string& line : step.then) {
            at = game.waitFor(line, at);
            ASSERT_NE(std::string::npos, at) << "no \"" << line << "\" in\n" << game.output();
        }
        // The window still draws: the club stands beside the ball at rest.
        ASSERT_TRUE(waitForClub());
    }
    ASSERT_NO_FATAL_FAILURE(quit());
}

// The scores file as its owner keeps it, through the real game: hole 1 of the fixture course
// holed by strokes records a best. A file behind a symbolic link gets it through the link, a
// private file stays private, the owner's note stays, and a lock held by another game neither stops
// the window nor loses the best once freed; held to the end, the game still quits at once and says
// so.
TEST_F(RoundWindow, TheScoresFileKeepsItsOwnersChoices) {
    enum class Lock { none, freedMidGame, heldToTheEnd };
    struct Case {
        const char* name;
        bool linked;
        mode_t mode;
        Lock lock;
    };
    const Case cases[] = {
        {"link", true, 0600, Lock::none},
        {"private", false, 0600, Lock::none},
        {"lock freed mid-game", false, 0644, Lock::freedMidGame},
        {"lock held to the end", true, 0640, Lock::heldToTheEnd},
    };
    const std::string before = "fenlark scores 1\n# the owner's note\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = folder.path() + "/xdg/fenlark";
        std::filesystem::remove_all(folder.path() + "/xdg");
        std::filesystem::remove_all(folder.path() + "/synced");
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(folder.path() + "/synced");
        const std::string real =
            c.linked ? folder.path() + "/synced/scores.txt" : data + "/scores.txt";
        std::ofstream(real) << before;
        ASSERT_EQ(0, ::chmod(real.c_str(), c.mode));
        if (c.linked)
            std::filesystem::create_symlink("../../synced/scores.txt", data + "/scores.txt");
        // Another game's hold on the lock beside the file the game writes.
        int other = -1;
        if (c.lock != Lock::none) {
            other = ::open((real + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(other, 0);
            ASSERT_EQ(0, ::flock(other, LOCK_EX | LOCK_NB));
        }

        ASSERT_NO_FATAL_FAILURE(startRound());
        const int strokes = holeByStrokes("Hole 2 of 3: The Middle, par 3\n");
        ASSERT_GT(strokes, 0) << "hole 1 was not holed by strokes in six swings";
        const std::string best = "hole 1 " + std::to_string(strokes) + " plain ";
        EXPECT_NE(std::string::npos,
                  game.output().find("New best for hole 1: " + std::to_string(strokes) + "\n"));
        // The round went on, and the window draws, while the lock is held.
        if (c.lock != Lock::none) {
            EXPECT_TRUE(penalty(1));
            EXPECT_EQ(before, readFile(real)) << "written under another game's lock";
        }
        if (c.lock == Lock::freedMidGame) {
            ::close(other);
            other = -1;
        }
        if (c.lock != Lock::heldToTheEnd) {
            EXPECT_TRUE(eventually([&] {
                return readFile(real).find("\n" + best) != std::string::npos;
            })) << readFile(real);
        }
        ASSERT_NO_FATAL_FAILURE(quit());
        if (other >= 0)
            ::close(other);

        const std::string after = readFile(real);
        const std::string errors = readFile(folder.path() + "/stderr.txt");
        if (c.lock == Lock::heldToTheEnd) {
            EXPECT_EQ(before, after);
            EXPECT_NE(std::string::npos, errors.find("1 new best is not saved")) << errors;
        } else {
            EXPECT_EQ(0u, after.rfind(before, 0)) << "the owner's note lost:\n" << after;
            EXPECT_EQ(std::string::npos, errors.find("best scores")) << errors;
        }
        if (c.linked) {
            EXPECT_TRUE(std::filesystem::is_symlink(data + "/scores.txt"));
        }
        struct stat info;
        ASSERT_EQ(0, ::stat(real.c_str(), &info));
        EXPECT_EQ(c.mode, info.st_mode & 07777);
    }
}

// Every mistake ends with status 2 and its message on standard error before any window
// opens: the display named does not even exist.
// The heads-up line belongs to the round: the single hole, started with no argument, draws
// none. Both are played on a lawn that fills the window, so a band along the top would show
// as the lawn darkened there, and its text as gold.
// Players named on the command line are called by their names on the console and in the
// window's messages, turn by turn.
TEST_F(RoundWindow, NamedPlayersAreCalledByTheirNames) {
    ASSERT_TRUE(game.start({FENLARK_BINARY, "--course", "../course/course.txt", "--players", "2",
                            "--name", "Ann", "--name", " Bo "},
                           folder.path() + "/elsewhere",
                           {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                            "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                           folder.path() + "/stderr.txt"));
    const std::size_t first = game.waitFor("Ann, hole 1 of 3: The Start, par 2\n");
    ASSERT_NE(std::string::npos, first);
    ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
    x.xdotool("mousemove --sync 300 200");
    ASSERT_TRUE(waitForClub());
    x.xdotool("key n y");
    std::size_t at = first;
    for (const char* line :
         {"Ann: Hole 1 picked up at 6 (par 2)\n", "Ann: Round after 1 hole: 6 (par 2, +4)\n",
          "HoverText: Ann: hole 1 picked up at 6, par 2\n",
          "Bo, hole 1 of 3: The Start, par 2\n"}) {
        at = game.waitFor(line, at);
        ASSERT_NE(std::string::npos, at) << line;
    }
    ASSERT_TRUE(waitForClub());
    const Image img = x.screenshot(shotPath("bo"));
    EXPECT_GT(countPixels(img, hudBand, isGold).count, 150) << "no heads-up text";
    EXPECT_EQ(std::string::npos, game.output().find("Player 1")) << game.output();
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(RoundWindow, OnlyARoundDrawsTheHeadsUpLine) {
    const std::string lawn = folder.path() + "/lawn";
    std::filesystem::create_directories(lawn);
    ASSERT_TRUE(copyFile(fixtureDir + "/e2e/lawn.txt", lawn + "/level.txt"));
    for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
        ASSERT_TRUE(copyFile(dataDir + "/" + asset, lawn + "/" + asset));
    std::ofstream(lawn + "/lawn.course") << "title The Lawn\nhole level.txt\n";
    const int bandArea = (hudBand.x1 - hudBand.x0) * (hudBand.y1 - hudBand.y0);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* firstLine; // on the console once the game is under way
        bool band;
    };
    const Case cases[] = {
        {"single", {}, "Welcome to Fenlark!\n", false},
        {"round", {"--course", "lawn.course"}, "Hole 1 of 1: Wide Lawn, par 2\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {FENLARK_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ASSERT_TRUE(game.start(argv, lawn,
                               {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=disk",
                                "SDL_DISKAUDIOFILE=" + folder.path() + "/audio.raw",
                                "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                               folder.path() + "/stderr.txt"));
        ASSERT_NE(std::string::npos, game.waitFor(c.firstLine));
        ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
        x.xdotool("mousemove --sync 300 200");
        ASSERT_TRUE(waitForClub());

        const Image img = x.screenshot(shotPath(c.name));
        const int gold = countPixels(img, hudBand, isGold).count;
        const int lawnGreen = countPixels(img, hudBand, isLawnGreen).count;
        if (c.band) {
            EXPECT_GT(gold, 150) << "no heads-up text";
            EXPECT_LT(lawnGreen, bandArea / 10) << "the lawn not darkened under the band";
        } else {
            EXPECT_EQ(0, gold) << "heads-up text in the single hole";
            EXPECT_GT(lawnGreen, bandArea * 9 / 10) << "the top edge is not the lawn's green";
        }
        ASSERT_NO_FATAL_FAILURE(quit());
    }
}

// One file named alone, from a folder that is not its own: a level file is a hole to practise
// by itself (aids on, r starts it again from its file), a course file its round.
TEST_F(RoundWindow, AFileNamedAloneIsPlayedAsWhatItHolds) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> lines; // in order on the console, after the greeting
    };
    const Case cases[] = {
        {"a level file", "../course/holes/one.txt", {"Welcome to Fenlark!\n", "Aids on"}},
        {"a course file", "../course/course.txt", {"The Test Three", "Hole 1 of 3: The Start"}},
    };
    int pointerX = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keys go to the window under the pointer (no window manager): each game's window is
        // entered afresh, at a new place, since a move to where the pointer is already waits
        // for a motion that never comes.
        pointerX += 10;
        const std::string enter = "mousemove --sync " + std::to_string(pointerX) + " 200";
        Process p;
        ASSERT_TRUE(p.start({FENLARK_BINARY, c.file}, folder.path() + "/elsewhere",
                            {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                             "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                            folder.path() + "/stderr.txt"));
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            if (line == "Aids on") {
                // The aids were on from the start: a keypress turns them off.
                ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
                x.xdotool(enter);
                x.xdotool("key a");
                at = p.waitFor("Aids off\n", at);
            } else {
                at = p.waitFor(line, at);
            }
            ASSERT_NE(std::string::npos, at) << line << " in\n" << p.output();
        }
        if (std::string(c.what) == "a level file") {
            x.xdotool("key r");
            ASSERT_NE(std::string::npos,
                      p.waitFor("Started again on ../course/holes/one.txt: ", at))
                << p.output();
        }
        ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
        if (std::string(c.what) != "a level file")
            x.xdotool(enter);
        x.xdotool("key q");
        int code = -1;
        ASSERT_TRUE(p.waitExit(code));
        EXPECT_EQ(0, code);
    }
}

// A course shared without its pictures and sounds is played with those of the installed game,
// which says so once, naming the folder it uses; a course with its own, or a game that is not
// installed (nothing to fall back on), says nothing of it. The installed game is the real
// binary copied into a prefix of the test's own, as a package lays it out.
TEST_F(RoundWindow, ACourseWithoutPicturesOrSoundsUsesTheInstalledOnesAndSaysSo) {
    namespace fs = std::filesystem;
    const fs::path prefix = fs::path(folder.path()) / "usr";
    const fs::path installedData = prefix / "share/games/fenlark";
    fs::create_directories(prefix / "games");
    fs::create_directories(installedData);
    const std::string installed = (prefix / "games/fenlark").string();
    ASSERT_TRUE(copyFile(FENLARK_BINARY, installed));
    fs::permissions(installed, fs::perms::owner_all);
    ASSERT_TRUE(copyFile(dataDir + "/level.txt", (installedData / "level.txt").string()));
    for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav", "cup.wav",
                              "splash.wav", "tap.wav", "cheer.wav", "roll.wav"})
        ASSERT_TRUE(copyFile(dataDir + "/" + asset, (installedData / asset).string()));
    // The fixture course again, in a folder with no picture or sound.
    const std::string bare = folder.path() + "/bare";
    fs::create_directories(bare);
    fs::copy(course, bare, fs::copy_options::recursive);
    for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
        fs::remove(bare + "/" + asset);

    const std::string notice =
        "No pictures or sounds in ../bare: those of " + installedData.string() + " are used\n";
    const struct {
        const char* what;
        std::string program, courseFile;
        int notices; // how often the notice is on standard error
    } cases[] = {
        {"installed, a course without them", installed, "../bare/course.txt", 1},
        {"installed, a course with its own", installed, "../course/course.txt", 0},
        {"not installed, a course without them", FENLARK_BINARY, "../bare/course.txt", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string errFile = folder.path() + "/stderr.txt";
        Process p;
        ASSERT_TRUE(p.start({c.program, c.courseFile}, folder.path() + "/elsewhere",
                            {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                             "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                            errFile));
        ASSERT_NE(std::string::npos, p.waitFor("Hole 1 of 3: The Start, par 2\n")) << p.output();
        ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
        const std::string errors = readFile(errFile);
        int found = 0;
        for (std::size_t k = errors.find("No pictures or sounds"); k != std::string::npos;
             k = errors.find("No pictures or sounds", k + 1))
            ++found;
        EXPECT_EQ(c.notices, found) << errors;
        if (c.notices > 0) {
            EXPECT_NE(std::string::npos, errors.find(notice)) << errors;
        }
        p.kill();
    }
}

TEST_F(RoundWindow, CommandLineMistakesEndWithStatusTwoBeforeAnyWindow) {
    const std::string dir = folder.path() + "/elsewhere";
    std::filesystem::create_directories(dir + "/a-folder.course");
    std::ofstream(dir + "/bad.course") << "title Bad\nhole holes/one.txt\nwobble 3\n";
    std::ofstream(dir + "/broken.course") << "title Broken\nhole broken.txt\n";
    std::ofstream(dir + "/broken.txt") << "# par 2\n@teePosition 0 0.4 0\n3\n1 2 x\n";
    std::ofstream(dir + "/notes.txt") << "shopping\nmilk\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* stdoutStart; // what standard output starts with
        const char* stderrHas;   // a piece of the message on standard error ("" none)
    };
    const Case cases[] = {
        {{"--help"},
         0,
         "Usage: fenlark [FILE | --course FILE | --daily | --seed N] [--players N]\n",
         ""},
        {{"--version"}, 0, "fenlark ", ""},
        {{"--frobnicate"}, 2, "", "fenlark: unknown option \"--frobnicate\""},
        {{"--course", "../course/course.txt", "--players", "0"},
         2,
         "",
         "--players 0: not a whole number from 1 to 4"},
        {{"--course", "../course/course.txt", "--players", "5"},
         2,
         "",
         "--players 5: not a whole number from 1 to 4"},
        {{"--course", "missing.course"},
         2,
         "",
         "cannot read course file missing.course: No such file or directory"},
        {{"--course", "a-folder.course"}, 2, "", "a-folder.course"},
        {{"notes.txt"}, 2, "", "fenlark: notes.txt:1: neither a level file nor a course file"},
        {{"broken.txt", "--players", "2"}, 2, "", "a level file is played alone"},
        {{"broken.txt", "--name", "Ann"},
         2,
         "",
         "a level file is played alone; --players and --name go with a course file"},
        {{"--course", "../course/course.txt", "--name", "Ann", "--name", "Bo"},
         2,
         "",
         "fenlark: --name is given 2 times for 1 player (see --players)"},
        {{"a-folder.course"}, 2, "", "fenlark: a-folder.course: is a folder, not a file"},
        {{"broken.txt"}, 2, "", "fenlark: broken.txt:5: the file ends after 1 of 3 vertex lines"},
        {{"--course", "bad.course"}, 2, "", "bad.course:3"},
        {{"--course", "broken.course"}, 2, "", "broken.txt"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {FENLARK_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Process p;
        // No display at all: a game that got as far as its window could not open one, where
        // a display number, however unlikely, may be some other server's.
        ASSERT_TRUE(p.start(argv, dir, {"DISPLAY=", "XDG_DATA_HOME=" + folder.path()},
                            folder.path() + "/stderr.txt"));
        int code = -1;
        ASSERT_TRUE(p.waitExit(code)) << c.args[0];
        EXPECT_EQ(c.status, code) << c.args[0];
        EXPECT_EQ(0u, p.output().rfind(c.stdoutStart, 0)) << c.args[0] << ": " << p.output();
        const std::string err = readFile(folder.path() + "/stderr.txt");
        if (c.stderrHas[0] == '\0')
            EXPECT_EQ("", err) << c.args[0];
        else
            EXPECT_NE(std::string::npos, err.find(c.stderrHas)) << c.args[0] << ": " << err;
        EXPECT_EQ(std::string::npos, p.output().find("Welcome")) << "the game started";
    }
}

// The ghost's pale blue blended over the lawn (about 97, 189, 202 over its green): no other
// thing on the fixture course is that blue.
bool isGhost(int r, int g, int b) {
    return b >= 170 && g >= 150 && r <= 140 && b >= r + 70 && b >= g;
}

// The ghost of the best round. A first round keeps its strokes: a short first swing on hole 1,
// then swings until it is holed, holes 2 and 3 given up. In the next round a shorter first
// swing, turned away from the cup, leaves the player's ball by the tee, and the ghost's ball
// lies where the first round's swing stopped, drawn translucent apart from the player's; with the
// ghost setting off, none is drawn for the same swing.
TEST_F(RoundWindow, TheGhostOfTheBestRoundPlaysBesideTheNextOne) {
    // One swing held for hold seconds; a press the game does not take (the ball still
    // settling) is tried again.
    const auto swing = [&](const char* hold) {
        const std::size_t from = game.output().size();
        for (int tries = 0; tries < 5; ++tries) {
            x.xdotool(std::string("mousedown 2 sleep ") + hold + " mouseup 2");
            if (game.waitFor("Score: 1\n", from, std::chrono::seconds(2)) != std::string::npos)
                return true;
        }
        return false;
    };
    ASSERT_NO_FATAL_FAILURE(startRound());
    const std::size_t first = game.output().size();
    x.xdotool("key shift"); // ends the hole's intro
    // Power about 2: well short of the 3.2 that holes out, even when a busy machine
    // stretches the hold.
    ASSERT_TRUE(swing("0.22"));
    ASSERT_TRUE(eventually([&] { return pictureStill(); }));
    ASSERT_EQ(std::string::npos, game.output().find("holed in 1 ", first))
        << "the short swing aced";
    ASSERT_GT(holeByStrokes("Hole 2 of 3: The Middle, par 3\n"), 0);
    for (const char* next : {"Hole 3 of 3: The Long One, par 4\n", "Round over: "}) {
        const std::size_t from = game.output().size();
        x.xdotool("key n");
        ASSERT_TRUE(eventually([&] { return noticeShown(); })) << "no question for n";
        x.xdotool("key y");
        ASSERT_NE(std::string::npos, game.waitFor(next, from)) << next;
    }
    ASSERT_NE(std::string::npos, game.waitFor("New best round: ", first));
    const std::string scores = readFile(folder.path() + "/xdg/fenlark/scores.txt");
    EXPECT_NE(std::string::npos, scores.find("\n#ghost ")) << scores;

    // The next round's first swing, much shorter than the best round's and turned away: once
    // both balls lie still, the whole hole's view shows them apart. The ghost's pixels in
    // that picture.
    const auto strikeAndLook = [&](const std::string& name) {
        x.xdotool("key shift"); // ends the hole's intro
        // Turned away from the cup, so that even a swing stretched to the best round's power
        // would not end where its ball lies.
        x.xdotool("keydown Left sleep 1.2 keyup Left");
        EXPECT_TRUE(swing("0.08"));
        EXPECT_TRUE(eventually([&] { return pictureStill(); }));
        x.xdotool("key o");
        EXPECT_TRUE(eventually([&] { return pictureStill(); }));
        return countPixels(x.screenshot(shotPath(name)), belowHud, isGhost).count;
    };
    const std::size_t second = game.output().size();
    x.xdotool("key r");
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 3: The Start, par 2\n", second));
    ASSERT_TRUE(waitForClub());
    EXPECT_GT(strikeAndLook("ghost"), 300) << "no ghost beside the second round's ball";
    ASSERT_NO_FATAL_FAILURE(quit());

    // The setting off: the same best, the same swing, no ghost.
    const std::string config = folder.path() + "/config";
    std::filesystem::create_directories(config + "/fenlark");
    std::ofstream(config + "/fenlark/settings.ini")
        << "window_width = " << windowWidth << "\nwindow_height = " << windowHeight
        << "\nghost = no\n";
    ASSERT_NO_FATAL_FAILURE(startRound({"XDG_CONFIG_HOME=" + config}));
    EXPECT_EQ(0, strikeAndLook("no-ghost")) << "a ghost with the setting off";
    ASSERT_NO_FATAL_FAILURE(quit());
}

} // namespace
