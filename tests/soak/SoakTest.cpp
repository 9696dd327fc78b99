// The soak test: the real game under Xvfb, played by a script for several minutes. Each round
// swings the club, drags the aim and the camera, zooms, holes the ball out (the restart
// follows), drops it off the course for a penalty, answers the position and velocity
// dialogues well and badly, loads levels through the "l" dialogue (a good one, a missing one
// and a broken one) and resets. A second run plays whole rounds of a three-hole course: each
// cup, a penalty, the scorecard, a practice hole, the reload and the restart. Nothing may crash or
// hang, and once the first rounds have warmed the game up its resident memory and its live GL
// textures and display lists must stay within a bound: counted, not timed.
//
// Memory comes from /proc/PID/status (VmRSS). The GL objects are counted inside the game's own
// process by a small preloaded probe (GlProbe.cpp) that asks the driver, in the window's
// context, which names are live textures and lists; the game itself is not changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const std::string dataDir = FENLARK_DATA;
const std::string fixtureDir = FENLARK_FIXTURES;

// How long to play; the test plays whole rounds until this much time has passed.
int soakSeconds() {
    const char* s = std::getenv("FENLARK_SOAK_SECONDS");
    const int v = s ? std::atoi(s) : 0;
    return v > 0 ? v : 240;
}

// Rounds before the measurements count: the first loads, sounds, dialogues and the driver's
// own caches take their memory once.
constexpr int warmUpRounds = 3;
// Resident memory may move this much after the warm-up (allocator pools, the X connection's
// buffers); a leak of the level, a texture or a display list per round exceeds it within
// the run.
constexpr long rssSlackKb = 6 * 1024;

// Back to the window's middle before each key or drag (focus follows the pointer). Without
// --sync: xdotool's --sync waits for the pointer to move and never returns when it is there.
const std::string home = "mousemove 300 200 sleep 0.05";

struct Sample {
    long swaps = 0;
    long textures = 0;
    long lists = 0;
    long rssKb = 0;
};

