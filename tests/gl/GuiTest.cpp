// The menus' backend without a window: GLUT's keys mapped to the slots ImGui reads, a press
// and release between two frames still seen by one, the text size for the window's height,
// the font found where Debian's fonts-dejavu-core puts it, and a panel drawn through the
// backend where ImGui places it, with the GL state put back.
#include <GL/glut.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GlWindow.h"
#include "TempFolder.h"
#include "render/Gui.h"

TEST(GuiKeys, GlutKeysGoToSlotsOfTheirOwn) {
    struct Case {
        unsigned char key;
        int index;
    };
    const Case chars[] = {{9, 9},   {13, 13},  {27, 27},  {8, 8},  {127, 127},
                          {32, 32}, {'a', -1}, {'7', -1}, {0, -1}, {200, -1}};
    for (const Case& c : chars)
        EXPECT_EQ(c.index, gui::keyIndexOfChar(c.key)) << int(c.key);

    const int specials[] = {GLUT_KEY_LEFT, GLUT_KEY_RIGHT, GLUT_KEY_UP,  GLUT_KEY_DOWN,
                            GLUT_KEY_HOME, GLUT_KEY_END,   GLUT_KEY_F11, GLUT_KEY_PAGE_UP};
    for (int k : specials) {
        const int index = gui::keyIndexOfSpecial(k);
        EXPECT_EQ(gui::specialKeyBase + k, index);
        EXPECT_GE(index, 256) << "a special key shares no slot with a character";
        EXPECT_LT(index, gui::keySlots);
    }
    EXPECT_EQ(-1, gui::keyIndexOfSpecial(-1));
    EXPECT_EQ(-1, gui::keyIndexOfSpecial(gui::keySlots));
}

TEST(GuiKeys, APressReleasedBeforeAnyFrameIsSeenByOneFrame) {
    gui::KeyPulses keys;
    bool down[gui::keySlots];

    // Pressed and released between two frames: down for one frame, up at the next.
    keys.press(13);
    keys.release(13);
    keys.apply(down);
    EXPECT_TRUE(down[13]);
    keys.apply(down);
    EXPECT_FALSE(down[13]);

    // Held over frames: down until released, up at the frame after the release.
    keys.press(27);
    keys.apply(down);
    keys.apply(down);
    EXPECT_TRUE(down[27]);
    keys.release(27);
    keys.apply(down);
    EXPECT_FALSE(down[27]);

    // Pressed again before the frame: a fresh press.
    keys.press(9);
    keys.release(9);
    keys.press(9);
    keys.apply(down);
    EXPECT_TRUE(down[9]);
    keys.apply(down);
    EXPECT_TRUE(down[9]) << "still held: the second press has no release";

    // Slots outside the array are ignored.
    keys.press(-1);
    keys.press(gui::keySlots);
    keys.release(gui::keySlots + 5);
    keys.apply(down);
    int held = 0;
    for (bool d : down)
        held += d ? 1 : 0;
    EXPECT_EQ(1, held);
}

TEST(GuiLayout, TextGrowsWithTheWindowInEvenSteps) {
    struct Case {
        int height, pixels;
    };
    const Case cases[] = {{0, 16},   {-5, 16},   {400, 16},  {500, 16},  {600, 20},   {750, 24},
                          {810, 26}, {1080, 36}, {1081, 36}, {1440, 48}, {100000, 96}};
    for (const Case& c : cases)
        EXPECT_EQ(c.pixels, gui::fontPixels(c.height)) << c.height;
    for (int h = 0; h < 4000; h += 7)
        EXPECT_EQ(0, gui::fontPixels(h) % 2) << h;
    EXPECT_LE(gui::fontPixels(700), gui::fontPixels(701));
}

TEST(GuiFont, DejaVuSansIsFound) {
    std::string why;
    const std::string file = gui::findFontFile(why);
    ASSERT_FALSE(file.empty()) << why;
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_EQ("DejaVuSans.ttf", std::filesystem::path(file).filename().string());
    EXPECT_TRUE(why.empty());
}

TEST(GuiFont, WithoutTheFontItSaysWhatWasLookedFor) {
    // A fontconfig that knows no font folder, and no file at the standard place.
    TempFolder folder;
    const std::string config = folder.path("fonts.conf");
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const char* before = std::getenv("FONTCONFIG_FILE");
    const std::string saved = before ? before : "";
    ASSERT_EQ(0, setenv("FONTCONFIG_FILE", config.c_str(), 1));
    std::string why;
    const std::string missing = folder.path("DejaVuSans.ttf");
    const std::string file = gui::findFontFile(why, missing);
    if (before)
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    EXPECT_EQ("", file);
    EXPECT_NE(std::string::npos, why.find("DejaVu Sans")) << why;
    EXPECT_NE(std::string::npos, why.find(missing)) << why;
    EXPECT_NE(std::string::npos, why.find("fonts-dejavu-core")) << why;

    // The file at the standard place is taken when fontconfig finds nothing.
    std::filesystem::copy_file(gui::standardFontPath, missing);
    ASSERT_EQ(0, setenv("FONTCONFIG_FILE", config.c_str(), 1));
    why.clear();
    const std::string found = gui::findFontFile(why, missing);
    if (before)
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    EXPECT_EQ(missing, found);
    EXPECT_EQ("", why);
}

namespace {

// One frame of a red panel with white text, 100x50 at (20, 120) from the top left.
void drawPanel(gui::Gui& g) {
    g.newFrame(gltest::windowWidth, gltest::windowHeight, 1.0f / 60.0f);
    ImGui::SetNextWindowPos(ImVec2(20.0f, 120.0f));
    ImGui::SetNextWindowSize(ImVec2(100.0f, 50.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(1.0f, 0.0f, 0.0f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted("Hello, WWW");
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    g.render();
}

} // namespace

TEST(GuiDraw, APanelLandsWhereImGuiPutsItWithItsTextAndTheStateIsPutBack) {
    REQUIRE_GL();
    std::ostringstream errors;
    gui::Gui g(errors);
    GLdouble projection[16], after[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), lighting = glIsEnabled(GL_LIGHTING);
    // The first frame of a window only measures it; the second draws it.
    for (int frame = 0; frame < 2; ++frame) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawPanel(g);
    }
    const auto px = gltest::readPixels();
    EXPECT_EQ("", errors.str()) << "the font was not found";
    EXPECT_GE(g.textPixels(), 16.0f);

    // ImGui's rows count from the top, GL's from the bottom: the panel's rows 120..170 from
    // the top are GL's rows 30..80.
    int red = 0, white = 0, outside = 0;
    for (int y = 0; y < gltest::windowHeight; ++y)
        for (int x = 0; x < gltest::windowWidth; ++x) {
            const gltest::Pixel p = gltest::at(px, x, y);
            const bool inPanel = x >= 20 && x < 120 && y >= 30 && y < 80;
            if (!inPanel) {
                outside += p.r + p.g + p.b > 0;
                continue;
            }
            red += p.r > 240 && p.g < 15 && p.b < 15;
            white += p.r > 240 && p.g > 240 && p.b > 240;
        }
    EXPECT_EQ(0, outside) << "drawn outside the panel";
    EXPECT_GT(red, 3000) << "no red panel where it belongs";
    EXPECT_GT(white, 30) << "no text in the panel";

    glGetDoublev(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection[i], after[i]) << i;
    EXPECT_EQ(depth, glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(lighting, glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(GL_MODELVIEW, matrixMode);
}
