// Terrain triangles: the rotation helpers, the face and edge frames of known faces, the
// invariants every face must keep, and faces without a normal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "course/Triangle.h"

namespace {

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void expectBits(const Vector3& expected, const Vector3& actual) {
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
}

void expectNear(const Vector3& expected, const Vector3& actual, double tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(AligningRotation, TurnsDirectionsOntoPlusX) {
    struct Case {
        Vector3 d;
        float degrees;
        double tolerance; // relative; 0: bit for bit
        Vector3 axis;     // always bit for bit
    };
    const Case cases[] = {
        {Vector3(1, 0, 0), 0.0f, 0, Vector3(0, 1, 0)},
        {Vector3(5, 0, 0), 0.0f, 0, Vector3(0, 1, 0)},
        {Vector3(-1, 0, 0), 180.0f, 0, Vector3(0, 1, 0)},
        {Vector3(-0.5f, 0, 0), 180.0f, 0, Vector3(0, 1, 0)},
        // The float degrees-per-radian sits a little above 180 / pi; the figures are good to
        // about a float step, which still tells them from the exact angles.
        {Vector3(4, 0, 4), 45.00004f, 2e-7, Vector3(0, 1, 0)},
        {Vector3(0, 0, 4), 90.00007f, 2e-7, Vector3(0, 1, 0)},
        {Vector3(-4, 0, -4), 135.00011f, 2e-7, Vector3(0, -1, 0)},
        {Vector3(0, 1, 0), 90.00007f, 2e-7, Vector3(0, 0, -1)},
        {Vector3(0, -3, 0), 90.00007f, 2e-7, Vector3(0, 0, 1)},
        // Off the axis by less than a float can show: the angle is 0 about a unit axis.
        {Vector3(1, 1e-30f, 0), 0.0f, 0, Vector3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.d.x << ", " << c.d.y << ", " << c.d.z << ")");
        float degrees = -1.0f;
        Vector3 axis;
        frames::aligningRotation(c.d, degrees, axis);
        if (c.tolerance == 0) {
            EXPECT_EQ(c.degrees, degrees);
        } else {
            EXPECT_NEAR(c.degrees, degrees, c.tolerance * c.degrees);
        }
        expectBits(c.axis, axis);
    }
}

TEST(AligningRotation, AnglesCarryTheFactorsExcess) {
    float degrees = 0.0f;
    Vector3 axis;
    frames::aligningRotation(Vector3(4, 0, 4), degrees, axis);
    EXPECT_GT(degrees, 45.00003f);
    EXPECT_LT(degrees, 45.00005f);
}

// Property checks of the glRotatef matrix: orthonormal, the axis fixed, a perpendicular vector
// turned by the angle, and right-handed.
TEST(Rotation, IsARightHandedRotationByDegrees) {
    struct Case {
        float degrees;
        Vector3 axis;
        Vector3 from;
        Vector3 to;
    };
    const Case cases[] = {
        {90, Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)},
        {90, Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)},
        {90, Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)},
        {-90, Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)},
        {45, Vector3(0, 1, 0), Vector3(4, 0, 4), Vector3(5.656854f, 0, 0)},
        {180, Vector3(1, 0, 0), Vector3(0, 2, 3), Vector3(0, -2, -3)},
        {90, Vector3(0, 0, 2), Vector3(1, 0, 0), Vector3(0, 1, 0)}, // the axis is normalised
        {120, Vector3(1, 1, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " about (" << c.axis.x << ", " << c.axis.y
                                          << ", " << c.axis.z << ")");
        float m[16];
        frames::rotation(c.degrees, c.axis, m);
        expectNear(c.to, frames::rotate(m, c.from), 1e-6 * std::max(1.0, c.from.length()));
        Vector3 unitAxis = c.axis;
        unitAxis.normalize();
        expectNear(unitAxis, frames::rotate(m, unitAxis), 1e-6);
        // Columns are orthonormal.
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                double dot = 0;
                for (int k = 0; k < 3; ++k)
                    dot += double(m[4 * i + k]) * m[4 * j + k];
                EXPECT_NEAR(i == j ? 1.0 : 0.0, dot, 1e-6);
            }
        }
        // Nothing but the rotation block is set.
        EXPECT_EQ(0.0f, m[3]);
        EXPECT_EQ(0.0f, m[7]);
        EXPECT_EQ(0.0f, m[11]);
        expectBits(Vector3(0, 0, 0), Vector3(m[12], m[13], m[14]));
        EXPECT_EQ(1.0f, m[15]);
    }
}

