// Drawing in a real GL context: where the ball and the club's sole are drawn, how terrain
// faces are lit, the ball's white fallback, and the club's and ball's textures (names kept
// apart, released on rebuild, pixels uploaded row by row).
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BitmapFiles.h"
#include "GlWindow.h"
#include "TempFolder.h"
#include "course/Level.h"
#include "course/Triangle.h"
#include "physics/Ball.h"
#include "physics/World.h"
#include "play/Club.h"
#include "render/ClubModel.h"
#include "render/Scene.h"
#include "render/Texture.h"

namespace {

const std::string tmp = processTempDir();

std::string goodBitmap(const std::string& name, int w, int h) {
    bmpfile::Fields f;
    f.width = w;
    f.height = h;
    return bmpfile::write(tmp + name, bmpfile::build(f, bmpfile::rows(w, h)));
}

std::string hostileBitmap(const std::string& name, void (*change)(bmpfile::Fields&)) {
    bmpfile::Fields f;
    change(f);
    return bmpfile::write(tmp + name, bmpfile::build(f, std::vector<unsigned char>(48, 7)));
}

// Looking from +x at the plane x = 0, 50 pixels per world unit: world y = 0 is pixel row 50.
void sideView() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.0, 2.0, -1.0, 3.0, -20.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(10.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

Ball& worldBall() {
    static Ball ball(Vector3(0.0f, 0.3f, 0.0f), Vector3(), 0.3f);
    World::instance(&ball);
    return ball;
}

} // namespace

TEST(Scene, BallIsDrawnCentredOnItsPositionInPlainWhite) {
    REQUIRE_GL();
    Ball ball(Vector3(0.0f, 0.3f, 0.0f), Vector3(), 0.3f);
    ball.buildModel((tmp + "no-such-ball.bmp").c_str());
    sideView();
    ball.draw();
    const auto px = gltest::readPixels();
    const auto rows = gltest::litRows(px);
    // A resting ball: centre one radius above the ground, so it spans y 0 to 0.6.
    EXPECT_NEAR(50, rows[0], 1);
    EXPECT_NEAR(80, rows[1], 1);
    const gltest::Pixel middle = gltest::at(px, 100, 65);
    EXPECT_EQ(255, middle.r);
    EXPECT_EQ(255, middle.g);
    EXPECT_EQ(255, middle.b);
}

TEST(Scene, BrokenBallBitmapIsReportedAndGivesAWhiteBall) {
    REQUIRE_GL();
    const std::string file =
        hostileBitmap("ball32.bmp", [](bmpfile::Fields& f) { f.bitsPerPixel = 32; });
    Ball ball(Vector3(0.0f, 0.3f, 0.0f), Vector3(), 0.3f);
    ::testing::internal::CaptureStderr();
    ball.buildModel(file.c_str());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ("Bitmap " + file + " cannot be used: the bitmap is not 24 bits per pixel\n", err);
    sideView();
    ball.draw();
    const gltest::Pixel middle = gltest::at(gltest::readPixels(), 100, 65);
    EXPECT_EQ(765, middle.r + middle.g + middle.b);
}

TEST(Scene, BallTextureShowsTheBitmapsColours) {
    REQUIRE_GL();
    // A 4 x 4 bitmap of one colour: blue 0x20, green 0x80, red 0xC0 in the file's order.
    bmpfile::Fields f;
    f.width = 4;
    f.height = 4;
    std::vector<unsigned char> px;
    for (int i = 0; i < 16; ++i)
        px.insert(px.end(), {0x20, 0x80, 0xC0});
    const std::string file = bmpfile::write(tmp + "ballcolour.bmp", bmpfile::build(f, px));
    Ball ball(Vector3(0.0f, 0.3f, 0.0f), Vector3(), 0.3f);
    ball.buildModel(file.c_str());
    sideView();
    ball.draw();
    const gltest::Pixel middle = gltest::at(gltest::readPixels(), 100, 65);
    EXPECT_NEAR(0xC0, middle.r, 2);
    EXPECT_NEAR(0x80, middle.g, 2);
    EXPECT_NEAR(0x20, middle.b, 2);
}

// A round's player's ball: its picture times the tint, lit or not, and the state around it
// left as the plain ball leaves it; white draws it exactly as the plain ball.
TEST(Scene, TheBallsTintMultipliesItsPictureAndWhiteLeavesItAsItIs) {
    REQUIRE_GL();
    bmpfile::Fields f;
    f.width = 4;
    f.height = 4;
    std::vector<unsigned char> px;
    for (int i = 0; i < 16; ++i)
        px.insert(px.end(), {0x20, 0x80, 0xC0});
    const std::string file = bmpfile::write(tmp + "balltint.bmp", bmpfile::build(f, px));
    Ball ball(Vector3(0.0f, 0.3f, 0.0f), Vector3(), 0.3f);
    ball.buildModel(file.c_str());
    const auto drawn = [&](float r, float g, float b) {
        gltest::ensureWindow();
        glEnable(GL_LIGHTING);
        glColor3f(0.1f, 0.2f, 0.3f);
        sideView();
        scene::setBallTint(r, g, b);
        ball.draw();
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting left off";
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(GL_REPLACE, mode);
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_NEAR(0.2f, colour[1], 0.01f) << "the current colour changed";
        glDisable(GL_LIGHTING);
        return gltest::readPixels();
    };
    const auto plain = drawn(1.0f, 1.0f, 1.0f);
    const auto tinted = drawn(0.5f, 1.0f, 0.25f);
    const gltest::Pixel middle = gltest::at(tinted, 100, 65);
    EXPECT_NEAR(0x60, middle.r, 3);
    EXPECT_NEAR(0x80, middle.g, 3);
    EXPECT_NEAR(0x08, middle.b, 3);
    const auto again = drawn(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), again.begin(), again.end(),
                           [](const gltest::Pixel& a, const gltest::Pixel& b) {
                               return a.r == b.r && a.g == b.g && a.b == b.b;
                           }))
        << "white does not draw the plain ball";
    EXPECT_NEAR(0xC0, gltest::at(plain, 100, 65).r, 2);
}

