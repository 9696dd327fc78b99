// The strokes of a best round in the scores file: written so that every float reads back bit
// for bit, read by a reader that does not know them as comments, damaged lines reported and
// kept, and kept, replaced or dropped with the round they belong to.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "play/round/Bests.h"
#include "play/round/Course.h"
#include "play/round/Round.h"

namespace {

const RoundKey nine{"The Nine", false, 0x51d0a2c4e6f80913ull};

// Floats whose decimal forms would not all come back: a tenth, the smallest subnormal, the
// largest float, a negative zero, one past one.
GhostRound awkwardGhost(std::uint64_t hash, int strokes) {
    GhostRound g;
    g.hash = hash;
    g.strokes = strokes;
    g.holes = {
        {{0.1f, -0.0f, 1e-45f, 359.99997f, 30.0f},
         {std::numeric_limits<float>::max(), 2.0f, -1.5f, -720.25f, 0.1f}},
        {}, // a hole picked up before a swing
        {{std::nextafter(1.0f, 2.0f), 0.0f, -3.3333333f, 1e-38f, 12.345678f}},
    };
    return g;
}

ScoreTable tableWithGhost() {
    ScoreTable t;
    t.rounds[nine] = RoundBest{0x0123456789abcdefull, 7, 9};
    t.ghosts[nine] = awkwardGhost(0x0123456789abcdefull, 7);
    t.holes[HoleKey{"The Nine", 1, false, 0x51d0a2c4e6f80913ull}] = HoleBest{0xabull, 2};
    return t;
}

// The rule by which the previous version of the game reads a scores file: its header, then
// blank lines and "#" comments, and entries of the two kinds it knows; any other line makes
// it refuse the whole file. It gives the entries it read.
bool previousReader(const std::string& text, int& holes, int& rounds) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != "fenlark scores 1")
        return false;
    holes = rounds = 0;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const std::string word = line.substr(first, line.find_first_of(" \t", first) - first);
        if (word == "hole")
            ++holes;
        else if (word == "round")
            ++rounds;
        else
            return false;
    }
    return true;
}

TEST(GhostScores, StrokesRoundTripBitForBit) {
    const ScoreTable table = tableWithGhost();
    const std::string text = formatScores(table);
    EXPECT_NE(std::string::npos, text.find("#ghost 7 1 1 0x1.99999ap-4 -0x0p+0 0x0.000002p-126 "));
    ScoreTable back;
    std::string reason;
    ASSERT_TRUE(parseScores(text, back, &reason)) << reason;
    ASSERT_EQ(1u, back.ghosts.count(nine));
    const GhostRound& g = back.ghosts.at(nine);
    const GhostRound want = awkwardGhost(0x0123456789abcdefull, 7);
    ASSERT_EQ(want.holes.size(), g.holes.size());
    for (std::size_t h = 0; h < want.holes.size(); ++h) {
        ASSERT_EQ(want.holes[h].size(), g.holes[h].size()) << h;
        for (std::size_t k = 0; k < want.holes[h].size(); ++k) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(want.holes[h][k].x),
                      std::bit_cast<std::uint32_t>(g.holes[h][k].x));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(want.holes[h][k].y),
                      std::bit_cast<std::uint32_t>(g.holes[h][k].y));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(want.holes[h][k].power),
                      std::bit_cast<std::uint32_t>(g.holes[h][k].power));
        }
    }
    EXPECT_EQ(table, back);
    EXPECT_EQ(text, formatScores(back));
}

TEST(GhostScores, AReaderThatDoesNotKnowStrokesStillReadsTheFile) {
    const std::string text = formatScores(tableWithGhost());
    int holes = 0, rounds = 0;
    ASSERT_TRUE(previousReader(text, holes, rounds)) << text;
    EXPECT_EQ(1, holes);
    EXPECT_EQ(1, rounds);
    // The reader's own rule, checked on a line it must refuse, so that it is a real check.
    EXPECT_FALSE(previousReader("fenlark scores 1\nghost 7 1 1\n", holes, rounds));
}

TEST(GhostScores, AFileWithoutStrokesReadsAndWritesAsBefore) {
    const std::string old = "fenlark scores 1\n"
                            "# a comment\n"
                            "round 24 25 plain 0123456789abcdef @51d0a2c4e6f80913 The Nine\n"
                            "hole 3 2 plain 00000000000000ab The Nine\n";
    ScoresFile file;
    std::string reason;
    ASSERT_TRUE(parseScoresFile(old, file, &reason)) << reason;
    EXPECT_TRUE(file.table.ghosts.empty());
    EXPECT_TRUE(file.warnings.empty());
    EXPECT_EQ(old, formatScoresFile(file));
}