TEST(Rotation, ANullAngleOrAZeroAxisGivesTheIdentity) {
    struct Case {
        float degrees;
        Vector3 axis;
    };
    const Case cases[] = {{0, Vector3(0, 1, 0)}, {0, Vector3(3, -1, 2)}, {37, Vector3(0, 0, 0)}};
    for (const Case& c : cases) {
        float m[16];
        frames::rotation(c.degrees, c.axis, m);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(identity[i], m[i]) << "element " << i << " of " << c.degrees;
    }
}

TEST(Rotation, AnUnnormalisedAxisGivesTheSameMatrix) {
    float unit[16];
    float longer[16];
    frames::rotation(33.0f, Vector3(0, 0, 1), unit);
    frames::rotation(33.0f, Vector3(0, 0, 2.5f), longer);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(unit[i], longer[i]) << "element " << i;
}

TEST(Multiply, AppliesTheRightFactorFirst) {
    float r[16];
    float t[16];
    frames::rotation(90.0f, Vector3(0, 0, 1), r);
    frames::translation(Vector3(1, 2, 3), t);
    expectBits(Vector3(1, 2, 3), Vector3(0, 0, 0).transformPoint(t));

    float moveThenTurn[16];
    float turnThenMove[16];
    frames::multiply(r, t, moveThenTurn);
    frames::multiply(t, r, turnThenMove);
    const Vector3 p(1, 0, 0);
    // r * t: translate first, then rotate: (2, 2, 3) turned a quarter about z.
    expectNear(Vector3(-2, 2, 3), p.transformPoint(moveThenTurn), 1e-6);
    // t * r: rotate first, then translate.
    expectNear(Vector3(1, 3, 3), p.transformPoint(turnThenMove), 1e-6);
}

TEST(Multiply, RoundsEachElementOnce) {
    // Row 0 of a is (1, 2^-24, 2^-24, 0), column 0 of b is (1, 1, 1, 0): the exact sum
    // 1 + 2^-23 is a float, while rounding after each addition would tie down to 1 twice.
    float a[16];
    float b[16];
    std::copy(identity, identity + 16, a);
    std::copy(identity, identity + 16, b);
    a[4] = 0x1p-24f;
    a[8] = 0x1p-24f;
    b[1] = 1.0f;
    b[2] = 1.0f;
    float out[16];
    frames::multiply(a, b, out);
    EXPECT_EQ(0x1.000002p+0f, out[0]);

    // The result may be written over a factor.
    frames::multiply(a, b, a);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], a[i]) << "element " << i;
}

TEST(Rotate, RoundsAfterEachAddition) {
    float m[16];
    std::copy(identity, identity + 16, m);
    m[4] = 0x1p-24f;
    m[8] = 0x1p-24f;
    m[12] = 100.0f; // a direction ignores the translation
    // 1 + 2^-24 ties down to 1, twice; one rounding at the end would give 1 + 2^-23.
    expectBits(Vector3(1, 1, 1), frames::rotate(m, Vector3(1, 1, 1)));
}

