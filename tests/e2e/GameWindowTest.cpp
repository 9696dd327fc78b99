// The real game in a real X server: started from a folder of its own, driven with real
// pointer and key events, read on its console and looked at on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const std::string dataDir = FENLARK_DATA;
const std::string fixtureDir = std::string(FENLARK_FIXTURES) + "/e2e";
const std::string shotDir = FENLARK_SHOTS;

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
// Without a window manager the game's window sits at the screen's top left corner.
constexpr int windowWidth = 600;
constexpr int windowHeight = 400;
const std::string title = "Morvane(R) Studios Fenlark";
const std::string banner = "Welcome to Fenlark!\n";

// Colour classes of the pictures the game draws.
bool isWhite(int r, int g, int b) {
    return r > 215 && g > 215 && b > 215;
}
bool isTerrainGreen(int r, int g, int b) {
    return g > r + 30 && g > b + 30;
}
bool isRed(int r, int g, int b) {
    return r > 180 && g < 80 && b < 80;
}
// The club's steel: a grey of any brightness between the dark grip and the white ball.
bool isSteel(int r, int g, int b) {
    const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
    return hi - lo < 30 && hi > 70 && hi < 215;
}

const Box wholeWindow{0, 0, windowWidth, windowHeight};
// The score's baseline is 3 pixels above the window's bottom edge, at x = 3.
const Box scoreCorner{0, windowHeight - 30, 130, windowHeight};
const Box aboveScore{0, 0, windowWidth, windowHeight - 30};
// The hover messages start at (270, 190) and (240, 165) from the bottom left.
const Box messageArea{230, windowHeight - 215, 420, windowHeight - 150};

// The samples of a canonical PCM wave file (the data chunk right after a 44-byte header,
// as the game's sounds are written).
std::string waveSamples(const std::string& path) {
    const std::string bytes = readFile(path);
    return bytes.size() > 44 ? bytes.substr(44) : std::string();
}

// The three numbers of the last console line that starts with prefix (empty when none).
std::vector<double> lastTriple(const std::string& output, const std::string& prefix) {
    std::vector<double> v;
    for (const std::string& line : lines(output)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::istringstream in(line.substr(prefix.size()));
        std::vector<double> t(3);
        if (in >> t[0] >> t[1] >> t[2])
            v = t;
    }
    return v;
}

// Pixels that differ clearly between two screenshots of the same size.
int changedPixels(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.empty())
        return 0;
    int n = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                      std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        n += d > 60 ? 1 : 0;
    }
    return n;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class GameWindow : public ::testing::Test {
protected:
    // Copies the pictures and sounds and, unless it is empty, the fixture (a name in the
    // fixture folder or an absolute path) as "level.txt" into a fresh folder, and starts the
    // game there on a fresh X server.
    void startGame(const std::string& levelFixture, bool waitForWindow = true) {
        ASSERT_FALSE(folder.path().empty());
        for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
            ASSERT_TRUE(copyFile(dataDir + "/" + asset, folder.path() + "/" + asset));
        if (!levelFixture.empty()) {
            const std::string from =
                levelFixture.front() == '/' ? levelFixture : fixtureDir + "/" + levelFixture;
            ASSERT_TRUE(copyFile(from, folder.path() + "/level.txt"));
        }
        ASSERT_TRUE(x.start(screenWidth, screenHeight)) << "Xvfb did not start";
        audioFile = folder.path() + "/audio.raw";
        ASSERT_TRUE(game.start(
            {FENLARK_BINARY}, folder.path(),
            {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audioFile},
            folder.path() + "/stderr.txt"));
        if (!waitForWindow)
            return;
        ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); })) << "no window appeared";
        // No window manager: the keyboard focus follows the pointer.
        x.xdotool("mousemove --sync 300 200");
    }

    void TearDown() override {
        if (HasFailure())
            keepAfterFailure(folder, game);
    }

    void key(const std::string& k) { x.xdotool("key " + k); }

    std::string shotPath(const std::string& name) const {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return shotDir + "/" + info->name() + "-" + name + ".png";
    }

    Image screen(const std::string& keepAs = "") {
        return x.screenshot(keepAs.empty() ? "" : shotPath(keepAs));
    }

    // The club is drawn only while the ball lies still: it shows the ball at rest.
    bool clubShown(const Image& img) { return countPixels(img, aboveScore, isSteel).count > 150; }
    bool waitForClub(bool shown, std::chrono::milliseconds timeout = e2e::patience) {
        return eventually(
            [&] {
                const Image img = screen();
                return !img.empty() && clubShown(img) == shown;
            },
            timeout);
    }

    // Has the disk audio device written the file's samples, in one piece?
    bool heard(const std::string& waveFile) {
        const std::string samples = waveSamples(dataDir + "/" + waveFile);
        return eventually([&] {
            const std::string played = readFile(audioFile);
            return !samples.empty() && played.find(samples) != std::string::npos;
        });
    }

    // Sends a position dialogue and returns the position it showed.
    std::vector<double> askPosition(const std::string& answer) {
        const std::size_t from = game.output().size();
        key("p");
        if (game.waitFor("Change ball position (x y z): ", from) == std::string::npos)
            return {};
        game.write(answer);
        return lastTriple(game.output().substr(from), "Current ball position: ");
    }

    TempDir folder;
    XServer x;
    Process game;
    std::string audioFile;
};

