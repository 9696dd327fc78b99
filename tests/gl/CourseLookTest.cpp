// The course's look of the new modes drawn in a GL context, judged by properties of the
// picture rather than exact pixels: the sky fades from the horizon up, a lit slope differs in
// shade from flat ground of the same colour, water lies below the edge only on a hole that
// promises a hazard, the flag lifts out near the ball, and the picture settles once all is
// still. Also the hazard promise as the look reads it, and the look's own textures.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "GlWindow.h"
#include "TempFolder.h"
#include "TerrainSupport.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Hole.h"
#include "physics/World.h"
#include "render/CourseLook.h"
#include "render/LookTextures.h"

namespace {

// A flat green from x = -4 to 0 and a slope rising from x = 0 to 4 (to y = 2), both of one
// colour, meeting along x = 0; the cup on the flat at (-2, 0, -2).
World& slopeWorld(Ball& ball) {
    World* world = World::instance(&ball);
    world->setPacing(false);
    world->setHooks(WorldHooks{});
    Level level;
    EXPECT_TRUE(level.loadText("@teePosition -2 0.3 2\n@holePosition -2 0 -2\n6\n"
                               "-4 0 -4\n0 0 -4\n0 0 4\n-4 0 4\n4 2 -4\n4 2 4\n4\n"
                               "0 1 2 0.3 0.7 0.3 1\n0 2 3 0.3 0.7 0.3 1\n"
                               "1 4 5 0.3 0.7 0.3 1\n1 5 2 0.3 0.7 0.3 1\n"));
    world->setLevel(level);
    return *world;
}

void lookAt(Vector3 eye, Vector3 target) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.25, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 1.0, 0.0);
}

// The picture of the world in the look from eye toward target.
std::vector<gltest::Pixel> picture(const CourseLook& look, const World& world, Vector3 eye,
                                   Vector3 target) {
    gltest::ensureWindow();
    lookAt(eye, target);
    look.drawBackdrop(eye);
    look.drawWorld(world, eye);
    return gltest::readPixels();
}

bool same(const std::vector<gltest::Pixel>& a, const std::vector<gltest::Pixel>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](gltest::Pixel p, gltest::Pixel q) {
        return p.r == q.r && p.g == q.g && p.b == q.b;
    });
}

int brightness(gltest::Pixel p) {
    return p.r + p.g + p.b;
}

} // namespace

