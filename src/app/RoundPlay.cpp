#include "app/RoundPlay.h"

#include <optional>

#include "core/ConsoleOutput.h"
#include "physics/World.h"
#include "play/Console.h"
#include "play/InputController.h"
#include "play/PlayRules.h"
#include "play/aids/ShotAids.h"
#include "play/round/RoundCard.h"
#include "play/round/RoundGame.h"
#include "render/Camera.h"
#include "render/Hud.h"

namespace roundplay {

namespace {

// Set up before the window opens and kept until the process ends, as the managers are.
struct Setup {
    Course course;
    int players = 1;
    std::unique_ptr<Bests> bests;
};
Setup* setupDone = nullptr;
RoundGame* game = nullptr;
RulesHooks gameRules; // the round's part of the rules, once it has begun

} // namespace

void setup(Course course, int players, std::unique_ptr<Bests> bests) {
    delete setupDone;
    setupDone = new Setup{std::move(course), players, std::move(bests)};
}

bool active() {
    return setupDone != nullptr;
}

std::string assetPath(const char* name) {
    if (!setupDone || setupDone->course.folder.empty())
        return name;
    return setupDone->course.folder + "/" + name;
}

void begin(World& world) {
    if (!setupDone)
        return;
    delete game;
    game = new RoundGame(world, setupDone->course, setupDone->players, console::out(),
                         setupDone->bests.get());
    RoundGameHooks hooks;
    hooks.turnCamera = [](float azimuth) {
        Camera* camera = Camera::instance();
        camera->orbit(float(double(azimuth) - double(camera->getAzimuth())));
    };
    game->setHooks(std::move(hooks));
    gameRules = RulesHooks{};
    game->fillRulesHooks(gameRules);
    game->start();
}

void fillRulesHooks(RulesHooks& hooks) {
    if (!setupDone)
        return;
    // The rules are given their hooks before the round exists: each call goes to the round's
    // own hooks, filled when it begins.
    hooks.holed = [](int score) {
        if (gameRules.holed)
            gameRules.holed(score);
    };
    hooks.penalised = [] {
        if (gameRules.penalised)
            gameRules.penalised();
    };
    hooks.restartAfterWin = [] {
        if (gameRules.restartAfterWin)
            gameRules.restartAfterWin();
    };
}

void fillInputHooks(InputHooks& hooks) {
    if (!setupDone)
        return;
    hooks.giveUp = [] {
        if (game)
            game->giveUp();
    };
    hooks.toggleScorecard = [] {
        if (game)
            game->toggleScorecard();
    };
    hooks.reloadHole = [] {
        if (game)
            game->reload();
    };
    hooks.swingAllowed = [] { return game == nullptr || game->maySwing(); };
    hooks.strokeCounted = [] {
        if (!game)
            return;
        const ShotAids* aids = ShotAids::instance();
        if (aids != nullptr && aids->previewOn())
            game->markAssisted();
        game->stroked();
    };
}

void afterStep(const StepReport& report) {
    if (game)
        game->afterStep(report);
}

void restart() {
    if (game)
        game->start();
}

void loadPractice() {
    if (!game)
        return;
    World* world = World::instance();
    const BallState before = world->getBallState();
    if (const std::optional<std::string> file = Console::standard().loadLevelFile())
        game->practice(*file, before);
}

void draw() {
    if (!game)
        return;
    const Camera* camera = Camera::instance();
    if (camera == nullptr)
        return;
    const int width = camera->getWidth(), height = camera->getHeight();
    if (game->scorecardShown())
        hud::drawScorecard(scorecardText(game->round(), game->bestsKept()), width, height);
    hud::drawStatusLine(statusLine(game->round()), width, height);
}

void finish() {
    if (setupDone && setupDone->bests)
        setupDone->bests->finish();
}

} // namespace roundplay
