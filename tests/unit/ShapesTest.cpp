// The hole source format compiled into level files: every face wound toward its playing side
// (ground up, walls into the course, water banks in under the ground), walls run on past the
// corners that turn toward the course and stop at those that turn away, the comment lines kept
// in order, exact numbers written, and each bad line refused with its number and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "Promises.h"
#include "ShotPlay.h"
#include "course/Triangle.h"
#include "shapes/HoleShape.h"
#include "shapes/ShapeSource.h"

namespace {

std::string compiled(const std::string& source) {
    std::string level;
    shapes::SourceError error;
    EXPECT_TRUE(shapes::compileToLevel(source, level, error))
        << "line " << error.line << ": " << error.message;
    return level;
}

// The faces of a compiled level as the game loads them.
struct Loaded {
    fenlark_tools::HeadlessHole hole;
    explicit Loaded(const std::string& level) { EXPECT_TRUE(hole.loadText(level)); }
    std::vector<const Triangle*> faces() const {
        std::vector<const Triangle*> out;
        for (int i = 0; i < hole.world().getTriangleCount(); ++i)
            out.push_back(hole.world().getTriangles()[i]);
        return out;
    }
};

Vector3 centre(const Triangle& t) {
    const Vector3 a = t.corner(0), b = t.corner(1), c = t.corner(2);
    return Vector3((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3);
}

// A dogleg: up a lane along +z, then right along -x; the inside of its corner at (-3, 18).
const std::string dogleg = "# name Dogleg\n"
                           "# par 3\n"
                           "# promise enclosed\n"
                           "# bank off the far wall\n"
                           "tee 0 2\n"
                           "cup -14 21\n"
                           "ground -3 0 3 24\n"
                           "ground -18 18 -3 24 0 green\n"
                           "walls 1 -3 0 3 0 3 24 -18 24 -18 18 -3 18 -3 0\n";

TEST(Shapes, EveryFaceOfADoglegFacesItsPlayingSideAndTheCheckerFindsNothing) {
    const std::string level = compiled(dogleg);
    EXPECT_TRUE(fenlark_tools::checkLevelText(level, {true, 0, true}).empty());
    Loaded l(level);
    int walls = 0, ground = 0;
    for (const Triangle* t : l.faces()) {
        const Vector3 n = t->normal();
        if (n.y > 0.5f) {
            ++ground;
            continue;
        }
        ++walls;
        ASSERT_NEAR(n.y, 0.0f, 1e-6f);
        // Half a unit in front of each wall lies the course: inside the dogleg's outline.
        const Vector3 c = centre(*t);
        const float x = c.x + 0.5f * n.x, z = c.z + 0.5f * n.z;
        const bool inLane = x > -3 && x < 3 && z > 0 && z < 24;
        const bool inLeg = x > -18 && x < -3 && z > 18 && z < 24;
        EXPECT_TRUE(inLane || inLeg) << "a wall at " << c.x << ", " << c.z << " faces out";
    }
    EXPECT_EQ(12, walls); // six walls of two faces
    EXPECT_GT(ground, 4);
}

TEST(Shapes, WallsRunOnPastOuterCornersAndStopAtTheInnerOne) {
    const std::string level = compiled(dogleg);
    // Outer corners: the wall along x = 3 starts 0.35 before z = 0 and runs 0.35 past z = 24.
    EXPECT_NE(std::string::npos, level.find("\n3 0 -0.35\n"));
    EXPECT_NE(std::string::npos, level.find("\n3 1 24.35\n"));
    // The inner corner at (-3, 18): both walls end exactly there, and nothing runs past it.
    EXPECT_NE(std::string::npos, level.find("\n-3 0 18\n"));
    EXPECT_EQ(std::string::npos, level.find("\n-3 0 17.65\n"));
    EXPECT_EQ(std::string::npos, level.find("\n-2.65 0 18\n"));
}

TEST(Shapes, ClosedWallsFaceInWhicheverWayTheLineRuns) {
    // The same square's walls listed clockwise and anticlockwise seen from above.
    for (const char* line : {"walls 1 0 0 8 0 8 8 0 8 0 0\n", "walls 1 0 0 0 8 8 8 8 0 0 0\n"}) {
        const std::string level = compiled(std::string("# promise enclosed\ntee 2 2\ncup 6 6\n"
                                                       "ground 0 0 8 8\n") +
                                           line);
        EXPECT_TRUE(fenlark_tools::checkLevelText(level).empty()) << line;
        const fenlark_tools::PromiseCheck p = fenlark_tools::checkPromises(level);
        EXPECT_TRUE(p.broken.empty()) << line << (p.broken.empty() ? "" : p.broken.front());
    }
}

TEST(Shapes, ABankFacesInUnderTheGroundSoABallInTheWaterFallsThrough) {
    // Ground to z = 6, water beyond: the bank under the edge must face -z, under the ground.
    const std::string level = compiled("tee 2 2\ncup 2 4\nground 0 0 4 6\nbank 0 6 4 6\n"
                                       "bank 4 6 0 6 0 1\n");
    Loaded l(level);
    int banks = 0;
    for (const Triangle* t : l.faces())
        if (t->normal().y < 0.5f) {
            ++banks;
            EXPECT_LT(t->normal().z, -0.99f);
            EXPECT_LT(centre(*t).y, 0.0f);
        }
    EXPECT_EQ(4, banks);
}

TEST(Shapes, CommentsAreKeptInOrderAtTheTopAndNumbersWrittenExactly) {
    const std::string level = compiled("# name The Step\n# par 2\n#\n# promise enclosed\n"
                                       "tee 0.125 1\ncup -1.5 7.25 0.5\n"
                                       "ramp z -2 0 2 8 0 0.5\n# a note after a shape\n");
    EXPECT_EQ(0u, level.find("# name The Step\n# par 2\n#\n# promise enclosed\n"
                             "# a note after a shape\n@teePosition 0.125 0.4 1\n"
                             "@holePosition -1.5 0.5 7.25\n"));
    Loaded l(level);
    ASSERT_EQ(2u, l.faces().size());
    for (const Triangle* t : l.faces())
        EXPECT_GT(t->normal().y, 0.99f);
    EXPECT_NE(std::string::npos, level.find("\n2 0.5 8\n"));
}

TEST(Shapes, BlocksAndBowlsFaceOutAndUp) {
    const std::string level = compiled("tee 0 1\ncup 0 14\nground -4 0 4 6\nbowl 0 9 3 0.3\n"
                                       "ground -4 12 4 16\nground -4 6 -3 12\nground 3 6 4 12\n"
                                       "box 1 13 2 14 1\nwalls 1 -4 0 4 0 4 16 -4 16 -4 0\n");
    const std::vector<fenlark_tools::Finding> f = fenlark_tools::checkLevelText(level);
    EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front().message);
    Loaded l(level);
    int lowest = 0;
    for (const Triangle* t : l.faces()) {
        const Vector3 c = centre(*t);
        if (c.y < -0.1f)
            ++lowest;
        if (t->normal().y > 0.5f)
            continue;
        // a block's side faces away from the block's centre (1.5, 13.5); walls face in
        const bool block = c.x >= 0.99f && c.x <= 2.01f && c.z >= 12.99f && c.z <= 14.01f;
        if (block) {
            EXPECT_GT(t->normal().x * (c.x - 1.5f) + t->normal().z * (c.z - 13.5f), 0.0f);
        }
    }
    EXPECT_GT(lowest, 4); // the bowl dips
}

// A hill is the bowl turned over: its top at the centre, the given height above the ground,
// and its square's edge at the ground's height, so it meets the flat ground beside it with no
// step; its faces face up and the checker finds nothing.
TEST(Shapes, AHillRisesFromItsEdgeToItsTop) {
    const std::string level = compiled("tee 0 1\ncup 0 14\nground -4 0 4 3\nhill 0 9 3 0.4 0.5\n"
                                       "ground -4 12 4 16 0.5\nground -4 6 -3 12 0.5\n"
                                       "ground 3 6 4 12 0.5\nramp z -4 3 4 6 0 0.5\n"
                                       "walls 1 -4 0 4 0 4 3 4 6 at 0.5 4 16 at 0.5 -4 16 at 0.5 "
                                       "-4 6 at 0.5 -4 3 -4 0\n");
    const std::vector<fenlark_tools::Finding> f = fenlark_tools::checkLevelText(level);
    EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front().message);
    Loaded l(level);
    float top = -1.0f;
    int raised = 0;
    for (const Triangle* t : l.faces()) {
        for (int k = 0; k < 3; ++k) {
            const Vector3 p = t->corner(k);
            if (std::fabs(p.x) <= 3.001f && p.z >= 5.999f && p.z <= 12.001f) {
                EXPECT_GE(p.y, 0.5f - 1e-4f); // nowhere below the ground it stands on
                top = std::max(top, p.y);
                if (std::fabs(std::fabs(p.x) - 3.0f) < 1e-3f || std::fabs(p.z - 6.0f) < 1e-3f ||
                    std::fabs(p.z - 12.0f) < 1e-3f) {
                    EXPECT_NEAR(0.5f, p.y, 1e-4f); // the square's edge is the ground's height
                }
            }
        }
        if (centre(*t).y > 0.6f && t->normal().y > 0.5f)
            ++raised;
    }
    EXPECT_NEAR(0.9f, top, 1e-4f);
    EXPECT_GT(raised, 4);
}

