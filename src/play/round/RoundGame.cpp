#include "play/round/RoundGame.h"

#include <cctype>
#include <cmath>

#include "core/ConsoleOutput.h"
#include "course/Level.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/GameReset.h"
#include "play/HoverTextList.h"
#include "play/PlayRules.h"
#include "play/Scorecard.h"
#include "play/round/RoundCard.h"

namespace {

// Where the result's two lines stand: as far apart as "WINNER" and "Your score was N", low in
// the window, just above the notices' band: clear of the heads-up line and of the flag, which
// the framed view shows above the ball, and of the spot where "Stroke Penalty" is posted
// (y 190), because in a round the two come together (a penalty that reaches the limit picks
// the hole up at once, and a ball holed just after a penalty shows its result while the
// penalty still stands).
constexpr int resultX = 270;
constexpr int resultY = 54;
constexpr int detailX = 240;
constexpr int detailY = 30;

std::string upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A result gives way to the next: never two printed over each other.
void withdrawResult() {
    HoverTextList* messages = HoverTextList::instance();
    messages->withdrawAt(resultX, resultY);
    messages->withdrawAt(detailX, detailY);
}

void post(int x, int y, const std::string& text) {
    HoverTextList::instance()->post(RoundGame::resultSeconds, x, y, text.c_str(), 1.0f, 0.0f, 0.0f,
                                    fontHelvetica18);
}

} // namespace

float aimDegreesToward(Vector3 from, Vector3 to) {
    const double dx = double(to.x) - double(from.x);
    const double dz = double(to.z) - double(from.z);
    // (-sin a, -cos a) along (dx, dz): a = atan2(-dx, -dz), in the club's own degrees.
    return float(std::atan2(-dx, -dz) / Club::radiansPerDegree);
}

float cameraAzimuthBehind(Vector3 from, Vector3 to) {
    const double dx = double(to.x) - double(from.x);
    const double dz = double(to.z) - double(from.z);
    // The eye's offset (-sin a, cos a) points away from the target: along (-dx, -dz).
    return float(std::atan2(dx, -dz));
}

RoundGame::RoundGame(World& world, Course course, int players, std::ostream& console, Bests* bests)
    : world(world), console(console), game(std::move(course), players, console, bests),
      bests(bests) {}

void RoundGame::fillRulesHooks(RulesHooks& rules) {
    rules.holed = [this](int) { onHoled(); };
    rules.penalised = [this] {
        const bool wasPlaying = game.state() == RoundState::playing;
        game.penalty();
        if (wasPlaying && game.state() != RoundState::playing) {
            showResult();
            nextTurn();
        }
    };
    rules.restartAfterWin = [this] { onDroppedAway(); };
}

void RoundGame::start() {
    const Course& c = game.course();
    cardShown = false;
    endSwing();
    withdrawResult();
    // The round as it is about to be played (a restarted round is plain again), so that the
    // best round said here is the one its card shows.
    game.reset();
    console << c.title << ": " << c.holes.size() << (c.holes.size() == 1 ? " hole" : " holes")
            << ", par " << c.totalPar() << std::endl;
    if (const std::optional<RoundBest> best = game.bestRound())
        console << bestRoundWords(*best) << std::endl;
    game.start();
    startTurn();
}

void RoundGame::afterStep(const StepReport& report) {
    if (!report.cameToRest || game.state() != RoundState::playing)
        return;
    game.ballStopped();
    if (game.state() != RoundState::playing) {
        showResult();
        nextTurn();
    }
}

bool RoundGame::maySwing() const {
    if (game.state() == RoundState::practice)
        return true;
    return game.state() == RoundState::playing && game.status().strokes < game.course().limit;
}

void RoundGame::stroked(std::optional<GhostStroke> played) {
    const bool wasPlaying = game.state() == RoundState::playing;
    const bool counted = game.stroke();
    if (counted && wasPlaying && played)
        game.recordStroke(*played);
    if (!counted && wasPlaying && game.state() != RoundState::playing) {
        showResult();
        nextTurn();
    }
}

void RoundGame::giveUp() {
    switch (game.state()) {
    case RoundState::playing:
        game.pickUp();
        showResult();
        nextTurn();
        break;
    case RoundState::practice:
    case RoundState::practiceOver:
        leavePractice();
        break;
    default:
        break;
    }
}

void RoundGame::practice(const std::string& file, const BallState& ballBefore) {
    const bool already =
        game.state() == RoundState::practice || game.state() == RoundState::practiceOver;
    if (!already)
        savedBall = ballBefore;
    game.beginPractice(file);
    practiceFile = file;
    installedFile = file;
    cardShown = false;
    endSwing();
    Scorecard::instance()->setScore(0);
    Club::instance()->setAim(aimDegreesToward(world.getTeePosition(), world.getHolePosition()));
    if (hooks.turnCamera)
        hooks.turnCamera(cameraAzimuthBehind(world.getTeePosition(), world.getHolePosition()));
}

