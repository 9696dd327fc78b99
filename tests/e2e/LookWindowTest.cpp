// The course's look in the real game under Xvfb: a round on a hole that promises a hazard
// shows water around the course, the flag lifts out once the ball lies near the cup, the ball
// dropped off the edge splashes, and the sounds of play reach the audio device through SDL's
// disk driver (the cup's drop heard, and no cheer for a ball put in by hand, the roll while the
// ball runs along the ground and never in the game of level.txt); with nothing moving, the
// picture settles. The mixing itself is tested in WavePlayerTest. The sounds here
// are test sounds of constant samples, so that each is plain to find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const std::string dataDir = FENLARK_DATA;
const std::string shotDir = FENLARK_SHOTS;
const std::string fixtureDir = std::string(FENLARK_FIXTURES) + "/e2e";

constexpr int windowWidth = 600;
constexpr int windowHeight = 400;
const Box belowHud{0, 30, windowWidth, windowHeight - 30};

// A green of 8 by 8 with nothing around it: the ball can be dropped off any side.
const char* const hazardHole = "# name The Pond\n"
                               "# par 2\n"
                               "# promise hazard water\n"
                               "@teePosition 4 0.4 1\n"
                               "@holePosition 4 0 6\n"
                               "@ballVelocity 0 0 0\n"
                               "4\n0 0 0\n8 0 0\n8 0 8\n0 0 8\n"
                               "2\n0 1 2 0.35 0.85 0.35 1\n0 2 3 0.35 0.85 0.35 1\n";

// A mono 16-bit wave at the mixer's rate whose samples all hold value.
void writeConstantWave(const std::string& path, int samples, std::int16_t value) {
    std::vector<unsigned char> b;
    auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    const std::uint32_t data = std::uint32_t(samples) * 2;
    tag("RIFF");
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data, 4);
    for (int i = 0; i < samples; ++i)
        put(std::uint16_t(value), 2);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The longest run of samples equal to value in the raw 16-bit output of the disk driver.
int longestRun(const std::string& raw, std::int16_t value) {
    int best = 0, run = 0;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto v = std::int16_t(std::uint8_t(raw[i]) | std::uint8_t(raw[i + 1]) << 8);
        run = v == value ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

bool isWater(int r, int g, int b) {
    return b > g + 30 && b > r + 60;
}
// The flag's cloth in full colour; lifted out, it fades.
bool isFlagRed(int r, int g, int b) {
    return r > 170 && g < 70 && b < 70;
}
bool isSteel(int r, int g, int b) {
    const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
    return hi - lo < 30 && hi > 70 && hi < 215;
}

// Test sounds: each a constant of its own, a few tenths of a second long.
constexpr std::int16_t cupValue = 1000, cheerValue = 3000, splashValue = 9000;
// The roll's test loop and the strike's, for the rolling stroke: every roll sample lies
// between 0 and the loop's value at its loudest gain, well below the strike's.
constexpr std::int16_t rollValue = 10000, tockValue = 25000;

// A wide green with the cup far off in a corner: a soft stroke rolls a while and stops on it.
const char* const wideHole = "# name The Lawn\n"
                             "# par 3\n"
                             "@teePosition 0 0.3 0\n"
                             "@holePosition 28 0 28\n"
                             "@ballVelocity 0 0 0\n"
                             "4\n-30 0 -30\n30 0 -30\n30 0 30\n-30 0 30\n"
                             "2\n0 1 2 0.35 0.85 0.35 1\n0 2 3 0.35 0.85 0.35 1\n";

std::vector<std::int16_t> samplesOf(const std::string& raw) {
    std::vector<std::int16_t> out(raw.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::int16_t(std::uint8_t(raw[2 * i]) | std::uint8_t(raw[2 * i + 1]) << 8);
    return out;
}

} // namespace

class LookWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Laid out for the window of the single hole's size.
        openWindowsAt(windowWidth, windowHeight);
        ASSERT_FALSE(folder.path().empty());
        course = folder.path() + "/course";
        std::filesystem::create_directories(course);
        std::ofstream(course + "/pond.txt") << hazardHole;
        std::ofstream(course + "/pond.course") << "title Pond\nhole pond.txt\n";
        for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
            ASSERT_TRUE(copyFile(dataDir + "/" + asset, course + "/" + asset));
        writeConstantWave(course + "/cup.wav", 8820, cupValue);
        writeConstantWave(course + "/cheer.wav", 4410, cheerValue);
        writeConstantWave(course + "/splash.wav", 4410, splashValue);
        ASSERT_TRUE(x.start(windowWidth, windowHeight));
    }
    void TearDown() override {
        if (HasFailure())
            keepAfterFailure(folder, game);
    }
    std::string shotPath(const std::string& name) const {
        return shotDir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               "-" + name + ".png";
    }
    bool waitForClub() {
        return eventually([&] {
            const Image img = x.screenshot();
            return !img.empty() && countPixels(img, belowHud, isSteel).count > 150;
        });
    }
    // The ball put at where through the position dialogue, then (unless empty) what the game
    // must say.
    ::testing::AssertionResult drop(const std::string& where, const std::string& then) {
        const std::size_t from = game.output().size();
        x.xdotool("key p");
        const std::size_t p = game.waitFor("Change ball position (x y z): ", from);
        if (p == std::string::npos)
            return ::testing::AssertionFailure() << "no position dialogue";
        game.write(where + "\n");
        if (!then.empty() && game.waitFor(then, p) == std::string::npos)
            return ::testing::AssertionFailure() << "no \"" << then << "\" after " << where;
        return ::testing::AssertionSuccess();
    }

    TempDir folder;
    XServer x;
    Process game;
    std::string course;
};