// The first face of the practice green: c0 = (0, 0, 0), c1 = (4, 0, 0), c2 = (4, 0, 4).
TEST(Triangle, PracticeGreenFace) {
    Triangle t(Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 4));
    EXPECT_FALSE(t.isDegenerate());
    expectBits(Vector3(0, 1, 0), t.normal());

    // The two rotations, retraced.
    float theta1 = 0;
    Vector3 axis1;
    frames::aligningRotation(Vector3(4, 0, 4), theta1, axis1);
    float r1[16];
    frames::rotation(theta1, axis1, r1);
    expectNear(Vector3(2.82843f, 0, -2.82843f), frames::rotate(r1, Vector3(4, 0, 0)), 2e-5);
    expectNear(Vector3(5.65685f, 0, 0), frames::rotate(r1, Vector3(4, 0, 4)), 2e-5);
    // The second turn is half a turn (a little more) about +x.
    float r2[16];
    frames::rotation(180.00015f, Vector3(1, 0, 0), r2);
    float expected[16];
    frames::multiply(r2, r1, expected);
    const FaceFrame face = t.getFaceFrame();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], face.toLocal[i], 1e-6) << "element " << i;

    expectBits(Vector3(0, 0, 0), face.localCorners[0]);
    EXPECT_NEAR(2.82843, face.localCorners[1].x, 2e-5);
    EXPECT_EQ(0.0f, face.localCorners[1].y);
    EXPECT_NEAR(2.82843, face.localCorners[1].z, 2e-5);
    EXPECT_NEAR(5.65685, face.localCorners[2].x, 2e-5);
    EXPECT_EQ(0.0f, face.localCorners[2].y);
    EXPECT_EQ(0.0f, face.localCorners[2].z);
    expectNear(Vector3(0, -1, 0), frames::rotate(face.toLocal, t.normal()), 1e-5);

    // Edge 0 already runs along +x: its frame is the identity.
    const EdgeFrame& e0 = t.edgeFrame(0);
    expectBits(Vector3(4, 0, 0), e0.localEnd);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity[i], e0.toLocal[i]) << "element " << i;

    struct Edge {
        float degrees;
        Vector3 axis;
        float length;
    };
    const Edge edges[] = {{0.0f, Vector3(0, 1, 0), 4.0f},
                          {90.00007f, Vector3(0, 1, 0), 4.0f},
                          {135.00011f, Vector3(0, -1, 0), 5.65685f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(::testing::Message() << "edge " << i);
        float degrees;
        Vector3 axis;
        frames::aligningRotation(t.corner((i + 1) % 3) - t.corner(i), degrees, axis);
        EXPECT_NEAR(edges[i].degrees, degrees, 2e-7 * edges[i].degrees);
        expectBits(edges[i].axis, axis);
        const EdgeFrame& e = t.edgeFrame(i);
        EXPECT_NEAR(edges[i].length, e.localEnd.x, 2e-5);
        EXPECT_EQ(0.0f, e.localEnd.y);
        EXPECT_EQ(0.0f, e.localEnd.z);
    }
}

TEST(Triangle, ListingTheCornersTheOtherWayTurnsTheFaceDown) {
    Triangle t(Vector3(0, 0, 0), Vector3(4, 0, 4), Vector3(4, 0, 0));
    expectBits(Vector3(0, -1, 0), t.normal());
    EXPECT_FALSE(t.isDegenerate());
}

TEST(Triangle, SlopedFace) {
    const Vector3 c0(1, 2, 3), c1(5, 1, 2), c2(2, 4, 7);
    Triangle t(c0, c1, c2);
    EXPECT_FALSE(t.isDegenerate());
    expectNear(Vector3(0.1034f, 0.8790f, -0.4654f), t.normal(), 1e-4);

    float theta1;
    Vector3 axis1;
    frames::aligningRotation(c2 - c0, theta1, axis1);
    EXPECT_NEAR(77.3957, theta1, 1e-4);
    expectNear(Vector3(0, 0.8944f, -0.4472f), axis1, 1e-4);

    // The face frame is the second turn, 147.3519 degrees about -x, after the first.
    float r1[16], r2[16], turns[16];
    frames::rotation(theta1, axis1, r1);
    frames::rotation(147.3519f, Vector3(-1, 0, 0), r2);
    frames::multiply(r2, r1, turns);
    const FaceFrame face = t.getFaceFrame();
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(turns[4 * col + row], face.toLocal[4 * col + row], 2e-6)
                << "element " << 4 * col + row;

    expectBits(Vector3(0, 0, 0), face.localCorners[0]);
    expectNear(Vector3(-0.4364f, 0, 4.2201f), face.localCorners[1], 1e-4);
    expectNear(Vector3(4.5826f, 0, 0), face.localCorners[2], 1e-4);
}

