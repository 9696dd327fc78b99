// The aids' state in the running game: the ground below a point (the shadow's face), the
// preview kept until something it depends on changes, and replays shown frame by frame from
// the strokes as the game recorded them, with the game left exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "StrokePlay.h"
#include "play/aids/Ground.h"
#include "play/aids/ShotAids.h"

namespace {

using strokeplay::Game;
using strokeplay::Snapshot;

// A floor at y = 0 over x, z in [0, 10], a block whose top lies at y = 1 over x in [2, 4],
// and a tilted face rising from y = 0 at x = 6 to y = 2 at x = 8, z in [0, 2].
Level groundLevel() {
    const Vector3 o(0, 0, 0), a(10, 0, 0), b(10, 0, 10), c(0, 0, 10);
    const Vector3 t0(2, 1, 0), t1(4, 1, 0), t2(4, 1, 10), t3(2, 1, 10);
    const Vector3 s0(6, 0, 0), s1(8, 2, 0), s2(8, 2, 2), s3(6, 0, 2);
    return scene::makeLevel(
        {{o, c, a}, {a, c, b}, {t0, t3, t1}, {t1, t3, t2}, {s0, s3, s1}, {s1, s3, s2}},
        Vector3(1, 0.3f, 1), Vector3(9, 0, 9));
}

TEST(Ground, TheHighestFaceAtOrBelowThePoint) {
    Ball ball(Vector3(1, 0.3f, 1), Vector3(), 0.3f);
    World world(&ball);
    world.setPacing(false);
    world.setLevel(groundLevel());
    const struct {
        Vector3 from;
        std::optional<float> y; // the ground's height, none when nothing lies below
        float normalY;          // of the face met
    } cases[] = {
        {{1, 0.3f, 1}, 0.0f, 1.0f},           // a ball resting on the floor
        {{1, 5.0f, 5}, 0.0f, 1.0f},           // high in the air over it
        {{3, 1.3f, 5}, 1.0f, 1.0f},           // on the block's top
        {{3, 0.5f, 5}, 0.0f, 1.0f},           // under the block's top: the floor below
        {{7, 3.0f, 1}, 1.0f, 0.70710677f},    // over the slope, half way up
        {{11, 1.0f, 5}, std::nullopt, 0.0f},  // beside the course
        {{5, -12.0f, 5}, std::nullopt, 0.0f}, // below the floor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << " " << c.from.y << " " << c.from.z);
        const std::optional<GroundHit> hit = groundBelow(world, c.from);
        ASSERT_EQ(c.y.has_value(), hit.has_value());
        if (!hit)
            continue;
        EXPECT_NEAR(*c.y, hit->point.y, 1e-5);
        EXPECT_EQ(c.from.x, hit->point.x);
        EXPECT_EQ(c.from.z, hit->point.z);
        EXPECT_NEAR(c.normalY, hit->normal.y, 1e-5) << "the normal is turned upward";
    }
}

// Through the contact index the ray meets what a scan of every face meets.
TEST(Ground, TheIndexFindsWhatEveryFaceGives) {
    for (const std::string& file : strokeplay::shippedHoles()) {
        SCOPED_TRACE(file);
        Game g;
        std::string why;
        ASSERT_TRUE(g.loadFile(file, why)) << why;
        // Points over the course's own box, from below its lowest face to above it.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (int f = 0; f < g.world.getTriangleCount(); ++f)
            for (int j = 0; j < 3; ++j) {
                const Vector3 c = g.world.getTriangles()[f]->corner(j);
                const float v[3] = {c.x, c.y, c.z};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], v[k]);
                    hi[k] = std::max(hi[k], v[k]);
                }
            }
        auto within = [](strokeplay::Seeded& r, float a, float b) {
            return a + (b - a) * float(r.below(10001)) / 10000.0f;
        };
        strokeplay::Seeded rng(7);
        int hits = 0;
        for (int i = 0; i < 200; ++i) {
            const Vector3 p(within(rng, lo[0], hi[0]), within(rng, lo[1] - 1.0f, hi[1] + 3.0f),
                            within(rng, lo[2], hi[2]));
            const std::optional<GroundHit> got = groundBelow(g.world, p);
            // The same question asked of every face by hand.
            std::optional<float> best;
            for (int f = 0; f < g.world.getTriangleCount(); ++f) {
                const Triangle& t = *g.world.getTriangles()[f];
                if (t.isDegenerate())
                    continue;
                const Vector3 a = t.corner(0), b = t.corner(1), c = t.corner(2);
                const double d = (double(b.x) - a.x) * (double(c.z) - a.z) -
                                 (double(c.x) - a.x) * (double(b.z) - a.z);
                if (std::fabs(d) < 1e-12)
                    continue;
                const double u =
                    ((p.x - a.x) * (double(c.z) - a.z) - (double(c.x) - a.x) * (p.z - a.z)) / d;
                const double v =
                    ((double(b.x) - a.x) * (p.z - a.z) - (p.x - a.x) * (double(b.z) - a.z)) / d;
                if (u < -1e-9 || v < -1e-9 || u + v > 1.0 + 1e-9)
                    continue;
                const double y = a.y + u * (double(b.y) - a.y) + v * (double(c.y) - a.y);
                if (y <= double(p.y) + 1e-4 && (!best || y > *best))
                    best = float(y);
            }
            ASSERT_EQ(best.has_value(), got.has_value()) << p.x << " " << p.y << " " << p.z;
            if (got) {
                ++hits;
                EXPECT_NEAR(*best, got->point.y, 1e-5);
            }
        }
        // The long holes leave much of their box empty: a sixth of the points is still plenty.
        EXPECT_GT(hits, 200 / 6) << "many of the points should lie over a face";
    }
}

