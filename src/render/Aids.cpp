#include "render/Aids.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "physics/Hole.h"
#include "physics/World.h"
#include "play/HoverTextList.h"
#include "play/Scorecard.h"
#include "play/aids/AimLine.h"
#include "play/aids/Ground.h"
#include "play/aids/PowerMeter.h"
#include "play/aids/ShotSimulator.h"
#include "render/Gui.h"
#include "render/Overlay.h"

namespace {

// The sky behind the course: a dark blue that neither the walls' browns nor the greens nor
// the white ball get lost against. One clear colour, not a painted gradient: filling the
// window once more would cost every frame.
constexpr float sky[3] = {0.14f, 0.22f, 0.42f};
// The fixed light: from above the course at an angle, a faint highlight, more ambient. The
// game's own light sits in the eye with a full white highlight, which a face turned straight
// to the camera reflects whole: looking down at the course turned it white.
constexpr float lightDirection[4] = {0.35f, 1.0f, 0.25f, 0.0f};
constexpr float lightDiffuse[4] = {0.75f, 0.75f, 0.75f, 1.0f};
constexpr float lightSpecular[4] = {0.12f, 0.12f, 0.12f, 1.0f};
constexpr float sceneAmbient[4] = {0.38f, 0.38f, 0.38f, 1.0f};
// A fill light from the other side, without highlight, so that a wall turned away from the
// main light still shows its own colour rather than the grey of the ambient light alone.
constexpr float fillDirection[4] = {-0.4f, 0.45f, -0.3f, 0.0f};
constexpr float fillDiffuse[4] = {0.45f, 0.45f, 0.45f, 1.0f};
constexpr float noLight[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// OpenGL's own values, which the game leaves light 0 at.
constexpr float plainPosition[4] = {0.0f, 0.0f, 1.0f, 0.0f};
constexpr float plainDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float plainSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float plainAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};

// Lifts what lies on a face off it in depth, so it is not lost in the face's own depth.
constexpr float offsetFactor = -1.0f;
constexpr float offsetUnits = -4.0f;
// The shadow: darkest on the ground, fading and shrinking as the ball rises.
constexpr float shadowAlpha = 0.55f;
constexpr float shadowFadeHeight = 8.0f; // world units above the ground where it has faded
constexpr int shadowSegments = 20;

// Green through yellow to red as the fraction goes from 0 to 1.
void powerColour(float fraction, float alpha) {
    const float f = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    const float r = f < 0.5f ? 2.0f * f : 1.0f;
    const float g = f < 0.5f ? 1.0f : 2.0f * (1.0f - f);
    glColor4f(r, 0.15f + 0.85f * g, 0.1f, alpha);
}

// Text in a bitmap font at a window pixel, in an overlay of its own.
void text(int width, int height, int x, int y, const std::string& s, void* font, float r, float g,
          float b) {
    const Overlay pixels(width, height);
    overlay::text(font, x, y, s, r, g, b);
}

Vector3 unit(Vector3 v) {
    const double len = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    if (!(len > 0.0))
        return Vector3(1.0f, 0.0f, 0.0f);
    return Vector3(float(v.x / len), float(v.y / len), float(v.z / len));
}

Vector3 cross(Vector3 a, Vector3 b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

} // namespace

namespace aidsdraw {

void Look::apply(bool aids) {
    const int want = aids ? 1 : 0;
    if (want == shown)
        return;
    shown = want;
    if (aids) {
        glClearColor(sky[0], sky[1], sky[2], 0.0f);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
        glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
        glLightfv(GL_LIGHT1, GL_DIFFUSE, fillDiffuse);
        glLightfv(GL_LIGHT1, GL_SPECULAR, noLight);
        glEnable(GL_LIGHT1);
        return;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_LIGHT1);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, plainDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, plainSpecular);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, plainAmbient);
    // The default position is in eye coordinates: set through the identity it is that again.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, plainPosition);
    glPopMatrix();
}

void beginScene(bool aids) {
    if (!aids)
        return;
    // Set under the camera's view, the direction stays put in the world as the view turns.
    glLightfv(GL_LIGHT0, GL_POSITION, lightDirection);
    glLightfv(GL_LIGHT1, GL_POSITION, fillDirection);
}

