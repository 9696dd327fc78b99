// The power meter's reading against the hold time, and the aim line against the strike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/Timer.h"
#include "play/Club.h"
#include "play/aids/AimLine.h"
#include "play/aids/PowerMeter.h"

namespace {

// A clock the test sets by hand, for holds read exactly as the hold timer reads them.
std::int32_t fakeMillis = 0;
std::int32_t readFakeMillis() {
    return fakeMillis;
}

double heldFor(std::int32_t millis) {
    fakeMillis = 0;
    Timer t(&readFakeMillis);
    fakeMillis = millis;
    return t.elapsedSeconds();
}

struct HoldCase {
    std::int32_t millis;
    float power;    // exact
    float fraction; // exact
    bool atCap;
};

const HoldCase holdCases[] = {
    {0, 0.0f, 0.0f, false},
    {1, 0x1.47ae16p-7f, 0x1.5d867ep-12f, false},
    {500, 5.0f, 0x1.555556p-3f, false},
    // 1500 ticks read as a little over 1.5 s, and the power keeps that little.
    {1500, 0x1.e00002p+3f, 0x1.000002p-1f, false},
    {2999, 0x1.dfd70cp+4f, 0x1.ffd452p-1f, false},
    // 3000 ticks already read past three seconds: the cap.
    {3000, 30.0f, 1.0f, true},
    {3001, 30.0f, 1.0f, true},
    {10000, 30.0f, 1.0f, true},
};

TEST(PowerMeter, ReadingFollowsTheHoldUpToTheCap) {
    for (const HoldCase& c : holdCases) {
        SCOPED_TRACE(testing::Message() << c.millis << " ms held");
        const PowerReading r = power::forHold(heldFor(c.millis));
        EXPECT_EQ(c.power, r.power);
        EXPECT_EQ(c.fraction, r.fraction);
        EXPECT_EQ(c.atCap, r.atCap);
    }
}

// The cap is where holding on adds nothing: the largest power, reached at three seconds or
// by the rounding a hair before.
TEST(PowerMeter, TheCapIsWhereThePowerStopsGrowing) {
    const struct {
        double seconds;
        float power;
        bool atCap;
    } cases[] = {
        {2.9999, 0x1.dffbe8p+4f, false},
        {std::nextafter(3.0, 0.0), 30.0f, true},
        {3.0, 30.0f, true},
        {std::nextafter(3.0, 4.0), 30.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.seconds << " s");
        const PowerReading r = power::forHold(c.seconds);
        EXPECT_EQ(c.power, r.power);
        EXPECT_EQ(c.atCap, r.atCap);
    }
    EXPECT_EQ(30.0f, power::maximum);
}

// The strike keeps whatever the clock gives; the bar never leaves its frame.
TEST(PowerMeter, ABackwardClockShowsAnEmptyBarButKeepsTheStrikesPower) {
    const PowerReading r = power::forHold(-0.5);
    EXPECT_EQ(-5.0f, r.power);
    EXPECT_EQ(0.0f, r.fraction);
    EXPECT_FALSE(r.atCap);
}

const float aims[] = {0.0f, 12.5f, 45.0f, 90.0f, 180.0f, -90.0f, 370.0f, 450.0f, -1000.25f};
const float powers[] = {0.0f, 0.25f, 1.0f, 7.3f, 15.000001f, 30.0f};

TEST(ClubStrikeFor, IsThePreparedStrikeAndChangesNothing) {
    for (float aim : aims) {
        for (float p : powers) {
            SCOPED_TRACE(testing::Message() << "aim " << aim << " power " << p);
            Club club;
            club.turn(aim);
            const Vector3 before = club.getStrikeVelocity();
            const Vector3 asked = club.strikeFor(p);
            EXPECT_EQ(before, club.getStrikeVelocity()) << "asking must not prepare";
            EXPECT_EQ(asked, club.prepareStrike(p));
            EXPECT_EQ(asked, club.getStrikeVelocity());
        }
    }
}

TEST(AimLine, PointsWhereTheStrikeSendsTheBall) {
    const Vector3 ball(1.5f, 0.3f, -2.0f);
    for (float aim : aims) {
        for (float p : powers) {
            SCOPED_TRACE(testing::Message() << "aim " << aim << " power " << p);
            Club club;
            club.turn(aim);
            const AimLine line = aimLineFor(club, ball, p);
            EXPECT_EQ(ball, line.origin);
            EXPECT_EQ(0.0f, line.direction.y);
            EXPECT_NEAR(1.0, line.direction.length(), 1e-6);
            EXPECT_EQ(p, line.power);
            EXPECT_EQ(float(double(p) / 30.0), line.fraction);
            // The angle the aim gives, from the strike's own formula at a full power.
            const double a = double(aim) * Club::radiansPerDegree;
            EXPECT_NEAR(-std::sin(a), line.direction.x, 1e-6);
            EXPECT_NEAR(-std::cos(a), line.direction.z, 1e-6);
            const Vector3 strike = club.prepareStrike(p);
            if (p > 0.0f) {
                // Same way, not just the same line: parallel and pointing alike.
                const Vector3 unit = Vector3(strike).normalize();
                EXPECT_NEAR(0.0, unit.cross(line.direction).length(), 1e-6);
                EXPECT_GT(unit.dot(line.direction), 0.999999);
            }
        }
    }
}

TEST(AimLine, TurnsWithTheClubAndIgnoresAStrikeAlreadyPrepared) {
    Club club;
    club.prepareStrike(20.0f);
    const AimLine straight = aimLineFor(club, Vector3(), 20.0f);
    EXPECT_EQ(-1.0f, straight.direction.z);
    club.turn(90.0f);
    const AimLine turned = aimLineFor(club, Vector3(), 20.0f);
    EXPECT_NEAR(-1.0, turned.direction.x, 1e-6);
    EXPECT_NEAR(0.0, turned.direction.z, 1e-5);
    EXPECT_EQ(0.0f, club.getStrikeVelocity().x) << "the line is not the prepared strike";
}

TEST(AimLine, FractionStaysWithinTheBar) {
    const struct {
        float power;
        float fraction;
    } cases[] = {{-3.0f, 0.0f}, {0.0f, 0.0f}, {45.0f, 1.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    Club club;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power);
        EXPECT_EQ(c.fraction, aimLineFor(club, Vector3(), c.power).fraction);
    }
}

} // namespace