struct TunnelCase {
    const char* statement;
    bool alongX;
    float x0, z0, x1, z1; // the floor's rectangle
    float y, h;           // the floor's height, the roof's above it
    int tiles;            // floor tiles (the roof has as many)
};

// A tunnel is its floor facing up, a wall along each long side facing in and a roof over the
// floor facing down, nothing across its ends.
TEST(Shapes, ATunnelIsAFloorTwoWallsFacingInAndARoofFacingDown) {
    const TunnelCase cases[] = {
        {"tunnel z -3 10 3 16 1.5", false, -3, 10, 3, 16, 0, 1.5f, 4},
        {"tunnel x 5 2 0 -2 1.2 0.5 green", true, 0, -2, 5, 2, 0.5f, 1.2f, 2},
        {"tunnel z 0 0 2 9 1", false, 0, 0, 2, 9, 0, 1, 3},
    };
    for (const TunnelCase& c : cases) {
        SCOPED_TRACE(c.statement);
        Loaded l(compiled(std::string("tee 100 100\ncup 100 104\nground 98 98 102 106\n") +
                          c.statement + "\n"));
        const float cx = (c.x0 + c.x1) / 2, cz = (c.z0 + c.z1) / 2;
        int floor = 0, roof = 0, walls = 0;
        for (const Triangle* t : l.faces()) {
            const Vector3 m = centre(*t), n = t->normal();
            if (m.x > 90)
                continue; // the ground the tee and cup stand on
            if (n.y > 0.99f) {
                ++floor;
                EXPECT_EQ(c.y, m.y);
            } else if (n.y < -0.99f) {
                ++roof;
                EXPECT_FLOAT_EQ(c.y + c.h, m.y);
            } else {
                ++walls;
                ASSERT_NEAR(0.0f, n.y, 1e-6f);
                // along the tunnel's long sides, facing its middle line
                if (c.alongX) {
                    EXPECT_TRUE(m.z == c.z0 || m.z == c.z1) << m.z;
                    EXPECT_GT(n.z * (cz - m.z), 0.99f * std::fabs(cz - m.z));
                } else {
                    EXPECT_TRUE(m.x == c.x0 || m.x == c.x1) << m.x;
                    EXPECT_GT(n.x * (cx - m.x), 0.99f * std::fabs(cx - m.x));
                }
                for (int k = 0; k < 3; ++k) {
                    EXPECT_GE(t->corner(k).y, c.y);
                    EXPECT_LE(t->corner(k).y, c.y + c.h);
                }
            }
        }
        EXPECT_EQ(2 * c.tiles, floor);
        EXPECT_EQ(2 * c.tiles, roof);
        EXPECT_EQ(4, walls);
    }
}