void RoundGame::reload() {
    const RoundState state = game.state();
    if (state == RoundState::practice) {
        if (game::reloadHole(world, practiceFile, console))
            Club::instance()->setAim(
                aimDegreesToward(world.getTeePosition(), world.getHolePosition()));
        return;
    }
    if (state != RoundState::playing) {
        console << "No hole is being played: nothing to reload." << std::endl;
        return;
    }
    const int n = game.currentHole();
    CourseHole hole = game.course().holes[std::size_t(n)];
    std::string error;
    Level level;
    if (!loadCourseHole(game.course(), hole, &error, &level)) {
        console << "Could not reload hole " << n + 1 << ": " << error
                << "; the hole is kept as it was." << std::endl;
        return;
    }
    game::installReloaded(world, level, hole.file, console);
    game.updateHole(n, hole);
    endSwing();
    Club::instance()->setAim(aimDegreesToward(world.getTeePosition(), world.getHolePosition()));
    if (hooks.turnCamera)
        hooks.turnCamera(cameraAzimuthBehind(world.getTeePosition(), world.getHolePosition()));
}

bool RoundGame::install(const std::string& file, std::string* error) {
    Level level;
    LevelError levelError;
    if (!level.load(file.c_str(), &levelError)) {
        if (error) {
            *error = describe(levelError, file);
            // For the console: a practice hole's name was typed there, and may hold anything.
            *error = console::printable(*error);
        }
        return false;
    }
    world.setLevel(level);
    installedFile = file;
    // A forward swing under way would strike the new hole, and a club held back would be
    // released on it (with another player's hold): neither is played.
    endSwing();
    Scorecard::instance()->setScore(0);
    const Vector3 tee = world.getTeePosition();
    const Vector3 cup = world.getHolePosition();
    Club::instance()->setAim(aimDegreesToward(tee, cup));
    if (hooks.turnCamera)
        hooks.turnCamera(cameraAzimuthBehind(tee, cup));
    return true;
}

void RoundGame::startTurn() {
    // A hole checked at the start may have been removed or broken since: it is picked up,
    // and the round goes on with the next one. Each pass finishes one turn, so this ends.
    while (game.state() == RoundState::playing) {
        const CourseHole& hole = game.course().holes[std::size_t(game.currentHole())];
        std::string error;
        if (install(hole.file, &error))
            return;
        console << "Could not load hole " << game.currentHole() + 1 << " (" << error
                << "): it is picked up." << std::endl;
        game.pickUp();
        if (game.state() == RoundState::holeOver)
            game.next();
    }
    if (game.state() == RoundState::roundOver)
        endRound();
}

void RoundGame::nextTurn() {
    if (game.state() == RoundState::holeOver) {
        game.next();
        startTurn();
    } else if (game.state() == RoundState::roundOver) {
        endRound();
    }
}

void RoundGame::endRound() {
    cardShown = true;
    park();
}

void RoundGame::endSwing() {
    if (hooks.cancelSwing)
        hooks.cancelSwing();
    else if (Club::instance()->isSwinging() || Club::instance()->isBackswinging())
        Club::instance()->cancelSwing();
}

void RoundGame::park() {
    endSwing();
    world.setBallPosition(world.getTeePosition());
    world.setBallVelocity(Vector3(0.0f, 0.0f, 0.0f));
    // The game is over: the rules hold no penalty, and no cup takes the ball again.
    Scorecard::instance()->setScore(-1);
}

void RoundGame::showResult() {
    const HoleResult& r = game.lastResult();
    withdrawResult();
    const std::string shown = game.shownAs(r.player - 1);
    const std::string who = shown.empty() ? "" : shown + ": ";
    post(resultX, resultY, upper(r.words));
    if (r.pickedUp)
        post(detailX, detailY,
             who + "hole " + std::to_string(r.hole) + " picked up at " + std::to_string(r.strokes) +
                 ", par " + std::to_string(r.par));
    else
        post(detailX, detailY,
             who + "hole " + std::to_string(r.hole) + " in " + std::to_string(r.strokes) +
                 ", par " + std::to_string(r.par));
}

void RoundGame::onHoled() {
    if (game.state() == RoundState::playing) {
        game.holedOut();
        showResult();
    } else if (game.state() == RoundState::practice) {
        const int strokes = game.status().strokes;
        game.holedOut();
        withdrawResult();
        post(resultX, resultY, "HOLED");
        post(detailX, detailY, "practice hole in " + std::to_string(strokes));
    }
}

void RoundGame::onDroppedAway() {
    switch (game.state()) {
    case RoundState::holeOver:
    case RoundState::roundOver:
        nextTurn();
        break;
    case RoundState::practiceOver: {
        std::string error;
        if (install(practiceFile, &error)) {
            game.beginPractice(practiceFile);
        } else {
            console << "Could not load the practice hole again (" << error << ")." << std::endl;
            leavePractice();
        }
        break;
    }
    case RoundState::playing:
    case RoundState::practice:
        // The count was set below zero from outside the round: put the ball back in play.
        park();
        Scorecard::instance()->setScore(game.status().strokes);
        break;
    }
}

void RoundGame::leavePractice() {
    game.endPractice();
    switch (game.state()) {
    case RoundState::playing: {
        const CourseHole& hole = game.course().holes[std::size_t(game.currentHole())];
        std::string error;
        if (!install(hole.file, &error)) {
            startTurn();
            return;
        }
        // The round's ball goes back where it was left, with the round's count.
        world.setBallPosition(savedBall.position);
        world.setBallVelocity(savedBall.velocity);
        Scorecard::instance()->setScore(game.status().strokes);
        Club::instance()->setAim(aimDegreesToward(savedBall.position, world.getHolePosition()));
        break;
    }
    case RoundState::holeOver:
        nextTurn();
        break;
    case RoundState::roundOver: {
        const Course& c = game.course();
        std::string error;
        if (!c.holes.empty())
            install(c.holes.back().file, &error);
        endRound();
        break;
    }
    default:
        break;
    }
}