TEST(Triangle, FacesAlongTheXAxis) {
    struct Case {
        Vector3 c1, c2;
        float degrees;
    };
    // c2 - c0 along +x needs no first turn; along -x it needs half a turn about +y.
    const Case cases[] = {{Vector3(1, 0, -2), Vector3(3, 0, 0), 0.0f},
                          {Vector3(-1, 0, 2), Vector3(-3, 0, 0), 180.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Triangle t(Vector3(0, 0, 0), c.c1, c.c2);
        ASSERT_FALSE(t.isDegenerate());
        expectBits(Vector3(0, 1, 0), t.normal());
        float degrees;
        Vector3 axis;
        frames::aligningRotation(c.c2, degrees, axis);
        EXPECT_EQ(c.degrees, degrees);
        expectBits(Vector3(0, 1, 0), axis);
        const FaceFrame face = t.getFaceFrame();
        expectNear(Vector3(3, 0, 0), face.localCorners[2], 1e-5);
        expectNear(Vector3(1, 0, 2), face.localCorners[1], 1e-5);
    }
}

double largest(const Vector3& a, const Vector3& b, const Vector3& c) {
    double m = 1.0;
    for (const Vector3& v : {a, b, c})
        m = std::max({m, double(std::fabs(v.x)), double(std::fabs(v.y)), double(std::fabs(v.z))});
    return m;
}

TEST(Triangle, FramesKeepTheirInvariantsForEveryFace) {
    struct Face {
        const char* what;
        Vector3 c0, c1, c2;
    };
    const Face faces[] = {
        {"practice green, face 0", Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 4)},
        {"practice green, face 1", Vector3(0, 0, 0), Vector3(4, 0, 4), Vector3(0, 0, 4)},
        {"sloped", Vector3(1, 2, 3), Vector3(5, 1, 2), Vector3(2, 4, 7)},
        {"along +x", Vector3(0, 0, 0), Vector3(1, 0, -2), Vector3(3, 0, 0)},
        {"along -x", Vector3(0, 0, 0), Vector3(-1, 0, 2), Vector3(-3, 0, 0)},
        {"wall", Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 2)},
        {"facing down", Vector3(0, 0, 0), Vector3(4, 0, 4), Vector3(4, 0, 0)},
        {"c2 straight up", Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 2, 0)},
        {"ramp", Vector3(10, -3, 7), Vector3(12, -1, 9), Vector3(9, -2, 11)},
        {"far from the origin", Vector3(100, 50, -200), Vector3(103, 50, -199),
         Vector3(101, 52, -196)},
        {"small", Vector3(0, 0, 0), Vector3(0.01f, 0, 0.02f), Vector3(0.03f, 0.001f, 0)},
        {"thin", Vector3(0, 0, 0), Vector3(5, 0.01f, 0), Vector3(10, 0, 0)},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.what);
        Triangle t(f.c0, f.c1, f.c2);
        ASSERT_FALSE(t.isDegenerate());
        // The frame angles run about one part in a million large, and the frame's own
        // translation rounds with the size of the coordinates.
        const double size =
            std::max({1.0, (f.c1 - f.c0).length(), (f.c2 - f.c1).length(), (f.c0 - f.c2).length()});
        const double tol = 2e-5 * size + 5e-7 * largest(f.c0, f.c1, f.c2);

        for (int j = 0; j < 3; ++j) {
            expectBits(Vector3(1, 0, 0), t.cornerColor(j));
            expectBits(j == 0 ? f.c0 : j == 1 ? f.c1 : f.c2, t.corner(j));
        }
        CornerRecord records[3];
        t.cornerRecords(records);
        for (int j = 0; j < 3; ++j) {
            expectBits(t.corner(j), records[j].position);
            EXPECT_EQ(&t, records[j].owner);
        }

        // The normal: unit length, across both edges from c0, on the side (c2 - c0) x (c1 - c0).
        const Vector3 n = t.normal();
        const Vector3 a = f.c1 - f.c0;
        const Vector3 b = f.c2 - f.c0;
        EXPECT_NEAR(1.0, n.length(), 1e-6);
        EXPECT_NEAR(0.0, n.dot(a) / a.length(), 1e-6);
        EXPECT_NEAR(0.0, n.dot(b) / b.length(), 1e-6);
        EXPECT_GT(n.dot(b.cross(a)), 0.0);

        const FaceFrame face = t.getFaceFrame();
        EXPECT_EQ(&t, face.owner);
        expectBits(Vector3(0, 0, 0), face.localCorners[0]);
        EXPECT_EQ(0.0f, face.localCorners[1].y);
        EXPECT_GE(face.localCorners[1].z, 0.0f);
        EXPECT_EQ(0.0f, face.localCorners[2].y);
        EXPECT_EQ(0.0f, face.localCorners[2].z);
        EXPECT_NEAR(b.length(), face.localCorners[2].x, tol);

        expectNear(Vector3(0, 0, 0), f.c0.transformPoint(face.toLocal), tol);
        expectNear(Vector3(float(b.length()), 0, 0), f.c2.transformPoint(face.toLocal), tol);
        const Vector3 local1 = f.c1.transformPoint(face.toLocal);
        expectNear(face.localCorners[1], local1, tol);
        EXPECT_GT(local1.z, 0.0f);
        expectNear(Vector3(0, -1, 0), frames::rotate(face.toLocal, n), 2e-5);

        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(::testing::Message() << "edge " << i);
            const EdgeFrame& e = t.edgeFrame(i);
            const Vector3& start = t.corner(i);
            const Vector3& end = t.corner((i + 1) % 3);
            EXPECT_EQ(&t, e.owner);
            // A standard edge frame, exactly.
            expectBits(Vector3(0, 0, 0), e.localStart);
            EXPECT_EQ(0.0f, e.localEnd.y);
            EXPECT_EQ(0.0f, e.localEnd.z);
            EXPECT_NEAR((end - start).length(), e.localEnd.x, tol);
            expectNear(Vector3(0, 0, 0), start.transformPoint(e.toLocal), tol);
            expectNear(e.localEnd, end.transformPoint(e.toLocal), tol);
        }
    }
}

