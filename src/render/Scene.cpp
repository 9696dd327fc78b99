#include "render/Scene.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>
#include <map>

#include "course/Triangle.h"
#include "physics/Ball.h"
#include "physics/Hole.h"
#include "physics/World.h"
#include "render/TerrainBatch.h"
#include "render/Texture.h"

namespace {

// The textures of the balls' models, which the renderer owns with their display lists. One
// ball in the game; tests may make more.
std::map<const Ball*, GLuint> ballTextures;
// What the ball's picture is multiplied by: white, its own look, but for a round's players.
float ballTint[3] = {1.0f, 1.0f, 1.0f};

// The sphere's rings: the poles are tiny rings, not points, so that every quad of the
// outermost bands keeps a non-zero width.
double ringAngle(int k) {
    if (k == 0)
        return 3.14158;
    if (k == 10)
        return 0.00001;
    return (1.0 - k * 0.1) * 3.14159;
}

void sendSphere(double radius) {
    for (int k = 0; k < 10; ++k) {
        const double y0 = radius * std::cos(ringAngle(k));
        const double y1 = radius * std::cos(ringAngle(k + 1));
        const double r0 = std::fabs(radius * std::sin(ringAngle(k)));
        const double r1 = std::fabs(radius * std::sin(ringAngle(k + 1)));
        const float t0 = float(k * 0.1);
        const float t1 = float((k + 1) * 0.1);
        for (int i = 0; i < 10; ++i) {
            const double p0 = i * 0.628318;
            const double p1 = (i + 1) * 0.628318;
            const float s0 = float(i * 0.1);
            const float s1 = float((i + 1) * 0.1);
            glTexCoord2f(s0, t1);
            glVertex3d(r1 * std::cos(p0), y1, r1 * std::sin(p0));
            glTexCoord2f(s0, t0);
            glVertex3d(r0 * std::cos(p0), y0, r0 * std::sin(p0));
            glTexCoord2f(s1, t0);
            glVertex3d(r0 * std::cos(p1), y0, r0 * std::sin(p1));
            glTexCoord2f(s1, t1);
            glVertex3d(r1 * std::cos(p1), y1, r1 * std::sin(p1));
        }
    }
}

} // namespace

namespace scene {

unsigned int ballTexture(const Ball& ball) {
    auto it = ballTextures.find(&ball);
    return it == ballTextures.end() ? 0 : it->second;
}

void setBallTint(float red, float green, float blue) {
    ballTint[0] = red;
    ballTint[1] = green;
    ballTint[2] = blue;
}

} // namespace scene

void Ball::buildModel() {
    buildModel(scene::ballBitmapFile);
}

void Ball::buildModel(const char* bitmapFile) {
    if (displayList != 0)
        glDeleteLists(displayList, 1);
    auto old = ballTextures.find(this);
    if (old != ballTextures.end() && old->second != 0)
        glDeleteTextures(1, &old->second);

    const GLuint tex = texture::loadPlainTexture(bitmapFile);
    glEnable(GL_TEXTURE_2D);
    ballTextures[this] = tex;

    displayList = glGenLists(1);
    glNewList(displayList, GL_COMPILE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex);
    glShadeModel(GL_FLAT);
    glBegin(GL_QUADS);
    sendSphere(double(getRadius()));
    glEnd();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
    glEndList();
}

void Ball::draw() const {
    // Centred on the position the physics has: a resting ball's centre lies one radius
    // above the ground, so the sphere touches it.
    const Vector3 p = getState().position;
    glPushMatrix();
    glTranslatef(p.x, p.y, p.z);
    if (ballTint[0] == 1.0f && ballTint[1] == 1.0f && ballTint[2] == 1.0f) {
        // The ball shows its bitmap's own colours even when the club's texture (which sets
        // this for the whole texture unit) could not be loaded.
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glCallList(displayList);
    } else {
        // Its bitmap times the tint, unlit as the plain ball is: the player's colour reads the
        // same in sun and shade. Left as the plain ball leaves the texture unit.
        glPushAttrib(GL_CURRENT_BIT);
        const GLboolean lit = glIsEnabled(GL_LIGHTING);
        glDisable(GL_LIGHTING);
        glColor3f(ballTint[0], ballTint[1], ballTint[2]);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glCallList(displayList);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        if (lit)
            glEnable(GL_LIGHTING);
        glPopAttrib();
    }
    glPopMatrix();
}

void Triangle::draw() const {
    static const GLfloat specular[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    glPushMatrix();
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, getDiffuseColor());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    // Each face is lit by its own orientation; a degenerate face has no normal and covers
    // no pixels, so it leaves the current normal as it was.
    if (!isDegenerate()) {
        const Vector3 n = normal();
        glNormal3f(n.x, n.y, n.z);
    }
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < 3; ++j) {
        const Vector3& c = cornerColor(j);
        glColor3f(c.x, c.y, c.z);
        const Vector3& v = corner(j);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    glPopMatrix();
}

void Hole::draw() const {
    // Drawn unlit in its own black: lit, it would take whatever material was set last (the
    // club's grey while the ball rests, the last face's colour while it rolls) and change
    // colour with every stroke.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glColor3f(0.0f, 0.0f, 0.0f);
    glTranslatef(position.x, position.y, position.z);
    glScalef(1.0f, 0.1f, 1.0f);
    glutSolidSphere(double(radius), 20, 20);
    glPopMatrix();
    glPopAttrib();
}

void World::draw() const {
    if (ball != nullptr)
        ball->draw();
    glColor3f(0.0f, 0.0f, 1.0f);
    if (hole != nullptr)
        hole->draw();
    glColor3f(1.0f, 0.0f, 0.0f);
    if (scene::drawTerrainBatch(*this))
        return;
    for (int i = 0; i < triangleCount; ++i)
        triangles[i]->draw();
}
