// A GL context for the tests: a private Xvfb server started on first use (its display number
// comes back through -displayfd) and one GLUT window on it with the game's display mode. The
// server ends with the test process.
#pragma once

#include <GL/gl.h>
#include <GL/glut.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace gltest {

constexpr int windowWidth = 200;
constexpr int windowHeight = 200;

inline pid_t& serverPid() {
    static pid_t pid = 0;
    return pid;
}

// The process that started the server; a death test's child must leave it running.
inline pid_t& ownerPid() {
    static pid_t pid = 0;
    return pid;
}

inline void stopServer() {
    if (serverPid() > 0 && getpid() == ownerPid()) {
        kill(serverPid(), SIGTERM);
        waitpid(serverPid(), nullptr, 0);
        serverPid() = 0;
    }
}

// Starts Xvfb and points DISPLAY at it; false when it would not start.
inline bool startServer() {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // The server must not outlive a test that crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl(FENLARK_XVFB, "Xvfb", "-displayfd", fd.c_str(), "-r", "-screen", "0", "1024x768x24",
              "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    serverPid() = pid;
    ownerPid() = getpid();
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        stopServer();
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    std::atexit(stopServer);
    return true;
}

// Makes sure there is a current GL context in a 200 x 200 window; the game's fixed state is
// set again on every call, so each test starts from it.
inline bool ensureWindow() {
    static bool ready = false;
    if (!ready) {
        if (!startServer())
            return false;
        int argc = 1;
        char name[] = "gltest";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitWindowSize(windowWidth, windowHeight);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutCreateWindow("gl test");
        glutDisplayFunc([] {});
        ready = true;
    }
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 0);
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