TEST(HazardPromise, IsReadFromCommentLinesInTheFirstColumnOnly) {
    const struct {
        const char* text;
        bool hazard;
    } cases[] = {
        {"# par 3\n# promise hazard water\n", true},
        {"#promise hazard gap\n", true},
        {"#  promise\thazard\r\n", true},
        {"# promise hazard", true},
        {"# promise enclosed\n", false},
        {" # promise hazard water\n", false},
        {"# promises hazard\n", false},
        {"# promise hazardous\n", false},
        {"# a promise hazard\n", false},
        {"3\n0 0 0\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hazard, promisesHazard(c.text)) << '"' << c.text << '"';
}

TEST(LookTextures, GrassIsMownInTwoStripesAndEveryTextureTintsTheFaceColour) {
    const int n = lookTextureSize;
    for (LookTexture kind :
         {LookTexture::grass, LookTexture::timber, LookTexture::stone, LookTexture::mat}) {
        const std::vector<unsigned char> p = lookTexturePixels(kind);
        ASSERT_EQ(std::size_t(n) * n * 3, p.size());
        EXPECT_TRUE(p == lookTexturePixels(kind)) << "the same picture every time";
        double sum = 0.0;
        for (unsigned char v : p)
            sum += v;
        // Modulated by a face's colour: mostly light, so the face keeps its own colour.
        EXPECT_GT(sum / p.size(), kind == LookTexture::mat ? 90.0 : 170.0);
    }
    // The two halves across the grass are its stripes: the one clearly lighter than the other,
    // each even along its length.
    const std::vector<unsigned char> grass = lookTexturePixels(LookTexture::grass);
    auto column = [&](int x0, int x1) {
        double s = 0.0;
        for (int y = 0; y < n; ++y)
            for (int x = x0; x < x1; ++x)
                s += grass[(std::size_t(y) * n + x) * 3 + 1];
        return s / (double(n) * (x1 - x0));
    };
    EXPECT_GT(column(0, n / 2) - column(n / 2, n), 25.0);
    EXPECT_LT(std::abs(column(0, n / 4) - column(n / 4, n / 2)), 6.0);
}

TEST(CourseLookDrawing, TheSkyFadesFromTheHorizonUpAndTheGroundLiesBelowIt) {
    REQUIRE_GL();
    Ball ball(Vector3(-2.0f, 0.3f, 2.0f), Vector3(), 0.3f);
    const World& world = slopeWorld(ball);
    CourseLook look;
    look.setEnabled(true);
    gltest::ensureWindow();
    look.prepare(world, false, 1);
    // Level, far behind the course, looking away from it: the middle row is the horizon.
    const Vector3 eye(0.0f, 1.0f, 60.0f);
    const auto px = picture(look, world, eye, Vector3(0.0f, 1.0f, 200.0f));
    const gltest::Pixel top = gltest::at(px, 100, gltest::windowHeight - 2);
    const gltest::Pixel horizon = gltest::at(px, 100, gltest::windowHeight / 2 + 4);
    const gltest::Pixel below = gltest::at(px, 100, 10);
    EXPECT_GT(top.b - top.r, horizon.b - horizon.r + 30) << "deeper blue overhead";
    EXPECT_GT(brightness(horizon), brightness(top) + 60) << "paler at the horizon";
    EXPECT_GT(below.g, below.b) << "ground, not sky, below the horizon";
}

TEST(CourseLookDrawing, ALitSlopeDiffersInShadeFromFlatGroundAndTheirCreaseIsFound) {
    REQUIRE_GL();
    Ball ball(Vector3(-2.0f, 0.3f, 2.0f), Vector3(), 0.3f);
    const World& world = slopeWorld(ball);
    CourseLook look;
    look.setEnabled(true);
    gltest::ensureWindow();
    look.prepare(world, false, 1);
    // The one edge where the slope meets the flat; the diagonals lie within flat planes.
    EXPECT_EQ(1u, look.creaseCount());
    const Vector3 eye(0.0f, 14.0f, 0.01f);
    const auto px = picture(look, world, eye, Vector3(0.0f, 0.0f, 0.0f));
    // Averaged over a patch each, so that the mown stripes do not decide it: the flat part
    // (left, clear of the cup) and the slope (right) of the same colour.
    auto patch = [&](int x0) {
        double s = 0.0;
        for (int y = 90; y < 110; ++y)
            for (int x = x0; x < x0 + 20; ++x)
                s += brightness(gltest::at(px, x, y));
        return s / 400.0;
    };
    const double flat = patch(45), slope = patch(130);
    EXPECT_GT(std::abs(flat - slope), 25.0) << "flat " << flat << ", slope " << slope;
    // Each is still green: its own colour, lit.
    const gltest::Pixel f = gltest::at(px, 55, 100), s = gltest::at(px, 140, 100);
    EXPECT_GT(f.g, f.r + 40);
    EXPECT_GT(s.g, s.r + 40);
}

// The terrain is drawn unlit with the light worked out when it is compiled: for faces turned
// toward the sun, across it, away from it and upside down, of dark, bright and saturating
// colours, that light is what the fixed lighting of the rest of the look gives the same face.
TEST(CourseLookDrawing, TheTerrainsLightWorkedOutOnceIsTheFixedLightingsOwn) {
    REQUIRE_GL();
    struct Case {
        const char* name;
        float colour[3];
        Vector3 normal;
    };
    const Case cases[] = {
        {"flat grass", {0.30f, 0.70f, 0.30f}, Vector3(0.0f, 1.0f, 0.0f)},
        {"toward the sun, white", {1.0f, 1.0f, 1.0f}, Vector3(0.55f, 0.8f, 0.35f)},
        {"a wall facing away", {0.55f, 0.35f, 0.20f}, Vector3(-0.6f, 0.0f, -0.8f)},
        {"a wall across the sun", {0.50f, 0.50f, 0.52f}, Vector3(0.0f, 0.0f, 1.0f)},
        {"upside down", {0.9f, 0.2f, 0.1f}, Vector3(0.0f, -1.0f, 0.0f)},
        {"steep slope", {0.20f, 0.45f, 0.85f}, Vector3(0.7f, 0.3f, -0.2f)},
    };
    ASSERT_TRUE(gltest::ensureWindow());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double len =
            std::sqrt(double(c.normal.x) * c.normal.x + double(c.normal.y) * c.normal.y +
                      double(c.normal.z) * c.normal.z);
        const Vector3 n(float(c.normal.x / len), float(c.normal.y / len), float(c.normal.z / len));
        gltest::ensureWindow();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity(); // the eye's frame is the world's: the sun lies where the world has it
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        CourseLook::useSunLight();
        glNormal3f(n.x, n.y, n.z);
        glColor3fv(c.colour);
        glBegin(GL_QUADS);
        glVertex3f(-1.0f, -1.0f, 0.0f);
        glVertex3f(1.0f, -1.0f, 0.0f);
        glVertex3f(1.0f, 1.0f, 0.0f);
        glVertex3f(-1.0f, 1.0f, 0.0f);
        glEnd();
        glPopAttrib();
        const gltest::Pixel got =
            gltest::at(gltest::readPixels(), gltest::windowWidth / 2, gltest::windowHeight / 2);
        float lit[3];
        CourseLook::sunLit(c.colour, n, lit);
        EXPECT_NEAR(got.r, lit[0] * 255.0f, 1.5f);
        EXPECT_NEAR(got.g, lit[1] * 255.0f, 1.5f);
        EXPECT_NEAR(got.b, lit[2] * 255.0f, 1.5f);
    }
}

TEST(CourseLookDrawing, WaterLiesBelowTheEdgeOnlyOnAHoleThatPromisesAHazard) {
    REQUIRE_GL();
    Ball ball(Vector3(-2.0f, 0.3f, 2.0f), Vector3(), 0.3f);
    const World& world = slopeWorld(ball);
    for (bool hazard : {false, true}) {
        SCOPED_TRACE(hazard ? "hazard" : "enclosed");
        CourseLook look;
        look.setEnabled(true);
        gltest::ensureWindow();
        look.prepare(world, hazard, 1);
        EXPECT_EQ(hazard, look.hasWater());
        if (hazard) {
            EXPECT_LT(look.waterLevel(), world.getLowestHeight());
        }
        // Straight down at ground just beyond the course's edge.
        const auto px = picture(look, world, Vector3(-8.0f, 10.0f, 0.01f), Vector3(-8.0f, 0, 0));
        const gltest::Pixel p = gltest::at(px, 100, 100);
        if (hazard)
            EXPECT_GT(p.b, p.g + 20) << "water: " << p.r << " " << p.g << " " << p.b;
        else
            EXPECT_GT(p.g, p.b + 20) << "rough: " << p.r << " " << p.g << " " << p.b;
    }
}

TEST(CourseLookDrawing, TheFlagLiftsOutNearTheBallAndDropsBackWhenItLeaves) {
    REQUIRE_GL();
    Ball ball(Vector3(-2.0f, 0.3f, 2.0f), Vector3(), 0.3f);
    const World& world = slopeWorld(ball);
    CourseLook look;
    look.setEnabled(true);
    gltest::ensureWindow();
    look.prepare(world, false, 7);
    const Vector3 far(-2.0f, 0.3f, 3.5f), near(-2.0f, 0.3f, -1.0f);
    double t = 100.0;
    look.advance(t, false, far);
    EXPECT_EQ(0.0f, look.flagLift());
    // The flag's red seen from the side (faded once lifted, still red over the sky): how high
    // its highest red row is.
    auto redTop = [&] {
        const auto px = picture(look, world, Vector3(-2.0f, 2.0f, 14.0f), Vector3(-2, 2, 0));
        int top = -1;
        for (int y = 0; y < gltest::windowHeight; ++y)
            for (int x = 0; x < gltest::windowWidth; ++x) {
                const gltest::Pixel p = gltest::at(px, x, y);
                if (p.r > p.g + 40 && p.r > p.b + 40)
                    top = y;
            }
        return top;
    };
    const int onPin = redTop();
    ASSERT_GT(onPin, 0) << "no flag";
    for (int i = 0; i < 60; ++i)
        look.advance(t += 1.0 / 60.0, true, near);
    EXPECT_EQ(1.0f, look.flagLift());
    EXPECT_GT(redTop(), onPin + 10) << "the flag lifted out";
    for (int i = 0; i < 60; ++i)
        look.advance(t += 1.0 / 60.0, true, far);
    EXPECT_EQ(0.0f, look.flagLift());
    EXPECT_EQ(onPin, redTop());
}

TEST(CourseLookDrawing, TheWaterMovesWhileThingsMoveAndSettlesAfter) {
    REQUIRE_GL();
    Ball ball(Vector3(-2.0f, 0.3f, 2.0f), Vector3(), 0.3f);
    const World& world = slopeWorld(ball);
    CourseLook look;
    look.setEnabled(true);
    gltest::ensureWindow();
    look.prepare(world, true, 1);
    const Vector3 eye(0.0f, 30.0f, 0.01f), rest(-2.0f, 0.3f, 2.0f);
    auto shot = [&] { return picture(look, world, eye, Vector3(0.0f, 0.0f, 0.0f)); };
    double t = 50.0;
    look.advance(t, true, rest);
    EXPECT_TRUE(look.animating());
    const auto a = shot();
    for (int i = 0; i < 20; ++i)
        look.advance(t += 1.0 / 60.0, true, rest);
    EXPECT_TRUE(look.animating());
    EXPECT_FALSE(same(a, shot())) << "the water did not move while the ball did";
    // Nothing moves from here on: a few seconds later the look has settled, and stays so.
    double stillSince = t;
    while (look.animating() && t < stillSince + 10.0)
        look.advance(t += 1.0 / 60.0, false, rest);
    EXPECT_FALSE(look.animating());
    EXPECT_GE(t - stillSince, CourseLook::settleSeconds - 0.05);
    EXPECT_LE(t - stillSince, CourseLook::settleSeconds + 0.05);
    const auto settled = shot();
    for (int i = 0; i < 120; ++i)
        look.advance(t += 1.0 / 60.0, false, rest);
    EXPECT_FALSE(look.animating());
    EXPECT_TRUE(same(settled, shot())) << "the picture changed with nothing moving";
}

TEST(CourseLookDrawing, ABallFallingIntoTheWaterSplashesOnceAndOnlyOverTheWater) {
    REQUIRE_GL();
    Ball ball(Vector3(-2.0f, 0.3f, 2.0f), Vector3(), 0.3f);
    const World& world = slopeWorld(ball);
    for (bool hazard : {false, true}) {
        SCOPED_TRACE(hazard ? "hazard" : "enclosed");
        CourseLook look;
        look.setEnabled(true);
        gltest::ensureWindow();
        look.prepare(world, hazard, 1);
        double t = 10.0;
        int splashes = 0;
        for (float y = 1.0f; y > -6.0f; y -= 0.2f)
            splashes += look.advance(t += 1.0 / 60.0, true, Vector3(-6.0f, y, 0.0f)) ? 1 : 0;
        EXPECT_EQ(hazard ? 1 : 0, splashes);
        if (hazard) {
            EXPECT_TRUE(look.animating());
        }
        // Far beyond the water, and through the cup, the fall makes no splash.
        for (float y = 1.0f; y > -6.0f; y -= 0.2f) {
            EXPECT_FALSE(look.advance(t += 1.0 / 60.0, true, Vector3(-60.0f, y, 0.0f)));
            EXPECT_FALSE(look.advance(t += 1.0 / 60.0, true, Vector3(-2.0f, y, -2.0f)));
        }
    }
}

// The game's own drawing goes on after the look's (the shadow, the aim line, the text): every
// state the look touches is as the ball's own drawing leaves it.
TEST(CourseLookDrawing, LeavesTheGlStateAsItFoundIt) {
    REQUIRE_GL();
    Ball ball(Vector3(-2.0f, 0.3f, 2.0f), Vector3(), 0.3f);
    const World& world = slopeWorld(ball);
    CourseLook look;
    look.setEnabled(true);
    gltest::ensureWindow();
    look.prepare(world, true, 3);
    ball.buildModel((processTempDir() + "no-such-ball.bmp").c_str()); // a plain white ball
    // A splash under way, so that its drops and rings are drawn too.
    double t = 5.0;
    for (float y = 1.0f; y > -1.0f; y -= 0.2f)
        look.advance(t += 1.0 / 60.0, true, Vector3(-6.0f, y, 0.0f));
    auto state = [] {
        std::vector<float> s;
        for (GLenum cap :
             {GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_COLOR_MATERIAL, GL_TEXTURE_2D, GL_BLEND,
              GL_DEPTH_TEST, GL_POLYGON_OFFSET_FILL, GL_CULL_FACE, GL_VERTEX_ARRAY, GL_COLOR_ARRAY,
              GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY})
            s.push_back(glIsEnabled(cap) ? 1.0f : 0.0f);
        GLfloat v[16];
        // The menus draw from arrays in the program's memory: no buffer may stay bound.
        for (GLenum q :
             {GL_POINT_SIZE, GL_LINE_WIDTH, GL_DEPTH_WRITEMASK, GL_BLEND_SRC, GL_BLEND_DST,
              GL_TEXTURE_BINDING_2D, GL_SHADE_MODEL, GL_COLOR_MATERIAL_PARAMETER,
              GL_POLYGON_OFFSET_FACTOR, GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING,
              GL_VERTEX_ARRAY_STRIDE, GL_COLOR_ARRAY_SIZE}) {
            glGetFloatv(q, v);
            s.push_back(v[0]);
        }
        glGetFloatv(GL_CURRENT_COLOR, v);
        s.insert(s.end(), v, v + 4);
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
        s.insert(s.end(), v, v + 4);
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
        s.insert(s.end(), v, v + 4);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, v);
        s.push_back(v[0]);
        glGetFloatv(GL_MODELVIEW_MATRIX, v);
        s.insert(s.end(), v, v + 16);
        return s;
    };
    lookAt(Vector3(0.0f, 8.0f, 12.0f), Vector3(0.0f, 0.0f, 0.0f));
    glPointSize(2.0f);
    glLineWidth(1.0f);
    // The ball's own model sets its texture state as it always has, as World::draw leaves
    // it: that is the state to find again.
    ball.draw();
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    const std::vector<float> before = state();
    while (glGetError() != GL_NO_ERROR) {
    }
    look.drawBackdrop(Vector3(0.0f, 8.0f, 12.0f));
    look.drawWorld(world, Vector3(0.0f, 8.0f, 12.0f));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(before, state());
}