long vmRssKb(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// The probe's last line: pid, swaps, textures, lists.
bool readProbe(const std::string& path, long& pid, Sample& s) {
    std::istringstream in(readFile(path));
    return bool(in >> pid >> s.swaps >> s.textures >> s.lists);
}

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        for (const char* asset : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"})
            ASSERT_TRUE(copyFile(dataDir + "/" + asset, folder.path() + "/" + asset));
        ASSERT_TRUE(copyFile(fixtureDir + "/soak/level.txt", folder.path() + "/level.txt"));
        ASSERT_TRUE(copyFile(fixtureDir + "/soak/broken.txt", folder.path() + "/broken.txt"));
        ASSERT_TRUE(copyFile(fixtureDir + "/e2e/other.txt", folder.path() + "/other.txt"));
        // The round's course beside the single hole, sharing its pictures and sounds.
        std::filesystem::create_directories(folder.path() + "/holes");
        ASSERT_TRUE(copyFile(fixtureDir + "/course/course.txt", folder.path() + "/course.txt"));
        for (const char* hole : {"one.txt", "two.txt", "three.txt"})
            ASSERT_TRUE(
                copyFile(fixtureDir + "/course/holes/" + hole, folder.path() + "/holes/" + hole));
        probeFile = folder.path() + "/gl-probe.txt";
        ASSERT_TRUE(x.start(640, 480)) << "Xvfb did not start";
    }

    // Starts the game with these arguments in the folder, its scores kept there too.
    void launch(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {FENLARK_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(game.start(argv, folder.path(),
                               {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                                "LD_PRELOAD=" FENLARK_GL_PROBE_LIB, "FENLARK_GL_PROBE=" + probeFile,
                                "XDG_DATA_HOME=" + folder.path() + "/xdg"},
                               folder.path() + "/stderr.txt"));
        ASSERT_NE(std::string::npos, game.waitFor("Welcome to Fenlark!\n"));
        ASSERT_TRUE(eventually([&] { return readProbe(probeFile, pid, last); }))
            << "the GL probe wrote nothing: the game draws no frames";
        x.xdotool("mousemove --sync 300 200");
    }

    void TearDown() override {
        if (HasFailure())
            keepAfterFailure(folder, game, 3000);
    }

    // Sends a key and waits for the text it must print; false when it never comes.
    bool keyUntil(const std::string& key, const std::string& text) {
        const std::size_t from = game.output().size();
        x.xdotool(home + " key " + key);
        return game.waitFor(text, from) != std::string::npos;
    }

    // A dialogue: the key, its prompt, the answer; then waits for what must follow.
    ::testing::AssertionResult dialogue(const std::string& key, const std::string& prompt,
                                        const std::string& answer, const std::string& after) {
        const std::size_t from = game.output().size();
        x.xdotool(home + " key " + key);
        const std::size_t p = game.waitFor(prompt, from);
        if (p == std::string::npos)
            return ::testing::AssertionFailure() << "no prompt \"" << prompt << "\" after " << key;
        game.write(answer);
        if (!after.empty() && game.waitFor(after, p) == std::string::npos)
            return ::testing::AssertionFailure()
                   << "no \"" << after << "\" after answering \"" << answer << "\"";
        return ::testing::AssertionSuccess();
    }

    // Frames must keep coming: a sample newer than the last one, taken after now.
    ::testing::AssertionResult sample(Sample& s) {
        const long before = last.swaps;
        long p = 0;
        if (!eventually([&] { return readProbe(probeFile, p, s) && s.swaps > before; }))
            return ::testing::AssertionFailure() << "no frame drawn after " << before << " swaps";
        if (p != pid)
            return ::testing::AssertionFailure() << "the probe's process changed";
        s.rssKb = vmRssKb(pid);
        if (s.rssKb <= 0)
            return ::testing::AssertionFailure() << "no VmRSS for process " << pid;
        last = s;
        return ::testing::AssertionSuccess();
    }

    void round() {
        // Aim drag, camera drag with Shift held at the press, and the zoom keys.
        x.xdotool(home + " mousedown 1 mousemove --sync 330 205 mousemove --sync 360 210 "
                         "mouseup 1");
        x.xdotool(home + " keydown shift mousedown 1 mousemove --sync 320 190 mousemove --sync "
                         "340 180 mouseup 1 keyup shift");
        ASSERT_TRUE(keyUntil("z", "zoom out"));
        ASSERT_TRUE(keyUntil("x", "zoom in"));
        ASSERT_TRUE(keyUntil("x", "zoom in"));
        ASSERT_TRUE(keyUntil("z", "zoom out"));

        // A swing: a short hold, so the ball stays on the green as a rule.
        ASSERT_TRUE(dialogue("p", "Change ball position (x y z): ", "-3 0.4 -3\n", ""));
        x.xdotool(home + " mousedown 2 sleep 0.3 mouseup 2");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));

        // Hole out from just above the cup; the ball drops away and the game starts again.
        ASSERT_TRUE(dialogue("p", "Change ball position (x y z): ", "3 0.4 3\n", "WINNER"));
        ASSERT_NE(std::string::npos,
                  game.waitFor("Successfully loaded 2 triangles", game.output().size() - 200));

        // Off the course: a penalty stroke and back to the tee.
        ASSERT_TRUE(
            dialogue("p", "Change ball position (x y z): ", "100 5 100\n", "Stroke Penalty"));

        // Bad and good answers.
        ASSERT_TRUE(dialogue("p", "Change ball position (x y z): ", "1 x 3\n",
                             "That was not three numbers"));
        ASSERT_TRUE(
            dialogue("v", "Change ball velocity (x y z): ", "abc\n", "That was not three numbers"));
        ASSERT_TRUE(dialogue("v", "Change ball velocity (x y z): ", "0 5 0\n", ""));
        ASSERT_TRUE(dialogue("v", "Current ball velocity: ", "0\n0\n0\n", ""));

        // Levels through the dialogue: another hole, a missing file, a broken file, and back.
        ASSERT_TRUE(dialogue("l", "Enter input file: ", "other.txt\n", ""));
        ASSERT_TRUE(dialogue("l", "Enter input file: ", "missing.txt\n", "Could not load"));
        ASSERT_TRUE(dialogue("l", "Enter input file: ", "broken.txt\n", "Could not load"));
        ASSERT_TRUE(dialogue("l", "Enter input file: ", "level.txt\n", ""));
        ASSERT_TRUE(keyUntil("r", "Successfully loaded 2 triangles from file input.txt"));
    }

    // A whole round of the three-hole course: each cup through the position dialogue (each
    // such hole then practice), a penalty, the scorecard shown and hidden, a practice hole and
    // back, the reload, and the restart once the round is over.
    void courseRound() {
        ASSERT_TRUE(
            dialogue("p", "Change ball position (x y z): ", "100 5 100\n", "Stroke Penalty"));
        ASSERT_TRUE(keyUntil("e", "the score kept"));
        ASSERT_TRUE(dialogue("l", "Enter input file: ", "holes/two.txt\n", "is not scored"));
        ASSERT_TRUE(dialogue("p", "Change ball position (x y z): ", "0 0.5 -5\n",
                             "Practice hole holed in"));
        ASSERT_TRUE(keyUntil("n", "Back to the round"));
        ASSERT_TRUE(dialogue("p", "Change ball position (x y z): ", "0 0.5 -3\n", "Hole 2 of 3"));
        x.xdotool(home + " key Tab sleep 0.2 key Tab");
        // Giving up asks first: y confirms.
        ASSERT_TRUE(keyUntil("n y", "Hole 3 of 3"));
        ASSERT_TRUE(dialogue("p", "Change ball position (x y z): ", "0 0.5 -7\n", "Round over"));
        x.xdotool(home + " key Tab sleep 0.2 key Tab");
        ASSERT_TRUE(keyUntil("r", "Hole 1 of 3"));
    }

    // Plays rounds, sampling the game after each, until the warm-up and three more are done
    // and the time is up.
    void playRounds(std::chrono::seconds length, const std::function<void()>& oneRound,
                    std::vector<Sample>& samples) {
        const auto end = Clock::now() + length;
        int rounds = 0;
        while (rounds < warmUpRounds + 3 || Clock::now() < end) {
            ASSERT_NO_FATAL_FAILURE(oneRound()) << "in round " << rounds + 1;
            ASSERT_TRUE(game.running()) << "the game ended in round " << rounds + 1;
            Sample s;
            ASSERT_TRUE(sample(s)) << "in round " << rounds + 1;
            samples.push_back(s);
            ++rounds;
        }
    }

    // The rounds after the warm-up hold no more textures, lists or memory than the last round
    // of it did, within the slack; the table of every round is printed and shown on failure.
    static void expectNoGrowth(const std::vector<Sample>& samples, const char* played) {
        const Sample& warm = samples[warmUpRounds - 1];
        long maxRss = 0, maxTextures = 0, maxLists = 0;
        for (std::size_t i = warmUpRounds; i < samples.size(); ++i) {
            maxRss = std::max(maxRss, samples[i].rssKb);
            maxTextures = std::max(maxTextures, samples[i].textures);
            maxLists = std::max(maxLists, samples[i].lists);
        }
        std::ostringstream table;
        for (std::size_t i = 0; i < samples.size(); ++i)
            table << "round " << i + 1 << ": swaps " << samples[i].swaps << ", VmRSS "
                  << samples[i].rssKb << " kB, textures " << samples[i].textures << ", lists "
                  << samples[i].lists << "\n";
        std::cout << samples.size() << " " << played << " played\n" << table.str();

        // The game keeps one club texture, one ball texture, one club list and one ball list.
        EXPECT_GE(warm.textures, 2) << table.str();
        EXPECT_GE(warm.lists, 2) << table.str();
        EXPECT_LE(maxTextures, warm.textures) << table.str();
        EXPECT_LE(maxLists, warm.lists) << table.str();
        EXPECT_LE(maxRss, warm.rssKb + rssSlackKb) << table.str();
    }

    void quitWithZero() {
        ASSERT_TRUE(keyUntil("q", "")) << "the quit key";
        int code = -1;
        ASSERT_TRUE(game.waitExit(code));
        EXPECT_EQ(0, code);
    }

    TempDir folder;
    XServer x;
    Process game;
    std::string probeFile;
    long pid = 0;
    Sample last;
};