// A file with one stroke line changed: the rest is read, the line is told of and kept.
TEST(GhostScores, ADamagedStrokeLineIsReportedAndKept) {
    const std::string round = "round 7 9 plain 0123456789abcdef @51d0a2c4e6f80913 The Nine\n";
    const std::string tail = " plain 0123456789abcdef @51d0a2c4e6f80913 The Nine\n";
    const std::string goodStroke = "#ghost 7 1 1 0x1p+0 0x0p+0 0x1p+1 0x1.68p+8 0x1.ep+4" + tail;
    const struct {
        const char* what;
        std::string lines;
        const char* says;
    } cases[] = {
        {"a decimal float", "#ghost 7 1 1 1.0 0x0p+0 0x1p+1 0x1p+0 0x1p+0" + tail, "the x must"},
        {"not a number", "#ghost 7 1 1 0x1p+0 nan 0x1p+1 0x1p+0 0x1p+0" + tail, "the y must"},
        {"infinity", "#ghost 7 1 1 0x1p+0 0x0p+0 inf 0x1p+0 0x1p+0" + tail, "the z must"},
        {"an overflow", "#ghost 7 1 1 0x1p+0 0x0p+0 0x1p+200 0x1p+0 0x1p+0" + tail, "the z must"},
        {"a negative power", "#ghost 7 1 1 0x1p+0 0x0p+0 0x1p+0 0x1p+0 -0x1p+0" + tail,
         "the power must"},
        {"cut short", "#ghost 7 1 1 0x1p+0 0x0p+0\n", "must be a finite"},
        {"no title", "#ghost 7 1 1 0x1p+0 0x0p+0 0x1p+1 0x1p+0 0x1p+0 plain 0123456789abcdef\n",
         "no course title"},
        {"hole zero", "#ghost 7 0 1 0x1p+0 0x0p+0 0x1p+1 0x1p+0 0x1p+0" + tail, "hole number"},
        {"a stroke twice", goodStroke + goodStroke, "there twice"},
        {"a stroke missing",
         goodStroke + "#ghost 7 1 3 0x1p+0 0x0p+0 0x1p+1 0x1.68p+8 0x1.ep+4" + tail,
         "stroke 2 of hole 1"},
    };
    for (const auto& c : cases) {
        const std::string text =
            "fenlark scores 1\n" + round + c.lines + "hole 3 2 plain 00000000000000ab The Nine\n";
        ScoresFile file;
        std::string reason;
        ASSERT_TRUE(parseScoresFile(text, file, &reason)) << c.what << ": " << reason;
        EXPECT_EQ(1u, file.table.rounds.size()) << c.what;
        EXPECT_EQ(1u, file.table.holes.size()) << c.what;
        EXPECT_TRUE(file.table.ghosts.empty()) << c.what;
        ASSERT_FALSE(file.warnings.empty()) << c.what;
        EXPECT_NE(std::string::npos, file.warnings.front().find(c.says))
            << c.what << ": " << file.warnings.front();
        // Saved again, every line is still there.
        const std::string saved = formatScoresFile(file);
        std::istringstream lines(c.lines);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(std::string::npos, saved.find(line + "\n")) << c.what << ": " << line;
    }
}

TEST(GhostScores, StrokesOfARoundSinceBeatenAreDropped) {
    // The previous version recorded a better round (6) and kept the 7's strokes as comments.
    const std::string text =
        "fenlark scores 1\n"
        "round 6 9 plain 0123456789abcdef @51d0a2c4e6f80913 The Nine\n"
        "#ghost 7 1 1 0x1p+0 0x0p+0 0x1p+1 0x1p+0 0x1p+0 plain 0123456789abcdef "
        "@51d0a2c4e6f80913 The Nine\n";
    ScoresFile file;
    ASSERT_TRUE(parseScoresFile(text, file, nullptr));
    EXPECT_TRUE(file.table.ghosts.empty());
    EXPECT_TRUE(file.warnings.empty());
    EXPECT_EQ(std::string::npos, formatScoresFile(file).find("#ghost"));
}

