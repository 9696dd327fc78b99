// Text over the scene: its own colour with lighting on, never covered by what the depth
// buffer holds, line feeds, the GL state put back, the score's text, and expired messages.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <ctime>

#include "GlWindow.h"
#include "play/HoverTextList.h"
#include "play/Scorecard.h"

namespace {

// Pixels in rows lo..hi (inclusive) that are exactly the colour.
int countColour(const std::vector<gltest::Pixel>& px, int lo, int hi, gltest::Pixel c) {
    int n = 0;
    for (int y = lo; y <= hi; ++y)
        for (int x = 0; x < gltest::windowWidth; ++x) {
            const gltest::Pixel p = gltest::at(px, x, y);
            n += p.r == c.r && p.g == c.g && p.b == c.b;
        }
    return n;
}

int countLit(const std::vector<gltest::Pixel>& px, int lo, int hi) {
    int n = 0;
    for (int y = lo; y <= hi; ++y)
        for (int x = 0; x < gltest::windowWidth; ++x) {
            const gltest::Pixel p = gltest::at(px, x, y);
            n += p.r + p.g + p.b > 0;
        }
    return n;
}

// A blue square over the whole window at the near end of the depth range.
void coverWithNearSquare() {
    glDisable(GL_LIGHTING);
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, -1.0f, -0.99f);
    glVertex3f(1.0f, -1.0f, -0.99f);
    glVertex3f(1.0f, 1.0f, -0.99f);
    glVertex3f(-1.0f, 1.0f, -0.99f);
    glEnd();
    glEnable(GL_LIGHTING);
}

} // namespace

TEST(Text, ShowsInItsOwnColourOverTheSceneWithLightingOn) {
    REQUIRE_GL();
    coverWithNearSquare();
    // A material that a lit raster position would take instead of the text's colour.
    const GLfloat green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, green);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, green);
    HoverTextList::drawText(20, 100, "WINNER", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    const auto px = gltest::readPixels();
    EXPECT_GT(countColour(px, 95, 120, {255, 0, 0}), 40);
    // Nothing but the text's red and the square's blue: no green, no lit shade.
    for (int y = 0; y < gltest::windowHeight; ++y)
        for (int x = 0; x < gltest::windowWidth; ++x)
            ASSERT_EQ(0, gltest::at(px, x, y).g) << x << "," << y;
}

TEST(Text, PutsBackTheStateTheFrameExpects) {
    REQUIRE_GL();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3.0, 3.0, -2.0, 2.0, 1.0, 9.0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, 3.0f);
    glEnable(GL_TEXTURE_2D);
    glColor3f(0.25f, 0.5f, 0.75f);
    std::array<GLfloat, 16> projection{}, modelview{}, projectionAfter{}, modelviewAfter{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());

    HoverTextList::drawText(3, 3, "Score: 0", 1.0f, 1.0f, 1.0f, fontHelvetica18);

    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewAfter.data());
    EXPECT_EQ(projection, projectionAfter);
    EXPECT_EQ(modelview, modelviewAfter);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    std::array<GLfloat, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    EXPECT_EQ((std::array<GLfloat, 4>{0.25f, 0.5f, 0.75f, 1.0f}), colour);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST(Text, LineFeedStartsTheNextLine18PixelsLower) {
    REQUIRE_GL();
    HoverTextList::drawText(10, 100, "A\nB", 1.0f, 1.0f, 1.0f, fontHelvetica18);
    const auto px = gltest::readPixels();
    // Capitals of the 18-point font stand 13 pixels above their baseline.
    EXPECT_GT(countLit(px, 100, 113), 10) << "A on the baseline 100";
    EXPECT_GT(countLit(px, 82, 95), 10) << "B on the baseline 82";
    EXPECT_EQ(0, countLit(px, 96, 99));
    EXPECT_EQ(0, countLit(px, 0, 81));
    // Both lines start at x = 10.
    int leftmost = gltest::windowWidth;
    for (int y = 82; y <= 113; ++y)
        for (int x = 0; x < gltest::windowWidth; ++x)
            if (gltest::at(px, x, y).r > 0 && x < leftmost)
                leftmost = x;
    EXPECT_NEAR(10, leftmost, 2);
}

TEST(Text, ScoreIsWhiteAtTheLowerLeft) {
    REQUIRE_GL();
    coverWithNearSquare();
    Scorecard score;
    score.draw();
    const auto px = gltest::readPixels();
    int white = 0, whiteElsewhere = 0;
    for (int y = 0; y < gltest::windowHeight; ++y)
        for (int x = 0; x < gltest::windowWidth; ++x) {
            const gltest::Pixel p = gltest::at(px, x, y);
            const bool isWhite = p.r == 255 && p.g == 255 && p.b == 255;
            (x < 90 && y < 20 ? white : whiteElsewhere) += isWhite;
        }
    EXPECT_GT(white, 40);
    EXPECT_EQ(0, whiteElsewhere);
}

TEST(HoverMessages, ExpiredOnesAreDroppedWhenDrawn) {
    REQUIRE_GL();
    HoverTextList list;
    ::testing::internal::CaptureStdout();
    list.post(0.0f, 10, 10, "gone at once", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    list.post(-1.0f, 10, 10, "never shown", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    list.post(100.0f, 20, 150, "stays", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    ::testing::internal::GetCapturedStdout();
    list.draw();
    ASSERT_EQ(1u, list.getMessages().size());
    EXPECT_EQ("stays", list.getMessages().front().text);
    const auto px = gltest::readPixels();
    EXPECT_GT(countColour(px, 145, 165, {255, 0, 0}), 10);
    EXPECT_EQ(0, countLit(px, 0, 30)) << "an expired message was drawn";
}
