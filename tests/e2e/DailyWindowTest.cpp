// Today's nine in the real game under Xvfb: made by the generator beside the game with its
// progress bar on the screen, sealed into the cache and played from there at the next start;
// a damaged cache made again; Esc while it is made leaves no generator and no half course;
// a missing or failing generator said on the console and on the screen.
//
// The flow is driven by a stand-in generator (tests/fixtures/daily/fenlark-gen) beside a copy
// of the game, so that these tests never wait on the proof; the real generator is run by the
// test of the real nine, whose line is pinned, with one hole (and all nine in the soak).
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Harness.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FENLARK_UNDER_ASAN 1
#endif
#endif
#include "play/round/DailyCourse.h"

using namespace e2e;

namespace {

namespace fs = std::filesystem;

const std::string fixtureDir = FENLARK_FIXTURES;
const std::string shotDir = FENLARK_SHOTS;

constexpr int windowWidth = 600;
constexpr int windowHeight = 400;

// The heading's gold and the progress bar's fill.
bool isGold(int r, int g, int b) {
    return r > 200 && g > 150 && g < 235 && b < 90;
}
// The bar's empty part, a dark blue.
bool isBarBlue(int r, int g, int b) {
    return b > 60 && b < 110 && b > r + 30 && b > g + 15;
}
bool isSteel(int r, int g, int b) {
    return r > 140 && g > 140 && b > 150 && b > r && std::abs(r - g) < 25;
}
// A lane's mown grass.
bool isLaneGreen(int r, int g, int b) {
    return g > 120 && g > r + 40 && g > b + 40;
}
// The failure's red words.
bool isRefusalRed(int r, int g, int b) {
    return r > 200 && g > 80 && g < 150 && b > 70 && b < 140;
}

const Box wholeWindow{0, 0, windowWidth, windowHeight};

// Whether any process still runs from the game's folder (the generator stand-in, or the
// sleep it became): a killed generator must also have been reaped, so not even a zombie.
bool processFrom(const std::string& folder) {
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (dirent* e = readdir(proc)) {
        const std::string pid = e->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string cmd = readFile("/proc/" + pid + "/cmdline");
        const std::string stat = readFile("/proc/" + pid + "/stat");
        if (cmd.find(folder) != std::string::npos ||
            (stat.find("(sleep)") != std::string::npos &&
             readFile("/proc/" + pid + "/environ").find(folder) != std::string::npos))
            found = true;
    }
    closedir(proc);
    return found;
}

class DailyWindow : public ::testing::Test {
protected:
    void SetUp() override {
        openWindowsAt(windowWidth, windowHeight);
        ASSERT_FALSE(folder.path().empty());
        bin = folder.path() + "/bin";
        cache = folder.path() + "/cache";
        fs::create_directories(bin + "/holes");
        fs::create_directories(folder.path() + "/elsewhere");
        ASSERT_TRUE(copyFile(FENLARK_BINARY, bin + "/fenlark"));
        fs::permissions(bin + "/fenlark", fs::perms::owner_all, fs::perm_options::add);
        for (const char* hole : {"one.txt", "two.txt"})
            ASSERT_TRUE(copyFile(fixtureDir + "/course/holes/" + hole, bin + "/holes/" + hole));
        ASSERT_TRUE(x.start(640, 480)) << "Xvfb did not start";
    }
    void TearDown() override {
        if (HasFailure())
            keepAfterFailure(folder, game);
    }
    // The stand-in generator beside the copy of the game.
    void withStandIn() {
        ASSERT_TRUE(copyFile(fixtureDir + "/daily/fenlark-gen", bin + "/fenlark-gen"));
        fs::permissions(bin + "/fenlark-gen", fs::perms::owner_all, fs::perm_options::add);
    }
    void start(Process& p, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv{bin + "/fenlark"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> environment{
            "DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "XDG_CACHE_HOME=" + cache,
            "XDG_DATA_HOME=" + folder.path() + "/xdg", "FENLARK_TEST_DATE=2026-12-21"};
        environment.insert(environment.end(), env.begin(), env.end());
        ASSERT_TRUE(p.start(argv, folder.path() + "/elsewhere", environment,
                            folder.path() + "/stderr.txt"));
    }
    void quit(Process& p) {
        x.xdotool("mousemove 300 201");
        x.xdotool("key q");
        int code = -1;
        ASSERT_TRUE(p.waitExit(code));
        EXPECT_EQ(0, code);
    }
    std::string shotPath(const std::string& name) const {
        return shotDir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               "-" + name + ".png";
    }
    bool waitForClub() {
        return eventually([&] {
            const Image img = x.screenshot();
            return !img.empty() &&
                   countPixels(img, {0, 30, windowWidth, windowHeight - 30}, isSteel).count > 150;
        });
    }
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(cache + "/fenlark", ec))
            if (e.path().filename().string().find(".making") != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }

    TempDir folder;
    XServer x;
    Process game;
    std::string bin, cache;
};

TEST_F(DailyWindow, TheNineIsMadeWithAProgressBarThenPlayedFromTheCache) {
    withStandIn();
    // What a crashed game left while it made the nine is removed; what a running one (this
    // test, say) is making is left alone.
    const std::string abandoned = cache + "/fenlark/.daily-2026-12-21.making-999999999";
    const std::string running =
        cache + "/fenlark/.daily-2026-12-21.making-" + std::to_string(long(getpid()));
    fs::create_directories(abandoned);
    fs::create_directories(running);
    start(game, {"--daily"});
    ASSERT_NE(std::string::npos,
              game.waitFor("Making today's nine (2026-12-21): 9 holes to prove\n"));
    ASSERT_NE(std::string::npos,
              game.waitFor("Making today's nine (2026-12-21): hole 1 of 2 proved\n"));
    // The bar half full: its gold fill as wide as its blue rest, under the gold heading.
    Image bar;
    ASSERT_TRUE(eventually([&] {
        bar = x.screenshot();
        const PixelCount fill = countPixels(bar, {0, 155, windowWidth, 180}, isGold);
        const PixelCount rest = countPixels(bar, wholeWindow, isBarBlue);
        return fill.count > 2000 && rest.count > 2000 && fill.cx < rest.cx &&
               std::abs(fill.count - rest.count) < fill.count / 3;
    }));
    x.screenshot(shotPath("progress"));
    EXPECT_GT(countPixels(bar, {0, 125, windowWidth, 153}, isGold).count, 300) << "the heading";
    // The window answers while the generator works: a click reaches nothing, and the screen
    // is still there.
    x.xdotool("mousemove --sync 300 200 click 1");
    std::ofstream(cache + "/fenlark/go");
    const std::size_t line = game.waitFor("Daily nine for 2026-12-21: 2 holes, par 5, code ");
    ASSERT_NE(std::string::npos, line);
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 2: The Start, par 2\n", line));
    ASSERT_TRUE(waitForClub());
    x.screenshot(shotPath("hole1"));
    EXPECT_EQ(std::string::npos, game.output().find("from the cache"));
    quit(game);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_EQ(std::vector<std::string>{running}, leftovers());
    fs::remove(running);
    EXPECT_TRUE(fs::exists(cache + "/fenlark/daily-2026-12-21/complete"));

    // The second start of the day plays the kept nine: no generator runs (the stand-in would
    // wait for "go", which is gone), the same line with the same code.
    fs::remove(cache + "/fenlark/go");
    const std::string code = game.output().substr(line, 8);
    Process again;
    start(again, {"--daily"});
    ASSERT_NE(std::string::npos, again.waitFor("The nine is taken from the cache: " + cache +
                                               "/fenlark/daily-2026-12-21\n"));
    ASSERT_NE(std::string::npos, again.waitFor("Daily nine for 2026-12-21: 2 holes, par 5, code " +
                                               code + "\nDaily nine test: 2 holes, par 5\n"));
    ASSERT_NE(std::string::npos, again.waitFor("Hole 1 of 2: The Start, par 2\n"));
    EXPECT_EQ(std::string::npos, again.output().find("to prove"));
    quit(again);
}

TEST_F(DailyWindow, EscWhileTheNineIsMadeLeavesNoGeneratorAndNoHalfCourse) {
    withStandIn();
    start(game, {"--seed", "42"}, {"FENLARK_FAKE_GEN=hang"});
    ASSERT_NE(std::string::npos,
              game.waitFor("Making the nine from seed 42: hole 1 of 2 proved\n"));
    ASSERT_FALSE(leftovers().empty()) << "the generator writes in a folder of its own";
    ASSERT_TRUE(processFrom(bin)) << "the generator runs";
    x.xdotool("mousemove --sync 300 200");
    x.xdotool("key Escape");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);
    EXPECT_NE(std::string::npos, game.output().find("The nine was not made\n"));
    EXPECT_TRUE(leftovers().empty());
    EXPECT_FALSE(fs::exists(cache + "/fenlark/seed-42"));
    EXPECT_TRUE(eventually([&] { return !processFrom(bin); }));
}

