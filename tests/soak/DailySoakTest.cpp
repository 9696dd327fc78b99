// The whole of today's nine made by the real generator from inside the real game, from a cold
// cache: the pinned line of the day, hole 1 begun, and the next start played from the cache.
// It takes as long as the proof of nine holes does: tens of minutes on two cores while the
// proof is slow, more than the test command can spend, so it runs only when
// FENLARK_DAILY_SOAK=1 asks for it (ctest -L soak with the variable set).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Harness.h"

using namespace e2e;

namespace {

TEST(DailySoak, TheRealNineOfTheDayIsMadeThenPlayedFromTheCache) {
    const char* asked = std::getenv("FENLARK_DAILY_SOAK");
    if (!asked || std::string(asked) != "1")
        GTEST_SKIP() << "the real nine's proof takes tens of minutes: FENLARK_DAILY_SOAK=1 runs it";
    TempDir folder;
    XServer x;
    ASSERT_TRUE(x.start(640, 480)) << "Xvfb did not start";
    std::filesystem::create_directories(folder.path() + "/elsewhere");
    const std::vector<std::string> env{"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy",
                                       "XDG_CACHE_HOME=" + folder.path() + "/cache",
                                       "XDG_DATA_HOME=" + folder.path() + "/xdg",
                                       "FENLARK_TEST_DATE=2026-12-21"};
    const std::string line = "Daily nine for 2026-12-21: 9 holes, par 20, code 3d6f6cd1\n";
    Process game;
    ASSERT_TRUE(game.start({FENLARK_BINARY, "--daily"}, folder.path() + "/elsewhere", env,
                           folder.path() + "/stderr.txt"));
    const std::size_t made = game.waitFor("Making today's nine (2026-12-21): hole 9 of 9 proved\n",
                                          0, std::chrono::minutes(55));
    ASSERT_NE(std::string::npos, made);
    ASSERT_NE(std::string::npos, game.waitFor(line, made));
    ASSERT_NE(std::string::npos, game.waitFor("Hole 1 of 9: Little Leap, par 3\n", made));
    x.xdotool("mousemove 300 200");
    x.xdotool("key q");
    int code = -1;
    ASSERT_TRUE(game.waitExit(code));
    EXPECT_EQ(0, code);

    Process again;
    ASSERT_TRUE(again.start({FENLARK_BINARY, "--daily"}, folder.path() + "/elsewhere", env,
                            folder.path() + "/stderr2.txt"));
    ASSERT_NE(std::string::npos, again.waitFor("The nine is taken from the cache: "));
    ASSERT_NE(std::string::npos, again.waitFor(line));
    ASSERT_NE(std::string::npos, again.waitFor("Hole 1 of 9: Little Leap, par 3\n"));
    x.xdotool("key q");
    ASSERT_TRUE(again.waitExit(code));
    EXPECT_EQ(0, code);
    if (HasFailure())
        keepAfterFailure(folder, game);
}

} // namespace
