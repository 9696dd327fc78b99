// Text over the scene: the score and the timed hover messages, in GLUT bitmap fonts, in a
// temporary orthographic projection of one unit per window pixel. While a Gui frame is open
// (the new modes) they are the Gui's text instead, placed where they would stand in the
// game's own 600 by 400 window stretched to the window's size, so that they keep their place
// on the picture and grow with it.
//
// Text is drawn unlit, untextured and without the depth test, so that it shows in the colour
// it is given and nothing of the scene can cover it; the state the rest of the frame expects
// (lighting, depth test, texturing, current colour, both matrices, model-view mode) is put
// back afterwards.
#include <GL/gl.h>
#include <GL/glut.h>

#include <algorithm>
#include <ctime>

#include <imgui.h>

#include <string>

#include "play/HoverTextList.h"
#include "play/Scorecard.h"
#include "render/Gui.h"

namespace {

// Line feeds start the next line this many pixels lower.
constexpr int lineHeight = 18;

// The game names GLUT's bitmap fonts by the numbers GLUT gives them on Windows; here the
// handles are addresses, so each number is looked up.
void* fontHandle(int font) {
    switch (font) {
    case 2:
        return GLUT_BITMAP_9_BY_15;
    case 3:
        return GLUT_BITMAP_8_BY_13;
    case 4:
        return GLUT_BITMAP_TIMES_ROMAN_10;
    case 5:
        return GLUT_BITMAP_TIMES_ROMAN_24;
    case 6:
        return GLUT_BITMAP_HELVETICA_10;
    case 7:
        return GLUT_BITMAP_HELVETICA_12;
    default: // 8, and anything that is not a bitmap font
        return GLUT_BITMAP_HELVETICA_18;
    }
}

// The window the messages' positions were laid out for.
constexpr float layoutWidth = 600.0f, layoutHeight = 400.0f;

void drawGuiText(gui::Gui& g, int x, int y, const char* text, float red, float green, float blue) {
    const ImVec2 window = ImGui::GetIO().DisplaySize;
    const float left = float(x) / layoutWidth * window.x;
    // y is a baseline from the bottom; the Gui's text hangs from its top.
    float top = window.y - float(y) / layoutHeight * window.y - g.textPixels() * 0.8f;
    const std::string all(text);
    std::size_t from = 0;
    while (from <= all.size()) {
        const std::size_t end = std::min(all.find('\n', from), all.size());
        // A dark shadow one pixel down and right: the words read on the bright grass too.
        const std::string line = all.substr(from, end - from);
        g.overlayText(left + 1.0f, top + 1.0f, line, {0.0f, 0.0f, 0.0f, 0.7f});
        g.overlayText(left, top, line, {red, green, blue});
        top += g.textPixels() * 1.15f;
        from = end + 1;
    }
}

} // namespace

void HoverTextList::drawText(int x, int y, const char* text, float red, float green, float blue,
                             int font) {
    if (gui::Gui* g = gui::Gui::open()) {
        drawGuiText(*g, x, y, text, red, green, blue);
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const int h = glutGet(GLUT_WINDOW_HEIGHT);
    const int w = glutGet(GLUT_WINDOW_WIDTH);
    glOrtho(0.0, double(w), 0.0, double(h), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // With lighting off the raster position takes this colour as it is.
    glColor3f(red, green, blue);
    glRasterPos2i(x, y);
    void* handle = fontHandle(font);
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            y -= lineHeight;
            glRasterPos2i(x, y);
        }
        glutBitmapCharacter(handle, static_cast<signed char>(*c));
    }

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void HoverTextList::draw() {
    dropExpired(std::time(nullptr));
    for (const HoverText& m : messages) {
        if (m.isLive(std::time(nullptr)))
            drawText(m.x, m.y, m.text.c_str(), m.red, m.green, m.blue, m.font);
    }
}

void Scorecard::draw() const {
    char text[100];
    formatText(text, sizeof text);
    HoverTextList::drawText(textX, textY, text, 1.0f, 1.0f, 1.0f, fontHelvetica18);
}
