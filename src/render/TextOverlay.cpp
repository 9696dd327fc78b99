// Text over the scene: the score and the timed hover messages, in GLUT bitmap fonts, in a
// temporary orthographic projection of one unit per window pixel.
//
// Text is drawn unlit, untextured and without the depth test, so that it shows in the colour
// it is given and nothing of the scene can cover it; the state the rest of the frame expects
// (lighting, depth test, texturing, current colour, both matrices, model-view mode) is put
// back afterwards.
#include <GL/gl.h>
#include <GL/glut.h>

#include <ctime>

#include "play/HoverTextList.h"
#include "play/Scorecard.h"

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

} // namespace

void HoverTextList::drawText(int x, int y, const char* text, float red, float green, float blue,
                             int font) {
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