TEST_F(GameWindow, StartsWithTheBannerAndATitledWindowOf600By400) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_NE(std::string::npos, game.waitFor(banner));
    EXPECT_EQ(0u, game.output().find(banner)) << "the banner is the first line";
    const std::string id = x.gameWindow();
    std::string name, geometry;
    x.xdotool("getwindowname " + id, &name);
    EXPECT_EQ(title + "\n", name);
    x.xdotool("getwindowgeometry --shell " + id, &geometry);
    EXPECT_NE(std::string::npos, geometry.find("WIDTH=600\n")) << geometry;
    EXPECT_NE(std::string::npos, geometry.find("HEIGHT=400\n")) << geometry;
    key("q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

TEST_F(GameWindow, WithoutLevelFileItSaysSoAndEndsWithMinusOne) {
    ASSERT_NO_FATAL_FAILURE(startGame("", false));
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(255, code);
    EXPECT_EQ(banner + "Triangle input procedure failed.\n", game.output());
}

// Upper-case keys do nothing; the lower-case key and the menu's first entry both quit.
struct QuitWay {
    const char* name;
    bool byMenu;
};

class QuitCommand : public GameWindow, public ::testing::WithParamInterface<QuitWay> {};

TEST_P(QuitCommand, EndsTheGameWithCodeZero) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_NE(std::string::npos, game.waitFor(banner));
    key("Q");
    // The game has taken the "Q" and gone on when it answers the next key.
    key("z");
    ASSERT_NE(std::string::npos, game.waitFor("zoom out\n"));
    EXPECT_TRUE(game.running()) << "upper-case Q must not quit";
    if (GetParam().byMenu) {
        // The menu opens at the pointer; "Quit - Q" is its first entry. Releasing the button
        // over an entry chooses it.
        x.xdotool("mousemove --sync 300 150 mousedown 3");
        ASSERT_TRUE(eventually([&] {
            std::string out;
            x.xdotool("search --onlyvisible --name ''", &out);
            return lines(out).size() >= 3; // the root, the game window and the menu
        })) << "the menu did not open";
        x.xdotool("mousemove --sync 330 158 mousemove --sync 340 160 mouseup 3");
    } else {
        key("q");
    }
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

INSTANTIATE_TEST_SUITE_P(KeyAndMenu, QuitCommand,
                         ::testing::Values(QuitWay{"key", false}, QuitWay{"menu", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWindow, ZoomKeysSaySoAndMoveTheCamera) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_TRUE(waitForClub(true));
    const Image before = screen("far");
    const int ballBefore = countPixels(before, aboveScore, isWhite).count;
    ASSERT_GT(ballBefore, 0) << "no ball on the screen";

    for (int i = 0; i < 12; ++i)
        key("x");
    std::string expected;
    for (int i = 0; i < 12; ++i)
        expected += "zoom in\n";
    ASSERT_NE(std::string::npos, game.waitFor(expected));
    // Twelve units closer, from 25 to 13: the ball looks nearly twice as wide.
    EXPECT_TRUE(eventually([&] {
        return countPixels(screen(), aboveScore, isWhite).count > 2 * ballBefore;
    })) << "the ball did not grow";
    screen("near");

    key("z");
    ASSERT_NE(std::string::npos, game.waitFor(expected + "zoom out\n"));
}

TEST_F(GameWindow, PositionDialogueShowsTheBallAndMovesItWhereTyped) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_TRUE(waitForClub(true)); // at rest on the tee at (2, 0.4, 2) less its drop
    // The three numbers may come on lines of their own.
    const std::vector<double> tee = askPosition("1\n2\n3\n");
    ASSERT_EQ(3u, tee.size());
    EXPECT_EQ(2.0, tee[0]);
    EXPECT_NEAR(0.3, tee[1], 0.01);
    EXPECT_EQ(2.0, tee[2]);
    EXPECT_NE(std::string::npos, game.output().find("Current ball position: 2 "));

    // Dropped at (1, 2, 3) with no speed, it falls straight down onto the green.
    ASSERT_TRUE(waitForClub(true));
    const std::vector<double> moved = askPosition("-1 1 -1\n");
    ASSERT_EQ(3u, moved.size());
    EXPECT_EQ(1.0, moved[0]);
    EXPECT_LE(moved[1], 2.0);
    EXPECT_EQ(3.0, moved[2]);
}

TEST_F(GameWindow, VelocityDialogueShowsTheSpeedAndSetsIt) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_TRUE(waitForClub(true));
    const Image before = screen();
    std::size_t from = game.output().size();
    key("v");
    ASSERT_NE(std::string::npos, game.waitFor("Change ball velocity (x y z): ", from));
    const std::vector<double> still =
        lastTriple(game.output().substr(from), "Current ball velocity: ");
    ASSERT_EQ(3u, still.size());
    EXPECT_EQ(0.0, still[0]);
    EXPECT_EQ(0.0, still[2]);
    game.write("0 5 0\n");
    // Thrown up, the ball climbs and the camera follows it: the picture moves.
    ASSERT_TRUE(eventually([&] { return changedPixels(before, screen()) > 2000; }))
        << "the ball did not take off";
    from = game.output().size();
    key("v");
    ASSERT_NE(std::string::npos, game.waitFor("Change ball velocity (x y z): ", from));
    const std::vector<double> after =
        lastTriple(game.output().substr(from), "Current ball velocity: ");
    ASSERT_EQ(3u, after.size());
    EXPECT_EQ(0.0, after[0]);
    EXPECT_LT(after[1], 5.0) << "the dialogue shows the speed now, not the last answer";
    EXPECT_EQ(0.0, after[2]);
    game.write("0 0 0\n");
}

