// Holes from seeds: the same seed gives the same bytes on every build (the hashes below are
// pinned, and equal in RelWithDebInfo, Release and clang builds), every generated hole compiles
// and passes the checker, the proof offers only holes that keep its rules when they are played
// again from the written file, and the holes offered do not depend on the number of threads.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GenTool.h"
#include "HoleProof.h"
#include "LevelCheck.h"
#include "ShotPlay.h"
#include "ShotSweep.h"
#include "shapes/HoleGenerator.h"
#include "shapes/Random.h"
#include "shapes/ShapeSource.h"

namespace {

using namespace fenlark_tools;

std::string levelOf(std::uint64_t seed, int par) {
    std::string level;
    shapes::SourceError error;
    EXPECT_TRUE(
        shapes::compileToLevel(shapes::holeSource(shapes::generateHole(seed), par), level, error))
        << "seed " << seed << " line " << error.line << ": " << error.message;
    return level;
}

TEST(HoleGenerator, TheRandomNumbersAreSplitmix64s) {
    // The reference outputs of splitmix64 from the seed 0 and 1234567.
    shapes::Random zero(0);
    EXPECT_EQ(0xe220a8397b1dcdafULL, zero.next());
    EXPECT_EQ(0x6e789e6aa1b965f4ULL, zero.next());
    shapes::Random other(1234567);
    EXPECT_EQ(6457827717110365317ULL, other.next());
    EXPECT_EQ(3203168211198807973ULL, other.next());
    shapes::Random range(7);
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t v = range.between(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 4);
    }
}

struct Pinned {
    std::uint64_t seed;
    std::uint32_t hash; // FNV-1a of the level file written with par 3
};

TEST(HoleGenerator, TheSameSeedGivesTheSameBytesOnEveryBuild) {
    const Pinned pinned[] = {
        {0ULL, 0x5c1573e3u},
        {1ULL, 0x5c02e4e9u},
        {42ULL, 0x49d9afddu},
        {20261221000ULL, 0x416b68f7u},
        {18446744073709551615ULL, 0x3f4705b2u},
    };
    for (const Pinned& p : pinned) {
        const std::string level = levelOf(p.seed, 3);
        EXPECT_EQ(p.hash, fnv1a32(level)) << "seed " << p.seed;
        EXPECT_EQ(level, levelOf(p.seed, 3)) << "seed " << p.seed;
    }
    EXPECT_NE(levelOf(1, 3), levelOf(2, 3));
}

TEST(HoleGenerator, EveryHoleOfTwoHundredSeedsCompilesAndTheCheckerFindsNothing) {
    CheckOptions options;
    options.courseHole = true;
    int tunnels = 0, bends = 0; // holes with a tunnel, with a banked turn
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const shapes::GeneratedHole hole = shapes::generateHole(seed);
        EXPECT_FALSE(hole.name.empty());
        EXPECT_TRUE(hole.promise == "enclosed" || hole.promise == "hazard gap") << hole.promise;
        const std::vector<Finding> f = checkLevelText(levelOf(seed, 3), options);
        EXPECT_TRUE(f.empty()) << "seed " << seed << ": line " << f.front().line << ": "
                               << f.front().message;
        // the description tells the pieces the body is built of
        const bool tunnel = hole.body.find("\ntunnel ") != std::string::npos;
        const bool bank = hole.body.find("\nslope ") != std::string::npos;
        EXPECT_EQ(tunnel, hole.description.find("a tunnel") != std::string::npos) << seed;
        EXPECT_EQ(bank, hole.description.find("banked") != std::string::npos) << seed;
        tunnels += tunnel ? 1 : 0;
        bends += bank ? 1 : 0;
    }
    // a fair share of holes have each piece
    EXPECT_GE(tunnels, 20);
    EXPECT_GE(bends, 40);
}

TEST(HoleGenerator, TheHashOfTheDailyCodeIsFnv1a) {
    EXPECT_EQ(0x811c9dc5u, fnv1a32(""));
    EXPECT_EQ(0xe40c292cu, fnv1a32("a"));
    EXPECT_EQ(0xbf9cf968u, fnv1a32("foobar"));
    // over several files, one after the other, as over their bytes joined
    EXPECT_EQ(fnv1a32("foobar"), fnv1a32("bar", fnv1a32("foo")));
}

