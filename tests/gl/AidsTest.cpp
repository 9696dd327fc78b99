// The aids drawn in a GL context: the power meter filling with the power, the aim line
// turning with the aim, the flag and the ball's shadow in the picture, the cup marker in one
// colour whatever material was set before it, and the course readable from straight above.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <functional>
#include <string>

#include "GlWindow.h"
#include "TempFolder.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/aids/AimLine.h"
#include "play/aids/PowerMeter.h"
#include "render/Aids.h"
#include "render/Scene.h"

namespace {

const std::string tmp = processTempDir();

int count(const std::vector<gltest::Pixel>& px, const std::function<bool(gltest::Pixel)>& test,
          double* cx = nullptr, double* cy = nullptr) {
    int n = 0;
    double sx = 0.0, sy = 0.0;
    for (int y = 0; y < gltest::windowHeight; ++y)
        for (int x = 0; x < gltest::windowWidth; ++x)
            if (test(gltest::at(px, x, y))) {
                ++n;
                sx += x;
                sy += y;
            }
    if (cx != nullptr && n > 0)
        *cx = sx / n;
    if (cy != nullptr && n > 0)
        *cy = sy / n;
    return n;
}

bool coloured(gltest::Pixel p) {
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
}

// A green of 8 by 8 at y = 0 around the origin with its cup at (2, 0, -2); the ball lies on
// it at the origin. Built in the world the game's drawing reads.
World& greenWorld(Ball& ball) {
    World* world = World::instance(&ball);
    world->setPacing(false);
    world->setHooks(WorldHooks{});
    Level level;
    EXPECT_TRUE(level.loadText("@teePosition 0 0.3 0\n@holePosition 2 0 -2\n4\n-4 0 -4\n4 0 "
                               "-4\n4 0 4\n-4 0 4\n2\n0 1 2 0.2 0.7 0.2 1\n0 2 3 0.2 0.7 0.2 1\n"));
    world->setLevel(level);
    ball.buildModel((tmp + "no-such-ball.bmp").c_str());
    return *world;
}

// The game's projection and its camera looking down at the origin from the given height.
void viewFromAbove(double height, double tiltZ) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.25, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, height, tiltZ, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0);
}

TEST(AidsDrawing, TheMeterFillsWithThePowerAndSaysMaxAtTheCap) {
    REQUIRE_GL();
    const aidsdraw::MeterBox box = aidsdraw::meterBox(gltest::windowWidth, gltest::windowHeight);
    ASSERT_GT(box.x0, 0);
    ASSERT_LT(box.x1, gltest::windowWidth);
    const struct {
        double held; // seconds
        int fill;    // coloured pixels in the bar, roughly
    } holds[] = {{0.3, 0}, {1.2, 0}, {2.4, 0}, {3.0, 0}};
    int last = -1;
    int textBelowCap = 0;
    for (const auto& h : holds) {
        SCOPED_TRACE(testing::Message() << h.held << " s held");
        gltest::ensureWindow();
        const PowerReading r = power::forHold(h.held);
        aidsdraw::drawPowerMeter(r, gltest::windowWidth, gltest::windowHeight);
        const auto px = gltest::readPixels();
        int fill = 0, text = 0;
        for (int y = box.y0 + 1; y < box.y1 - 1; ++y)
            for (int x = box.x0 + 1; x < box.x1 - 1; ++x)
                fill += coloured(gltest::at(px, x, y)) ? 1 : 0;
        for (int y = box.y1 + 4; y < box.y1 + 30; ++y)
            for (int x = 0; x < gltest::windowWidth; ++x) {
                const gltest::Pixel p = gltest::at(px, x, y);
                text += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
            }
        const int inside = (box.x1 - box.x0 - 2) * (box.y1 - box.y0 - 2);
        EXPECT_NEAR(double(r.fraction) * inside, fill, (box.y1 - box.y0) * 2.0)
            << "the bar is filled as far as the power";
        EXPECT_GT(fill, last) << "a longer hold fills more";
        last = fill;
        EXPECT_GT(text, 20) << "the number is written";
        if (!r.atCap)
            textBelowCap = std::max(textBelowCap, text);
        else
            EXPECT_GT(text, textBelowCap + 20) << "MAX is written at the cap";
    }
}

// The aim line's pixels lie along the strike's direction: turned by the aim, seen from above.
TEST(AidsDrawing, TheAimLineTurnsWithTheAim) {
    REQUIRE_GL();
    const float aims[] = {0.0f, 40.0f, 90.0f, -135.0f};
    for (float aim : aims) {
        SCOPED_TRACE(testing::Message() << aim << " degrees");
        gltest::ensureWindow();
        viewFromAbove(20.0, 0.0);
        Club club;
        club.turn(aim);
        aidsdraw::drawAimLine(aimLineFor(club, Vector3(0.0f, 0.3f, 0.0f), 10.0f), 6.0f, false);
        double cx = 0.0, cy = 0.0;
        const int n = count(gltest::readPixels(), coloured, &cx, &cy);
        ASSERT_GT(n, 30);
        // Screen x is world x, screen y is world -z: the strike drives the ball along
        // (-sin a, -cos a) in x and z.
        const double a = double(aim) * Club::radiansPerDegree;
        const double wantX = -std::sin(a), wantY = std::cos(a);
        const double gotX = cx - gltest::windowWidth / 2.0, gotY = cy - gltest::windowHeight / 2.0;
        const double len = std::sqrt(gotX * gotX + gotY * gotY);
        ASSERT_GT(len, 10.0);
        EXPECT_NEAR(wantX, gotX / len, 0.05);
        EXPECT_NEAR(wantY, gotY / len, 0.05);
    }
}

