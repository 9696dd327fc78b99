// The menus' backend without a window: GLUT's keys mapped to the slots ImGui reads, a press
// and release between two frames still seen by one, the text size for the window's height,
// and the font found where Debian's fonts-dejavu-core puts it.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
