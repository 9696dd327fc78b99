// The club's model: a textured shaft with a brown cap and a grey six-sided head, compiled
// into a display list, and its placement behind the ball along the aim.
#include <GL/gl.h>

#include <cmath>

#include "physics/Ball.h"
#include "physics/World.h"
#include "play/Club.h"
#include "render/ClubModel.h"
#include "render/Texture.h"

namespace {

// The head's faces and rim, in model units: the head is the hexagon (1,5) (9,5) (10,4) (9,0)
// (1,0) (0,4) seen from the side, 2 deep at the top and narrowing to its sole.
void sendHead() {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUAD_STRIP);
    glColor3f(0.9f, 0.9f, 0.9f);
    glVertex3d(1, 5, 0);
    glVertex3d(9, 5, 0);
    glVertex3d(0, 4, 0);
    glVertex3d(10, 4, 0);
    glColor3f(0.4f, 0.4f, 0.4f);
    glVertex3d(1, 0, -0.5);
    glVertex3d(9, 0, -0.5);
    glEnd();
    glPopMatrix();

    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -1.0f);
    glBegin(GL_QUAD_STRIP);
    glColor3f(0.9f, 0.9f, 0.9f);
    glVertex3d(1, 5, 0);
    glVertex3d(9, 5, 0);
    glVertex3d(0, 4, 0);
    glVertex3d(10, 4, 0);
    glColor3f(0.5f, 0.5f, 0.5f);
    glVertex3d(1, 0, 0.1);
    glVertex3d(9, 0, 0.1);
    glEnd();
    glPopMatrix();

    glBegin(GL_QUAD_STRIP);
    glColor3f(0.8f, 0.8f, 0.8f);
    glVertex3d(1, 5, -1);
    glVertex3d(1, 5, 1);
    glVertex3d(9, 5, -1);
    glVertex3d(9, 5, 1);
    glColor3f(0.9f, 0.9f, 0.9f);
    glVertex3d(10, 4, -1);
    glVertex3d(10, 4, 1);
    glColor3f(0.3f, 0.3f, 0.3f);
    glVertex3d(9, 0, -0.9);
    glVertex3d(9, 0, 0.5);
    glVertex3d(1, 0, -0.9);
    glVertex3d(1, 0, 0.5);
    glColor3f(0.9f, 0.9f, 0.9f);
    glVertex3d(0, 4, -1);
    glVertex3d(0, 4, 1);
    glColor3f(0.8f, 0.8f, 0.8f);
    glVertex3d(1, 5, -1);
    glVertex3d(1, 5, 1);
    glEnd();
}

} // namespace

void Club::buildModel() {
    buildModel(clubmodel::bitmapFile);
}

void Club::buildModel(const char* bitmapFile) {
    // The model is rebuilt at every reset: release what the old one held.
    if (displayList != 0)
        glDeleteLists(GLuint(displayList), 1);
    if (textureName > 0) {
        const GLuint old = GLuint(textureName);
        glDeleteTextures(1, &old);
    }
    textureName = texture::loadTexture(bitmapFile);
    displayList = int(glGenLists(1));
    glNewList(GLuint(displayList), GL_COMPILE);

    // Shaft: a tube of 9 faces narrowing from radius 2 at the top to 1 at the foot, leaning
    // its top towards -x. Without a texture it is drawn plain.
    if (textureName > 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, GLuint(textureName));
    }
    glPushMatrix();
    glTranslatef(1.0f, 4.0f, 0.0f);
    glRotatef(10.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= 9; ++i) {
        const double u = i * 0.1111111111111111;
        const double theta = u * 6.28318;
        glTexCoord2d(u, 0.0);
        glVertex3d(2.0 * std::cos(theta), 50.0, 2.0 * std::sin(theta));
        glTexCoord2d(u, 1.0);
        glVertex3d(std::cos(theta), 0.0, std::sin(theta));
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);

    glColor3f(0.5f, 0.4f, 0.2f);
    glBegin(GL_POLYGON);
    for (int i = 0; i <= 9; ++i) {
        const double theta = i * 0.698131111111111;
        glVertex3d(2.0 * std::cos(theta), 50.0, 2.0 * std::sin(theta));
    }
    glEnd();
    glPopMatrix();

    sendHead();
    glEndList();
}

void Club::draw() const {
    static const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    static const GLfloat specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);

    World* world = World::instance();
    const Vector3 p = world->getBallState().position;
    // The head's sole stands on the ground under the ball: one ball radius below its centre.
    const Ball* ball = world->getBall();
    const float radius = ball != nullptr ? ball->getRadius() : 0.0f;
    glPushMatrix();
    glTranslatef(p.x, float(double(p.y) - radius), p.z);
    const double a = double(aimDegrees) * radiansPerDegree;
    glTranslatef(float(double(swingOffset) * std::sin(a)), 0.0f,
                 float(double(swingOffset) * std::cos(a)));
    glRotatef(aimDegrees, 0.0f, 1.0f, 0.0f);
    glTranslatef(-1.5f, 0.0f, 0.0f);
    glScalef(0.25f, 0.25f, 0.25f);
    glCallList(GLuint(displayList));
    glPopMatrix();
}