TEST(AidsDrawing, TheFlagStandsAtTheCupAndTheShadowLiesUnderTheBall) {
    REQUIRE_GL();
    Ball ball(Vector3(0.0f, 0.3f, 0.0f), Vector3(), 0.3f);
    World& world = greenWorld(ball);
    gltest::ensureWindow();
    aidsdraw::Look look;
    look.apply(true);
    // From the side and above, the cup to the right.
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, 1.0, 0.25, 500.0);
    glMatrixMode(GL_MODELVIEW);
    gluLookAt(0.0, 6.0, 14.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0);
    aidsdraw::beginScene(true);
    world.draw();
    aidsdraw::drawFlag(world, Vector3(0.0f, 6.0f, 14.0f));
    const auto px = gltest::readPixels();
    double fx = 0.0, fy = 0.0;
    const int red = count(
        px, [](gltest::Pixel p) { return p.r > 180 && p.g < 80 && p.b < 80; }, &fx, &fy);
    EXPECT_GT(red, 40) << "the flag";
    EXPECT_GT(fx, gltest::windowWidth / 2.0) << "the cup lies to the right";
    EXPECT_GT(fy, gltest::windowHeight / 2.0) << "the flag flies above the course";

    // The ball on the green and raised above it: its shadow is a dark patch on the grass
    // below it, mostly hidden by a resting ball.
    const struct {
        float height;
        int least; // dark pixels at least
    } heights[] = {{0.3f, 10}, {2.0f, 20}};
    for (const auto& h : heights) {
        SCOPED_TRACE(testing::Message() << "ball at " << h.height);
        gltest::ensureWindow();
        viewFromAbove(12.0, 6.0);
        aidsdraw::beginScene(true);
        ball.setPosition(Vector3(-2.0f, h.height, 1.0f));
        world.draw();
        const auto without = gltest::readPixels();
        aidsdraw::drawShadow(world, ball.getState().position, 0.3f);
        const auto with = gltest::readPixels();
        int darker = 0;
        for (std::size_t i = 0; i < with.size(); ++i)
            darker += without[i].g - with[i].g > 30 ? 1 : 0;
        EXPECT_GT(darker, h.least);
    }
    look.apply(false);
}

// The marker is drawn in its own black whatever material the frame before left: the club's
// grey while the ball rests, a face's colour while it rolls.
TEST(AidsDrawing, TheCupKeepsItsColourBeforeAndAfterAStroke) {
    REQUIRE_GL();
    Ball ball(Vector3(-3.0f, 0.3f, 3.0f), Vector3(), 0.3f);
    World& world = greenWorld(ball);
    const GLfloat clubGrey[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat faceRed[4] = {0.9f, 0.1f, 0.1f, 1.0f};
    const GLfloat* materials[] = {clubGrey, faceRed, clubGrey};
    for (const GLfloat* m : materials) {
        gltest::ensureWindow();
        viewFromAbove(12.0, 0.0);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m);
        world.draw();
        // The cup at (2, -2): to the right of and above the middle of the picture.
        double cx = 0.0, cy = 0.0;
        const int black = count(
            gltest::readPixels(), [](gltest::Pixel p) { return p.r + p.g + p.b == 0; }, &cx, &cy);
        EXPECT_GT(black, 200) << "the marker is black";
        EXPECT_GT(cx, gltest::windowWidth / 2.0);
        EXPECT_GT(cy, gltest::windowHeight / 2.0);
    }
}

// Straight down at a flat green with the game's own light, the highlight turns nearly the
// whole course white; with the aids it keeps its green.
TEST(AidsDrawing, FromStraightAboveTheCourseIsNotWashedOut) {
    REQUIRE_GL();
    Ball ball(Vector3(0.0f, 0.3f, 0.0f), Vector3(), 0.3f);
    World& world = greenWorld(ball);
    const struct {
        bool aids;
        bool washedOut;
    } looks[] = {{false, true}, {true, false}, {false, true}};
    aidsdraw::Look look;
    for (const auto& l : looks) {
        SCOPED_TRACE(l.aids ? "with the aids" : "plain");
        gltest::ensureWindow();
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
        look.apply(l.aids);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        viewFromAbove(9.0, 0.0001);
        aidsdraw::beginScene(l.aids);
        world.draw();
        const auto px = gltest::readPixels();
        const int white =
            count(px, [](gltest::Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; });
        const int green =
            count(px, [](gltest::Pixel p) { return p.g > p.r + 40 && p.g > p.b + 40; });
        const int all = gltest::windowWidth * gltest::windowHeight;
        if (l.washedOut) {
            EXPECT_GT(white, all / 4);
        } else {
            EXPECT_LT(white, all / 100);
            EXPECT_GT(green, all / 2);
        }
    }
    look.apply(false);
}

// A Look changes the GL state only when its own mode changes: the same mode again leaves
// whatever was set since, and a Look of its own (another context's) applies it afresh.
TEST(AidsDrawing, ALookAppliesAModeOnlyWhenItChanges) {
    REQUIRE_GL();
    ASSERT_TRUE(gltest::ensureWindow());
    const auto clearRed = [] {
        GLfloat c[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
        return c[0];
    };
    const GLfloat marker = 0.75f; // neither the sky's red nor black
    aidsdraw::Look look;
    look.apply(true);
    const GLfloat skyRed = clearRed();
    EXPECT_NE(0.0f, skyRed);
    glClearColor(marker, 0.0f, 0.0f, 0.0f);
    look.apply(true);
    EXPECT_EQ(marker, clearRed()) << "the same mode again changes nothing";
    aidsdraw::Look another;
    another.apply(true);
    EXPECT_EQ(skyRed, clearRed()) << "a new Look sets its mode";
    look.apply(false);
    EXPECT_EQ(0.0f, clearRed()) << "the plain look is black behind the course";
}

} // namespace
