/*
 * Ties a round of golf to the running game through hooks and calls made every frame. setup stores
 * what is to be played and has to come first, since the hook fillers and begin do nothing without
 * it; begin then builds the RoundGame. The installed hooks look the game up at each call, so they
 * can be filled before it exists. Each frame placeCamera compares the aim and the ball's rest with
 * those remembered in State and moves the view to match. A question travels the same way: an input
 * hook stores it in State and viewKey later runs or drops its answer.
 */
#include "app/RoundPlay.h"

#include <GL/glut.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/Frame.h"
#include "app/GhostPlay.h"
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
#include "render/Gui.h"
#include "render/Hud.h"
#include "render/Scene.h"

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
    // placeCamera measures its next turn from this aim. With 30 degrees framed and stored here, a
    // next frame still at 30 turns nothing; a stale value would swing the view a second time.
    round.viewAim = shot.aimDegrees;
    round.viewResting = world.isBallAtRest();
}

} // namespace

void setup(State& round, Course course, int players, std::unique_ptr<Bests> bests,
           std::vector<std::string> names) {
    // The old setup is destroyed before the new one is built; a single reset with the new object
    // would do it the other way round.
    round.setup.reset();
    round.setup.reset(new Setup{std::move(course), players, std::move(bests), std::move(names)});
}

bool active(const State& round) {
    return round.setup != nullptr;
}

void begin(State& round, World& world) {
    if (!round.setup)
        return;
    // Assigning the new game directly would build it while the old one still stood; emptying the
    // pointer first means that two games never share the world.
    round.game.reset();
    // The bests go in as a plain pointer, null when there are none. Setup keeps owning them, so it
    // has to outlive the game.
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
    // Emptied first so that no call into an earlier game remains. Hooks, names and rules are all
    // in place before start, because starting the first hole already uses them, for instance to
    // frame the tee.
    round.gameRules = RulesHooks{};
    round.game->fillRulesHooks(round.gameRules);
    round.game->start();
}

