#include "app/RoundPlay.h"

#include <optional>

#include "app/Session.h"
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

void setup(State& round, Course course, int players, std::unique_ptr<Bests> bests) {
    round.setup.reset();
    round.setup.reset(new Setup{std::move(course), players, std::move(bests)});
}

bool active(const State& round) {
    return round.setup != nullptr;
}

void begin(State& round, World& world) {
    if (!round.setup)
        return;
    round.game.reset();
    round.game = std::make_unique<RoundGame>(world, round.setup->course, round.setup->players,
                                             console::out(), round.setup->bests.get());
    RoundGameHooks hooks;
    hooks.turnCamera = [](float azimuth) {
        Camera* camera = Camera::instance();
        camera->orbit(float(double(azimuth) - double(camera->getAzimuth())));
    };
    hooks.cancelSwing = [] {
        if (InputController* input = InputController::instance())
            input->cancelSwing();
    };
    round.game->setHooks(std::move(hooks));
    round.gameRules = RulesHooks{};
    round.game->fillRulesHooks(round.gameRules);
    round.game->start();
}

void fillRulesHooks(State& round, RulesHooks& hooks) {
    if (!round.setup)
        return;
    // The rules are given their hooks before the round exists: each call goes to the round's
    // own hooks, filled when it begins.
    hooks.holed = [&round](int score) {
        if (round.gameRules.holed)
            round.gameRules.holed(score);
    };
    hooks.penalised = [&round] {
        if (round.gameRules.penalised)
            round.gameRules.penalised();
    };
    hooks.restartAfterWin = [&round] {
        if (round.gameRules.restartAfterWin)
            round.gameRules.restartAfterWin();
    };
}

void fillInputHooks(Session& session, InputHooks& hooks) {
    State& round = session.round;
    if (!round.setup)
        return;
    // A console dialogue stops the window: a swing drawn back before it is not released
    // after it.
    const auto cancelSwing = [] {
        if (InputController* input = InputController::instance())
            input->cancelSwing();
    };
    hooks.changeBallPosition = [cancelSwing, position = hooks.changeBallPosition] {
        cancelSwing();
        if (position)
            position();
    };
    hooks.changeBallVelocity = [cancelSwing, velocity = hooks.changeBallVelocity] {
        cancelSwing();
        if (velocity)
            velocity();
    };
    hooks.giveUp = [&round] {
        if (round.game)
            round.game->giveUp();
    };
    hooks.toggleScorecard = [&round] {
        if (round.game)
            round.game->toggleScorecard();
    };
    hooks.reloadHole = [&round] {
        if (round.game)
            round.game->reload();
    };
    hooks.swingAllowed = [&round] { return round.game == nullptr || round.game->maySwing(); };
    hooks.strokeCounted = [&session] {
        RoundGame* game = session.round.game.get();
        if (!game)
            return;
        if (session.aids.previewOn())
            game->markAssisted();
        game->stroked();
    };
}

void afterStep(State& round, const StepReport& report) {
    if (round.game)
        round.game->afterStep(report);
}

void restart(State& round) {
    if (round.game)
        round.game->start();
}

void loadPractice(State& round) {
    if (!round.game)
        return;
    if (InputController* input = InputController::instance())
        input->cancelSwing();
    World* world = World::instance();
    const BallState before = world->getBallState();
    if (const std::optional<std::string> file = Console::standard().loadLevelFile())
        round.game->practice(*file, before);
}

void draw(const State& round) {
    const RoundGame* game = round.game.get();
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

void finish(State& round) {
    if (round.setup && round.setup->bests)
        round.setup->bests->finish();
}

} // namespace roundplay