TEST(Scene, ClubSoleStandsOnTheGroundUnderTheBall) {
    REQUIRE_GL();
    worldBall().setPosition(Vector3(0.0f, 0.3f, 0.0f));
    Club club;
    club.buildModel((tmp + "no-such-club.bmp").c_str());
    sideView();
    // Unlit, so that the head shows its own greys whatever the current normal.
    glDisable(GL_LIGHTING);
    club.draw();
    const auto rows = gltest::litRows(gltest::readPixels());
    EXPECT_NEAR(50, rows[0], 1) << "the sole should be at y = 0, one radius below the centre";
    EXPECT_EQ(gltest::windowHeight - 1, rows[1]) << "the shaft rises out of the view";
}

TEST(Scene, TerrainFacesAreLitByTheirOwnNormal) {
    REQUIRE_GL();
    glMatrixMode(GL_PROJECTION);
    glOrtho(-2.0, 2.0, -2.0, 2.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    // A sharp highlight, so that only a face turned to the light catches it.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f);
    // Facing the light (+z, towards the viewer), and tilted up to the normal (0, 0.8, 0.6).
    Triangle facing(Vector3(-1.8f, -1.0f, 0.0f), Vector3(-1.0f, 1.0f, 0.0f),
                    Vector3(-0.2f, -1.0f, 0.0f));
    Triangle tilted(Vector3(0.2f, -1.0f, 0.0f), Vector3(1.0f, 1.0f, -8.0f / 3.0f),
                    Vector3(1.8f, -1.0f, 0.0f));
    facing.setDiffuseColor(0.2f, 0.2f, 0.2f, 1.0f);
    tilted.setDiffuseColor(0.2f, 0.2f, 0.2f, 1.0f);
    // Whatever was drawn before leaves a normal that faces the light.
    glNormal3f(0.0f, 0.0f, 1.0f);
    facing.draw();
    tilted.draw();
    const auto px = gltest::readPixels();
    // Ambient 0.04, diffuse 0.2 and the full highlight 0.8 saturate the facing face; the
    // tilted one gets ambient and 0.6 of the diffuse only: 0.16 of full.
    EXPECT_EQ(255, gltest::at(px, 50, 85).g);
    EXPECT_NEAR(41, gltest::at(px, 150, 85).g, 4);
}

TEST(Scene, WorldDrawsBallCupAndTerrain) {
    REQUIRE_GL();
    Ball& ball = worldBall();
    Level level;
    ASSERT_TRUE(level.loadText("@teePosition 0 0.3 -1\n@holePosition 0 0 1\n4\n-2 0 -2\n2 0 "
                               "-2\n2 0 2\n-2 0 2\n2\n0 1 2 0.2 0.8 0.2 1\n0 2 3 0.2 0.8 0.2 1\n"));
    World* world = World::instance();
    world->setHooks(WorldHooks{}); // the model is built below, by hand
    world->setLevel(level);
    ball.buildModel((tmp + "no-such-ball.bmp").c_str());
    // The light from an angle with a sharp highlight, so that the grass shows its own colour
    // rather than the specular white it would reflect straight back to the viewer.
    const GLfloat oblique[4] = {0.0f, 0.6f, 0.8f, 0.0f};
    const GLfloat straight[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, oblique);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f);
    // From above, 50 pixels a unit: x to the right, z downward on the screen.
    glMatrixMode(GL_PROJECTION);
    glOrtho(-2.0, 2.0, -2.0, 2.0, -20.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    gluLookAt(0.0, 10.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0);
    world->draw();
    const auto px = gltest::readPixels();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, straight);
    const gltest::Pixel ballPixel = gltest::at(px, 100, 150);  // (0, -1): the ball, white
    const gltest::Pixel cupPixel = gltest::at(px, 100, 50);    // (0, 1): the cup marker
    const gltest::Pixel grassPixel = gltest::at(px, 170, 100); // (1.4, 0): lit green terrain
    EXPECT_EQ(765, ballPixel.r + ballPixel.g + ballPixel.b);
    EXPECT_GT(grassPixel.g, grassPixel.r);
    EXPECT_GT(grassPixel.g, grassPixel.b);
    EXPECT_NE(grassPixel.g, cupPixel.g) << "the cup marker should stand out from the grass";
}

