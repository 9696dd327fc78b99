// The map of every first stroke, the sweep's figures and the choice of the best line, on two
// small lanes written here: one open at its sides and ends (a stroke too hard or off line falls
// off), one with a wall behind the tee (a stroke backwards banks off it toward the cup).
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <string>
#include <vector>

#include "MapPicture.h"
#include "ShotMap.h"
#include "ShotPlay.h"
#include "ShotSweep.h"
#include "TempFolder.h"
#include "TopView.h"

using namespace fenlark_tools;

namespace {

// A lane 4 wide from z 2 to z -12, the cup 8 straight ahead of the tee (aim 0).
const std::string openLane = "# par 2\n"
                             "@teePosition 0 0.4 0\n"
                             "@holePosition 0 0 -8\n"
                             "@ballVelocity 0 0 0\n"
                             "4\n"
                             "-2 0 -12\n2 0 -12\n2 0 2\n-2 0 2\n"
                             "2\n"
                             "0 1 2 0.35 0.85 0.35 1\n"
                             "0 2 3 0.35 0.85 0.35 1\n";

// The same lane with a wall across its end behind the tee.
const std::string walledLane = "# par 2\n"
                               "@teePosition 0 0.4 0\n"
                               "@holePosition 0 0 -8\n"
                               "@ballVelocity 0 0 0\n"
                               "6\n"
                               "-2 0 -12\n2 0 -12\n2 0 2\n-2 0 2\n2 0.5 2\n-2 0.5 2\n"
                               "4\n"
                               "0 1 2 0.35 0.85 0.35 1\n"
                               "0 2 3 0.35 0.85 0.35 1\n"
                               "3 2 4 0.55 0.38 0.22 1\n"
                               "3 4 5 0.55 0.38 0.22 1\n";

// A map coarse enough to play in a moment: every 10 degrees, every whole power.
MapSettings coarse(int threads) {
    MapSettings s;
    s.aimStep = 10.0f;
    s.powerStep = 1.0f;
    s.parAimEvery = 3;
    s.parPowerEvery = 2;
    s.threads = threads;
    return s;
}

ShotMap mapOf(const std::string& level, int par, int threads) {
    ShotMap map;
    std::string why;
    EXPECT_TRUE(makeShotMap(level, par, std::nullopt, coarse(threads), map, why)) << why;
    return map;
}

bool readPng(const std::string& file, Picture& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    p.width = int(image.width);
    p.height = int(image.height);
    p.pixels.resize(std::size_t(p.width) * std::size_t(p.height));
    return png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr) != 0;
}

// Every block of the map is the stroke the headless hole plays from the tee with that aim and
// power, and the saved picture shows each in the colour of its end.
TEST(ShotMap, EachBlockIsTheStrokeThatAimAndPowerPlay) {
    const ShotMap map = mapOf(openLane, 2, 2);
    ASSERT_EQ(36, map.aims);
    ASSERT_EQ(30, map.powers);
    ASSERT_EQ(std::size_t(36 * 30), map.cells.size());
    EXPECT_FLOAT_EQ(0.0f, map.aimAtCup);

    HeadlessHole hole;
    ASSERT_TRUE(hole.loadText(openLane));
    const HoleState start = hole.save();
    int holedAhead = 0;
    for (int row = 0; row < map.powers; ++row)
        for (int column = 0; column < map.aims; ++column) {
            SCOPED_TRACE("aim " + std::to_string(column * 10) + " power " +
                         std::to_string(row + 1));
            hole.restore(start);
            const ShotResult r = hole.play(Shot{map.aimOf(column), map.powerOf(row)});
            const MapCell& c = map.at(column, row);
            ASSERT_EQ(r.end, c.end);
            if (r.end == StrokeEnd::rest) {
                EXPECT_NEAR(std::hypot(r.restPosition.x, r.restPosition.z + 8.0f), c.distance,
                            1e-4);
            }
            if (column == 0 && c.end == StrokeEnd::holed)
                ++holedAhead;
        }
    // Straight at the cup some powers hole out; straight away from it at full power the ball
    // leaves the lane behind the tee; a tap comes to rest at once.
    EXPECT_GT(holedAhead, 0);
    EXPECT_EQ(StrokeEnd::offCourse, map.at(18, 29).end);
    EXPECT_EQ(StrokeEnd::rest, map.at(9, 0).end);

    TempFolder dir;
    const std::string file = dir.path("map.png");
    const Picture painted = paintShotMap(map, "open lane");
    std::string why;
    ASSERT_TRUE(writePng(file, painted, why)) << why;
    Picture read;
    ASSERT_TRUE(readPng(file, read));
    ASSERT_EQ(painted.width, read.width);
    ASSERT_EQ(painted.height, read.height);
    const MapLayout l = layoutOf(map);
    EXPECT_GE(read.width, l.cellX(map.aims - 1) + l.cellWidth);
    EXPECT_GE(read.height, l.cellY(0) + l.cellHeight);
    EXPECT_TRUE(read.pixels == painted.pixels);
    float farthest = 0.0f;
    for (const MapCell& c : map.cells)
        if (c.end == StrokeEnd::rest)
            farthest = std::max(farthest, c.distance);
    for (int row = 0; row < map.powers; ++row)
        for (int column = 0; column < map.aims; ++column) {
            const MapCell& c = map.at(column, row);
            const Rgb expected = c.withinPar == 1   ? withinParMark
                                 : c.withinPar == 0 ? beyondParMark
                                                    : cellColour(c, farthest);
            const Rgb got = read.at(l.cellX(column), l.cellY(row) + l.cellHeight - 1);
            ASSERT_EQ(expected, got) << "aim " << column * 10 << " power " << row + 1;
        }
    const int firstHoled = [&] {
        for (int row = 0; row < map.powers; ++row)
            if (map.at(0, row).end == StrokeEnd::holed)
                return row;
        return 0;
    }();
    EXPECT_EQ(holedColour, read.at(l.cellX(0) + 1, l.cellY(firstHoled) + 1));
    EXPECT_EQ(fellOffColour, read.at(l.cellX(18), l.cellY(29)));
}

