#include "app/Commands.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cstdlib>
#include <iostream>

#include "app/Console.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/World.h"
#include "platform/WavePlayer.h"
#include "play/Club.h"
#include "play/InputController.h"
#include "play/Scorecard.h"
#include "render/Camera.h"
#include "render/TerrainBatch.h"

namespace commands {

void zoomOut() {
    std::cout << "zoom out" << std::endl;
    Camera::instance()->zoom(1.0f);
}

void zoomIn() {
    std::cout << "zoom in" << std::endl;
    Camera::instance()->zoom(-1.0f);
}

void quitGame() {
    // Each is created here if it does not exist yet, so that all four are released alike.
    World::instance();
    Camera::instance();
    InputController::instance();
    Club::instance();
    World::destroyInstance();
    Camera::destroyInstance();
    InputController::destroyInstance();
    // The club's model lives in GL; the club itself knows nothing of GL.
    Club* club = Club::instance();
    if (club != nullptr && club->displayList != 0)
        glDeleteLists(GLuint(club->displayList), 1);
    Club::destroyInstance();
    std::exit(0);
}

void resetGame(Console& console) {
    std::ostream& out = console.output();
    Level level;
    if (!level.load(levelFile)) {
        out << "Triangle input procedure filed." << std::endl;
        std::exit(-1);
    }
    out << "Successfully loaded " << level.getTriangleCount() << " triangles from file input.txt"
        << std::endl;
    Level handed = level;
    World::instance()->setLevel(handed);
    Club::instance()->buildModel();
    Scorecard::instance()->setScore(0);
}

void resetGame() {
    resetGame(Console::standard());
}
void changeBallPosition() {
    Console::standard().changeBallPosition();
}
void changeBallVelocity() {
    Console::standard().changeBallVelocity();
}
void loadLevel() {
    Console::standard().loadLevel();
}

void onMenu(int value) {
    switch (value) {
    case menuQuit:
        quitGame();
    case menuPosition:
        changeBallPosition();
        break;
    case menuVelocity:
        changeBallVelocity();
        break;
    case menuReset:
        resetGame();
        break;
    case menuLoad:
        loadLevel();
        break;
    default:
        break;
    }
    glutPostRedisplay();
}

void installWorldHooks(World& world) {
    WorldHooks hooks;
    hooks.playSound = [](const char* file) { wave::playWave(file); };
    hooks.resetGame = [] { resetGame(); };
    hooks.terrainChanged = [](const World& w) { scene::rebuildTerrain(w); };
    hooks.buildBallModel = [](Ball& ball) { ball.buildModel(); };
    world.setHooks(std::move(hooks));
}

} // namespace commands
