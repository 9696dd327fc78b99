// The contact tests and the response of one sub-step, against the figures the game's
// physics is defined by, bit for bit.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneSupport.h"

namespace {

using scene::Face;

// The float nearest 0.35005: a ball of radius 0.3 falling from height 1 to -1 is caught
// 0.0001 inside its radius, at 0.2999 above the surface.
constexpr float contactAt035 = 0.3500500023365021f;
// The loss factor of a head-on bounce, 1 - 0.4.
constexpr float headOn = 0.6000000238418579f;

// Edge 0 of this face runs from the origin along +x to (4, 0, 0), so its frame is the
// identity; the face's normal is up.
const Face upFace{Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 4)};
// The same edge 0, but the face's playing side points down.
const Face downFace{Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, -4)};

// A level face whose c0 to c2 runs along +x: its frame turns 180.00015 degrees about x, and
// world heights come out exact in it for points close to that edge (the hair over 180 degrees
// tilts the frame by 2.6e-6 per unit of distance from it).
const Face levelFace{Vector3(0, 0, 0), Vector3(2, 0, -4), Vector3(4, 0, 0)};
const Vector3 aboveLevelFace(2, 1, -0.01f), belowLevelFace(2, -1, -0.01f);

TEST(FaceContact, FallingBallTouchesAtContactRadius) {
    scene::Table t;
    Level level = scene::makeLevel({levelFace});
    t.world.setLevel(level);
    ASSERT_EQ(Vector3(0, 1, 0), t.world.getTriangles()[0]->normal());
    const FaceFrame& f = t.world.getFaceFrames()[0];
    const Vector3 start = aboveLevelFace, end = belowLevelFace;
    ASSERT_EQ(-1.0f, start.transformPoint(f.toLocal).y);
    EXPECT_EQ(contactAt035, t.world.faceContactTime(start.transformPoint(f.toLocal),
                                                    end.transformPoint(f.toLocal), f));
}

TEST(FaceContact, RefusedPaths) {
    struct Case {
        const char* what;
        Vector3 start, end;
    } cases[] = {
        {"end exactly at the contact height (t = 1)", Vector3(3, 1, 1), Vector3(3, 0.2999f, 1)},
        {"starts below the plane", Vector3(3, -0.2f, 1), Vector3(3, -1, 1)},
        {"rises away from the face", Vector3(3, 0.5f, 1), Vector3(3, 50, 1)},
        {"crosses the plane outside the triangle", Vector3(1, 1, 3), Vector3(1, -1, 3)},
        {"runs parallel to the plane", Vector3(3, 1, 1), Vector3(2, 1, 0.5f)},
    };
    scene::Table t;
    Level level = scene::makeLevel({upFace});
    t.world.setLevel(level);
    const FaceFrame& f = t.world.getFaceFrames()[0];
    for (const Case& c : cases) {
        EXPECT_EQ(1.0f, t.world.faceContactTime(c.start.transformPoint(f.toLocal),
                                                c.end.transformPoint(f.toLocal), f))
            << c.what;
    }
}

TEST(EdgeContact, TableOfPaths) {
    struct Case {
        const char* what;
        bool ownerUp;
        Vector3 start, end;
        float expected;
    } cases[] = {
        {"falls onto the edge", true, Vector3(2, 1, 0), Vector3(2, -1, 0), contactAt035},
        {"passes beyond the edge's end", true, Vector3(4.5f, 1, 0), Vector3(4.5f, -1, 0), 1.0f},
        {"starts inside the radius", true, Vector3(2, 0.2f, 0), Vector3(2, -1, 0), 1.0f},
        {"parallel to the edge", true, Vector3(0, 1, 0), Vector3(4, 1, 0), 1.0f},
        {"owner face turned away", false, Vector3(2, 1, 0), Vector3(2, -1, 0), 1.0f},
    };
    for (const Case& c : cases) {
        scene::Table t;
        Level level = scene::makeLevel({c.ownerUp ? upFace : downFace});
        t.world.setLevel(level);
        const EdgeFrame& e = t.world.getEdgeFrames()[0];
        EXPECT_EQ(1.0f, e.toLocal[0]) << "edge 0 is expected to have the identity frame";
        EXPECT_EQ(c.expected, t.world.edgeContactTime(c.start.transformPoint(e.toLocal),
                                                      c.end.transformPoint(e.toLocal), e,
                                                      c.end - c.start))
            << c.what;
    }
}

