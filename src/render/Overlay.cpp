/*
 * Switches OpenGL to one unit per window pixel for an Overlay's lifetime, and draws rectangles and
 * bitmap text with whatever matrices are then current.
 */
#include "render/Overlay.h"

#include <GL/gl.h>
#include <GL/glut.h>

Overlay::Overlay(int windowWidth, int windowHeight) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(windowWidth), 0.0, double(windowHeight), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

Overlay::~Overlay() {
    // Pops the modelview first, so the matrix mode must still be the one the constructor left; the
    // attributes pushed there don't include it.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

namespace overlay {

void quad(int x0, int y0, int x1, int y1) {
    glBegin(GL_QUADS);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

int textWidth(void* font, const std::string& text) {
    int w = 0;
    // The cast keeps bytes above 127 from turning negative where char is signed.
    for (const char c : text)
        w += glutBitmapWidth(font, static_cast<unsigned char>(c));
    return w;
}

void text(void* font, int x, int y, const std::string& line, float red, float green, float blue) {
    // Unlit, the raster position takes this colour as it is.
    glColor3f(red, green, blue);
    // A start outside the window makes the raster position invalid, and the whole line vanishes;
    // otherwise each character advances it.
    glRasterPos2i(x, y);
    for (const char c : line)
        glutBitmapCharacter(font, static_cast<unsigned char>(c));
}

} // namespace overlay