// The look's terrain is drawn from lists, one for each material of each chunk of the
// course, and the chunks wholly outside the view are left out: the picture is the one of
// drawing every chunk, at views that leave out much of a large course and on shipped holes of
// walls, blocks and water. Far from the start, the cup follows the ground through the contact
// index and must still sit on the faces under it.
TEST(CourseLookDrawing, CullingTheChunksOutsideTheViewKeepsThePicture) {
    REQUIRE_GL();
    struct Course {
        const char* name;
        std::string text; // the level, or empty for file
        std::string file;
    };
    terrain_support::Grid bumpy{.squares = 90, .size = 1.0f, .bump = 0.8f};
    bumpy.tee[0] = bumpy.tee[2] = 45.0f;
    bumpy.cup[0] = bumpy.cup[2] = 48.0f;
    const Course courses[] = {
        {"bumpy grid", terrain_support::gridText(bumpy, 11u), ""},
        {"hole 3", "", std::string(FENLARK_DATA) + "/levels/hole3.txt"},
        {"hole 6", "", std::string(FENLARK_DATA) + "/levels/hole6.txt"},
    };
    struct View {
        Vector3 eye, target;
    };
    ASSERT_TRUE(gltest::ensureWindow());
    for (const Course& course : courses) {
        SCOPED_TRACE(course.name);
        Ball ball(Vector3(), Vector3(), 0.3f);
        World* world = World::instance(&ball);
        world->setPacing(false);
        world->setHooks(WorldHooks{});
        Level level;
        ASSERT_TRUE(course.text.empty() ? level.load(course.file.c_str())
                                        : level.loadText(course.text));
        world->setLevel(level);
        const Vector3 cup = world->getHole()->getPosition();
        const View views[] = {
            {Vector3(cup.x, cup.y + 6.0f, cup.z + 9.0f), cup},
            {Vector3(cup.x - 3.0f, cup.y + 1.0f, cup.z - 2.0f), cup},
            {Vector3(cup.x, cup.y + 40.0f, cup.z + 1.0f), cup},
            {Vector3(cup.x + 4.0f, cup.y + 2.0f, cup.z), Vector3(cup.x + 30.0f, cup.y, cup.z)},
        };
        CourseLook look;
        look.setEnabled(true);
        look.prepare(*world, course.text.empty(), 2);
        int culledViews = 0;
        for (const View& v : views) {
            look.setCulling(false);
            const std::vector<gltest::Pixel> every = picture(look, *world, v.eye, v.target);
            const std::int64_t all = look.drawnFaces();
            look.setCulling(true);
            const std::vector<gltest::Pixel> culled = picture(look, *world, v.eye, v.target);
            EXPECT_TRUE(same(every, culled))
                << "eye " << v.eye.x << " " << v.eye.y << " " << v.eye.z;
            EXPECT_LE(look.drawnFaces(), all);
            EXPECT_GE(look.drawnFaces(), look.facesInView(*world));
            if (look.drawnFaces() < all)
                ++culledViews;
        }
        if (!course.text.empty()) {
            EXPECT_GE(culledViews, 3) << "views that leave out part of the grid";
        }
    }
}