TEST_F(Soak, LongPlayNeitherCrashesNorHangsNorGrows) {
    ASSERT_NO_FATAL_FAILURE(launch({}));
    std::vector<Sample> samples;
    ASSERT_NO_FATAL_FAILURE(playRounds(
        std::chrono::seconds(soakSeconds()), [this] { round(); }, samples));
    expectNoGrowth(samples, "rounds");
    const std::string out = game.output();
    EXPECT_GE(std::count(out.begin(), out.end(), '\n'), long(samples.size()) * 10);
    quitWithZero();
}

TEST_F(Soak, RoundsOfACourseNeitherCrashNorHangNorGrow) {
    ASSERT_NO_FATAL_FAILURE(launch({"--course", "course.txt"}));
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 3: The Start, par 2\n"));
    std::vector<Sample> samples;
    ASSERT_NO_FATAL_FAILURE(playRounds(
        std::chrono::seconds(soakSeconds() / 2), [this] { courseRound(); }, samples));
    expectNoGrowth(samples, "rounds of the course");
    const std::vector<std::string> said = lines(game.output());
    EXPECT_EQ(long(samples.size()),
              std::count_if(said.begin(), said.end(),
                            [](const std::string& l) { return l.rfind("Round over: ", 0) == 0; }));
    quitWithZero();
}

} // namespace
