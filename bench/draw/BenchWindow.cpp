#include "BenchWindow.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

#include "Xvfb.h"
#include "render/Camera.h"
#include "render/GlState.h"
#include "render/WorkerContexts.h"

namespace benchwindow {

bool hasFlag(int argc, char** argv, const char* prefix) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(prefix, 0) == 0)
            return true;
    return false;
}

Arguments::Arguments(int argc, char** argv) : list(argv, argv + argc) {
    if (!hasFlag(argc, argv, "--benchmark_repetitions"))
        list.push_back(repetitions.data());
    if (!hasFlag(argc, argv, "--benchmark_report_aggregates_only"))
        list.push_back(aggregates.data());
    argCount = int(list.size());
    list.push_back(nullptr);
}

bool open(Arguments& args, const char* title) {
    if (std::getenv("DISPLAY") == nullptr && !testsupport::startSharedServer()) {
        std::fprintf(stderr, "no X server: set DISPLAY or install Xvfb\n");
        return false;
    }
    // Large benchmark courses compile their lists on several threads, as in the game.
    render::initListThreads();
    glutInit(&args.count(), args.values());
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow(title);
    glutDisplayFunc([] {});
    // A few turns of the event loop, so that the window is mapped before the first frame.
    for (int i = 0; i < 10; ++i)
        glutMainLoopEvent();
    render::setFixedState();
    Camera::instance()->setViewport(windowWidth, windowHeight);
    return true;
}

} // namespace benchwindow