TEST(EdgeContact, NonStandardFrameIsFatal) {
    scene::Table t;
    Level level = scene::makeLevel({upFace});
    t.world.setLevel(level);
    EdgeFrame bent = t.world.getEdgeFrames()[0];
    bent.localEnd = Vector3(4, 0, 0.5f);
    EXPECT_EXIT(t.world.edgeContactTime(Vector3(2, 1, 0), Vector3(2, -1, 0), bent,
                                        Vector3(0, -2, 0)),
                testing::ExitedWithCode(255),
                "^FATAL: Non-standard edge passed to detection algorithm\\.\nVertices: "
                "\\(0, 0, 0\\)\\(4, 0, 0\\.5\\)$");
}

TEST(CornerContact, TableOfPaths) {
    struct Case {
        const char* what;
        Vector3 start, end;
        bool caught;
    } cases[] = {
        {"falls onto the corner", Vector3(0, 1, 0), Vector3(0, -1, 0), true},
        {"rises through the corner", Vector3(0, -1, 0), Vector3(0, 1, 0), false},
        {"runs level through the corner", Vector3(-1, 0.1f, 0), Vector3(1, 0.1f, 0), true},
        {"passes 0.5 away", Vector3(4.5f, 1, 0), Vector3(4.5f, -1, 0), false},
        {"stands still", Vector3(0, 1, 0), Vector3(0, 1, 0), false},
        {"starts inside the radius", Vector3(0, 0.1f, 0), Vector3(0, -1, 0), false},
    };
    scene::Table t;
    Level level = scene::makeLevel({upFace});
    t.world.setLevel(level);
    const CornerRecord& corner = t.world.getCornerRecords()[0];
    ASSERT_EQ(Vector3(0, 0, 0), corner.position);
    for (const Case& c : cases) {
        const float f = t.world.cornerContactTime(c.start, c.end, corner);
        if (c.caught) {
            EXPECT_GE(f, 0.0f) << c.what;
            EXPECT_LT(f, 1.0f) << c.what;
        } else {
            EXPECT_EQ(1.0f, f) << c.what;
        }
    }
    EXPECT_EQ(contactAt035, t.world.cornerContactTime(Vector3(0, 1, 0), Vector3(0, -1, 0), corner));
}

// One sub-step straight down onto the inside of a face: stopped at the contact, pushed off
// to height 0.3, velocity reversed and scaled by the head-on loss, time left 1 - t of it.
TEST(Collide, HeadOnBounceOffAFace) {
    scene::Table t;
    Level level = scene::makeLevel({levelFace});
    t.world.setLevel(level);
    Motion m(aboveLevelFace, Vector3(0, -2, 0), 1.0f);
    t.world.collide(m, belowLevelFace);
    EXPECT_EQ(float(1.0 - double(contactAt035)), m.timeLeft);
    EXPECT_EQ(0.0f, m.velocity.x);
    EXPECT_EQ(2.0f * headOn, m.velocity.y);
    EXPECT_EQ(0.0f, m.velocity.z);
    EXPECT_EQ(float(double(float(1.0 - 2.0 * double(contactAt035))) + double(0.0001f)),
              m.position.y);
    EXPECT_EQ(aboveLevelFace.x, m.position.x);
    EXPECT_EQ(aboveLevelFace.z, m.position.z);
}

TEST(Collide, FortyFiveDegreeBounceLosesLess) {
    scene::Table t;
    Level level = scene::makeLevel(scene::floorSquare(10));
    t.world.setLevel(level);
    Motion m(Vector3(0, 1, 0), Vector3(1, -1, 0), 2.0f);
    t.world.collide(m, Vector3(2, -1, 0));
    const double k = m.velocity.length() / std::sqrt(2.0);
    EXPECT_NEAR(0.71715730, k, 1e-6);
    EXPECT_GT(m.velocity.y, 0.0f);
    EXPECT_EQ(m.velocity.x, m.velocity.y);
}