// Where par can still be made is asked only on the lattice and only of strokes that came to
// rest; on the open lane a ball lying on the lane can be holed from anywhere in one more stroke.
TEST(ShotMap, AsksTheParQuestionOnTheLatticeOfResting) {
    const ShotMap map = mapOf(openLane, 2, 3);
    int asked = 0;
    for (int row = 0; row < map.powers; ++row)
        for (int column = 0; column < map.aims; ++column) {
            const MapCell& c = map.at(column, row);
            const bool onLattice = column % 3 == 0 && (row + 1) % 2 == 0;
            if (onLattice && c.end == StrokeEnd::rest) {
                EXPECT_EQ(1, c.withinPar) << "aim " << column * 10 << " power " << row + 1;
                ++asked;
            } else {
                EXPECT_EQ(-1, c.withinPar) << "aim " << column * 10 << " power " << row + 1;
            }
        }
    EXPECT_GT(asked, 5);
    // A par of 1 leaves nothing to ask.
    for (const MapCell& c : mapOf(openLane, 1, 2).cells)
        EXPECT_EQ(-1, c.withinPar);
}

// However the strokes are shared out, the map is the same to the last bit.
TEST(ShotMap, IsTheSameWhateverTheNumberOfThreads) {
    const ShotMap one = mapOf(walledLane, 2, 1);
    for (int threads : {2, 3, 7}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const ShotMap many = mapOf(walledLane, 2, threads);
        ASSERT_EQ(one.cells.size(), many.cells.size());
        for (std::size_t i = 0; i < one.cells.size(); ++i) {
            ASSERT_EQ(one.cells[i].end, many.cells[i].end) << "block " << i;
            ASSERT_EQ(one.cells[i].distance, many.cells[i].distance) << "block " << i;
            ASSERT_EQ(one.cells[i].withinPar, many.cells[i].withinPar) << "block " << i;
        }
    }
}

TEST(ShotMap, RefusesALevelThatDoesNotLoadOrAPlaceOffTheCourse) {
    ShotMap map;
    std::string why;
    EXPECT_FALSE(makeShotMap("@teePosition 0 0.4\n", 2, std::nullopt, coarse(2), map, why));
    EXPECT_EQ(0u, why.find("line 2: ")) << why; // the reader's own line and message
    why.clear();
    EXPECT_FALSE(makeShotMap(openLane, 2, Vector3(30.0f, 1.0f, 30.0f), coarse(2), map, why));
    EXPECT_EQ("the ball falls off the course from there", why);
    // A place on the lane: the ball is let down there and every stroke starts from it.
    ASSERT_TRUE(makeShotMap(openLane, 2, Vector3(0.0f, 0.4f, -6.0f), coarse(2), map, why)) << why;
    EXPECT_NEAR(-6.0f, map.from.z, 1e-3);
    EXPECT_NEAR(2.0f, std::hypot(map.from.x - map.cup.x, map.from.z - map.cup.z), 1e-3);
}