// A lane with a tunnel along its middle stretch, walls round the rest of it.
const std::string tunnelLane = "# name Under\n"
                               "# par 2\n"
                               "# promise enclosed\n"
                               "tee 0 2\n"
                               "cup 0 26\n"
                               "ground -3 0 3 10\n"
                               "tunnel z -3 10 3 16 1.5\n"
                               "ground -3 16 3 30 0 green\n"
                               "walls 1 -3 10 -3 0 3 0 3 10\n"
                               "walls 1 3 16 3 30 -3 30 -3 16\n";

TEST(Shapes, ABallRollsThroughATunnelUnderItsRoof) {
    const std::string level = compiled(tunnelLane);
    const std::vector<fenlark_tools::Finding> f =
        fenlark_tools::checkLevelText(level, {true, 0, true});
    EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front().message);
    fenlark_tools::HeadlessHole hole;
    ASSERT_TRUE(hole.loadText(level));
    ASSERT_TRUE(hole.ballRestsOnTee());
    // Straight up the lane (aim 180 drives toward +z), a little off the middle line, hard
    // enough to pass through and on to the far end.
    for (const fenlark_tools::Shot shot :
         {fenlark_tools::Shot{180.0f, 12.0f}, fenlark_tools::Shot{184.0f, 16.0f}}) {
        const fenlark_tools::HoleState start = hole.save();
        const fenlark_tools::ShotResult r = hole.play(shot);
        EXPECT_TRUE(r.end == StrokeEnd::rest || r.end == StrokeEnd::holed) << shot.power;
        EXPECT_GT(r.restPosition.z, 16.0f) << shot.power;
        bool under = false;
        for (const Vector3& p : r.path) {
            if (p.z > 10.3f && p.z < 15.7f) {
                under = true;
                EXPECT_LT(p.y, 0.31f) << "the ball rose at z " << p.z; // it rolls, it never hops
            }
        }
        EXPECT_TRUE(under);
        hole.restore(start);
    }
}

