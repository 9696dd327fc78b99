// Strokes recorded as the game plays them and replayed: the same positions frame by frame,
// the same strike frame and ending, and the game exactly as it was afterwards; a whole hole
// replayed stroke after stroke, also once the hole has been loaded again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "StrokePlay.h"
#include "play/aids/PowerMeter.h"
#include "play/aids/StrokeRecorder.h"

namespace {

using strokeplay::Game;
using strokeplay::Snapshot;

// The game's drop of a holed ball below where the cup caught it.
constexpr double holedDrop = 0.5;

// The replay against the record, frame by frame. On the frame a stroke is holed or goes off
// the course the game moves the ball (into the cup, to the tee) and the record keeps where
// it was put; the replay keeps where the physics took it.
void expectSameStroke(const World& world, const StrokePath& played, const StrokePath& replayed) {
    ASSERT_EQ(played.end, replayed.end);
    ASSERT_EQ(played.positions.size(), replayed.positions.size());
    EXPECT_EQ(played.hitFrame, replayed.hitFrame);
    const std::size_t n = played.positions.size();
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i << " of " << n);
        const Vector3& r = played.positions[i];
        const Vector3& p = replayed.positions[i];
        if (i + 1 < n || played.end == StrokeEnd::rest || played.end == StrokeEnd::frameCap) {
            ASSERT_EQ(r, p);
        } else if (played.end == StrokeEnd::holed) {
            EXPECT_EQ(p.x, r.x);
            EXPECT_EQ(float(double(p.y) - holedDrop), r.y);
            EXPECT_EQ(p.z, r.z);
        } else {
            EXPECT_EQ(world.getTeePosition(), r);
            EXPECT_LT(double(p.y), double(world.getLowestHeight()) - 10.0);
        }
    }
}

// One stroke as the game plays it with the recorder wired in: the release, then the frames
// until the recorder has closed the stroke. Returns how it ended.
StrokeEnd playRecorded(Game& g, StrokeRecorder& rec, float turn, int hold, float power) {
    g.club.turn(turn);
    g.press();
    for (int k = 0; k < hold; ++k)
        rec.afterFrame(g.world, g.frame());
    g.release(power);
    rec.release(g.world, g.club);
    EXPECT_TRUE(rec.isRecording());
    for (int f = 0; f < StrokeRecorder::maxFrames && rec.isRecording(); ++f)
        rec.afterFrame(g.world, g.frame());
    EXPECT_FALSE(rec.isRecording());
    return rec.lastStroke() ? rec.lastStroke()->played.end : StrokeEnd::refused;
}

class StrokeReplayOnShippedHole : public testing::TestWithParam<std::string> {};

TEST_P(StrokeReplayOnShippedHole, EachStrokeAndTheWholeHoleReplayExactly) {
    const std::string file = GetParam();
    Game g;
    std::string why;
    ASSERT_TRUE(g.loadFile(file, why)) << why;
    ASSERT_TRUE(g.settle());
    StrokeRecorder rec;
    strokeplay::Seeded rng(std::hash<std::string>{}(std::filesystem::path(file).filename()) + 7);
    constexpr int strokes = 10;
    bool holed = false;
    for (int k = 0; k < strokes && !holed; ++k) {
        const float turn = float(rng.below(3600)) / 10.0f - 180.0f;
        const int hold = rng.below(50);
        const float power = power::forHold(double(rng.below(3600)) * double(0.001f)).power;
        SCOPED_TRACE(testing::Message() << "stroke " << k << ": turn " << turn << ", hold " << hold
                                        << ", power " << power);
        const StrokeEnd end = playRecorded(g, rec, turn, hold, power);
        ASSERT_EQ(std::size_t(k + 1), rec.strokes().size());

        const Snapshot before = Snapshot::of(g);
        const StrokePath again = replay::stroke(g.world, *rec.lastStroke());
        EXPECT_TRUE(before == Snapshot::of(g)) << "the replay changed the game";
        expectSameStroke(g.world, rec.lastStroke()->played, again);
        ASSERT_FALSE(HasFailure());

        holed = end == StrokeEnd::holed;
        // A ball that never settles (one bounces in place for ever on one hole) is picked
        // up and the hole played again, as a player would reset the game.
        if (!holed && !g.settle()) {
            ASSERT_TRUE(g.loadFile(file, why)) << why;
            ASSERT_TRUE(g.settle());
        }
    }

    // The whole hole, stroke after stroke, each from where it began.
    const std::vector<StrokeRecord> played = rec.strokes();
    const Snapshot before = Snapshot::of(g);
    const std::vector<StrokePath> all = replay::hole(g.world, played);
    EXPECT_TRUE(before == Snapshot::of(g));
    ASSERT_EQ(played.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stroke " << i << " of the hole");
        expectSameStroke(g.world, played[i].played, all[i]);
    }

    // A new game on the same hole: the strokes become the previous hole's, and the hole
    // loaded again replays them just the same.
    ASSERT_TRUE(g.loadFile(file, why)) << why;
    rec.startHole();
    EXPECT_TRUE(rec.strokes().empty());
    ASSERT_EQ(played.size(), rec.previousHole().size());
    const std::vector<StrokePath> reloaded = replay::hole(g.world, rec.previousHole());
    ASSERT_EQ(played.size(), reloaded.size());
    for (std::size_t i = 0; i < reloaded.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stroke " << i << " on the hole loaded again");
        expectSameStroke(g.world, played[i].played, reloaded[i]);
    }
}