// The wall contacts of a path: none for a straight roll or a gentle curve, one for each bank.
TEST(WallContacts, CountsEachSharpTurnOnce) {
    std::vector<Vector3> straight, curve, bank;
    for (int k = 0; k <= 40; ++k) {
        straight.push_back(Vector3(0.0f, 0.3f, -0.2f * float(k)));
        const double a = 0.05 * k; // radians round a circle of radius 5: 3 degrees a frame
        curve.push_back(Vector3(float(5.0 * std::cos(a)), 0.3f, float(5.0 * std::sin(a))));
        // Toward +z, off a wall at z 2, back toward -z.
        const float z = k <= 10 ? 0.2f * float(k) : 2.0f - 0.2f * float(k - 10);
        bank.push_back(Vector3(0.01f * float(k), 0.3f, z));
    }
    EXPECT_EQ(0, wallContacts(straight));
    EXPECT_EQ(0, wallContacts(curve));
    EXPECT_EQ(1, wallContacts(bank));
    // A ball lying still (the drop onto the tee) turns nowhere.
    EXPECT_EQ(0, wallContacts(std::vector<Vector3>(20, Vector3(0.0f, 0.3f, 0.0f))));

    // The dogleg's bank shot meets the walls several times on its way round the corner.
    HeadlessHole hole;
    ASSERT_TRUE(hole.loadFile(std::string(FENLARK_FIXTURES) + "/levels/dogleg.txt"));
    EXPECT_GE(wallContacts(hole.play(Shot{36.0f, 29.9f}).path), 3);
}