TEST_F(GameWindow, LoadDialogueInstallsAnotherHoleAndKeepsTheHoleWhenTheFileIsBad) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_TRUE(copyFile(fixtureDir + "/other.txt", folder.path() + "/other.txt"));
    ASSERT_TRUE(waitForClub(true));
    std::size_t from = game.output().size();
    key("l");
    ASSERT_NE(std::string::npos, game.waitFor("Enter input file: \n", from));
    game.write("other.txt\n");
    // The ball is put on the other hole's tee at (12, 0.4, -12) and settles there.
    ASSERT_TRUE(waitForClub(true));
    std::vector<double> p = askPosition("12 0.4 -12\n");
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(12.0, p[0]);
    EXPECT_EQ(-12.0, p[2]);

    ASSERT_TRUE(waitForClub(true));
    from = game.output().size();
    key("l");
    ASSERT_NE(std::string::npos, game.waitFor("Enter input file: \n", from));
    game.write("no-such-hole.txt\n");
    ASSERT_NE(std::string::npos, game.waitFor("no-such-hole.txt", from))
        << "the failure names the file";
    // The ball is still on the other hole: installing the failed, empty level would have
    // put it on that level's tee at (0, 0, 0) with nothing under it.
    p = askPosition("12 0.4 -12\n");
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(12.0, p[0]);
    EXPECT_EQ(-12.0, p[2]);
    ASSERT_TRUE(waitForClub(true)) << "the ball does not come to rest on the green";
    EXPECT_EQ(std::string::npos, game.output().find("Stroke Penalty"));
}

