// The new modes' frame loop in the real game under Xvfb: a round, and a hole named on the
// command line, stop drawing while the ball rests and nothing happens, and draw again at
// once on a key; a swing draws the stroke on the beat. The frames are counted by the game's
// own test-only report on standard error (FENLARK_FRAME_STATS), never timed. The single hole
// keeps its loop and says nothing of its frames.
#include <gtest/gtest.h>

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

const std::string restTail = "; at rest";
const std::string wakeHead = "frames: waking after ";

// The frames drawn that a report line gives ("frames: 12 drawn; ..."), or -1.
long long drawnIn(const std::string& line) {
    const std::string head = "frames: ";
    if (line.rfind(head, 0) != 0 || line.rfind(wakeHead, 0) == 0)
        return -1;
    try {
        return std::stoll(line.substr(head.size()));
    } catch (...) {
        return -1;
    }
}

// The intervals a rest line counts ("...; 118 intervals, ..."), or -1.
long long intervalsIn(const std::string& line) {
    const std::size_t semicolon = line.find("; ");
    if (semicolon == std::string::npos)
        return -1;
    try {
        return std::stoll(line.substr(semicolon + 2));
    } catch (...) {
        return -1;
    }
}

std::vector<std::string> frameLines(const std::string& file) {
    std::vector<std::string> kept;
    for (const std::string& line : lines(readFile(file)))
        if (line.rfind("frames: ", 0) == 0)
            kept.push_back(line);
    return kept;
}

class FrameLoopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Laid out for the window of the single hole's size.
        openWindowsAt(600, 400);
        ASSERT_FALSE(folder.path().empty());
        lawn = folder.path() + "/lawn";
        std::filesystem::create_directories(lawn);
        ASSERT_TRUE(copyFile(fixtureDir + "/e2e/lawn.txt", lawn + "/level.txt"));
        for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
            ASSERT_TRUE(copyFile(dataDir + "/" + asset, lawn + "/" + asset));
        std::ofstream(lawn + "/lawn.course") << "title The Lawn\nhole level.txt\n";
        errors = folder.path() + "/stderr.txt";
        ASSERT_TRUE(x.start(640, 480)) << "Xvfb did not start";
    }
    void TearDown() override {
        if (HasFailure())
            keepAfterFailure(folder, game);
    }

    void start(const std::vector<std::string>& args, const std::string& firstLine) {
        std::vector<std::string> argv = {FENLARK_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(game.start(argv, lawn,
                               {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                                "FENLARK_FRAME_STATS=1", "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                               errors));
        ASSERT_NE(std::string::npos, game.waitFor(firstLine));
        ASSERT_TRUE(eventually([&] { return !x.gameWindow().empty(); }));
        x.xdotool("mousemove --sync 300 200");
    }

    // Waits until the loop has come to rest and then drawn nothing, with no input, for a whole
    // second and a bit (the messages of a new hole may still wake it when they go); returns the
    // frames drawn by then, or -1 at the deadline.
    long long waitForQuietRest() {
        long long drawn = -1;
        eventually([&] {
            const std::vector<std::string> before = frameLines(errors);
            if (before.empty() || before.back().size() < restTail.size() ||
                before.back().compare(before.back().size() - restTail.size(), restTail.size(),
                                      restTail) != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            if (frameLines(errors) != before)
                return false;
            drawn = drawnIn(before.back());
            return true;
        });
        return drawn;
    }

    // Polls for a report line after the first `after` lines that satisfies test.
    bool waitForLine(std::size_t after, const std::function<bool(const std::string&)>& test,
                     std::string* found = nullptr) {
        return eventually([&] {
            const std::vector<std::string> now = frameLines(errors);
            for (std::size_t i = after; i < now.size(); ++i)
                if (test(now[i])) {
                    if (found)
                        *found = now[i];
                    return true;
                }
            return false;
        });
    }

    void quit() {
        x.xdotool("key q");
        int code = -1;
        ASSERT_TRUE(game.waitExit(code));
        EXPECT_EQ(0, code);
    }

    TempDir folder;
    XServer x;
    Process game;
    std::string lawn, errors;
};

TEST_F(FrameLoopWindow, TheNewModesDrawNothingAtRestAndAtOnceOnAKey) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* firstLine;
    };
    const Case cases[] = {
        {"round", {"--course", "lawn.course"}, "Hole 1 of 1: Wide Lawn, par 2\n"},
        {"named hole", {"level.txt"}, "Welcome to Fenlark!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(start(c.args, c.firstLine));
        const long long rested = waitForQuietRest();
        ASSERT_GT(rested, 0) << "the loop never came to rest";

        // A key wakes the loop; its first frame comes straight after the rest, with no frame
        // drawn in between, and the loop rests again with more frames drawn.
        const std::size_t seen = frameLines(errors).size();
        x.xdotool("key c");
        EXPECT_TRUE(waitForLine(seen, [&](const std::string& line) {
            return line == wakeHead + std::to_string(rested) + " drawn";
        })) << "no frame drawn on the key, or frames drawn at rest";
        std::string again;
        ASSERT_TRUE(waitForLine(
            seen, [](const std::string& line) { return drawnIn(line) > 0; }, &again));
        EXPECT_GT(drawnIn(again), rested);

        // A swing: the club drawn back and the ball rolling are drawn frame after frame.
        const std::size_t beforeSwing = frameLines(errors).size();
        const std::size_t out = game.output().size();
        x.xdotool("mousedown 2 sleep 0.5 mouseup 2");
        ASSERT_NE(std::string::npos, game.waitFor("Score: 1", out));
        std::string afterSwing;
        ASSERT_TRUE(waitForLine(
            beforeSwing,
            [](const std::string& line) {
                return line.size() > restTail.size() &&
                       line.compare(line.size() - restTail.size(), restTail.size(), restTail) == 0;
            },
            &afterSwing));
        // Half a second's hold alone is about thirty frames on the beat, all in one run.
        EXPECT_GT(intervalsIn(afterSwing), 20) << afterSwing;
        ASSERT_NO_FATAL_FAILURE(quit());
        std::filesystem::remove(errors);
    }
}

TEST_F(FrameLoopWindow, TheSingleHoleKeepsItsLoopAndSaysNothingOfItsFrames) {
    ASSERT_NO_FATAL_FAILURE(start({}, "Welcome to Fenlark!\n"));
    // The single hole draws all the time: the club's steel shows, frame after frame.
    ASSERT_TRUE(eventually([&] {
        const Image img = x.screenshot();
        return !img.empty() && countPixels(img, {0, 0, 600, 400}, [](int r, int g, int b) {
                                   const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
                                   return hi - lo < 30 && hi > 70 && hi < 215;
                               }).count > 150;
    }));
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_TRUE(frameLines(errors).empty()) << readFile(errors);
}

} // namespace
