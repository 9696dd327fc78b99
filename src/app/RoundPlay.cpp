#include "app/RoundPlay.h"

#include <optional>

#include "app/Session.h"
#include "core/ConsoleOutput.h"
#include "physics/World.h"
#include "play/Club.h"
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

shotview::Terrain terrainOf(const World& world) {
    return shotview::Terrain{world.getTriangles(), world.getTriangleCount()};
}

// The framed view of the ball where it lies, along the club's aim; at once for a new hole,
// eased toward otherwise.
void frameShot(State& round, const World& world, bool newHole) {
    const Camera* camera = Camera::instance();
    const Club* club = Club::instance();
    if (camera == nullptr || club == nullptr)
        return;
    shotview::Shot shot;
    shot.ball = world.getBallState().position;
    shot.aimDegrees = club->getAimDegrees();
    shot.cup = world.getHolePosition();
    shot.width = camera->getWidth();
    shot.height = camera->getHeight();
    shot.topBand = hud::bandHeight;
    const shotview::View view = shotview::frame(terrainOf(world), shot);
    if (newHole)
        round.view.reset(view);
    else
        round.view.aimFor(view, shot.ball);
    round.viewAim = shot.aimDegrees;
    round.viewResting = world.isBallAtRest();
}

} // namespace

void setup(State& round, Course course, int players, std::unique_ptr<Bests> bests,
           std::vector<std::string> names) {
    round.setup.reset();
    round.setup.reset(new Setup{std::move(course), players, std::move(bests), std::move(names)});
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
    // Each new hole (and a hole read again) is framed afresh from its tee, along the aim the
    // round has just given the club.
    hooks.turnCamera = [&round, &world](float) { frameShot(round, world, true); };
    hooks.cancelSwing = [] {
        if (InputController* input = InputController::instance())
            input->cancelSwing();
    };
    round.game->setHooks(std::move(hooks));
    round.game->setNames(round.setup->names);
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

bool placeCamera(State& round, Camera& camera, Vector3 position, bool replay) {
    if (!round.setup)
        return false;
    const World* world = World::instance();
    const Club* club = Club::instance();
    if (world == nullptr || club == nullptr)
        return false;
    const shotview::Terrain terrain = terrainOf(*world);
    const bool resting = world->isBallAtRest();
    if (!replay) {
        if (resting && !round.viewResting) {
            frameShot(round, *world, false);
        } else if (resting && club->getAimDegrees() != round.viewAim) {
            round.view.orbit(float(double(shotview::azimuthBehind(club->getAimDegrees())) -
                                   double(shotview::azimuthBehind(round.viewAim))));
            round.viewAim = club->getAimDegrees();
        }
        round.viewResting = resting;
    }
    round.view.follow(position, replay || !resting, &terrain);
    const shotview::Look look = round.view.look(position);
    camera.setLook(look.eye, look.target, look.up);
    return true;
}

bool viewSettled(const State& round) {
    return !round.setup || round.view.settled();
}

bool viewKey(State& round, unsigned char key) {
    if (!round.setup || (key != framedViewKey && key != holeViewKey))
        return false;
    const World* world = World::instance();
    if (world == nullptr)
        return true;
    if (key == framedViewKey)
        frameShot(round, *world, false);
    else
        round.view.aimFor(shotview::overview(terrainOf(*world), round.view.goalView().azimuth),
                          world->getBallState().position);
    return true;
}

bool turnView(State& round, float azimuth, float elevation) {
    if (!round.setup)
        return false;
    round.view.orbit(azimuth);
    round.view.tilt(elevation);
    return true;
}

bool zoomView(State& round, float units) {
    if (!round.setup)
        return false;
    round.view.zoom(units);
    return true;
}

void finish(State& round) {
    if (round.setup && round.setup->bests)
        round.setup->bests->finish();
}

} // namespace roundplay