TEST(HoleGenerator, TheDaysSeedIsItsDigitsTimesAThousand) {
    const std::pair<const char*, std::uint64_t> good[] = {{"2026-12-21", 20261221000ULL},
                                                          {"2024-02-29", 20240229000ULL},
                                                          {"1970-01-01", 19700101000ULL}};
    for (const auto& [date, seed] : good) {
        std::uint64_t s = 0;
        EXPECT_TRUE(dailySeed(date, s)) << date;
        EXPECT_EQ(seed, s) << date;
    }
    for (const char* bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-4-01", "1969-12-31",
                            "20261221", "2026-12-21x", "", "abcd-ef-gh", "2026-11-31"}) {
        std::uint64_t s = 0;
        EXPECT_FALSE(dailySeed(bad, s)) << bad;
    }
}

// Plays a proven hole again from its written file: it loads, the checker finds nothing, the
// strokes the search found hole it out within its par, and the sweep figures keep the rules.
void expectKeepsTheRules(const HoleProofResult& h) {
    SCOPED_TRACE("seed " + std::to_string(h.seed));
    ASSERT_TRUE(h.passed) << h.reason;
    CheckOptions options;
    options.courseHole = true;
    options.promises = true;
    const std::vector<Finding> f = checkLevelText(h.level, options);
    EXPECT_TRUE(f.empty()) << f.front().message;
    EXPECT_EQ(h.par, statedPar(h.level));
    EXPECT_GE(h.par, 2);

    HeadlessHole hole;
    ASSERT_TRUE(hole.loadText(h.level));
    ASSERT_TRUE(hole.ballRestsOnTee());
    ASSERT_FALSE(h.searched.empty());
    for (const Shot& s : h.searched)
        if (!hole.isHoled())
            hole.play(s);
    EXPECT_TRUE(hole.isHoled());
    EXPECT_LE(hole.strokes(), h.par);

    const SweepFigures& s = h.sweep;
    EXPECT_GT(s.shots, 0);
    EXPECT_LE(s.holedInOne * 10, s.shots);
    EXPECT_GE(s.withinPar * 10, s.shots * 9);
    EXPECT_LE(s.unfinished * 20, s.shots);
    if (h.hole.promise == "enclosed") {
        EXPECT_EQ(0, s.fellOff);
    }
}

// The seed the proof tests start from, and how many holes they prove: small, so that the test
// runs in well under a minute on two cores (a larger run is bench/gen).
constexpr std::uint64_t proofSeed = 4;
constexpr int provenHoles = 2;

TEST(HoleProof, EveryOfferedHoleKeepsTheRulesWhenPlayedAgainAndThreadsChangeNothing) {
    const CourseProof course = proveCourse(proofSeed, provenHoles, 3, 40);
    ASSERT_TRUE(course.complete);
    ASSERT_EQ(std::size_t(provenHoles), course.holes.size());
    std::uint64_t expected = proofSeed;
    std::size_t over = 0;
    for (const HoleProofResult& h : course.holes) {
        expectKeepsTheRules(h);
        // the seeds passed over before it failed the proof on their own, with a reason, and
        // the course reports each with that rule (never a proof given up half way)
        for (; expected < h.seed; ++expected) {
            const HoleProofResult skipped = proveSeed(expected);
            EXPECT_FALSE(skipped.passed) << "seed " << expected;
            EXPECT_FALSE(skipped.reason.empty());
            ASSERT_LT(over, course.passedOver.size()) << "seed " << expected;
            EXPECT_EQ(expected, course.passedOver[over].seed);
            EXPECT_EQ(skipped.reason, course.passedOver[over].reason);
            ++over;
        }
        ++expected;
        // Proven again alone on this thread, the first seed gives the same hole and figures:
        // the other threads changed nothing (once is enough: a proof takes seconds).
        if (&h != &course.holes.front())
            continue;
        const HoleProofResult alone = proveSeed(h.seed);
        EXPECT_TRUE(alone.passed);
        EXPECT_EQ(h.level, alone.level);
        EXPECT_EQ(h.par, alone.par);
        EXPECT_EQ(h.sweep.shots, alone.sweep.shots);
        EXPECT_EQ(h.sweep.holedInOne, alone.sweep.holedInOne);
        EXPECT_EQ(h.sweep.withinPar, alone.sweep.withinPar);
        EXPECT_EQ(h.sweep.fellOff, alone.sweep.fellOff);
        EXPECT_EQ(h.sweep.unfinished, alone.sweep.unfinished);
    }
    EXPECT_EQ(int(expected - proofSeed), course.seedsTried);
    EXPECT_EQ(over, course.passedOver.size());
}

