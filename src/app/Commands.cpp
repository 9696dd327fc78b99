#include "app/Commands.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "app/RoundPlay.h"
#include "core/ConsoleOutput.h"
#include "physics/Ball.h"
#include "physics/World.h"
#include "platform/WavePlayer.h"
#include "play/Club.h"
#include "play/Console.h"
#include "play/GameReset.h"
#include "play/InputController.h"
#include "play/PlayRules.h"
#include "play/aids/ShotAids.h"
#include "render/Camera.h"
#include "render/TerrainBatch.h"

namespace commands {

namespace {
// The level file in the world: the one "e" reads again. Only the single hole's game keeps
// it; a round knows its own.
std::string currentLevel = game::levelFile;
} // namespace

void zoomOut() {
    console::out() << "zoom out" << std::endl;
    Camera::instance()->zoom(1.0f);
}

void zoomIn() {
    console::out() << "zoom in" << std::endl;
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
    roundplay::finish();
    std::exit(0);
}

void resetGame() {
    if (roundplay::active()) {
        roundplay::restart();
        return;
    }
    game::reset(*World::instance(), Console::standard().output(),
                [] { Club::instance()->buildModel(); });
    currentLevel = game::levelFile;
}
void changeBallPosition() {
    Console::standard().changeBallPosition();
}
void changeBallVelocity() {
    Console::standard().changeBallVelocity();
}
void loadLevel() {
    if (roundplay::active()) {
        roundplay::loadPractice();
        return;
    }
    if (const std::optional<std::string> file = Console::standard().loadLevelFile())
        currentLevel = *file;
}
void reloadLevel() {
    game::reloadHole(*World::instance(), currentLevel, Console::standard().output());
}

void toggleAids() {
    ShotAids* aids = ShotAids::instance();
    aids->setEnabled(!aids->enabled());
    console::out() << (aids->enabled() ? "Aids on" : "Aids off") << std::endl;
}

void togglePreview() {
    ShotAids* aids = ShotAids::instance();
    aids->setPreview(!aids->previewOn());
    console::out() << (aids->previewOn() ? "Shot preview on" : "Shot preview off") << std::endl;
}

namespace {
void sayWhyNot(ReplayStart why) {
    switch (why) {
    case ReplayStart::started:
        return;
    case ReplayStart::nothingRecorded:
        console::out() << "No stroke to replay yet" << std::endl;
        return;
    case ReplayStart::notNow:
        console::out() << "A replay waits until the ball lies still and the club is at rest"
                       << std::endl;
        return;
    case ReplayStart::otherHole:
        console::out() << "The strokes to replay were played on another hole" << std::endl;
        return;
    }
}

bool buttonHeld() {
    const InputController* input = InputController::instance();
    return input != nullptr && input->lastButtonState == ButtonState::down;
}
} // namespace

void replayStroke() {
    sayWhyNot(
        ShotAids::instance()->replayStroke(*World::instance(), *Club::instance(), buttonHeld()));
}

void replayHole() {
    sayWhyNot(
        ShotAids::instance()->replayHole(*World::instance(), *Club::instance(), buttonHeld()));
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
    hooks.terrainChanged = [](const World& w) { scene::rebuildTerrain(w); };
    hooks.buildBallModel = [](Ball& ball) { ball.buildModel(); };
    world.setHooks(std::move(hooks));
}

void installRulesHooks() {
    RulesHooks hooks;
    hooks.playSound = [](const char* file) { wave::playWave(roundplay::assetPath(file).c_str()); };
    hooks.restartAfterWin = [] { resetGame(); };
    roundplay::fillRulesHooks(hooks);
    PlayRules::instance()->setHooks(std::move(hooks));
}

void installInputHooks() {
    InputHooks hooks;
    hooks.zoomOut = zoomOut;
    hooks.zoomIn = zoomIn;
    hooks.quit = quitGame;
    hooks.reset = [] { resetGame(); };
    hooks.changeBallPosition = changeBallPosition;
    hooks.changeBallVelocity = changeBallVelocity;
    hooks.loadLevel = loadLevel;
    hooks.reloadHole = reloadLevel;
    hooks.toggleAids = toggleAids;
    hooks.togglePreview = togglePreview;
    hooks.replayStroke = replayStroke;
    hooks.replayHole = replayHole;
    hooks.swingReleased = [] {
        ShotAids::instance()->released(*World::instance(), *Club::instance());
    };
    hooks.redisplay = [] { glutPostRedisplay(); };
    hooks.turnCamera = [](float azimuth, float elevation) {
        Camera::instance()->orbit(azimuth);
        Camera::instance()->tilt(elevation);
    };
    hooks.viewSize = [] {
        const Camera* camera = Camera::instance();
        return ViewSize{camera->getWidth(), camera->getHeight()};
    };
    roundplay::fillInputHooks(hooks);
    InputController::instance()->setHooks(std::move(hooks));
}

} // namespace commands
