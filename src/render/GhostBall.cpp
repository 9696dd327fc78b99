/*
 * Draws one unlit, blended sphere, with its state changes kept between pushes and pops of the
 * attribute and matrix stacks.
 */
#include "render/GhostBall.h"

#include <GL/gl.h>
#include <GL/glut.h>

namespace ghostball {

void draw(Vector3 centre, float radius) {
    // The depth and colour buffer groups carry the depth mask and blend function, which the enable
    // group leaves out.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4fv(colour);
    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);
    glutSolidSphere(double(radius), 16, 12);
    glPopMatrix();
    glPopAttrib();
}

} // namespace ghostball