std::string holeName(const testing::TestParamInfo<std::string>& info) {
    return std::filesystem::path(info.param).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Shipped, StrokeReplayOnShippedHole,
                         testing::ValuesIn(strokeplay::shippedHoles()), holeName);

// Small scenes that end each way, so that every ending is replayed whatever the seeded
// strokes do.
TEST(StrokeReplay, EveryEndingReplaysExactly) {
    const struct {
        const char* name;
        float halfSize;
        Vector3 cup;
        float turn, power;
        StrokeEnd end;
    } cases[] = {
        {"into the cup", 10.0f, Vector3(0.0f, 0.0f, -4.0f), 0.0f, 6.0f, StrokeEnd::holed},
        {"off the edge", 3.0f, Vector3(50.0f, 0.0f, 50.0f), 0.0f, 30.0f, StrokeEnd::offCourse},
        {"to rest", 10.0f, Vector3(0.0f, 0.0f, -4.0f), 90.0f, 6.0f, StrokeEnd::rest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        Level level =
            scene::makeLevel(scene::floorSquare(c.halfSize), Vector3(0.0f, 0.4f, 0.0f), c.cup);
        g.install(level);
        ASSERT_TRUE(g.settle());
        StrokeRecorder rec;
        ASSERT_EQ(c.end, playRecorded(g, rec, c.turn, 8, c.power));
        const Snapshot before = Snapshot::of(g);
        const StrokePath again = replay::stroke(g.world, *rec.lastStroke());
        EXPECT_TRUE(before == Snapshot::of(g));
        expectSameStroke(g.world, rec.lastStroke()->played, again);
        EXPECT_GE(again.hitFrame, 1) << "the swing's frames come before the strike";
    }
}

TEST(StrokeReplay, RefusedOnAnotherHole) {
    Game g;
    Level a = scene::makeLevel(scene::floorSquare(10.0f), Vector3(0.0f, 0.4f, 0.0f));
    g.install(a);
    ASSERT_TRUE(g.settle());
    StrokeRecorder rec;
    ASSERT_EQ(StrokeEnd::rest, playRecorded(g, rec, 0.0f, 4, 5.0f));
    const StrokeRecord record = *rec.lastStroke();

    // The same outline with the cup moved is another hole: its physics differ.
    const struct {
        const char* name;
        float halfSize;
        Vector3 cup;
        bool replays;
    } cases[] = {
        {"the same hole loaded again", 10.0f, Vector3(100.0f, 0.0f, 100.0f), true},
        {"a smaller square", 9.0f, Vector3(100.0f, 0.0f, 100.0f), false},
        {"the cup moved", 10.0f, Vector3(1.0f, 0.0f, 1.0f), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level other =
            scene::makeLevel(scene::floorSquare(c.halfSize), Vector3(0.0f, 0.4f, 0.0f), c.cup);
        g.install(other);
        const StrokePath p = replay::stroke(g.world, record);
        if (c.replays) {
            expectSameStroke(g.world, record.played, p);
        } else {
            EXPECT_EQ(StrokeEnd::refused, p.end);
            EXPECT_TRUE(p.positions.empty());
        }
    }
}

// The print a stroke keeps is the level's it was played on, also when the recorder has printed
// another level of the same world before.
TEST(StrokeRecorder, EachStrokeKeepsThePrintOfTheLevelItWasPlayedOn) {
    Game g;
    StrokeRecorder rec;
    std::vector<std::uint64_t> prints;
    for (float halfSize : {10.0f, 10.0f, 9.0f, 10.0f}) {
        SCOPED_TRACE(halfSize);
        Level level = scene::makeLevel(scene::floorSquare(halfSize), Vector3(0.0f, 0.4f, 0.0f));
        g.install(level);
        ASSERT_TRUE(g.settle());
        // However the strokes end (the second may leave the square), each is recorded.
        for (int stroke = 0; stroke < 2; ++stroke) {
            playRecorded(g, rec, float(stroke) * 90.0f, 4, 5.0f);
            ASSERT_NE(nullptr, rec.lastStroke());
            EXPECT_EQ(terrainPrint(g.world), rec.lastStroke()->terrainPrint);
        }
        prints.push_back(rec.lastStroke()->terrainPrint);
    }
    EXPECT_EQ(prints[0], prints[1]);
    EXPECT_NE(prints[1], prints[2]);
    EXPECT_EQ(prints[0], prints[3]);
}

TEST(StrokeRecorder, KeepsTheHolesStrokesAndDropsAStrokeWhoseLevelWentAway) {
    Game g;
    Level level = scene::makeLevel(scene::floorSquare(10.0f), Vector3(0.0f, 0.4f, 0.0f));
    g.install(level);
    ASSERT_TRUE(g.settle());
    StrokeRecorder rec;
    EXPECT_EQ(nullptr, rec.lastStroke());
    rec.afterFrame(g.world, std::nullopt);
    EXPECT_FALSE(rec.isRecording()) << "frames before any release record nothing";

    ASSERT_EQ(StrokeEnd::rest, playRecorded(g, rec, 0.0f, 2, 4.0f));
    ASSERT_EQ(StrokeEnd::rest, playRecorded(g, rec, 180.0f, 2, 4.0f));
    EXPECT_EQ(2u, rec.strokes().size());
    EXPECT_EQ(&rec.strokes().back(), rec.lastStroke());

    // A new hole: the strokes move to the previous hole and stay the last ones to replay.
    rec.startHole();
    EXPECT_TRUE(rec.strokes().empty());
    EXPECT_EQ(2u, rec.previousHole().size());
    EXPECT_EQ(&rec.previousHole().back(), rec.lastStroke());
    // A second new hole with no strokes in between keeps them.
    rec.startHole();
    EXPECT_EQ(2u, rec.previousHole().size());

    // A stroke under way when a level is installed is dropped, not kept half played.
    g.press();
    g.release(9.0f);
    rec.release(g.world, g.club);
    for (int f = 0; f < 10; ++f)
        rec.afterFrame(g.world, g.frame());
    Level next = scene::makeLevel(scene::floorSquare(8.0f), Vector3(0.0f, 0.4f, 0.0f));
    g.install(next);
    rec.afterFrame(g.world, g.frame());
    EXPECT_FALSE(rec.isRecording());
    EXPECT_TRUE(rec.strokes().empty());
}

// A stroke closed before it ended (a new release while it ran) keeps its frames; its replay
// runs to the same frame and matches.
TEST(StrokeRecorder, AStrokeCutShortReplaysToTheSameFrame) {
    Game g;
    Level level = scene::makeLevel(scene::floorSquare(10.0f), Vector3(0.0f, 0.4f, 0.0f));
    g.install(level);
    ASSERT_TRUE(g.settle());
    StrokeRecorder rec;
    g.press();
    g.release(20.0f);
    rec.release(g.world, g.club);
    for (int f = 0; f < 12; ++f)
        rec.afterFrame(g.world, g.frame());
    ASSERT_TRUE(rec.isRecording());
    rec.release(g.world, g.club);
    ASSERT_EQ(1u, rec.strokes().size());
    const StrokeRecord& cut = rec.strokes().front();
    EXPECT_EQ(StrokeEnd::frameCap, cut.played.end);
    EXPECT_EQ(12u, cut.played.positions.size());
    expectSameStroke(g.world, cut.played, replay::stroke(g.world, cut));
}

} // namespace