TEST(Textures, ClubAndBallNeverShareANameAndRebuildsReleaseTheOldOnes) {
    REQUIRE_GL();
    const std::string clubFile = goodBitmap("club44.bmp", 4, 4);
    const std::string ballFile = goodBitmap("ball44.bmp", 4, 4);
    Club club;
    Ball ball(Vector3(), Vector3(), 0.3f);
    club.buildModel(clubFile.c_str());
    ball.buildModel(ballFile.c_str());
    for (int round = 0; round < 3; ++round) {
        const int oldClubTexture = club.textureName;
        const int oldClubList = club.displayList;
        const unsigned oldBallTexture = scene::ballTexture(ball);
        const unsigned oldBallList = ball.displayList;
        club.buildModel(clubFile.c_str());
        ball.buildModel(ballFile.c_str());
        ASSERT_GT(club.textureName, 0);
        EXPECT_NE(unsigned(club.textureName), scene::ballTexture(ball)) << "round " << round;
        EXPECT_FALSE(glIsTexture(GLuint(oldClubTexture)) &&
                     GLuint(oldClubTexture) != scene::ballTexture(ball));
        EXPECT_FALSE(glIsList(GLuint(oldClubList)) && GLuint(oldClubList) != ball.displayList);
        EXPECT_FALSE(glIsTexture(oldBallTexture) && oldBallTexture != GLuint(club.textureName));
        EXPECT_FALSE(glIsList(oldBallList) && oldBallList != GLuint(club.displayList));
        EXPECT_TRUE(glIsTexture(GLuint(club.textureName)));
        EXPECT_TRUE(glIsList(GLuint(club.displayList)));
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST(Textures, LoaderNamesCountUpAndFailuresLeaveTheCounter) {
    REQUIRE_GL();
    const std::string good = goodBitmap("count.bmp", 4, 4);
    const std::string bad =
        hostileBitmap("count32.bmp", [](bmpfile::Fields& f) { f.bitsPerPixel = 32; });
    const int first = texture::loadTexture(good.c_str());
    ASSERT_GT(first, 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(-1, texture::loadTexture(bad.c_str()));
    EXPECT_EQ(-1, texture::loadTexture((tmp + "absent.bmp").c_str()));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first + 1, texture::loadTexture(good.c_str()));
}

TEST(Textures, UploadTakesPaddedRowsWithoutReadingPastThem) {
    REQUIRE_GL();
    // Two pixels a row are 6 bytes, padded to 8 in the file; GL's default unpack alignment
    // would take the second row from byte 8 of the unpadded copy, past its end.
    const std::string file = goodBitmap("padded22.bmp", 2, 2);
    const int name = texture::loadTexture(file.c_str());
    ASSERT_GT(name, 0);
    std::vector<unsigned char> back(12, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, GLuint(name));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ((std::vector<unsigned char>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}), back);
}

struct ClubFile {
    const char* name;
    void (*change)(bmpfile::Fields&);
    const char* diagnostic; // after the file name
};

class HostileClubBitmap : public ::testing::TestWithParam<ClubFile> {};

TEST_P(HostileClubBitmap, IsRefusedWithADiagnosticAndTheClubStaysWhole) {
    REQUIRE_GL();
    const ClubFile& c = GetParam();
    const std::string file = hostileBitmap(std::string(c.name) + ".bmp", c.change);
    worldBall().setPosition(Vector3(0.0f, 0.3f, 0.0f));
    const int next = texture::peekNextName();
    Club club;
    ::testing::internal::CaptureStderr();
    club.buildModel(file.c_str());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(-1, club.textureName);
    EXPECT_EQ(next, texture::peekNextName());
    const std::string expected = std::string(c.diagnostic);
    EXPECT_EQ(expected.substr(0, expected.find('%')) + file +
                  expected.substr(expected.find('%') + 1) + "\n",
              err);
    sideView();
    glDisable(GL_LIGHTING);
    club.draw();
    EXPECT_NEAR(50, gltest::litRows(gltest::readPixels())[0], 1);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileClubBitmap,
    ::testing::Values(
        ClubFile{"bpp32", [](bmpfile::Fields& f) { f.bitsPerPixel = 32; },
                 "Bpp from % is not 24: 32"},
        ClubFile{"planes0", [](bmpfile::Fields& f) { f.planes = 0; }, "Planes from % is not 1: 0"},
        ClubFile{"width2pow30", [](bmpfile::Fields& f) { f.width = 1 << 30; },
                 "Bitmap % cannot be used: the width or height is 0, negative or larger than "
                 "16384"},
        ClubFile{"negativeHeightTruncated", [](bmpfile::Fields& f) { f.height = -40; },
                 "Bitmap % cannot be used: the file ends before all pixel rows"},
        ClubFile{"offsetBeyondEnd", [](bmpfile::Fields& f) { f.pixelOffset = 1000; },
                 "Bitmap % cannot be used: the pixel data offset lies inside the headers or "
                 "past the end of the file"},
        ClubFile{"imageSizeBeyond", [](bmpfile::Fields& f) { f.imageSize = 4096; },
                 "Bitmap % cannot be used: the image size field is larger than the pixel data "
                 "in the file"}),
    [](const ::testing::TestParamInfo<ClubFile>& info) { return std::string(info.param.name); });