TEST_F(LookWindow, AHazardHoleShowsWaterTheFlagLiftsAndTheCupIsHeard) {
    const std::string audio = folder.path() + "/audio.raw";
    ASSERT_TRUE(game.start({FENLARK_BINARY, "--course", course + "/pond.course"}, folder.path(),
                           {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=disk",
                            "SDL_DISKAUDIOFILE=" + audio, "XDG_DATA_HOME=" + folder.path()},
                           folder.path() + "/stderr.txt"));
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 1: The Pond, par 2\n"));
    ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
    x.xdotool("mousemove --sync 300 200");
    ASSERT_TRUE(waitForClub());

    // Water around the green, and the flag in full colour on its pin.
    const Image tee = x.screenshot(shotPath("tee"));
    EXPECT_GT(countPixels(tee, belowHud, isWater).count, 3000) << "no water around the hole";
    const int flagOnPin = countPixels(tee, belowHud, isFlagRed).count;
    EXPECT_GT(flagOnPin, 30) << "no flag";

    // Nothing moves now: a few seconds on, the water and the flag have come to rest and one
    // frame is the picture of the one before.
    EXPECT_TRUE(eventually([&] {
        const Image a = x.screenshot();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const Image b = x.screenshot();
        return !a.empty() && a.rgb == b.rgb;
    })) << "the still scene kept changing";

    // Off the edge: a splash as it meets the water, then the penalty.
    ASSERT_TRUE(drop("-2 1 4", "HoverText: Stroke Penalty\n"));
    EXPECT_TRUE(eventually([&] { return longestRun(readFile(audio), splashValue) > 3000; }))
        << "the splash was not heard";
    ASSERT_TRUE(waitForClub());

    // Beside the cup: the flag lifts out and fades, so the cup can be seen.
    ASSERT_TRUE(drop("5.2 0.4 6", ""));
    EXPECT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), belowHud, isFlagRed).count < flagOnPin / 3;
    })) << "the flag stayed on its pin with the ball beside the cup";
    x.screenshot(shotPath("near"));

    // Into the cup by hand: the drop is heard, but a ball moved by hand makes the hole practice
    // (it counts the limit), so there is no cheer for it, though one stroke stands on the card.
    ASSERT_TRUE(drop("4 0.5 6", ""));
    EXPECT_TRUE(eventually([&] { return longestRun(readFile(audio), cupValue) > 8000; }))
        << "the cup's drop was not heard";
    const std::string raw = readFile(audio);
    EXPECT_EQ(0, longestRun(raw, cheerValue)) << "a cheer for a ball put in by hand";
    EXPECT_EQ(0, longestRun(raw, cupValue + cheerValue)) << "a cheer for a ball put in by hand";
    x.xdotool("key q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

// A rolling stroke in a round: the strike, then the roll's loop under it, at most at its
// loudest gain and softer as the ball slows; silent under the pause menu and heard again once
// the round goes on; once the ball lies still, nothing but silence. Before the stroke, the
// ball resting on the tee is silent too.
TEST_F(LookWindow, ARollingBallIsHeardUntilItComesToRest) {
    std::ofstream(course + "/lawn.txt") << wideHole;
    std::ofstream(course + "/lawn.course") << "title Lawn\nhole lawn.txt\n";
    writeConstantWave(course + "/tock.wav", 2205, tockValue);
    writeConstantWave(course + "/roll.wav", 5000, rollValue);
    const std::string audio = folder.path() + "/audio.raw";
    ASSERT_TRUE(game.start({FENLARK_BINARY, "--course", course + "/lawn.course"}, folder.path(),
                           {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=disk",
                            "SDL_DISKAUDIOFILE=" + audio, "XDG_DATA_HOME=" + folder.path()},
                           folder.path() + "/stderr.txt"));
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 1: The Lawn, par 3\n"));
    ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
    x.xdotool("mousemove --sync 300 200");
    ASSERT_TRUE(waitForClub());
    for (std::int16_t v : samplesOf(readFile(audio)))
        ASSERT_EQ(0, v) << "heard before the stroke";

    // A held 0.8 s is a strike of about 8 units a second: a roll of a few seconds.
    const std::size_t before = game.output().size();
    x.xdotool("mousedown 2 sleep 0.8 mouseup 2");
    ASSERT_NE(std::string::npos, game.waitFor("Score: 1\n", before));
    const auto rollSamples = [](const std::vector<std::int16_t>& heard, std::size_t from) {
        std::vector<std::int16_t> roll;
        for (std::size_t i = from; i < heard.size(); ++i)
            if (heard[i] > 0 && heard[i] < tockValue)
                roll.push_back(heard[i]);
        return roll;
    };
    // A tenth of a second of roll, then the pause menu over the rolling ball: silence under
    // it. What the mixer had filled may reach the file a few of the device's buffers later.
    const std::size_t deviceLag = 4 * 512;
    ASSERT_TRUE(eventually([&] {
        return rollSamples(samplesOf(readFile(audio)), 0).size() > 2205;
    })) << "the roll was not heard";
    x.xdotool("key Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::size_t paused = samplesOf(readFile(audio)).size() + deviceLag;
    std::vector<std::int16_t> heard;
    ASSERT_TRUE(eventually([&] {
        heard = samplesOf(readFile(audio));
        return heard.size() > paused + 11025;
    }));
    for (std::size_t i = paused; i < heard.size(); ++i)
        ASSERT_EQ(0, heard[i]) << "heard under the pause menu, at sample " << i;
    // Resumed, the ball rolls on and is heard again.
    const std::size_t resumed = heard.size();
    x.xdotool("key Escape");
    EXPECT_TRUE(eventually([&] {
        return rollSamples(samplesOf(readFile(audio)), resumed).size() > 2205;
    })) << "the roll was not heard again after the pause";

    // The ball comes to rest: a few seconds on, one frame is the picture of the one before.
    ASSERT_TRUE(eventually([&] {
        const Image a = x.screenshot();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const Image b = x.screenshot();
        return !a.empty() && a.rgb == b.rgb;
    })) << "the ball never came to rest";
    // A second of silence after it.
    const std::size_t rested = samplesOf(readFile(audio)).size() + deviceLag;
    ASSERT_TRUE(eventually([&] {
        heard = samplesOf(readFile(audio));
        return heard.size() > rested + 22050;
    }));
    for (std::size_t i = rested; i < heard.size(); ++i)
        ASSERT_EQ(0, heard[i]) << "heard with the ball at rest, at sample " << i;

    const std::vector<std::int16_t> roll = rollSamples(heard, 0);
    ASSERT_GT(roll.size(), 11025u);
    const int loudest = *std::max_element(roll.begin(), roll.end());
    EXPECT_LE(loudest, int(rollValue * 0.6f) + 1) << "louder than the roll's loudest gain";
    // Softer as the ball slows: the first tenth of a second against the last.
    const auto mean = [&](std::size_t from) {
        double sum = 0.0;
        for (std::size_t i = from; i < from + 2205; ++i)
            sum += roll[i];
        return sum / 2205.0;
    };
    EXPECT_GT(mean(0), 2.0 * mean(roll.size() - 2205)) << "as loud at the end as at the start";
    x.xdotool("key q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}

// The game of level.txt (no argument) keeps its two sounds: a roll.wav beside it is never
// played, the strike's sound is the last the audio device heard once the ball lies still.
TEST_F(LookWindow, TheSingleHoleNeverPlaysTheRoll) {
    ASSERT_TRUE(copyFile(fixtureDir + "/green.txt", folder.path() + "/level.txt"));
    for (const char* asset : {"ball.bmp", "club.bmp", "bonk.wav"})
        ASSERT_TRUE(copyFile(dataDir + "/" + asset, folder.path() + "/" + asset));
    writeConstantWave(folder.path() + "/tock.wav", 2205, tockValue);
    writeConstantWave(folder.path() + "/roll.wav", 5000, rollValue);
    const std::string audio = folder.path() + "/audio.raw";
    ASSERT_TRUE(
        game.start({FENLARK_BINARY}, folder.path(),
                   {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio},
                   folder.path() + "/stderr.txt"));
    ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
    x.xdotool("mousemove --sync 300 200");
    ASSERT_TRUE(waitForClub());
    const std::size_t before = game.output().size();
    x.xdotool("mousedown 2 sleep 0.35 mouseup 2");
    ASSERT_NE(std::string::npos, game.waitFor("Score: 1\n", before));
    // The ball rolls and comes to rest: the club is back.
    ASSERT_TRUE(eventually([&] {
        const Image a = x.screenshot();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const Image b = x.screenshot();
        return !a.empty() && a.rgb == b.rgb;
    }));
    ASSERT_TRUE(waitForClub());
    const std::vector<std::int16_t> heard = samplesOf(readFile(audio));
    EXPECT_GE(longestRun(readFile(audio), tockValue), 2205) << "the strike was not heard";
    for (std::size_t i = 0; i < heard.size(); ++i)
        ASSERT_TRUE(heard[i] == 0 || heard[i] == tockValue) << "another sound at sample " << i;
    x.xdotool("key q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
}