// Settles the game's ball on the tee of the shipped hole.
void startOn(Game& g, const std::string& file) {
    std::string why;
    ASSERT_TRUE(g.loadFile(file, why)) << why;
    ASSERT_TRUE(g.settle());
    // Long enough for the ball to stop creeping on every shipped tee but one.
    for (int i = 0; i < 60; ++i)
        g.frame();
}

TEST(ShotAidsPreview, KeptUntilSomethingItDependsOnChanges) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(startOn(g, std::string(FENLARK_DATA) + "/level.txt"));
    ShotAids aids;
    const StrokePath first = aids.preview(g.world, g.club, 12.0f);
    EXPECT_EQ(1, aids.previewComputations());
    const StrokePath exact = shot::preview(g.world, g.club, 12.0f);
    EXPECT_EQ(exact.positions, first.positions);
    EXPECT_EQ(exact.hitFrame, first.hitFrame);
    aids.preview(g.world, g.club, 12.0f);
    EXPECT_EQ(1, aids.previewComputations()) << "nothing changed: the kept path";

    const struct {
        const char* what;
        void (*change)(Game&);
    } changes[] = {
        {"the aim", [](Game& game) { game.club.turn(0.5f); }},
        {"the swing offset", [](Game& game) { game.club.addSwingOffset(0.1f); }},
        {"the ball",
         [](Game& game) {
             game.world.setBallPosition(game.ball.getState().position + Vector3(0.0f, 0.0f, 1e-6f));
         }},
    };
    std::int64_t before = aids.previewComputations();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change(g);
        const StrokePath& again = aids.preview(g.world, g.club, 12.0f);
        EXPECT_EQ(before + 1, aids.previewComputations());
        EXPECT_EQ(shot::preview(g.world, g.club, 12.0f).positions, again.positions);
        before = aids.previewComputations();
    }
    aids.preview(g.world, g.club, 12.5f);
    EXPECT_EQ(before + 1, aids.previewComputations()) << "another power";
}

// Plays one stroke as the game does, with the aids fed from the release and every frame.
StrokeEnd playStroke(Game& g, ShotAids& aids, float turn, float power) {
    g.club.turn(turn);
    g.press();
    for (int k = 0; k < 12; ++k)
        aids.afterFrame(g.world, Stroke::frameStep(g.world, g.rules).ruled);
    g.release(power);
    aids.released(g.world, g.club);
    for (int f = 0; f < StrokeRecorder::maxFrames && aids.recorder().isRecording(); ++f) {
        const std::optional<StrokeEnd> seen = g.frame();
        aids.afterFrame(g.world, seen);
    }
    const StrokeRecord* last = aids.recorder().lastStroke();
    return last ? last->played.end : StrokeEnd::refused;
}

// Every frame a replay shows, until it ends.
std::vector<ReplayFrame> watch(ShotAids& aids) {
    std::vector<ReplayFrame> frames;
    for (int i = 0; i < 100000 && aids.isReplaying(); ++i) {
        frames.push_back(aids.replayFrame());
        aids.advanceReplay();
    }
    return frames;
}