TEST_F(GameWindow, ResetReloadsTheLevelAndStartsTheCountAgain) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_TRUE(waitForClub(true));
    x.xdotool("mousedown 2 sleep 0.2 mouseup 2");
    ASSERT_NE(std::string::npos, game.waitFor("Score: 1\n"));
    // Only once the club has struck (the ball moves, the club goes) is the swing over.
    ASSERT_TRUE(waitForClub(false));
    const std::size_t from = game.output().size();
    key("r");
    ASSERT_NE(std::string::npos,
              game.waitFor("Successfully loaded 2 triangles from file input.txt\n", from));
    ASSERT_TRUE(waitForClub(true));
    x.xdotool("mousedown 2 sleep 0.2 mouseup 2");
    // The count starts again: the next stroke is the first, not the second.
    ASSERT_NE(std::string::npos, game.waitFor("Score: 1\n", from));
    EXPECT_EQ(std::string::npos, game.output().find("Score: 2"));
    EXPECT_EQ(2u, occurrences(game.output(), "Score: 1\n"));
}

// Answers that are not three numbers keep the ball where it is and lose the rest of their
// line; after the end of input the dialogues no longer wait.
TEST_F(GameWindow, DialoguesSurviveBadAnswersAndTheEndOfInput) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_TRUE(waitForClub(true));
    ASSERT_EQ(3u, askPosition("one two three\n").size());
    std::vector<double> p = askPosition("1 oops 3\n");
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(2.0, p[0]) << "a bad answer moved the ball";
    EXPECT_EQ(2.0, p[2]);
    // Had "oops 3" been left in the input, this answer would not read as 4 1 4.
    p = askPosition("4 1 4\n");
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(2.0, p[0]);
    ASSERT_TRUE(waitForClub(true));
    p = askPosition("0 0 0\n");
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(4.0, p[0]);
    EXPECT_EQ(4.0, p[2]);

    game.closeInput();
    const std::size_t from = game.output().size();
    for (const char* k : {"p", "v", "l", "z"})
        key(k);
    ASSERT_NE(std::string::npos, game.waitFor("zoom out\n", from)) << "a dialogue blocked";
    key("q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

TEST_F(GameWindow, MiddleButtonSwingCountsTheStrokeAndDrivesTheBall) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_TRUE(waitForClub(true));
    const Image atRest = screen("before-swing");
    const PixelCount clubBefore = countPixels(atRest, aboveScore, isSteel);
    // Held a third of a second: a power of about 3, a short putt toward -z.
    x.xdotool("mousedown 2 sleep 0.35 mouseup 2");
    ASSERT_NE(std::string::npos, game.waitFor("Score: 1\n"));
    // The ball moves: the club goes away until it rests again.
    ASSERT_TRUE(waitForClub(false));
    EXPECT_TRUE(heard("tock.wav")) << "the strike sound was not played";
    ASSERT_TRUE(waitForClub(true));
    const std::vector<double> p = askPosition("2 0.4 2\n");
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(2.0, p[0]) << "aimed straight, the ball keeps its x";
    EXPECT_LT(p[2], 2.0 - 0.3) << "the ball did not travel toward -z";
    EXPECT_GT(clubBefore.count, 0);
}

TEST_F(GameWindow, FallingOffTheCourseCostsAStrokeWithTheBonk) {
    ASSERT_NO_FATAL_FAILURE(startGame("ledge.txt"));
    ASSERT_NE(std::string::npos, game.waitFor("HoverText: Stroke Penalty\n"));
    ASSERT_NE(std::string::npos, game.waitFor("Score: 1\n"));
    EXPECT_TRUE(heard("bonk.wav")) << "the penalty sound was not played";
    EXPECT_TRUE(eventually([&] { return countPixels(screen(), messageArea, isRed).count > 40; }))
        << "no red message";
    screen("penalty");
    // Back on the tee at a standstill, the ball stays there: one penalty only.
    ASSERT_TRUE(waitForClub(true));
    const std::vector<double> p = askPosition("0 0.4 0\n");
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(0.0, p[0]);
    EXPECT_EQ(0.0, p[2]);
    EXPECT_EQ(1u, occurrences(game.output(), "Stroke Penalty"));
}