void drawFlag(const World& world, Vector3 eye) {
    const Hole* cup = world.getHole();
    if (cup == nullptr)
        return;
    const Vector3 base = cup->getPosition();
    const Vector3 top(base.x, base.y + poleHeight, base.z);
    // The cloth stands across the line of sight, so it shows whole from every side.
    Vector3 across =
        cross(Vector3(0.0f, 1.0f, 0.0f), Vector3(eye.x - base.x, 0.0f, eye.z - base.z));
    across = unit(across);

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(3.0f);
    glColor3f(0.95f, 0.95f, 0.92f);
    glBegin(GL_LINES);
    glVertex3f(base.x, base.y, base.z);
    glVertex3f(top.x, top.y, top.z);
    glEnd();
    glColor3f(0.92f, 0.12f, 0.10f);
    glBegin(GL_TRIANGLES);
    glVertex3f(top.x, top.y, top.z);
    glVertex3f(top.x + across.x * flagLength, top.y - flagDepth * 0.5f,
               top.z + across.z * flagLength);
    glVertex3f(top.x, top.y - flagDepth, top.z);
    glEnd();
    glPopAttrib();
}

void drawShadow(const World& world, Vector3 ballCentre, float ballRadius) {
    const std::optional<GroundHit> ground = groundBelow(world, ballCentre);
    if (!ground)
        return;
    const double height = double(ballCentre.y) - ground->point.y - ballRadius;
    double fade = height / shadowFadeHeight;
    fade = fade < 0.0 ? 0.0 : (fade > 1.0 ? 1.0 : fade);
    const float alpha = float(shadowAlpha * (1.0 - 0.8 * fade));
    const float radius = float(ballRadius * (1.0 - 0.4 * fade));

    const Vector3 n = ground->normal;
    const Vector3 u = unit(
        cross(n, std::fabs(n.x) < 0.9f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 0.0f, 1.0f)));
    const Vector3 v = cross(n, u);
    const Vector3 c = ground->point;

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT |
                 GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(offsetFactor, offsetUnits);
    glDepthMask(GL_FALSE);
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(0.0f, 0.0f, 0.0f, alpha);
    glVertex3f(c.x, c.y, c.z);
    glColor4f(0.0f, 0.0f, 0.0f, alpha * 0.6f);
    for (int i = 0; i <= shadowSegments; ++i) {
        const double a = 6.283185307179586 * i / shadowSegments;
        const float cu = float(std::cos(a) * radius), sv = float(std::sin(a) * radius);
        glVertex3f(c.x + u.x * cu + v.x * sv, c.y + u.y * cu + v.y * sv, c.z + u.z * cu + v.z * sv);
    }
    glEnd();
    glPopAttrib();
}

void drawAimLine(const AimLine& line, float length, bool held) {
    const Vector3 d = line.direction;
    const float reach = held ? length * (0.3f + 0.7f * line.fraction) : length * 0.6f;
    // From the ball's edge on the ground out along the shot; drawn over the scene so that no
    // slope or wall hides it.
    const float y = line.origin.y - 0.28f;
    const float sx = line.origin.x + d.x * 0.35f, sz = line.origin.z + d.z * 0.35f;
    const float ex = line.origin.x + d.x * reach, ez = line.origin.z + d.z * reach;
    const float head = reach * 0.12f < 0.6f ? reach * 0.12f : 0.6f;
    const float px = -d.z * head * 0.5f, pz = d.x * head * 0.5f;

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(4.0f);
    if (held)
        powerColour(line.fraction, 1.0f);
    else
        glColor3f(1.0f, 0.95f, 0.45f);
    glBegin(GL_LINES);
    glVertex3f(sx, y, sz);
    glVertex3f(ex - d.x * head, y, ez - d.z * head);
    glEnd();
    glBegin(GL_TRIANGLES);
    glVertex3f(ex, y, ez);
    glVertex3f(ex - d.x * head + px, y, ez - d.z * head + pz);
    glVertex3f(ex - d.x * head - px, y, ez - d.z * head - pz);
    glEnd();
    glPopAttrib();
}

