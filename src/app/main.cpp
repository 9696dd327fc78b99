// Fenlark: a mini-golf game in three dimensions. Start-up opens the window, sets the fixed GL
// state and the menu, loads "level.txt" and hands it to the world; GLUT's main loop then runs
// the game in its callbacks until the quit command or the window's close ends the process.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include <cstdlib>
#include <ostream>

#include "app/Commands.h"
#include "app/Frame.h"
#include "core/ConsoleOutput.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/CommandLine.h"
#include "play/GameReset.h"
#include "play/ShotAids.h"
#include "render/GlState.h"

namespace {

constexpr int windowWidth = 600;
constexpr int windowHeight = 400;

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
    Ball* ball =
        new Ball(Vector3(0.0f, 3.5f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), fenlark::ballRadius);

    Level level;
    if (!level.load(game::levelFile)) {
        console::out() << "Triangle input procedure failed." << std::endl;
        std::exit(-1);
    }
    Club::instance()->buildModel();
    World* world = World::instance(ball);
    commands::installWorldHooks(*world);
    commands::installRulesHooks();
    commands::installInputHooks();
    world->setLevel(level);
}

} // namespace

int main(int argc, char** argv) {
    // A round is played with the aids shown; the single hole starts without them, as plain
    // as it always was. Read before GLUT takes its own options out of the line.
    const CommandLineResult line = parseCommandLine(argc, argv);
    if (ShotAids* aids = ShotAids::instance())
        aids->setEnabled(line.ok && line.line.mode == CommandLine::Mode::round);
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

    console::out() << "Welcome to Fenlark!" << std::endl;
    initGame();
    glutMainLoop();
    return 0;
}