TEST_F(GameWindow, HoleInShowsWinnerAndTheScoreThenRestartsWhenTheBallFallsAway) {
    ASSERT_NO_FATAL_FAILURE(startGame("cup.txt"));
    const std::size_t winner = game.waitFor("HoverText: WINNER\n");
    ASSERT_NE(std::string::npos, winner);
    const std::size_t score = game.waitFor("HoverText: Your score was 0\n", winner);
    ASSERT_NE(std::string::npos, score);
    EXPECT_TRUE(eventually([&] { return countPixels(screen(), messageArea, isRed).count > 40; }))
        << "no red message";
    screen("winner");
    ASSERT_NE(std::string::npos,
              game.waitFor("Successfully loaded 2 triangles from file input.txt\n", score));
    EXPECT_EQ(std::string::npos, game.output().find("Stroke Penalty"));
}

TEST_F(GameWindow, ScreenshotShowsTerrainBallClubAndScoreWhereTheyBelong) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_TRUE(waitForClub(true));
    const Image img = screen("scene");
    ASSERT_EQ(screenWidth, img.width);

    // The green fills much of the window and nothing is drawn outside the window.
    const PixelCount green = countPixels(img, wholeWindow, isTerrainGreen);
    EXPECT_GT(green.count, windowWidth * windowHeight / 12);
    const PixelCount outside = countPixels(img, {windowWidth, 0, screenWidth, screenHeight},
                                           [](int r, int g, int b) { return r + g + b > 0; });
    EXPECT_EQ(0, outside.count);

    // The camera looks at the ball: a small white disc near the window's middle, lying on
    // the green.
    const PixelCount ball = countPixels(img, aboveScore, isWhite);
    ASSERT_GT(ball.count, 3);
    EXPECT_LT(ball.count, 400);
    EXPECT_NEAR(windowWidth / 2.0, ball.cx, 40.0);
    EXPECT_NEAR(windowHeight / 2.0, ball.cy, 40.0);
    const PixelCount underBall = countPixels(
        img, {ball.minX - 6, ball.maxY + 1, ball.maxX + 7, ball.maxY + 8}, isTerrainGreen);
    EXPECT_GT(underBall.count, 10) << "no green under the ball";

    // The club's steel shaft rises from the ball: most of it above the ball.
    const PixelCount club = countPixels(img, aboveScore, isSteel);
    EXPECT_GT(club.count, 150);
    EXPECT_LT(club.cy, ball.cy);
    EXPECT_LT(club.minY, ball.minY - 50) << "the shaft should reach well above the ball";

    // "Score: 0" in white at the lower left, readable over the scene.
    const PixelCount text = countPixels(img, scoreCorner, isWhite);
    EXPECT_GT(text.count, 40);
    EXPECT_LT(text.maxX, 100);
    EXPECT_GT(text.minY, windowHeight - 25);
}

