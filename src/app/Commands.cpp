#include "app/Commands.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "app/RoundPlay.h"
#include "app/Session.h"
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
#include "render/ClubModel.h"
#include "render/Scene.h"
#include "render/TerrainBatch.h"

namespace commands {

void zoomOut(Session& session) {
    console::out() << "zoom out" << std::endl;
    if (!roundplay::zoomView(session.round, 1.0f))
        Camera::instance()->zoom(1.0f);
}

void zoomIn(Session& session) {
    console::out() << "zoom in" << std::endl;
    if (!roundplay::zoomView(session.round, -1.0f))
        Camera::instance()->zoom(-1.0f);
}

void quitGame(Session& session) {
    frontdoor::leave(session);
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
    roundplay::finish(session.round);
    std::exit(0);
}

void resetGame(Session& session) {
    if (roundplay::active(session.round)) {
        roundplay::restart(session.round);
        return;
    }
    const std::string club = assetPath(session, clubmodel::bitmapFile);
    const auto rebuildClub = [club] { Club::instance()->buildModel(club.c_str()); };
    if (session.namedHole) {
        if (game::restartHole(*World::instance(), session.holeFile, Console::standard().output(),
                              rebuildClub))
            session.currentLevel = session.holeFile;
        return;
    }
    game::reset(*World::instance(), Console::standard().output(),
                [] { Club::instance()->buildModel(); });
    session.currentLevel = game::levelFile;
}
void changeBallPosition() {
    Console::standard().changeBallPosition();
}
void changeBallVelocity() {
    Console::standard().changeBallVelocity();
}
void loadLevel(Session& session) {
    if (roundplay::active(session.round)) {
        roundplay::loadPractice(session.round);
        return;
    }
    if (const std::optional<std::string> file = Console::standard().loadLevelFile())
        session.currentLevel = *file;
}
void reloadLevel(const Session& session) {
    game::reloadHole(*World::instance(), session.currentLevel, Console::standard().output());
}

void toggleAids(Session& session) {
    ShotAids* aids = &session.aids;
    aids->setEnabled(!aids->enabled());
    console::out() << (aids->enabled() ? "Aids on" : "Aids off") << std::endl;
}

void togglePreview(Session& session) {
    ShotAids* aids = &session.aids;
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

void replayStroke(Session& session) {
    sayWhyNot(session.aids.replayStroke(*World::instance(), *Club::instance(), buttonHeld()));
}

void replayHole(Session& session) {
    sayWhyNot(session.aids.replayHole(*World::instance(), *Club::instance(), buttonHeld()));
}

void onMenu(Session& session, int value) {
    switch (value) {
    case menuQuit:
        quitGame(session);
    case menuPosition:
        changeBallPosition();
        break;
    case menuVelocity:
        changeBallVelocity();
        break;
    case menuReset:
        resetGame(session);
        break;
    case menuLoad:
        loadLevel(session);
        break;
    default:
        break;
    }
    glutPostRedisplay();
}

void installWorldHooks(const Session& session, World& world) {
    WorldHooks hooks;
    hooks.terrainChanged = [](const World& w) { scene::rebuildTerrain(w); };
    hooks.buildBallModel = [&session](Ball& ball) {
        ball.buildModel(assetPath(session, scene::ballBitmapFile).c_str());
    };
    world.setHooks(std::move(hooks));
}

void installRulesHooks(Session& session) {
    RulesHooks hooks;
    hooks.playSound = [&session](const char* file) {
        wave::playWave(assetPath(session, file).c_str());
    };
    hooks.restartAfterWin = [&session] { resetGame(session); };
    roundplay::fillRulesHooks(session.round, hooks);
    session.rules.setHooks(std::move(hooks));
}

void installInputHooks(Session& session) {
    InputHooks hooks;
    hooks.zoomOut = [&session] { zoomOut(session); };
    hooks.zoomIn = [&session] { zoomIn(session); };
    hooks.quit = [&session] { quitGame(session); };
    hooks.reset = [&session] { resetGame(session); };
    hooks.changeBallPosition = changeBallPosition;
    hooks.changeBallVelocity = changeBallVelocity;
    hooks.loadLevel = [&session] { loadLevel(session); };
    hooks.reloadHole = [&session] { reloadLevel(session); };
    hooks.toggleAids = [&session] { toggleAids(session); };
    hooks.togglePreview = [&session] { togglePreview(session); };
    hooks.replayStroke = [&session] { replayStroke(session); };
    hooks.replayHole = [&session] { replayHole(session); };
    hooks.swingReleased = [&session] {
        session.aids.released(*World::instance(), *Club::instance());
    };
    hooks.redisplay = [] { glutPostRedisplay(); };
    hooks.turnCamera = [&session](float azimuth, float elevation) {
        if (roundplay::turnView(session.round, azimuth, elevation))
            return;
        Camera::instance()->orbit(azimuth);
        Camera::instance()->tilt(elevation);
    };
    hooks.viewSize = [] {
        const Camera* camera = Camera::instance();
        return ViewSize{camera->getWidth(), camera->getHeight()};
    };
    roundplay::fillInputHooks(session, hooks);
    InputController::instance()->setHooks(std::move(hooks));
}

} // namespace commands