// A ball thrown up under the roof is sent back down by it and comes to rest on the floor, in
// the tunnel: never through the roof nor stuck to it.
TEST(Shapes, ABallThatHopsUnderATunnelsRoofBouncesOffIt) {
    fenlark_tools::HeadlessHole hole;
    ASSERT_TRUE(hole.loadText(compiled(tunnelLane)));
    const struct {
        Vector3 at, velocity;
    } throws[] = {
        {{0.0f, 0.31f, 13.0f}, {0.0f, 12.0f, 0.0f}},  // straight up, hard
        {{1.0f, 0.31f, 12.0f}, {2.0f, 8.0f, 1.5f}},   // up and toward a wall
        {{-1.5f, 0.5f, 14.0f}, {-3.0f, 20.0f, 0.5f}}, // very hard, at the roof's edge
    };
    for (const auto& t : throws) {
        fenlark_tools::HoleState s = hole.save();
        s.ball = Ball(t.at, t.velocity, fenlark::ballRadius);
        hole.restore(s);
        std::vector<Vector3> path;
        ASSERT_TRUE(hole.settle(&path)) << t.velocity.y;
        float top = 0.0f;
        for (const Vector3& p : path)
            top = std::max(top, p.y);
        EXPECT_LE(top, 1.5f - fenlark::ballRadius + 0.001f) << "through the roof";
        EXPECT_GT(top, 1.0f) << "the throw never reached the roof: the test shows nothing";
        const Vector3 rest = hole.ball().getState().position;
        EXPECT_NEAR(0.3f, rest.y, 0.01f);
        EXPECT_GT(rest.z, 9.7f);
        EXPECT_LT(rest.z, 16.3f);
        EXPECT_LT(std::fabs(rest.x), 3.0f);
    }
}

// A dogleg up +z then left along -x whose corner square about (0, 21) is banked: its floor
// tilts across the way in, 0.6 high along the outer wall (x = 3) and level along the side the
// path turns to (x = -3), and the six units before it twist from level to that tilt, as the
// generator builds a banked turn. The flat twin has the same faces all level.
std::string bentLane(bool banked) {
    const std::string b = banked ? "0.6" : "0";
    return "# name Bend\n# par 3\n# promise enclosed\ntee 0 2\ncup -16 21\n"
           "ground -3 0 3 12\n"
           "slope -3 12 3 18 0 0 " +
           b +
           " 0\n"
           "slope -3 18 3 24 0 " +
           b + " " + b +
           " 0\n"
           "ground -20 18 -3 24 0 green\n"
           "walls 1.5 -3 0 3 0 3 12 3 18 at " +
           b + " 3 24 at " + b + " -3 24 -20 24 -20 18 -3 18 -3 0\n";
}

// A fan of strokes up the lane into the bend, from gentle to fast: the banked turn leads at
// least twice as many of them round into the leg beyond as the flat one, each of those rides up
// the bank on its way, and none leaves the course.
TEST(Shapes, ABankedTurnCarriesAFastBallRound) {
    int round[2] = {}, strokes = 0;
    for (const bool banked : {false, true}) {
        SCOPED_TRACE(banked ? "banked" : "flat");
        const std::string level = compiled(bentLane(banked));
        const std::vector<fenlark_tools::Finding> f =
            fenlark_tools::checkLevelText(level, {true, 0, true});
        EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front().message);
        fenlark_tools::HeadlessHole hole;
        ASSERT_TRUE(hole.loadText(level));
        const fenlark_tools::HoleState start = hole.save();
        strokes = 0;
        for (float aim = 160.0f; aim <= 200.0f; aim += 2.5f)
            for (float power = 8.0f; power <= 20.0f; power += 1.0f) {
                hole.restore(start);
                const fenlark_tools::ShotResult r = hole.play({aim, power});
                ++strokes;
                EXPECT_NE(StrokeEnd::offCourse, r.end) << aim << " " << power;
                const bool wentRound = r.end == StrokeEnd::holed ||
                                       (r.restPosition.x < -3.0f && r.restPosition.z > 18.0f);
                if (!wentRound)
                    continue;
                ++round[banked];
                float top = 0.0f;
                for (const Vector3& p : r.path)
                    top = std::max(top, p.y);
                if (banked) {
                    EXPECT_GT(top, 0.3f + 0.1f) << aim << " " << power;
                }
            }
    }
    EXPECT_GT(round[0], 0);
    EXPECT_GE(round[1], 2 * round[0]) << "of " << strokes;
}

