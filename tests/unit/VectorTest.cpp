// Vector3: equality, the double-precision evaluation and the rounding points that the physics
// relies on bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Vector3.h"

namespace {

// Each test exercises one group of Vector3 operations, looping over a table of cases where many
// inputs share one check. Results are compared for exact equality, without a tolerance, so a
// change in the order of evaluation, or in where a value is rounded to float, can fail a test even
// when the new result is just as accurate. The tests share only these two constants and a
// comparison helper, so they can run in any order.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// Comparing by component makes a failure show which one differs. Float equality still treats 0 and
// -0 as equal and NaN as unequal to itself, so those results need std::signbit or std::isnan
// instead.
void expectBits(const Vector3& expected, const Vector3& actual) {
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
}

TEST(Vector3, EqualityFollowsIeee) {
    struct Case {
        Vector3 a;
        Vector3 b;
        bool equal;
    };
    // 3.0000002f is the next float above 3, so equality with even a tiny tolerance would fail that
    // row.
    const Case cases[] = {
        {Vector3(), Vector3(0, 0, 0), true},
        {Vector3(), Vector3(-0.0f, 0, 0), true},
        {Vector3(1, 2, 3), Vector3(1, 2, 3), true},
        {Vector3(1, 2, 3), Vector3(1, 2, 3.0000002f), false},
        {Vector3(1, 2, 3), Vector3(3, 2, 1), false},
        {Vector3(nan, 0, 0), Vector3(nan, 0, 0), false},
        {Vector3(0, 0, nan), Vector3(0, 0, 0), false},
        {Vector3(inf, 0, 0), Vector3(inf, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") vs (" << c.b.x << ","
                     << c.b.y << "," << c.b.z << ")");
        EXPECT_EQ(c.equal, c.a == c.b);
        EXPECT_EQ(!c.equal, c.a != c.b);
    }
}

TEST(Vector3, ANotANumberComponentIsUnequalToItself) {
    const Vector3 v(0, nan, 0);
    EXPECT_FALSE(v == v);
    EXPECT_TRUE(v != v);
}

TEST(Vector3, CrossIsRightHanded) {
    struct Case {
        Vector3 a, b, expected;
    };
    // Swapping the operands flips the sign, as the first two rows show. In the last row x is 3*7 -
    // 4*6 = -3.
    const Case cases[] = {
        {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)},
        {Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, -1)},
        {Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)},
        {Vector3(4, 0, 4), Vector3(4, 0, 0), Vector3(0, 16, 0)},
        {Vector3(2, 3, 4), Vector3(5, 6, 7), Vector3(-3, 6, -3)},
    };
    for (const Case& c : cases)
        expectBits(c.expected, c.a.cross(c.b));
}

TEST(Vector3, LengthAndDotAreUnroundedDoubles) {
    EXPECT_EQ(5.0, Vector3(3, 4, 0).length());
    // 0.1f squared in double keeps digits a float would lose.
    EXPECT_EQ(double(0.1f) * double(0.1f), Vector3(0.1f, 0, 0).dot(Vector3(0.1f, 0, 0)));
    // Summed z first, then y, then x: the two large terms cancel before the 1 is added.
    EXPECT_EQ(1.0, Vector3(1, 1e20f, -1e20f).dot(Vector3(1, 1, 1)));
}

TEST(Vector3, NormalizeScalesByTheDoubleReciprocal) {
    Vector3 v(3, 4, 0);
    Vector3& same = v.normalize();
    EXPECT_EQ(&v, &same);
    expectBits(Vector3(0.6f, 0.8f, 0.0f), v);

    // A zero vector gets no special treatment: its length is 0, the reciprocal is infinite, and 0
    // times infinity is NaN.
    Vector3 zero;
    zero.normalize();
    EXPECT_TRUE(std::isnan(zero.x));
    EXPECT_TRUE(std::isnan(zero.y));
    EXPECT_TRUE(std::isnan(zero.z));
    EXPECT_FALSE(zero.isFinite());
}