// A triangle keeps its frames in a compact form; the records it hands out must be the ones
// computed from its corners, bit for bit (the sign of a zero included), and a point taken
// through the compact frame must round exactly as through the full matrix.
TEST(Triangle, KeptFramesAreTheComputedOnesBitForBit) {
    std::vector<std::array<Vector3, 3>> faces = {
        {Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 4)},
        {Vector3(1, 2, 3), Vector3(5, 1, 2), Vector3(2, 4, 7)},
        {Vector3(0, 0, 0), Vector3(-1, 0, 2), Vector3(-3, 0, 0)},
        {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 2)},
        {Vector3(100, 50, -200), Vector3(103, 50, -199), Vector3(101, 52, -196)},
        {Vector3(-7.25f, 0.5f, 3), Vector3(-7.5f, 0.25f, 3.5f), Vector3(-6.75f, 0.75f, 3.25f)},
    };
    // And faces at random, near and far from the origin.
    std::uint32_t seed = 12345;
    auto uniform = [&seed](float low, float high) {
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 200; ++i) {
        const float reach = i % 2 ? 1000.0f : 3.0f;
        const Vector3 c0(uniform(-reach, reach), uniform(-5, 5), uniform(-reach, reach));
        faces.push_back({c0, c0 + Vector3(uniform(-2, 2), uniform(-1, 1), uniform(-2, 2)),
                         c0 + Vector3(uniform(-2, 2), uniform(-1, 1), uniform(-2, 2))});
    }
    const Vector3 points[] = {Vector3(0, 0, 0), Vector3(1, -2, 3), Vector3(-0.3f, 7.5f, 1e-3f),
                              Vector3(250, 1, -900), Vector3(-1e-20f, 0, 5)};
    auto sameBits = [](const float* a, const float* b, int n) {
        return std::memcmp(a, b, sizeof(float) * std::size_t(n)) == 0;
    };
    auto expectSameBits = [](const Vector3& a, const Vector3& b) {
        const float x[3] = {a.x, a.y, a.z}, y[3] = {b.x, b.y, b.z};
        EXPECT_EQ(0, std::memcmp(x, y, sizeof x))
            << "(" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", " << b.y
            << ", " << b.z << ")";
    };
    int tested = 0;
    for (std::size_t k = 0; k < faces.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "face " << k);
        const Triangle t(faces[k][0], faces[k][1], faces[k][2]);
        if (t.isDegenerate())
            continue;
        ++tested;
        const FaceFrame kept = t.getFaceFrame(), computed = t.computeFaceFrame();
        EXPECT_TRUE(sameBits(computed.toLocal, kept.toLocal, 16));
        for (int j = 0; j < 3; ++j)
            expectSameBits(computed.localCorners[j], kept.localCorners[j]);
        EXPECT_EQ(computed.localCorners[1].x, t.faceX1());
        EXPECT_EQ(computed.localCorners[1].z, t.faceZ1());
        EXPECT_EQ(computed.localCorners[2].x, t.faceX2());
        float shift[3];
        t.faceToLocal().translation(t.corner(0), shift);
        for (const Vector3& p : points)
            expectSameBits(p.transformPoint(computed.toLocal), t.faceToLocal().apply(p, shift));
        for (int i = 0; i < 3; ++i) {
            const EdgeFrame keptEdge = t.edgeFrame(i), computedEdge = t.computeEdgeFrame(i);
            EXPECT_TRUE(sameBits(computedEdge.toLocal, keptEdge.toLocal, 16)) << "edge " << i;
            expectSameBits(computedEdge.localStart, keptEdge.localStart);
            expectSameBits(computedEdge.localEnd, keptEdge.localEnd);
            EXPECT_EQ(computedEdge.localEnd.x, t.edgeLength(i));
            t.edgeToLocal(i).translation(t.corner(i), shift);
            for (const Vector3& p : points)
                expectSameBits(p.transformPoint(computedEdge.toLocal),
                               t.edgeToLocal(i).apply(p, shift));
        }
    }
    EXPECT_GT(tested, 150); // the random faces are seldom degenerate
}

