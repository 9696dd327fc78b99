// A named hole started again: on an unchanged file the ball goes back to its tee on the
// terrain it has (World::restartLevel), and the game then plays bit for bit as after the
// level installed again; a changed or broken file is read and installed as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "StrokePlay.h"
#include "TempFolder.h"
#include "physics/Hole.h"
#include "play/GameReset.h"
#include "play/aids/ShotAids.h"

namespace {

using strokeplay::Game;
using strokeplay::Snapshot;

// One stroke from where the ball lies, every frame's position until it settles or is ruled.
std::vector<Vector3> playStroke(Game& g, float turn, float power) {
    g.club.turn(turn);
    g.press();
    g.frame();
    g.release(power);
    std::vector<Vector3> path;
    for (int f = 0; f < strokeplay::settleFrames; ++f) {
        const std::optional<StrokeEnd> ruled = g.frame();
        path.push_back(g.ball.getState().position);
        if (ruled || (f > 5 && g.world.isBallAtRest()))
            break;
    }
    return path;
}

class RestartOnShippedHole : public testing::TestWithParam<std::string> {};

TEST_P(RestartOnShippedHole, PlaysAsTheLevelInstalledAgain) {
    const std::string file = GetParam();
    std::string why;
    Game installed, restarted;
    ASSERT_TRUE(installed.loadFile(file, why)) << why;
    ASSERT_TRUE(restarted.loadFile(file, why)) << why;
    for (Game* g : {&installed, &restarted}) {
        ASSERT_TRUE(g->settle());
        playStroke(*g, 25.0f, 6.0f);
    }
    ASSERT_TRUE(Snapshot::of(installed) == Snapshot::of(restarted));

    const std::uint64_t terrain = restarted.world.getTerrainSerial();
    const std::uint64_t start = restarted.world.getStartSerial();
    Triangle* const* faces = restarted.world.getTriangles();
    ASSERT_TRUE(installed.loadFile(file, why)) << why;
    restarted.world.restartLevel();
    Scorecard::instance()->setScore(0);

    // The same terrain, a new go at it: only the terrain's rebuild is left out.
    EXPECT_EQ(terrain, restarted.world.getTerrainSerial());
    EXPECT_EQ(start + 1, restarted.world.getStartSerial());
    EXPECT_EQ(faces, restarted.world.getTriangles());
    EXPECT_EQ(installed.world.getTeePosition(), restarted.ball.getState().position);
    // The installed one told of a new terrain once more; everything else is alike.
    const auto alike = [&installed, &restarted] {
        Snapshot b = Snapshot::of(restarted);
        ++b.terrainChanges;
        return Snapshot::of(installed) == b;
    };
    ASSERT_TRUE(alike()) << "the ball, club or hooks differ after the restart";
    ASSERT_EQ(installed.world.getHole()->getPosition(), restarted.world.getHole()->getPosition());

    // Bit for bit the same settling and the same next two strokes.
    for (const auto& [turn, power] : {std::pair{-40.0f, 9.0f}, std::pair{10.0f, 3.0f}}) {
        SCOPED_TRACE(testing::Message() << "turn " << turn << ", power " << power);
        ASSERT_EQ(installed.settle(), restarted.settle());
        ASSERT_EQ(playStroke(installed, turn, power), playStroke(restarted, turn, power));
        ASSERT_TRUE(alike());
    }
}

std::string holeName(const testing::TestParamInfo<std::string>& info) {
    return std::filesystem::path(info.param).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Shipped, RestartOnShippedHole,
                         testing::ValuesIn(strokeplay::shippedHoles()), holeName);

// A small level file: a floor square of side 2 * half, the tee and the cup on it, the ball
// starting with a push.
std::string levelText(const std::string& half) {
    return "@teePosition 0 0.4 0\n@holePosition 1 0 1\n@ballVelocity 1 0 0.5\n4\n-" + half +
           " 0 -" + half + "\n" + half + " 0 -" + half + "\n" + half + " 0 " + half + "\n-" + half +
           " 0 " + half + "\n2\n0 1 2 0.3 0.7 0.3 1\n0 2 3 0.3 0.7 0.3 1\n";
}

struct FileCase {
    const char* name;
    std::string after; // the file's text at the restart; empty: the file removed
    bool sameTerrain;  // started again on the terrain it had
    bool started;      // false: refused, the hole kept as it was
    int triangles;
};

TEST(RestartHole, OnlyAnUnchangedFileKeepsTheTerrain) {
    const std::string before = levelText("5");
    const FileCase cases[] = {
        {"unchanged", before, true, true, 2},
        // The same length, one digit different: read and installed.
        {"changed", levelText("6"), false, true, 2},
        {"longer", before + "\n", false, true, 2},
        {"broken", "@teePosition 0 0.4 0\n4\n1 2\n", false, false, 2},
        {"removed", "", false, false, 2},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = folder.write("hole.txt", before);
        Game g;
        std::string why;
        ASSERT_TRUE(g.loadFile(file, why)) << why;
        game::InstalledText kept = game::installedText(g.world.getTerrainSerial(), before);
        if (c.after.empty())
            std::filesystem::remove(file);
        else
            folder.write("hole.txt", c.after);
        g.world.setBallPosition(Vector3(3.0f, 0.4f, -2.0f));
        g.world.setBallVelocity(Vector3());
        Scorecard::instance()->setScore(4);
        const std::uint64_t terrain = g.world.getTerrainSerial();
        const std::uint64_t start = g.world.getStartSerial();
        int clubs = 0;
        std::ostringstream out;
        EXPECT_EQ(c.started, game::restartHole(
                                 g.world, file, out, [&clubs] { ++clubs; }, &kept));
        EXPECT_EQ(c.triangles, g.world.getTriangleCount());
        EXPECT_EQ(c.sameTerrain || !c.started, g.world.getTerrainSerial() == terrain);
        EXPECT_EQ(kept.terrainSerial, g.world.getTerrainSerial()) << "kept follows the level";
        if (c.started) {
            EXPECT_EQ("Started again on " + file + ": 2 triangles\n", out.str());
            EXPECT_EQ(start + 1, g.world.getStartSerial());
            EXPECT_EQ(Vector3(0.0f, 0.4f, 0.0f), g.ball.getState().position);
            EXPECT_EQ(Vector3(1.0f, 0.0f, 0.5f), g.ball.getState().velocity);
            EXPECT_EQ(0, Scorecard::instance()->getScore());
            EXPECT_EQ(1, clubs);
        } else {
            EXPECT_NE(std::string::npos, out.str().find("Could not start again: " + file))
                << out.str();
            EXPECT_NE(std::string::npos, out.str().find("the hole is kept as it was"));
            EXPECT_EQ(start, g.world.getStartSerial());
            EXPECT_EQ(Vector3(3.0f, 0.4f, -2.0f), g.ball.getState().position);
            EXPECT_EQ(Vector3(), g.ball.getState().velocity);
            EXPECT_EQ(4, Scorecard::instance()->getScore());
            EXPECT_EQ(0, clubs);
        }
        // After a changed file was installed, a second restart on it keeps that terrain.
        if (c.started && !c.sameTerrain) {
            const std::uint64_t installed = g.world.getTerrainSerial();
            std::ostringstream again;
            EXPECT_TRUE(game::restartHole(g.world, file, again, {}, &kept));
            EXPECT_EQ(installed, g.world.getTerrainSerial());
        }
    }
}

TEST(RestartHole, WithoutARecordOrAfterAnotherLevelTheFileIsReadAgain) {
    TempFolder folder;
    const std::string text = levelText("5");
    const std::string file = folder.write("hole.txt", text);
    Game g;
    std::string why;
    ASSERT_TRUE(g.loadFile(file, why)) << why;
    std::ostringstream out;
    std::uint64_t terrain = g.world.getTerrainSerial();
    EXPECT_TRUE(game::restartHole(g.world, file, out, {}));
    EXPECT_NE(terrain, g.world.getTerrainSerial());

    // A record of the level before another was installed (a level loaded by hand) no longer
    // speaks for the world's terrain.
    game::InstalledText kept = game::installedText(g.world.getTerrainSerial(), text);
    ASSERT_TRUE(g.loadFile(std::string(FENLARK_DATA) + "/levels/hole1.txt", why)) << why;
    terrain = g.world.getTerrainSerial();
    EXPECT_TRUE(game::restartHole(g.world, file, out, {}, &kept));
    EXPECT_NE(terrain, g.world.getTerrainSerial());
    EXPECT_EQ(2, g.world.getTriangleCount());
}

// The aids take a restart on the same terrain as a new go at the hole: the strokes so far
// become the previous hole's, and a stroke under way is dropped.
TEST(RestartHole, TheAidsStartANewHole) {
    Game g;
    Level level = scene::makeLevel(scene::floorSquare(10.0f), Vector3(0.0f, 0.4f, 0.0f));
    g.install(level);
    ASSERT_TRUE(g.settle());
    ShotAids aids;
    aids.afterFrame(g.world, std::nullopt);
    g.press();
    g.release(4.0f);
    aids.released(g.world, g.club);
    for (int f = 0; f < 400 && aids.recorder().isRecording(); ++f)
        aids.afterFrame(g.world, g.frame());
    ASSERT_EQ(1u, aids.recorder().strokes().size());

    g.press();
    g.release(4.0f);
    aids.released(g.world, g.club);
    aids.afterFrame(g.world, g.frame());
    ASSERT_TRUE(aids.recorder().isRecording());
    g.world.restartLevel();
    aids.afterFrame(g.world, g.frame());
    EXPECT_FALSE(aids.recorder().isRecording());
    EXPECT_TRUE(aids.recorder().strokes().empty());
    EXPECT_EQ(1u, aids.recorder().previousHole().size());
}

} // namespace