TEST(Collide, NoTerrainMeansFreeFlight) {
    scene::Table t;
    Level empty;
    t.world.setLevel(empty);
    Motion m(Vector3(0, 1, 0), Vector3(0, -3, 0), 0.5f);
    t.world.collide(m, Vector3(0, -0.5f, 0));
    EXPECT_EQ(0.0f, m.timeLeft);
    EXPECT_EQ(Vector3(0, -0.5f, 0), m.position);
    EXPECT_EQ(Vector3(0, -3, 0), m.velocity);
}

// A roof ridge along z: the shared edge is met twice at the same moment, once for each face,
// and the response uses the mean of both normals, so a ball dropped on the ridge bounces
// straight up instead of off to one side.
TEST(Collide, RidgeAnswersWithTheMeanNormal) {
    const Vector3 top0(0, 1, -5), top1(0, 1, 5), left0(-4, 0, -5), left1(-4, 0, 5),
        right0(4, 0, -5), right1(4, 0, 5);
    const std::vector<Face> roof = {Face{left0, top0, top1}, Face{left0, top1, left1},
                                    Face{top0, right0, right1}, Face{top0, right1, top1}};
    scene::Table t;
    Level level = scene::makeLevel(roof);
    t.world.setLevel(level);
    ASSERT_GT(t.world.getTriangles()[0]->normal().y, 0.0f);
    ASSERT_GT(t.world.getTriangles()[2]->normal().y, 0.0f);
    Motion m(Vector3(0, 3, 0.5f), Vector3(0, -4, 0), 1.0f);
    t.world.collide(m, Vector3(0, -1, 0.5f));
    EXPECT_LT(m.timeLeft, 1.0f);
    EXPECT_EQ(0.0f, m.velocity.x);
    EXPECT_GT(m.velocity.y, 0.0f);
}

// Both sides of a wall of no thickness are met at once; their normals cancel. The ball must
// go back the way it came, with nothing turning into not-a-number.
TEST(Collide, ZeroThicknessWallSendsTheBallBack) {
    const Vector3 a(0, 0, -2), b(0, 0, 2), c(0, 1, 2), d(0, 1, -2);
    const std::vector<Face> wall = {Face{a, c, b}, Face{a, d, c}, Face{a, b, c}, Face{a, c, d}};
    scene::Table t;
    Level level = scene::makeLevel(wall);
    t.world.setLevel(level);
    Motion m(Vector3(0, 2, 0.5f), Vector3(0, -3, 0), 1.0f);
    t.world.collide(m, Vector3(0, -1, 0.5f));
    ASSERT_LT(m.timeLeft, 1.0f) << "the top edge must be met";
    EXPECT_TRUE(m.position.isFinite());
    EXPECT_TRUE(m.velocity.isFinite());
    EXPECT_EQ(0.0f, m.velocity.x);
    EXPECT_GT(m.velocity.y, 0.0f);
    EXPECT_GT(m.position.y, 1.2f);
}

// Coincident and collinear corners have no normal; such faces never catch the ball.
TEST(Collide, DegenerateFacesNeverCatchTheBall) {
    const std::vector<Face> broken = {
        Face{Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 0)},
        Face{Vector3(-1, 0, 0), Vector3(0, 0, 0), Vector3(1, 0, 0)},
        Face{Vector3(0, 0, 0), Vector3(2, 0, 1), Vector3(2, 0, 1)},
    };
    scene::Table t;
    Level level = scene::makeLevel(broken);
    t.world.setLevel(level);
    t.ball.setPosition(Vector3(0, 2, 0));
    for (int i = 0; i < 30; ++i) {
        t.step();
        ASSERT_TRUE(t.ball.getState().position.isFinite());
        ASSERT_TRUE(t.ball.getState().velocity.isFinite());
    }
    EXPECT_LT(t.ball.getState().position.y, -1.0f) << "the ball fell through";
}

} // namespace