// The cup follows the ground under it, found through the contact index: on a steady slope
// every point of its rim and inside lies on the slope, so seen from above its dark inside
// shows whole. Laid flat at the cup's height instead, it would sink into the slope uphill.
TEST(CourseLookDrawing, TheCupLiesOnTheSlopeUnderIt) {
    REQUIRE_GL();
    constexpr int k = 40;
    std::string text =
        "@teePosition 10 4 10\n@holePosition 20 4 20\n" + std::to_string((k + 1) * (k + 1)) + "\n";
    for (int j = 0; j <= k; ++j)
        for (int i = 0; i <= k; ++i)
            text +=
                std::to_string(i) + " " + std::to_string(0.2 * i) + " " + std::to_string(j) + "\n";
    text += std::to_string(2 * k * k) + "\n";
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            const int a = j * (k + 1) + i, b = a + 1, c = a + k + 2, d = a + k + 1;
            for (const auto& f : {std::array<int, 3>{a, b, c}, std::array<int, 3>{a, c, d}})
                text += std::to_string(f[0]) + " " + std::to_string(f[1]) + " " +
                        std::to_string(f[2]) + " 0.3 0.7 0.3 1\n";
        }
    Ball ball(Vector3(), Vector3(), 0.3f);
    World* world = World::instance(&ball);
    world->setPacing(false);
    world->setHooks(WorldHooks{});
    Level level;
    ASSERT_TRUE(level.loadText(text));
    world->setLevel(level);
    ASSERT_TRUE(world->getContactIndex().isBuilt());
    CourseLook look;
    look.setEnabled(true);
    gltest::ensureWindow();
    look.prepare(*world, false, 1);
    const Vector3 cup = world->getHole()->getPosition();
    const std::vector<gltest::Pixel> above =
        picture(look, *world, Vector3(cup.x, cup.y + 2.5f, cup.z + 0.01f), cup);
    // The middle of the picture, a square well inside the cup, is its dark inside.
    int dark = 0, seen = 0;
    for (int y = gltest::windowHeight / 2 - 30; y < gltest::windowHeight / 2 + 30; ++y)
        for (int x = gltest::windowWidth / 2 - 30; x < gltest::windowWidth / 2 + 30; ++x) {
            ++seen;
            dark += brightness(above[std::size_t(y) * gltest::windowWidth + x]) < 200 ? 1 : 0;
        }
    EXPECT_GT(dark, seen * 9 / 10) << "the inside of the cup shows whole";
}