// The compact frame keeps the rotation and works the translation out again from the point
// the frame moves to the origin, as the matrix product rounded it; a point goes through it as
// through the full matrix, whose fourth row is never read.
TEST(LocalFrame, KeepsTheRotationAndWorksOutTheTranslation) {
    struct Case {
        float degrees;
        Vector3 axis, origin;
    };
    const Case cases[] = {
        {0.0f, Vector3(0, 1, 0), Vector3(0, 0, 0)},
        {45.00004f, Vector3(0, 1, 0), Vector3(-3, 0.5f, 7)},
        {147.3519f, Vector3(-1, 0, 0), Vector3(1, 2, 3)},
        {77.3957f, Vector3(0, 0.8944f, -0.4472f), Vector3(1000.25f, -12.5f, 999.75f)},
        {180.0f, Vector3(0, 1, 0), Vector3(-0.0f, 1e-20f, -4e5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        float rotation[16], shift[16], full[16];
        frames::rotation(c.degrees, c.axis, rotation);
        frames::translation(-c.origin, shift);
        frames::multiply(rotation, shift, full);
        const LocalFrame f = LocalFrame::fromMatrix(full);
        const int kept[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(full[kept[i]], f.m[i]) << "element " << kept[i];
        float back[16];
        f.toMatrix(c.origin, back);
        EXPECT_EQ(0, std::memcmp(full, back, sizeof full));
        float t[3];
        f.translation(c.origin, t);
        for (const Vector3& p : {Vector3(0.1f, -3, 7), c.origin, Vector3(-250, 4, 1e-3f)}) {
            const Vector3 a = p.transformPoint(full), b = f.apply(p, t);
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            EXPECT_EQ(a.z, b.z);
        }
    }
}

TEST(Triangle, DiffuseColorIsSetAfterConstruction) {
    Triangle t(Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 4));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(0.0f, t.getDiffuseColor()[k]);
    t.setDiffuseColor(0.2f, 0.8f, 0.3f, 0.5f);
    EXPECT_EQ(0.2f, t.getDiffuseColor()[0]);
    EXPECT_EQ(0.8f, t.getDiffuseColor()[1]);
    EXPECT_EQ(0.3f, t.getDiffuseColor()[2]);
    EXPECT_EQ(0.5f, t.getDiffuseColor()[3]);
    expectBits(Vector3(1, 0, 0), t.cornerColor(0));
}

// Faces without a normal are accepted, marked, and built without a crash; the contact tests
// leave them out.
TEST(Triangle, DegenerateFacesAreMarked) {
    const float big = 3e38f;
    struct Face {
        const char* what;
        Vector3 c0, c1, c2;
    };
    const Face faces[] = {
        {"all equal", Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3(1, 2, 3)},
        {"c0 = c1", Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 0, 1)},
        {"c1 = c2", Vector3(0, 0, 0), Vector3(2, 0, 1), Vector3(2, 0, 1)},
        {"c2 = c0", Vector3(1, 1, 1), Vector3(2, 0, 1), Vector3(1, 1, 1)},
        {"collinear", Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2)},
        {"collinear along x", Vector3(-1, 0, 0), Vector3(0, 0, 0), Vector3(1, 0, 0)},
        {"collinear along -x", Vector3(1, 0, 0), Vector3(3, 0, 0), Vector3(-1, 0, 0)},
        {"beyond the float range", Vector3(-big, 0, 0), Vector3(0, big, 0), Vector3(big, 0, 0)},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.what);
        Triangle t(f.c0, f.c1, f.c2);
        EXPECT_TRUE(t.isDegenerate());
        EXPECT_FALSE(t.normal().isFinite());
        // The records are still there to be copied.
        EXPECT_EQ(&t, t.getFaceFrame().owner);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(&t, t.edgeFrame(i).owner);
    }
}

} // namespace
