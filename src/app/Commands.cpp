#include "app/Commands.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>

#include "app/Frame.h"
#include "app/LookFrame.h"
#include "app/RoundPlay.h"
#include "app/Session.h"
#include "core/ConsoleOutput.h"
#include "physics/Ball.h"
#include "physics/World.h"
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
    dailystart::stop(session);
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
    // Everything the game keeps is written by now: the scores file saved and synced, the
    // console flushed below. The libraries' own teardown at exit (the sound server's client,
    // the GL driver's threads, the X connection) is left to the system, which frees it all
    // at once: on some machines it held the process for seconds after its window had gone.
    console::out().flush();
    console::err().flush();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(0);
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
                              rebuildClub, &session.holeText))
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
    return input != nullptr && input->swingHeld();
}
} // namespace

void replayStroke(Session& session) {
    sayWhyNot(session.aids.replayStroke(*World::instance(), *Club::instance(), buttonHeld()));
}

void replayHole(Session& session) {
    sayWhyNot(session.aids.replayHole(*World::instance(), *Club::instance(), buttonHeld()));
}

void onMenu(Session& session, int value) {
    // In a round and a hole of one's own the menu's entries do what their keys do: a restart
    // asks first, a ball moved by hand is marked so. The single hole keeps its plain menu.
    const unsigned char keys[] = {'q', 'p', 'v', 'r', 'l'};
    InputController* input = InputController::instance();
    if ((roundplay::active(session.round) || session.namedHole) && input != nullptr && value >= 0 &&
        value < int(sizeof keys)) {
        input->onKey(keys[value], 0, 0);
        glutPostRedisplay();
        return;
    }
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
    // The course's look compiles its own lists of the terrain and never draws the batch's,
    // which would keep a second copy of every face in the driver.
    hooks.terrainChanged = [&session](const World& w) {
        if (!session.scenery.enabled())
            scene::rebuildTerrain(w);
    };
    hooks.buildBallModel = [&session](Ball& ball) {
        ball.buildModel(assetPath(session, scene::ballBitmapFile).c_str());
    };
    world.setHooks(std::move(hooks));
}

void installRulesHooks(Session& session) {
    RulesHooks hooks;
    hooks.playSound = [&session](const char* file) { lookframe::playSound(session, file); };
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
        Camera* camera = Camera::instance();
        camera->orbit(azimuth);
        if (session.namedHole) {
            // A hole of one's own keeps the eye above the ground, as a round's camera does:
            // tilted below it the picture would show the course from underneath.
            const double wanted = double(camera->getElevation()) + double(elevation);
            if (wanted < double(ShotCamera::lowestElevation))
                elevation =
                    float(double(ShotCamera::lowestElevation) - double(camera->getElevation()));
        }
        camera->tilt(elevation);
    };
    hooks.viewSize = [] {
        const Camera* camera = Camera::instance();
        return ViewSize{camera->getWidth(), camera->getHeight()};
    };
    hooks.padKey = [](unsigned char key) { frame::pressKey(key, 0, 0); };
    roundplay::fillInputHooks(session, hooks);
    if (roundplay::active(session.round) || session.namedHole)
        roundplay::wrapDialogues(session, hooks);
    InputController* input = InputController::instance();
    input->setHooks(std::move(hooks));
    // The round and a hole named on the command line have the controls that follow the hand,
    // the keyboard's swing and the gamepad; the single hole keeps its own.
    const bool roundControls = roundplay::active(session.round) || session.namedHole;
    input->setRoundControls(roundControls);
    if (roundControls)
        startGamepad(session);
}

void startGamepad(Session& session) {
    // Once a game: a second round from the title screen finds it running.
    if (session.gamepad.started() || !session.gamepad.start())
        return;
    // The window tests play with a virtual pad fed from a file; no player sets this.
    const char* feed = std::getenv("FENLARK_TEST_GAMEPAD");
    std::string reason;
    if (feed != nullptr && *feed != '\0' &&
        !session.gamepad.feedFromFile(feed, console::err(), reason))
        console::err() << "FENLARK_TEST_GAMEPAD: " << console::printable(feed) << ": " << reason
                       << std::endl;
}

} // namespace commands