// The shipped hole in the real game: the ball drops onto the tee and lies still, ready for
// the first stroke, with the course around it.
TEST_F(GameWindow, ShippedHoleStartsWithTheBallAtRestOnTheTee) {
    ASSERT_NO_FATAL_FAILURE(startGame(dataDir + "/level.txt"));
    ASSERT_TRUE(waitForClub(true));
    const Image img = screen("shipped");
    EXPECT_GT(countPixels(img, wholeWindow, isTerrainGreen).count, windowWidth * windowHeight / 12);
    const std::vector<double> p = askPosition("0 0.4 0\n");
    ASSERT_EQ(3u, p.size());
    EXPECT_EQ(0.0, p[0]);
    EXPECT_NEAR(0.3, p[1], 0.01);
    EXPECT_EQ(0.0, p[2]);
    key("q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

// The ball's position as the position dialogue shows it, left as it is (the answer is not
// three numbers, so the dialogue keeps the ball where it lies).
std::string peekPosition(Process& game, XServer& x) {
    const std::size_t from = game.output().size();
    x.xdotool("key p");
    if (game.waitFor("Change ball position (x y z): ", from) == std::string::npos)
        return "";
    game.write("keep\n");
    if (game.waitFor("unchanged", from) == std::string::npos)
        return "";
    const std::string out = game.output().substr(from);
    const std::size_t at = out.find("Current ball position: ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// The power meter's bar across the lower right (window pixels from the top left) and the
// replay's banner across the top.
const Box meterBar{windowWidth - 229, windowHeight - 45, windowWidth - 21, windowHeight - 29};
const Box bannerArea{100, 30, 500, 62};
bool isMeterColour(int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b}) > 80 && b < 120;
}
bool isBannerGold(int r, int g, int b) {
    return r > 200 && g > 150 && b < 110;
}

// With the aids on: the meter fills while the button is held and goes at the release; then
// the stroke replayed with w changes nothing (the ball where it lay, no stroke counted, no
// message, no sound) and a second w ends a replay.
TEST_F(GameWindow, AidsShowThePowerAndAReplayChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(startGame("green.txt"));
    ASSERT_TRUE(waitForClub(true));
    EXPECT_EQ(0, countPixels(screen(), meterBar, isMeterColour).count) << "no aids at start";
    key("a");
    ASSERT_NE(std::string::npos, game.waitFor("Aids on\n"));
    x.xdotool("mousedown 2");
    int first = 0;
    ASSERT_TRUE(eventually([&] {
        first = countPixels(screen("meter-short"), meterBar, isMeterColour).count;
        return first > 0;
    })) << "no meter while the button is held";
    EXPECT_TRUE(eventually([&] {
        return countPixels(screen("meter-long"), meterBar, isMeterColour).count > first + 200;
    })) << "the meter did not grow with the hold";
    x.xdotool("mouseup 2");
    ASSERT_NE(std::string::npos, game.waitFor("Score: 1\n"));
    EXPECT_TRUE(eventually([&] {
        return countPixels(screen(), meterBar, isMeterColour).count == 0;
    })) << "the meter stayed after the release";
    ASSERT_TRUE(waitForClub(false));
    // The hold above lasts as long as the screenshots take, so on a busy machine this stroke is
    // a long one, and this game's frames slow down with the machine: give it time to rest.
    ASSERT_TRUE(waitForClub(true, 3 * e2e::patience));
    // The ball settles for a moment after it comes to rest.
    std::string before;
    ASSERT_TRUE(eventually([&] {
        const std::string a = peekPosition(game, x);
        before = peekPosition(game, x);
        return !a.empty() && a == before;
    }));
    const std::string audioBefore = readFile(audioFile);

    const std::size_t mark = game.output().size();
    key("w");
    ASSERT_TRUE(eventually([&] {
        return countPixels(screen("replay"), bannerArea, isBannerGold).count > 30;
    })) << "no replay banner";
    EXPECT_TRUE(eventually([&] {
        return countPixels(screen(), bannerArea, isBannerGold).count == 0;
    })) << "the replay did not end";
    // A ball at rest on this green still creeps by a millionth now and then as the game steps
    // on before and after the replay; a replay that moved it would move it by far more.
    const std::string after = peekPosition(game, x);
    float b[3] = {}, a[3] = {};
    ASSERT_EQ(3,
              std::sscanf(before.c_str(), "Current ball position: %f %f %f", &b[0], &b[1], &b[2]))
        << before;
    ASSERT_EQ(3, std::sscanf(after.c_str(), "Current ball position: %f %f %f", &a[0], &a[1], &a[2]))
        << after;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(b[i], a[i], 1e-4f) << "the replay moved the ball: " << before << " / " << after;
    const std::string during = game.output().substr(mark);
    EXPECT_EQ(std::string::npos, during.find("Score:")) << during;
    EXPECT_EQ(std::string::npos, during.find("HoverText:")) << during;
    EXPECT_EQ(audioBefore.size(), readFile(audioFile).size()) << "the replay made a sound";

    key("w");
    ASSERT_TRUE(
        eventually([&] { return countPixels(screen(), bannerArea, isBannerGold).count > 30; }));
    key("w");
    EXPECT_TRUE(eventually([&] {
        return countPixels(screen(), bannerArea, isBannerGold).count == 0;
    })) << "a second w did not end the replay";
    key("q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

} // namespace