void drawPreview(const StrokePath& path) {
    if (path.positions.empty() || path.hitFrame < 0)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPointSize(5.0f);
    glColor3f(0.35f, 0.95f, 1.0f);
    glBegin(GL_POINTS);
    // The frames up to the strike are the ball lying still; the dots follow its path after,
    // a fixed distance apart, so the line reads the same at every speed.
    Vector3 last = path.positions[std::size_t(path.hitFrame)];
    double travelled = 0.0;
    for (std::size_t i = std::size_t(path.hitFrame) + 1; i < path.positions.size(); ++i) {
        const Vector3 p = path.positions[i];
        const double dx = double(p.x) - last.x, dy = double(p.y) - last.y,
                     dz = double(p.z) - last.z;
        travelled += std::sqrt(dx * dx + dy * dy + dz * dz);
        last = p;
        if (travelled >= dotSpacing) {
            travelled = 0.0;
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();
    // Where it ends: white at rest, green in the cup, red off the course, grey still going.
    const Vector3 end = path.positions.back();
    switch (path.end) {
    case StrokeEnd::holed:
        glColor3f(0.2f, 1.0f, 0.3f);
        break;
    case StrokeEnd::offCourse:
        glColor3f(1.0f, 0.2f, 0.2f);
        break;
    case StrokeEnd::rest:
        glColor3f(1.0f, 1.0f, 1.0f);
        break;
    default:
        glColor3f(0.6f, 0.6f, 0.6f);
        break;
    }
    glPointSize(10.0f);
    glBegin(GL_POINTS);
    glVertex3f(end.x, end.y, end.z);
    glEnd();
    glPopAttrib();
}

MeterBox meterBox(int windowWidth, int, float unit) {
    // Along the lower right, above the hint line; in a small window it takes what there is.
    const auto px = [unit](int n) { return int(float(n) * unit + 0.5f); };
    const int right = windowWidth - px(20);
    const int width = windowWidth - px(40) < px(210) ? windowWidth - px(40) : px(210);
    return MeterBox{right - width, px(28), right, px(46)};
}

namespace {

// The meter's size in the Gui's frame: as its text grows from the 16 pixels of 800x500.
float guiUnit() {
    const gui::Gui* g = gui::Gui::open();
    return g ? std::max(g->textPixels() / 16.0f, 1.0f) : 1.0f;
}

} // namespace

void drawPowerMeter(const PowerReading& reading, int windowWidth, int windowHeight) {
    const float unit = guiUnit();
    const MeterBox box = meterBox(windowWidth, windowHeight, unit);
    const Overlay pixels(windowWidth, windowHeight);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    overlay::quad(box.x0 - 3, box.y0 - 3, box.x1 + 3, box.y1 + 3);
    const float f =
        reading.fraction < 0.0f ? 0.0f : (reading.fraction > 1.0f ? 1.0f : reading.fraction);
    const int fill = box.x0 + int(std::lround(double(f) * (box.x1 - box.x0)));
    if (fill > box.x0) {
        powerColour(f, 1.0f);
        overlay::quad(box.x0, box.y0, fill, box.y1);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    glLineWidth(1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(float(box.x0) + 0.5f, float(box.y0) + 0.5f);
    glVertex2f(float(box.x1) - 0.5f, float(box.y0) + 0.5f);
    glVertex2f(float(box.x1) - 0.5f, float(box.y1) - 0.5f);
    glVertex2f(float(box.x0) + 0.5f, float(box.y1) - 0.5f);
    glEnd();

    char label[48];
    std::snprintf(label, sizeof label, reading.atCap ? "Power %.1f  MAX" : "Power %.1f",
                  double(reading.power));
    if (gui::Gui* g = gui::Gui::open()) {
        g->overlayText(float(box.x0), float(windowHeight - box.y1) - 6.0f * unit - g->textPixels(),
                       label, {1.0f, 1.0f, 1.0f});
        return;
    }
    overlay::text(GLUT_BITMAP_HELVETICA_18, box.x0, box.y1 + 8, label, 1.0f, 1.0f, 1.0f);
}

void drawScore(const Scorecard& score, int windowWidth, int windowHeight) {
    char line[100];
    score.formatText(line, sizeof line);
    if (gui::Gui::open() != nullptr) {
        HoverTextList::drawText(score.textX, score.textY, line, 1.0f, 1.0f, 1.0f, fontHelvetica18);
        return;
    }
    text(windowWidth, windowHeight, score.textX, score.textY, line, GLUT_BITMAP_HELVETICA_18, 1.0f,
         1.0f, 1.0f);
}

void drawHint(const std::string& line, int windowWidth, int windowHeight) {
    if (gui::Gui* g = gui::Gui::open()) {
        // A little smaller than the heads-up text, along the bottom edge.
        constexpr float size = 0.8f;
        const float text = g->textPixels() * size;
        g->overlayText(float(windowWidth) - g->textWidth(line, size) - text * 0.5f,
                       float(windowHeight) - text * 1.5f, line, {0.85f, 0.9f, 1.0f}, size);
        return;
    }
    const int width = overlay::textWidth(GLUT_BITMAP_HELVETICA_12, line);
    text(windowWidth, windowHeight, windowWidth - width - 6, 8, line, GLUT_BITMAP_HELVETICA_12,
         0.85f, 0.9f, 1.0f);
}

void drawBanner(const std::string& line, int windowWidth, int windowHeight) {
    if (gui::Gui* g = gui::Gui::open()) {
        // Below the heads-up band.
        g->overlayText((float(windowWidth) - g->textWidth(line)) * 0.5f, g->textPixels() * 2.5f,
                       line, {1.0f, 0.85f, 0.2f});
        return;
    }
    const int width = overlay::textWidth(GLUT_BITMAP_HELVETICA_18, line);
    text(windowWidth, windowHeight, (windowWidth - width) / 2, windowHeight - 56, line,
         GLUT_BITMAP_HELVETICA_18, 1.0f, 0.85f, 0.2f);
}

} // namespace aidsdraw
