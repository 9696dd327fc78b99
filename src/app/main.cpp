// Fenlark: a mini-golf game in three dimensions. Start-up opens the window, sets the fixed GL
// state and the menu, loads "level.txt" and hands it to the world; GLUT's main loop then runs
// the game in its callbacks until the quit command or the window's close ends the process.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/Commands.h"
#include "app/Frame.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/World.h"
#include "play/Club.h"
#include "render/GlState.h"

namespace {

constexpr int windowWidth = 600;
constexpr int windowHeight = 400;
constexpr float ballRadius = 0.3f;

void initGame() {
    render::setFixedState();

    glutCreateMenu(frame::menu);
    glutAddMenuEntry("Quit - Q", commands::menuQuit);
    glutAddMenuEntry("Load Level - L", commands::menuLoad);
    glutAddMenuEntry("Change Ball Position - P", commands::menuPosition);
    glutAddMenuEntry("Change Ball Velocity - V", commands::menuVelocity);
    glutAddMenuEntry("Reset - R", commands::menuReset);
    glutAttachMenu(GLUT_RIGHT_BUTTON);

    // Lives as long as the process; the world only points to it.
    Ball* ball = new Ball(Vector3(0.0f, 3.5f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), ballRadius);

    Level loaded;
    if (!loaded.load(commands::levelFile)) {
        std::cout << "Triangle input procedure failed." << std::endl;
        std::exit(-1);
    }
    Level level = loaded;
    Club::instance()->buildModel();
    World* world = World::instance(ball);
    commands::installWorldHooks(*world);
    world->setLevel(level);
}

} // namespace

int main(int argc, char** argv) {
    // Console lines must reach a pipe as they are written, also those printed with stdio.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A large terrain's lists compile on several threads, each talking to the X server: the
    // connection must be opened thread-safe, before GLUT opens it.
    XInitThreads();
    // The level's triangles are built on several threads, each allocating its share.
    growHeapsInLargeSteps();

    glutInit(&argc, argv);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Morvane(R) Studios Fenlark");

    glutDisplayFunc(frame::display);
    glutReshapeFunc(frame::reshape);
    glutIdleFunc(frame::idle);
    glutKeyboardFunc(frame::keyboard);
    glutMotionFunc(frame::motion);
    glutMouseFunc(frame::mouse);

    std::cout << "Welcome to Fenlark!" << std::endl;
    initGame();
    glutMainLoop();
    return 0;
}