// The shipped holes written in shapes: each compiles to exactly the level file the course
// ships, so the source and the file never drift apart.
TEST(Shapes, ShippedHolesAreTheirSourcesCompiled) {
    for (const char* hole : {"hole1", "hole2", "hole3", "hole4", "hole5", "hole6"}) {
        SCOPED_TRACE(hole);
        const std::string levels = std::string(FENLARK_DATA) + "/levels/";
        std::string source, shipped;
        ASSERT_TRUE(fenlark_tools::readFile(levels + "src/" + hole + ".src", source));
        ASSERT_TRUE(fenlark_tools::readFile(levels + hole + ".txt", shipped));
        EXPECT_EQ(shipped, compiled(source));
    }
}

struct BadLine {
    const char* source;
    int line;
    const char* message; // a part of the message
};

TEST(Shapes, ABadLineIsNamedWithItsNumberAndTheReason) {
    const BadLine cases[] = {
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\nspiral 1 2\n", 4, "unknown statement \"spiral\""},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\nhill 1 2\n", 4, "needs 4 numbers"},
        {"tee 0 0\ncup 1 1\nhill 2 2 1 0.5\n", 3, "steps of 0.003"},
        {"tee 0 0\ncup 1 1\nhill 2 2 3 0\n", 3, "height above 0"},
        {"tee 0 0\ncup 1 1\nbowl 2 2 3 -0.5\n", 3, "depth above 0"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 x\n", 3, "\"x\" is not a number"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4.0001\n", 3, "at most three decimals"},
        {"tee 0 0\ncup 1 1\nground 0 0 4\n", 3, "needs 4 numbers"},
        {"tee 0 0\ncup 1 1\nground 0 0 0 4\n", 3, "no area"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4 0 purple\n", 3, "neither a number nor a colour"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\nwalls 1 2 0 2 4\n", 4, "ground on both sides"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\nbank 8 0 8 4\n", 4, "no ground on either side"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\nwalls 1 at 2 0 0 4 0\n", 4, "follows a point"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\nwalls 0 0 0 4 0 inside 1 1\n", 4, "height above 0"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\nramp y 0 0 4 4 0 1\n", 4, "x or z"},
        {"tee 0 0\ncup 1 1\n\n# fine\nbowl 2 2 1 0.5\n", 5, "steps of 0.003"},
        {"cup 1 1\nground 0 0 4 4\n", 0, "no tee line"},
        {"tee 0 0\nground 0 0 4 4\n", 0, "no cup line"},
        {"tee 0 0\ncup 1 1\n", 0, "no ground"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\ncolour gold 1 0.8\n", 4, "3 or 4 numbers"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\ntunnel y 0 0 4 4 1.5\n", 4, "x or z"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\ntunnel\n", 4, "x or z"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\ntunnel x 0 4 8 4\n", 4, "needs 5 numbers"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\ntunnel z 0 4 4 4 1.5\n", 4, "a tunnel of no area"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\ntunnel z 0 4 4 8 0.9\n", 4,
         "at least 1 above its floor"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\ntunnel z 0 4 4 8 1.5 0 stone wall\n", 4,
         "too many words"},
        {"tee 0 0\ncup 1 1\nground 0 0 4 4\ncolour gold 1 0.8 1.5\n", 4, "from 0 to 1"},
    };
    for (const BadLine& c : cases) {
        shapes::HoleShape shape;
        shapes::SourceError error;
        EXPECT_FALSE(shapes::compileSource(c.source, shape, error)) << c.source;
        EXPECT_EQ(c.line, error.line) << c.source;
        EXPECT_NE(std::string::npos, error.message.find(c.message))
            << c.source << " gave: " << error.message;
    }
}

TEST(Shapes, AColourOfTheAuthorsOwnIsWrittenOnItsFaces) {
    const std::string level =
        compiled("colour gold 1 0.8 0 \ntee 0 0\ncup 1 1\nground 0 0 4 4 0 gold\n");
    EXPECT_NE(std::string::npos, level.find(" 1 0.8 0 1\n"));
}

TEST(Shapes, DecimalsAreWrittenInTheirShortestExactForm) {
    const std::pair<shapes::Milli, const char*> cases[] = {
        {0, "0"}, {1500, "1.5"}, {-250, "-0.25"}, {-1, "-0.001"}, {12000, "12"}, {-7, "-0.007"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(text, shapes::decimal(v));
}

} // namespace