TEST_F(DailyWindow, AMissingOrFailingGeneratorIsSaidAndTheGameStaysUp) {
    const struct {
        const char* what;
        bool standIn;
        const char* said; // on standard error
    } cases[] = {
        {"missing", false,
         "fenlark: the nine could not be made: fenlark-gen, the program that makes it, is not "
         "installed beside the game\n"},
        {"failing", true,
         "fenlark: the nine could not be made: fenlark-gen ended with status 1: fenlark-gen: "
         "only 0 of 2 holes passed the proof in 80 seeds\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.standIn)
            withStandIn();
        fs::remove(folder.path() + "/stderr.txt");
        Process p;
        start(p, {"--daily"}, {"FENLARK_FAKE_GEN=fail"});
        ASSERT_TRUE(eventually([&] {
            return readFile(folder.path() + "/stderr.txt").find(c.said) != std::string::npos;
        })) << readFile(folder.path() + "/stderr.txt");
        ASSERT_TRUE(eventually(
            [&] { return countPixels(x.screenshot(), wholeWindow, isRefusalRed).count > 200; }));
        x.screenshot(shotPath(std::string("failure-") + c.what));
        EXPECT_TRUE(p.running());
        quit(p);
        EXPECT_TRUE(leftovers().empty());
    }
}

TEST_F(DailyWindow, ADamagedCacheIsMadeAgain) {
    withStandIn();
    const std::string kept = cache + "/fenlark/daily-2026-12-21";
    fs::create_directories(kept);
    for (const char* f : {"hole1.txt", "hole2.txt"})
        ASSERT_TRUE(copyFile(fixtureDir + "/course/holes/" +
                                 std::string(f == std::string("hole1.txt") ? "one.txt" : "two.txt"),
                             kept + "/" + f));
    std::ofstream(kept + "/course.course")
        << "title Daily nine test\nhole hole1.txt\nhole hole2.txt\n";
    std::string reason;
    ASSERT_TRUE(daily::seal(kept, reason)) << reason;
    std::ofstream(kept + "/hole2.txt", std::ios::app) << "# changed\n";
    std::ofstream(cache + "/fenlark/go");
    start(game, {"--daily"});
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 2: The Start, par 2\n"));
    EXPECT_NE(std::string::npos,
              readFile(folder.path() + "/stderr.txt")
                  .find(kept + ": hole2.txt: changed since it was made; it is made again\n"));
    EXPECT_NE(std::string::npos, game.output().find("hole 2 of 2 proved"));
    quit(game);
    std::uint32_t code = 0;
    EXPECT_EQ(daily::CacheStatus::complete, daily::check(kept, code, reason)) << reason;
}

// The day's real nine, as fenlark-gen --daily 2026-12-21 writes it (kept in the fixtures), put
// in the cache and sealed as the game seals what the generator leaves: the game plays it at
// once and names it by the code that every machine gives it.
TEST_F(DailyWindow, TheDaysRealNineFromTheCacheHasItsPinnedCode) {
    const std::string kept = cache + "/fenlark/daily-2026-12-21";
    fs::create_directories(kept);
    const std::string nine = fixtureDir + "/daily/nine-2026-12-21";
    for (const auto& e : fs::directory_iterator(nine))
        ASSERT_TRUE(copyFile(e.path().string(), kept + "/" + e.path().filename().string()));
    std::string reason;
    ASSERT_TRUE(daily::seal(kept, reason)) << reason;
    start(game, {"--daily"});
    const std::size_t taken = game.waitFor("The nine is taken from the cache: " + kept + "\n");
    ASSERT_NE(std::string::npos, taken);
    ASSERT_NE(std::string::npos,
              game.waitFor("Daily nine for 2026-12-21: 9 holes, par 20, code 3d6f6cd1\n"
                           "Daily nine 2026-12-21: 9 holes, par 20\n",
                           taken));
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 9: Little Leap, par 3\n", taken));
    EXPECT_EQ(std::string::npos, game.output().find("to prove"));
    // The hole is drawn: its lane's grass fills much of the window.
    EXPECT_TRUE(eventually(
        [&] { return countPixels(x.screenshot(), wholeWindow, isLaneGreen).count > 20000; }));
    x.screenshot(shotPath("hole1"));
    quit(game);
}

// The real generator beside the real game, for the first hole of the day's seeds: its proof
// takes minutes on a loaded machine, so the deadline is long, but nothing waits on the clock.
TEST_F(DailyWindow, TheRealGeneratorMakesTheDaysFirstHoleWithItsPinnedCode) {
#if defined(__SANITIZE_ADDRESS__) || defined(FENLARK_UNDER_ASAN)
    // Under the sanitizers the proof's hundreds of thousands of strokes take far longer than
    // the test command can give them on two cores. The game's side of the generator (spawn,
    // progress, cache, cancel) is checked there with the stand-in, the proof's code by its unit
    // tests, and this test runs in the normal build.
    GTEST_SKIP() << "the real proof is played in the normal build";
#endif
    ASSERT_TRUE(fs::exists(fs::path(FENLARK_BINARY).parent_path() / "fenlark-gen"))
        << "the build puts fenlark-gen beside the game";
    ASSERT_TRUE(game.start({FENLARK_BINARY, "--daily"}, folder.path() + "/elsewhere",
                           {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                            "XDG_CACHE_HOME=" + cache, "XDG_DATA_HOME=" + folder.path() + "/xdg",
                            "FENLARK_TEST_DATE=2026-12-21", "FENLARK_TEST_HOLES=1"},
                           folder.path() + "/stderr.txt"));
    ASSERT_NE(std::string::npos,
              game.waitFor("Making today's nine (2026-12-21): 1 hole to prove\n"));
    ASSERT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {0, 155, windowWidth, 180}, isBarBlue).count > 4000;
    })) << "the empty bar";
    x.screenshot(shotPath("progress"));
    const std::size_t made = game.waitFor("Making today's nine (2026-12-21): hole 1 of 1 proved\n",
                                          0, std::chrono::minutes(20));
    ASSERT_NE(std::string::npos, made);
    ASSERT_NE(std::string::npos,
              game.waitFor("Daily nine for 2026-12-21: 1 hole, par 3, code 416b68f7\n"
                           "Seed 20261221000: 1 hole, par 3\n",
                           made));
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 1: Little Leap, par 3\n", made));
    // The progress screen has given way to the hole.
    EXPECT_TRUE(eventually([&] {
        return countPixels(x.screenshot(), {0, 155, windowWidth, 180}, isBarBlue).count < 500;
    }));
    x.screenshot(shotPath("hole1"));
    quit(game);
    std::uint32_t code = 0;
    std::string reason;
    EXPECT_EQ(daily::CacheStatus::complete,
              daily::check(cache + "/fenlark/daily-2026-12-21-1-holes", code, reason))
        << reason;
    EXPECT_EQ(0x416b68f7u, code);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(DailyWindow, ATestDateOfAnotherFormIsRefusedBeforeAnyWindow) {
    for (const char* date : {"2026-12-32", "2026-2-1", "today", ""}) {
        SCOPED_TRACE(date);
        Process p;
        start(p, {"--daily"}, {"DISPLAY=", std::string("FENLARK_TEST_DATE=") + date});
        int code = -1;
        ASSERT_TRUE(p.waitExit(code));
        EXPECT_EQ(2, code);
        EXPECT_NE(std::string::npos, readFile(folder.path() + "/stderr.txt")
                                         .find(std::string("fenlark: FENLARK_TEST_DATE ")));
    }
}

} // namespace