void fillRulesHooks(State& round, RulesHooks& hooks) {
    // Without a setup the hooks keep whatever they held, which leaves the single hole's rules as
    // they were.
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

// Wraps some hooks and replaces others. The position, velocity and reset hooks must already hold
// the game's own actions when this runs, because those are captured here and called from the new
// ones.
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
    // A ball the dialogue moved makes the hole practice; one left as it was changes nothing.
    const auto byHand = [&round, cancelSwing](const std::function<void()>& dialogue) {
        cancelSwing();
        if (!dialogue)
            return;
        const World* world = World::instance();
        // A copy, taken before the dialogue can change the ball; a change of position or of
        // velocity is enough to count as moved by hand.
        const BallState before = world->getBallState();
        dialogue();
        const BallState after = world->getBallState();
        if (round.game &&
            (!(after.position == before.position) || !(after.velocity == before.velocity)))
            round.game->movedByHand();
    };
    // The capture takes the old hook before the assignment replaces it, so byHand runs the game's
    // dialogue and not this wrapper again.
    hooks.changeBallPosition = [byHand, position = hooks.changeBallPosition] { byHand(position); };
    hooks.changeBallVelocity = [byHand, velocity = hooks.changeBallVelocity] { byHand(velocity); };
    // Restarting a round under way and giving up a hole are asked first, on the screen; the
    // swing drawn back ends with the question, so that no answer releases it.
    const auto ask = [&round, cancelSwing](std::string question, std::function<void()> yes) {
        // Only one question stands at a time: a later one replaces both the text and the action of
        // the one before.
        cancelSwing();
        round.question = std::move(question);
        round.onYes = std::move(yes);
    };
    hooks.reset = [&round, ask, reset = hooks.reset] {
        if (!reset)
            return;
        // Once the round is over there is no play to lose, so the reset runs without asking.
        if (round.game && round.game->round().state() != RoundState::roundOver)
            ask("Restart the round? y / n", reset);
        else
            reset();
    };
    hooks.giveUp = [&round, ask] {
        if (!round.game)
            return;
        const Round& now = round.game->round();
        // Outside play the call goes straight to the game with no question.
        if (now.state() != RoundState::playing) {
            round.game->giveUp();
            return;
        }
        // The yes gives up the hole asked about, not one that began while the question stood.
        const int hole = now.currentHole(), player = now.currentPlayer();
        // Holes count from 0, so hole 0 is asked about as "Give up hole 1?". The player is
        // compared as well: a yes meant for player 0 does nothing once it is player 1's turn on
        // the same hole.
        ask("Give up hole " + std::to_string(hole + 1) + "? y / n", [&round, hole, player] {
            if (!round.game)
                return;
            const Round& then = round.game->round();
            if (then.state() == RoundState::playing && then.currentHole() == hole &&
                then.currentPlayer() == player)
                round.game->giveUp();
        });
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
        // The mark is set before the stroke is handed over, so the game already knows of the
        // preview when it takes the stroke.
        if (session.aids.previewOn())
            game->markAssisted();
        // Read at the moment of the call: this is where the stroke starts only if the hook runs
        // before the ball has moved. World, Club and InputController must all exist by now.
        const Vector3 lie = World::instance()->getBallState().position;
        game->stroked(GhostStroke{lie.x, lie.y, lie.z, Club::instance()->getAimDegrees(),
                                  InputController::instance()->releasedPower()});
        ghostplay::released(session);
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
    // Kept from before the dialogue, since loading a level can change the ball; practice receives
    // it along with the file. When no file comes back, the round is not told anything.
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
    // The Gui's frame has a card of its own, over the whole window.
    if (game->scorecardShown() && gui::Gui::open() == nullptr)
        hud::drawScorecard(scorecardText(game->round(), game->bestsKept()), width, height);
    const std::optional<BallColour> colour = turnColour(round);
    hud::drawStatusLine(statusLine(game->round()), width, height, colour ? &*colour : nullptr);
}

std::optional<BallColour> turnColour(const State& round) {
    if (!round.game)
        return std::nullopt;
    const Round& now = round.game->round();
    // A lone player and a practice hole have no turn to show, so they get no colour.
    if (now.playerCount() < 2 || now.status().practice)
        return std::nullopt;
    return ballColour(now.currentPlayer());
}

void tintBall(const State& round) {
    // The tint is set even when there is no turn colour, using the default BallColour; otherwise
    // the last player's colour would stay on the ball.
    const BallColour c = turnColour(round).value_or(BallColour{});
    scene::setBallTint(c.red, c.green, c.blue);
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
    // A replay leaves the remembered aim and rest alone, so the next live frame compares itself
    // with the last live one.
    if (!replay) {
        // True only on the frame where the ball comes to rest: it lies still now and did not at
        // the last live frame. Framing already takes in the aim, so the turn below is skipped.
        if (resting && !round.viewResting && round.frameAtRest) {
            frameShot(round, *world, false);
        } else if (resting && club->getAimDegrees() != round.viewAim) {
            // Only the difference is added, which keeps any turn the player gave the view. For an
            // aim going from 10 to 15 degrees, the view turns by the azimuth behind 15 less the
            // azimuth behind 10. Aim changed while the ball rolls is not lost: viewAim stays as it
            // was, and the whole difference is made up at rest.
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
    if (!round.question.empty()) {
        // The question and its action are taken out of State before the action runs, so a yes that
        // asks something new does not have its question wiped afterwards.
        round.question.clear();
        const std::function<void()> yes = std::move(round.onYes);
        round.onYes = nullptr;
        if ((key == 'y' || key == 'Y') && yes)
            yes();
        glutPostRedisplay();
        return true;
    }
    if (!round.setup || (key != framedViewKey && key != holeViewKey))
        return false;
    const World* world = World::instance();
    if (world == nullptr)
        return true;
    // The whole-hole view takes its azimuth from the goal and not from the picture on screen, so a
    // press in the middle of an easing does not settle on a half-turned angle.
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

// Needs no round: State only lends the place for the waiting line. It has to run after the hooks
// are filled, as a hook assigned later would drop the wrapper. In a round the line is drawn first,
// then the inner wrapper ends the swing and opens the dialogue.
void wrapDialogues(Session& session, InputHooks& hooks) {
    State& round = session.round;
    // The window is drawn once more with the line before the console blocks it: the picture
    // says why the game stands still.
    const auto waitFor = [&round](const char* what, const std::function<void()>& dialogue) {
        if (!dialogue)
            return;
        round.waiting = std::string("The console is waiting: ") + what;
        // Drawn directly, because a posted redisplay would wait for GLUT's loop, which does not
        // run again until the dialogue returns.
        frame::display();
        dialogue();
        round.waiting.clear();
        glutPostRedisplay();
    };
    hooks.changeBallPosition = [waitFor, dialogue = hooks.changeBallPosition] {
        waitFor("type the ball's position (x y z) there", dialogue);
    };
    hooks.changeBallVelocity = [waitFor, dialogue = hooks.changeBallVelocity] {
        waitFor("type the ball's velocity (x y z) there", dialogue);
    };
    hooks.loadLevel = [waitFor, dialogue = hooks.loadLevel] {
        waitFor("type the level file to load there", dialogue);
    };
}

std::optional<bool> holedInOne(const State& round) {
    if (!round.game)
        return std::nullopt;
    const HoleResult& r = round.game->round().lastResult();
    // One stroke is not enough: a hole picked up after a single stroke, or finished by hand, gives
    // false, while an empty result means there is no round.
    return r.strokes == 1 && !r.byHand && !r.pickedUp;
}

bool announcing(const State& round) {
    return !round.announced.empty() && std::chrono::steady_clock::now() < round.announcedUntil;
}

void drawNotices(State& round) {
    const auto now = std::chrono::steady_clock::now();
    if (round.game) {
        // Each new turn of two or more players is announced once, as it begins.
        const std::string turn = turnWords(round.game->round());
        // Comparing with the last text seen starts the clock once per change and not on every
        // frame. A turn first seen at 10 s is shown until 13 s, and that time runs on even while a
        // question or the waiting line covers it.
        if (turn != round.turnSeen) {
            round.turnSeen = turn;
            round.announced = turn;
            round.announcedUntil =
                now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(announceSeconds));
        }
    }
    // The order is the priority: a blocked console comes first as no key is read meanwhile, then a
    // question that needs an answer, and last the turn, which goes away by itself.
    const std::string* shown = nullptr;
    if (!round.waiting.empty())
        shown = &round.waiting;
    else if (!round.question.empty())
        shown = &round.question;
    else if (!round.announced.empty() && now < round.announcedUntil)
        shown = &round.announced;
    const Camera* camera = Camera::instance();
    if (shown == nullptr || camera == nullptr)
        return;
    hud::drawNotice(*shown, camera->getWidth(), camera->getHeight());
}

void finish(State& round) {
    if (round.setup && round.setup->bests)
        round.setup->bests->finish();
}

} // namespace roundplay
