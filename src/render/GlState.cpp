#include "render/GlState.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace render {

namespace {

// Degrees vertically at an aspect of 1, set once: the picture stretches to the window's shape.
constexpr double fieldOfView = 45.0;
constexpr double nearPlane = 0.25; // world units
constexpr double farPlane = 500.0;

} // namespace

void setFixedState() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, 1.0, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // The club and the cup marker are drawn through scaling matrices; lighting wants unit
    // normals.
    glEnable(GL_NORMALIZE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace render