TEST(GhostScores, TheBestsKeepTheStrokesOfTheBestRound) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    std::ostringstream errors;
    Bests bests(file, errors);
    GhostRound first;
    first.holes = {{{1.0f, 0.0f, 2.0f, 45.0f, 12.5f}}};
    ASSERT_TRUE(bests.recordRound(nine, 77, 9, 9, first));
    {
        Bests reread(file, errors);
        const auto g = reread.ghost(nine, 77);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(first.holes, g->holes);
        EXPECT_EQ(9, g->strokes);
        EXPECT_FALSE(reread.ghost(nine, 78).has_value());
    }
    // A worse round keeps the best's strokes; a better one without strokes drops them.
    GhostRound worse;
    worse.holes = {{{5.0f, 0.0f, 5.0f, 5.0f, 5.0f}}};
    EXPECT_FALSE(bests.recordRound(nine, 77, 10, 9, worse));
    EXPECT_EQ(first.holes, Bests(file, errors).ghost(nine, 77)->holes);
    EXPECT_TRUE(bests.recordRound(nine, 77, 8, 9));
    EXPECT_FALSE(Bests(file, errors).ghost(nine, 77).has_value());
    EXPECT_EQ(std::string::npos, TempFolder::read(file).find("#ghost"));
    EXPECT_EQ("", errors.str());
}

TEST(GhostScores, ADamagedLineIsToldOnceAndSurvivesSaves) {
    TempFolder dir;
    const std::string damaged = "#ghost 7 1 1 0x1p+0 bad 0x1p+1 0x1p+0 0x1p+0 plain "
                                "0123456789abcdef @51d0a2c4e6f80913 The Nine";
    const std::string file = dir.write("scores.txt", "fenlark scores 1\n" + damaged + "\n");
    std::ostringstream errors;
    Bests bests(file, errors);
    EXPECT_TRUE(bests.enabled());
    EXPECT_TRUE(bests.recordHole(HoleKey{"The Nine", 1, false}, 5, 3));
    EXPECT_TRUE(bests.recordHole(HoleKey{"The Nine", 2, false}, 5, 3));
    const std::string said = errors.str();
    EXPECT_NE(std::string::npos, said.find(file + ": line 2: the y must")) << said;
    EXPECT_EQ(said.find("line 2"), said.rfind("line 2")) << said;
    EXPECT_NE(std::string::npos, TempFolder::read(file).find(damaged + "\n"));
    EXPECT_TRUE(Bests(file, errors).hole(HoleKey{"The Nine", 2, false}, 5).has_value());
}

// A round keeps each swing as it was played, hole by hole, and its best round keeps them
// all; a practice hole's swings and penalties are not strokes of the ghost.
TEST(GhostScores, ARoundsBestKeepsItsSwings) {
    Course course;
    std::string error;
    ASSERT_TRUE(loadCourse(std::string(FENLARK_FIXTURES) + "/course/course.txt", course, &error))
        << error;
    TempFolder dir;
    std::ostringstream console, errors;
    Bests bests(dir.path("scores.txt"), errors);
    Round round(course, 1, console, &bests);
    round.start();
    const auto swing = [&](float x) {
        ASSERT_TRUE(round.stroke());
        round.recordStroke(GhostStroke{x, 0.5f, -x, x * 10.0f, x + 1.0f});
    };
    // Hole 1: two swings and a penalty, holed.
    swing(0.25f);
    round.penalty();
    swing(0.5f);
    EXPECT_EQ(2, round.strokesRecorded());
    round.holedOut();
    round.next();
    // Hole 2: given up after one swing; a practice hole in between counts for nothing.
    swing(1.5f);
    round.beginPractice("elsewhere.txt");
    ASSERT_TRUE(round.stroke());
    round.recordStroke(GhostStroke{9.0f, 9.0f, 9.0f, 9.0f, 9.0f});
    round.endPractice();
    EXPECT_EQ(1, round.strokesRecorded());
    round.pickUp();
    round.next();
    // Hole 3: one swing, holed.
    swing(3.0f);
    round.holedOut();
    ASSERT_EQ(RoundState::roundOver, round.state());
    const std::optional<GhostRound> kept = round.bestGhost();
    ASSERT_TRUE(kept.has_value()) << console.str();
    const std::vector<std::vector<GhostStroke>> want = {
        {{0.25f, 0.5f, -0.25f, 2.5f, 1.25f}, {0.5f, 0.5f, -0.5f, 5.0f, 1.5f}},
        {{1.5f, 0.5f, -1.5f, 15.0f, 2.5f}},
        {{3.0f, 0.5f, -3.0f, 30.0f, 4.0f}},
    };
    EXPECT_EQ(want, kept->holes);
    EXPECT_EQ(round.total(0), kept->strokes);
    // The next round starts with none of its own, and reads the best's.
    round.start();
    EXPECT_EQ(0, round.strokesRecorded());
    EXPECT_EQ(want, round.bestGhost()->holes);
    EXPECT_EQ("", errors.str());
}

} // namespace