TEST(ShotAidsReplay, ShowsTheStrokeFrameByFrameAndChangesNothing) {
    const struct { float turn, power; } strokes[] = {{0.0f, 9.0f}, {20.0f, 14.0f}, {-35.0f, 6.0f}};
    for (const std::string& file : strokeplay::shippedHoles()) {
        SCOPED_TRACE(file);
        Game g;
        ASSERT_NO_FATAL_FAILURE(startOn(g, file));
        ShotAids aids;
        EXPECT_EQ(ReplayStart::nothingRecorded, aids.replayStroke(g.world, g.club, false));
        std::vector<StrokePath> played;
        for (const auto& s : strokes) {
            if (!g.settle())
                break;
            playStroke(g, aids, s.turn, s.power);
            played.push_back(aids.recorder().lastStroke()->played);
            if (played.back().end == StrokeEnd::holed)
                break;
        }
        if (!g.settle() || g.club.isSwinging())
            continue;
        EXPECT_EQ(ReplayStart::notNow, aids.replayStroke(g.world, g.club, true)) << "a button held";

        const Snapshot before = Snapshot::of(g);
        ASSERT_EQ(ReplayStart::started, aids.replayStroke(g.world, g.club, false));
        const std::vector<ReplayFrame> one = watch(aids);
        const StrokePath& last = played.back();
        ASSERT_EQ(last.positions.size() + ShotAids::holdFrames, one.size());
        for (std::size_t i = 0; i < one.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            const std::size_t at = std::min(i, last.positions.size() - 1);
            // The game moves a holed ball or one off the course on its last frame; the replay
            // ends where the physics took it. Every earlier frame is the game's own.
            if (at + 1 < last.positions.size() || last.end == StrokeEnd::rest) {
                ASSERT_EQ(last.positions[at], one[i].position);
            }
            EXPECT_EQ(int(i) <= last.hitFrame, one[i].showClub);
            EXPECT_EQ(1, one[i].stroke);
            EXPECT_EQ(1, one[i].strokes);
        }
        EXPECT_TRUE(before == Snapshot::of(g)) << "the replay changed the game";

        ASSERT_EQ(ReplayStart::started, aids.replayHole(g.world, g.club, false));
        const std::vector<ReplayFrame> hole = watch(aids);
        std::size_t expected = 0;
        for (const StrokePath& p : played)
            expected += p.positions.size() + ShotAids::holdFrames;
        ASSERT_EQ(expected, hole.size());
        std::size_t start = 0;
        for (std::size_t s = 0; s < played.size(); ++s) {
            EXPECT_EQ(int(s) + 1, hole[start].stroke);
            EXPECT_EQ(int(played.size()), hole[start].strokes);
            EXPECT_EQ(played[s].positions.front(), hole[start].position);
            start += played[s].positions.size() + ShotAids::holdFrames;
        }
        EXPECT_TRUE(before == Snapshot::of(g)) << "the hole's replay changed the game";
    }
}

TEST(ShotAidsReplay, AStoppedReplayEndsAndANewTerrainStartsANewHole) {
    Game g;
    const std::string file = std::string(FENLARK_DATA) + "/level.txt";
    ASSERT_NO_FATAL_FAILURE(startOn(g, file));
    ShotAids aids;
    aids.afterFrame(g.world, std::nullopt);
    playStroke(g, aids, 10.0f, 8.0f);
    ASSERT_TRUE(g.settle());
    ASSERT_EQ(1u, aids.recorder().strokes().size());
    ASSERT_EQ(ReplayStart::started, aids.replayHole(g.world, g.club, false));
    aids.advanceReplay();
    aids.stopReplay();
    EXPECT_FALSE(aids.isReplaying());

    // The same hole loaded again (the reset): its strokes become the last hole's, and h
    // still shows them on the hole as loaded anew.
    std::string why;
    ASSERT_TRUE(g.loadFile(file, why)) << why;
    aids.afterFrame(g.world, std::nullopt);
    EXPECT_TRUE(aids.recorder().strokes().empty());
    EXPECT_EQ(1u, aids.recorder().previousHole().size());
    ASSERT_TRUE(g.settle());
    EXPECT_EQ(ReplayStart::started, aids.replayHole(g.world, g.club, false));
    aids.stopReplay();

    // Another hole: the strokes were played elsewhere.
    ASSERT_TRUE(g.loadFile(strokeplay::shippedHoles().back(), why)) << why;
    aids.afterFrame(g.world, std::nullopt);
    ASSERT_TRUE(g.settle());
    EXPECT_EQ(ReplayStart::otherHole, aids.replayStroke(g.world, g.club, false));
    EXPECT_FALSE(aids.isReplaying());
}

} // namespace