// The follow-ups the proof keeps between pars answer as a fresh question would, whatever order
// the strokes left are asked in: lies from a few first strokes of a generated hole, asked with
// one, two and three strokes left.
TEST(HoleProof, FollowUpsRememberedBetweenQuestionsAnswerAsFreshOnes) {
    // Seed 1's switchback, where one of these lies is missed with one stroke left: from most
    // lies of most generated holes some stroke holes out in one.
    HeadlessHole hole(true);
    ASSERT_TRUE(hole.loadText(levelOf(1, 2)));
    ASSERT_TRUE(hole.ballRestsOnTee());
    const HoleState tee = hole.save();
    int changed = 0; // lies missed with one stroke left and holed with more
    FanHints hints;  // shared by the lies, as the proof shares them
    for (const Shot shot : {Shot{0.0f, 4.0f}, Shot{30.0f, 9.0f}, Shot{200.0f, 6.0f}}) {
        hole.restore(tee);
        const ShotResult r = hole.play(shot);
        ASSERT_EQ(StrokeEnd::rest, r.end) << shot.aimDegrees;
        const HoleState lie = hole.save();
        bool fresh[4] = {};
        for (int k = 1; k <= 3; ++k)
            fresh[k] = holesWithin(hole, lie, k);
        FollowUps rising(lie), falling(lie), hinted(lie);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(fresh[k], rising.holesWithin(hole, k)) << shot.aimDegrees << " " << k;
        // The fans of the hinted lies are played in another order, the strokes that holed out
        // before first: the same answers.
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(fresh[k], hinted.holesWithin(hole, k, &hints)) << shot.aimDegrees << " " << k;
        for (int k = 3; k >= 1; --k)
            EXPECT_EQ(fresh[k], falling.holesWithin(hole, k)) << shot.aimDegrees << " " << k;
        EXPECT_FALSE(rising.holesWithin(hole, 0));
        changed += !fresh[1] && fresh[3] ? 1 : 0;
    }
    EXPECT_GT(changed, 0) << "no lie needed more than one stroke: the test shows nothing";
}

bool sameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 &&
           std::memcmp(&a.y, &b.y, sizeof(float)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(float)) == 0;
}

bool sameBall(const Ball& a, const Ball& b) {
    const BallState s = a.getState(), t = b.getState();
    if (!sameBits(s.position, t.position) || !sameBits(s.velocity, t.velocity) ||
        a.isAtRest() != b.isAtRest() || a.isSettled() != b.isSettled() ||
        a.historySize() != b.historySize())
        return false;
    for (int i = 0; i < a.historySize(); ++i)
        if (std::bit_cast<std::uint32_t>(a.historyAt(i)) !=
            std::bit_cast<std::uint32_t>(b.historyAt(i)))
            return false;
    return true;
}