TEST(Vector3, DivisionMultipliesByTheFloatReciprocal) {
    const Vector3 third = Vector3(5, 5, 5) / 3.0f;
    // 1/3 rounds up to a float near 0.33333334, and five times that lands on the float above 5/3,
    // not the nearer one below.
    EXPECT_EQ(1.6666667461395264, double(third.x));
    EXPECT_EQ(1.6666667461395264, double(third.y));
    EXPECT_EQ(1.6666667461395264, double(third.z));
    EXPECT_NE(float(5.0 / 3.0), third.x); // a true division rounds the other way

    const Vector3 byZero = Vector3(1, 0, -1) / 0.0f;
    EXPECT_EQ(inf, byZero.x);
    EXPECT_TRUE(std::isnan(byZero.y));
    EXPECT_EQ(-inf, byZero.z);
}

TEST(Vector3, ArithmeticOperators) {
    const Vector3 a(1, 2, 3);
    const Vector3 b(0.5f, -1, 4);
    expectBits(Vector3(1.5f, 1, 7), a + b);
    expectBits(Vector3(0.5f, 3, -1), a - b);
    expectBits(Vector3(-1, -2, -3), -a);
    expectBits(Vector3(2, 4, 6), a * 2.0f);
    expectBits(Vector3(2, 4, 6), 2.0f * a);

    Vector3 c = a;
    c -= b;
    expectBits(Vector3(0.5f, 3, -1), c);
    c *= -2.0f;
    expectBits(Vector3(-1, -6, 2), c);

    // Unary minus multiplies by -1, so a zero component becomes negative zero.
    EXPECT_TRUE(std::signbit((-Vector3(0, 1, 1)).x));
}

TEST(Vector3, IndexAccessAndSelfAssignment) {
    Vector3 v(1, 2, 3);
    EXPECT_EQ(1.0f, v[0]);
    EXPECT_EQ(2.0f, v[1]);
    EXPECT_EQ(3.0f, v[2]);
    v[1] = 7.0f;
    EXPECT_EQ(7.0f, v.y);

    Vector3& alias = v;
    v = alias;
    expectBits(Vector3(1, 7, 3), v);
}

TEST(Vector3, TransformPoint) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    // Elements 3, 7, 11 and 15 must not affect the result, so this expects the same point as
    // shift, with no division by a fourth coordinate.
    float fourthRow[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 1, 2, 3, 9};
    // Columns: x goes to (0, 1, 0), y to (-1, 0, 0), z stays, then a move by (10, 0, 0).
    float quarterTurn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    // The rotated part is rounded to float before the translation is added: 1 + 2^-24 ties
    // down to 1, and adding 2^-24 once more ties down again.
    const float half = 0x1p-24f;
    // With a single rounding at the end, x would be 1 + 2^-23, a float distinct from 1.
    float twoRoundings[16] = {1, 0, 0, 0, half, 1, 0, 0, 0, 0, 1, 0, half, 0, 0, 1};

    struct Case {
        const float* m;
        Vector3 p;
        Vector3 expected;
    };
    // For quarterTurn, x is -2 + 10 = 8 and y takes the old x, 1.
    const Case cases[] = {
        {identity, Vector3(1.5f, -2, 3), Vector3(1.5f, -2, 3)},
        {shift, Vector3(1.5f, -2, 3), Vector3(2.5f, 0, 6)},
        {fourthRow, Vector3(1.5f, -2, 3), Vector3(2.5f, 0, 6)},
        {quarterTurn, Vector3(1, 2, 3), Vector3(8, 1, 3)},
        {twoRoundings, Vector3(1, 1, 0), Vector3(1, 1, 0)},
    };
    for (const Case& c : cases)
        expectBits(c.expected, c.p.transformPoint(c.m));
}

TEST(Vector3, IsFinite) {
    // 3e38 is just below the largest float, so size alone must not count as infinite.
    EXPECT_TRUE(Vector3(1, -2, 3e38f).isFinite());
    EXPECT_FALSE(Vector3(inf, 0, 0).isFinite());
    EXPECT_FALSE(Vector3(0, -inf, 0).isFinite());
    EXPECT_FALSE(Vector3(0, 0, nan).isFinite());
}

} // namespace
