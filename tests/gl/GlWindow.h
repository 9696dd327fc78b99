// A GL context for the tests: a private Xvfb server started on first use and one GLUT window
// on it with the game's display mode, in the game's fixed GL state. The server ends with the
// test process; a death test's child, which exits on its own, leaves it running.
#pragma once

#include <GL/gl.h>
#include <GL/glut.h>

#include <array>
#include <vector>

#include "Xvfb.h"
#include "render/GlState.h"
#include "render/WorkerContexts.h"

namespace gltest {

constexpr int windowWidth = 200;
constexpr int windowHeight = 200;

// Makes sure there is a current GL context in a 200 x 200 window; the game's fixed state is
// set again on every call, so each test starts from it. The projection then starts from
// identity: each test sets the view it draws through.
inline bool ensureWindow() {
    static bool ready = false;
    if (!ready) {
        if (!testsupport::startSharedServer())
            return false;
        int argc = 1;
        char name[] = "gltest";
        char* argv[] = {name, nullptr};
        // Large test courses compile their lists on several threads, as in the game.
        render::initListThreads();
        glutInit(&argc, argv);
        glutInitWindowSize(windowWidth, windowHeight);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutCreateWindow("gl test");
        glutDisplayFunc([] {});
        ready = true;
    }
    render::setFixedState();
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

struct Pixel {
    int r, g, b;
};

// The back buffer as drawn so far, rows from the bottom.
inline std::vector<Pixel> readPixels() {
    glFinish();
    std::vector<unsigned char> raw(windowWidth * windowHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    std::vector<Pixel> out(windowWidth * windowHeight);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = Pixel{raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]};
    return out;
}

inline Pixel at(const std::vector<Pixel>& p, int x, int y) {
    return p[y * windowWidth + x];
}

// Lowest and highest row holding a pixel brighter than black; -1 when there is none.
inline std::array<int, 2> litRows(const std::vector<Pixel>& p) {
    int lo = -1, hi = -1;
    for (int y = 0; y < windowHeight; ++y)
        for (int x = 0; x < windowWidth; ++x) {
            const Pixel q = at(p, x, y);
            if (q.r + q.g + q.b > 0) {
                if (lo < 0)
                    lo = y;
                hi = y;
            }
        }
    return {lo, hi};
}

} // namespace gltest

#define REQUIRE_GL()                                                                               \
    do {                                                                                           \
        if (!gltest::ensureWindow())                                                               \
            GTEST_FAIL() << "no GL context: Xvfb would not start";                                 \
    } while (0)