// A stroke whose ball falls into a bounce that repeats is ended early, and ends as the stroke
// stepped to the frame cap does: the same end, the same path to the bit and the same ball
// afterwards. Second strokes on the first hole of 2026-12-21, most of which never come to
// rest, and a few that do.
TEST(HoleProof, AStrokeThatRepeatsEndsAsTheStrokeSteppedToTheCapDoes) {
    // A walled lane an earlier generator made, kept as it was: many of its second strokes end
    // in a bounce against its walls that repeats to the bit.
    std::ifstream file(std::string(FENLARK_FIXTURES) + "/levels/bold-lane.txt");
    const std::string level((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    ASSERT_FALSE(level.empty());
    HeadlessHole skipping(true), stepping(true);
    stepping.setSkipRepeats(false);
    ASSERT_TRUE(skipping.loadText(level));
    ASSERT_TRUE(stepping.loadText(level));
    const HoleState tee = skipping.save();
    struct Case {
        Shot first, second;
    };
    const Case cases[] = {
        {{0, 3}, {60, 14}},   {{0, 3}, {300, 14}},  {{0, 10}, {30, 18}}, {{0, 24}, {60, 30}},
        {{0, 26}, {150, 22}}, {{10, 3}, {30, 26}},  {{0, 3}, {0, 5}},    {{0, 10}, {180, 10}},
        {{10, 3}, {10, 3}},   {{0, 18}, {330, 22}},
    };
    int capped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.second.aimDegrees) + " " + std::to_string(c.second.power));
        ShotResult a, b;
        for (HeadlessHole* h : {&skipping, &stepping}) {
            h->restore(tee);
            ASSERT_EQ(StrokeEnd::rest, h->play(c.first).end);
            (h == &skipping ? a : b) = h->play(c.second);
        }
        EXPECT_EQ(int(b.end), int(a.end));
        EXPECT_EQ(b.frames, a.frames);
        EXPECT_EQ(b.strokes, a.strokes);
        EXPECT_TRUE(sameBits(b.restPosition, a.restPosition));
        ASSERT_EQ(b.path.size(), a.path.size());
        for (std::size_t k = 0; k < a.path.size(); ++k)
            ASSERT_TRUE(sameBits(b.path[k], a.path[k])) << "frame " << k;
        EXPECT_TRUE(sameBall(skipping.ball(), stepping.ball()));
        capped += b.end == StrokeEnd::frameCap ? 1 : 0;
    }
    EXPECT_GE(capped, 6) << "too few strokes reached the frame cap: the test shows little";
}

TEST(HoleProof, ACourseReportsEachSeedPassedOverWithItsRule) {
    // The third and fourth seeds of 2026-12-23 are aced too often; with two tries only, the
    // course is incomplete and lists both, in order, whatever the threads.
    for (const unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const CourseProof course = proveCourse(20261223002u, 1, threads, 2);
        EXPECT_FALSE(course.complete);
        EXPECT_TRUE(course.holes.empty());
        EXPECT_EQ(2, course.seedsTried);
        ASSERT_EQ(2u, course.passedOver.size());
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(20261223002u + k, course.passedOver[k].seed);
            EXPECT_EQ("more than one stroke in ten of the sweep holes in one",
                      course.passedOver[k].reason);
        }
    }
}

TEST(GenTool, HolesOfOneCourseThatShareANameAreToldApartByANumeral) {
    struct Named {
        const char* name;
        const char* after; // the name it is written with
    };
    const Named holes[] = {{"Windy Leap", "Windy Leap"},
                           {"Bold Lane", "Bold Lane"},
                           {"Windy Leap", "Windy Leap II"},
                           {"Windy Leap", "Windy Leap III"},
                           {"Bold Lane", "Bold Lane II"}};
    std::vector<HoleProofResult> course;
    for (const Named& h : holes) {
        HoleProofResult r;
        r.hole.name = h.name;
        r.level = std::string("# name ") + h.name + "\n# par 2\n@teePosition 0 0.4 0\n";
        r.source = std::string("# name ") + h.name + "\n# par 2\ntee 0 0\n";
        course.push_back(r);
    }
    nameApart(course);
    for (std::size_t i = 0; i < course.size(); ++i) {
        SCOPED_TRACE(holes[i].after);
        EXPECT_EQ(holes[i].after, course[i].hole.name);
        EXPECT_EQ(std::string("# name ") + holes[i].after + "\n# par 2\n@teePosition 0 0.4 0\n",
                  course[i].level);
        EXPECT_EQ(std::string("# name ") + holes[i].after + "\n# par 2\ntee 0 0\n",
                  course[i].source);
    }
}

TEST(HoleProof, ASeedThatFailsIsPassedOverWithItsReason) {
    // The second seed of 2026-12-21 is holed in one by more than one stroke in ten of its
    // sweep.
    const HoleProofResult r = proveSeed(20261221001u);
    EXPECT_FALSE(r.passed);
    EXPECT_EQ("more than one stroke in ten of the sweep holes in one", r.reason);
    EXPECT_TRUE(r.level.empty());
}

} // namespace