// Both a stroke toward the cup and one backwards off the wall behind the tee hole out, on the
// walled lane and on a copy of a shipped hole where the bank shot has the more holing strokes
// about it; the best line is the stroke that meets no wall.
TEST(BestLine, PrefersTheStraightStrokeToTheBankShot) {
    const struct {
        const char* name;
        std::string level;
        Shot bank; // a stroke off the wall behind the tee that holes out
    } cases[] = {
        {"walled lane", walledLane, Shot{180.0f, 12.0f}},
        {"terrace", "", Shot{354.0f, 30.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHole hole;
        if (c.level.empty())
            ASSERT_TRUE(hole.loadFile(std::string(FENLARK_FIXTURES) + "/levels/terrace.txt"));
        else
            ASSERT_TRUE(hole.loadText(c.level));
        const HoleState start = hole.save();
        const ShotResult bank = hole.play(c.bank);
        ASSERT_EQ(StrokeEnd::holed, bank.end) << "the fixture must hold a bank shot that holes";
        ASSERT_GE(wallContacts(bank.path), 1);
        hole.restore(start);

        Shot line;
        ASSERT_TRUE(bestHoleInOne(hole, line));
        const float towardCup =
            aimToward(start.ball.getState().position, hole.world().getHolePosition());
        EXPECT_LE(std::fabs(std::remainder(line.aimDegrees - towardCup, 360.0f)), 30.0f)
            << line.aimDegrees;
        hole.restore(start);
        const ShotResult r = hole.play(line);
        EXPECT_EQ(StrokeEnd::holed, r.end);
        EXPECT_EQ(0, wallContacts(r.path));
    }
}

// On the open lane a stroke that falls off costs a penalty and is played again from the tee;
// with a par of 3 the hole in one from there rescues it. The sweep counts those apart from the
// strokes that made par without leaving the lane, and lists the strokes it played.
TEST(Sweep, CountsParWithoutTheRescueFromTheTeeApart) {
    HeadlessHole hole;
    ASSERT_TRUE(hole.loadText(openLane));
    const HoleState start = hole.save();
    SweepGrid grid;
    grid.aimSpan = 20.0f;
    grid.aimStep = 5.0f;
    grid.powerSpan = 6.0f;
    grid.powerStep = 2.0f;
    std::vector<SweptStroke> played;
    const SweepFigures par3 = sweepShots(hole, Shot{0.0f, 7.0f}, 3, grid, &played);
    ASSERT_GT(par3.fellOff, 0);
    EXPECT_EQ(std::size_t(par3.shots), played.size());
    int fell = 0, unfinished = 0;
    for (const SweptStroke& s : played) {
        fell += s.result.end == StrokeEnd::offCourse;
        unfinished += s.result.end == StrokeEnd::frameCap;
    }
    EXPECT_EQ(par3.fellOff, fell);
    EXPECT_EQ(std::size_t(par3.unfinished), par3.unfinishedShots.size());
    EXPECT_EQ(unfinished, par3.unfinished);
    // Every stroke that fell off is rescued (the tee holes in one); the others make par on
    // the lane or not at all.
    EXPECT_EQ(par3.fellOff, par3.withinPar - par3.withinParOnCourse);
    // With a par of 2 a penalty leaves no stroke: nothing is rescued.
    hole.restore(start);
    const SweepFigures par2 = sweepShots(hole, Shot{0.0f, 7.0f}, 2, grid);
    EXPECT_EQ(par2.withinPar, par2.withinParOnCourse);
    // A stroke more to spare never makes par harder from the same rest.
    EXPECT_GE(par3.withinParOnCourse, par2.withinParOnCourse);
    EXPECT_GT(par2.withinParOnCourse, par2.holedInOne);
}

} // namespace

namespace {

// The suggested par is the fewest strokes three in four of the sweep's first strokes finish
// within: on the open lane a stroke that falls off leaves no rescue within 2, so the figures
// at each par are checked against sweeps of their own.
TEST(SuggestedPar, IsTheFewestStrokesThreeInFourOfTheSweepFinishWithin) {
    for (const std::string& level : {openLane, walledLane}) {
        HeadlessHole hole;
        ASSERT_TRUE(hole.loadText(level));
        const HoleState start = hole.save();
        const ParSuggestion s = suggestPar(hole, 6);
        ASSERT_GE(s.par, 1);
        hole.restore(start);
        const SweepFigures at = sweepShots(hole, s.line, s.par, SweepGrid());
        EXPECT_EQ(at.shots, s.shots);
        EXPECT_EQ(at.withinPar, s.within);
        EXPECT_GE(4 * s.within, 3 * s.shots);
        hole.restore(start);
        const SweepFigures below = sweepShots(hole, s.line, s.par - 1, SweepGrid());
        EXPECT_EQ(below.withinPar, s.withinOneLess);
        EXPECT_LT(4 * s.withinOneLess, 3 * s.shots);
    }
}

} // namespace

namespace {

// A quiet hole plays as the game's rules do: the same ends, strokes and places, a penalty
// counted, and after a holed ball and a restore the next stroke is judged afresh (the rules'
// game is in play again), so a holing stroke holes each time it is played.
TEST(QuietHole, PlaysEveryStrokeAsTheGamesRulesDo) {
    HeadlessHole loud, quiet(true);
    ASSERT_TRUE(loud.loadText(openLane));
    ASSERT_TRUE(quiet.loadText(openLane));
    const HoleState loudStart = loud.save(), quietStart = quiet.save();
    // Off the far end (a penalty, back on the tee), a rest short of the cup, then holed.
    const Shot goes[] = {{0.0f, 30.0f}, {0.0f, 3.0f}, {0.0f, 5.0f}, {0.0f, 7.0f}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        loud.restore(loudStart);
        quiet.restore(quietStart);
        std::vector<StrokeEnd> ends;
        for (const Shot& s : goes) {
            if (loud.isHoled())
                break;
            const ShotResult a = loud.play(s), b = quiet.play(s);
            ASSERT_EQ(a.end, b.end);
            EXPECT_EQ(a.strokes, b.strokes);
            EXPECT_EQ(a.frames, b.frames);
            EXPECT_EQ(a.restPosition.x, b.restPosition.x);
            EXPECT_EQ(a.restPosition.z, b.restPosition.z);
            ends.push_back(a.end);
        }
        ASSERT_GE(ends.size(), 3u);
        EXPECT_EQ(StrokeEnd::offCourse, ends.front());
        EXPECT_EQ(StrokeEnd::holed, ends.back());
        EXPECT_TRUE(quiet.isHoled());
        EXPECT_EQ(loud.strokes(), quiet.strokes());
        EXPECT_GE(quiet.strokes(), 4) << "a penalty and three strokes at least";
    }
    // The same holing stroke from the same saved state, again and again, as the map plays it.
    for (int again = 0; again < 3; ++again) {
        quiet.restore(quietStart);
        EXPECT_EQ(StrokeEnd::holed, quiet.play(Shot{0.0f, 7.0f}).end) << "time " << again + 1;
    }
}

} // namespace
