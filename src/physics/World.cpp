#include "physics/World.h"

#include <new>
#include <system_error>

#include "core/Timer.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/Hole.h"

namespace {
// Gravity along y, world units per second squared (the float -19.6).
constexpr float gravity = -19.6f;
// Terrains smaller than this build their contact index at once: a thread would cost more.
constexpr std::int32_t backgroundIndexFrom = 20000;
} // namespace

World* World::single = nullptr;

World* World::instance() {
    if (!single)
        single = new (std::nothrow) World();
    return single;
}

World* World::instance(Ball* b) {
    if (!single)
        single = new (std::nothrow) World(b);
    else if (single->ball == nullptr && b != nullptr) {
        // Asked for before its ball existed (the frame loop set up while a title screen stands
        // before the first round): the world takes the ball now.
        single->ball = b;
        b->setWorld(single);
    }
    return single;
}

void World::destroyInstance() {
    delete single;
    single = nullptr;
}

World::World() : timer(new Timer()) {}

World::World(Ball* b) : ball(b), timer(new Timer()) {
    if (ball)
        ball->setWorld(this);
}

World::~World() {
    releaseTerrain();
    delete timer;
    delete hole;
}

void World::setLevel(const Level& level) {
    releaseTerrain();
    triangles = level.triangles;
    triangleCount = triangles ? level.triangleCount : 0;
    buildContactArrays();
    teePosition = level.teePosition;
    holePosition = level.holePosition;
    startVelocity = level.ballStart.velocity;
    lowestHeight = level.lowestHeight;
    ++terrainSerial;
    startAgain();
    if (hooks.terrainChanged)
        hooks.terrainChanged(*this);
    if (ball && hooks.buildBallModel)
        hooks.buildBallModel(*ball);
}

void World::restartLevel() {
    startAgain();
    if (ball && hooks.buildBallModel)
        hooks.buildBallModel(*ball);
}

void World::startAgain() {
    if (ball) {
        ball->setPosition(teePosition);
        ball->setVelocity(startVelocity);
        ball->letGo();
    }
    delete hole;
    hole = new Hole(holePosition, fenlark::cupRadius);
    ++startSerial;
}

void World::buildContactArrays() {
    // The triangles carry their own contact frames: only the index is left to build.
    if (triangleCount >= backgroundIndexFrom) {
        try {
            indexBuilder = std::thread(
                [index = &contactIndex, t = triangles, n = triangleCount] { index->build(t, n); });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: built here instead.
        }
    }
    contactIndex.build(triangles, triangleCount);
}

void World::awaitIndex() const {
    if (indexBuilder.joinable())
        indexBuilder.join();
}

std::unique_ptr<World> World::lookAhead(const World& source, Ball* b) {
    std::unique_ptr<World> w = std::make_unique<World>(b);
    w->ownsTerrain = false;
    w->triangles = source.triangles;
    w->triangleCount = source.triangleCount;
    // The copy points at source's triangles, which it shares; its query is read-only. A
    // source index still building on its own thread is finished first.
    source.awaitIndex();
    w->contactIndex = source.contactIndex;
    w->broadPhase = source.broadPhase;
    w->teePosition = source.teePosition;
    w->holePosition = source.holePosition;
    // The same cup and floor, so that the copy's steps report what the source's would; the
    // step only reports, and what follows is up to whoever steps the copy.
    if (source.hole)
        w->hole = new Hole(*source.hole);
    w->lowestHeight = source.lowestHeight;
    w->pacing = false;
    w->holdAtRest = source.holdAtRest;
    w->terrainSerial = source.terrainSerial;
    w->startSerial = source.startSerial;
    w->startVelocity = source.startVelocity;
    return w;
}

void World::releaseTerrain() {
    awaitIndex();
    if (ownsTerrain)
        freeTriangles(triangles, triangleCount);
    // A level installed later is this world's own.
    ownsTerrain = true;
    triangles = nullptr;
    triangleCount = 0;
    contactIndex.clear();
}

StepReport World::step(float dt) {
    if (holdAtRest && ball->isSettled())
        return heldStep();
    const BallState s = ball->getState();
    const bool wasAtRest = ball->isAtRest();

    const Vector3 g(0.0f, float(double(dt) * double(gravity)), 0.0f);
    const Vector3 after = s.velocity + g;
    // Half the gravity increment drives the whole frame's path.
    const Vector3 meanVelocity = (s.velocity + after) / 2.0f;
    Motion m(s.position, meanVelocity, dt);

    // Only a paced step waits: an unpaced one (a look-ahead, a proof) never reads the clock.
    if (pacing)
        timer->restart();
    subStepsTaken = 0;
    while (m.timeLeft > 0.0f && subStepsTaken < maxSubSteps) {
        ball->advance(m);
        ++subStepsTaken;
    }
    if (pacing)
        timer->waitUntil(fenlark::pacingSeconds);

    ball->recordMove(float((s.position - m.position).length()));

    StepReport report;
    report.captured = hole != nullptr && hole->captures(*ball);
    report.offCourse = !ball->isOnCourse();
    report.atRest = ball->isAtRest();
    report.cameToRest = report.atRest && !wasAtRest;
    report.subSteps = subStepsTaken;
    return report;
}

StepReport World::heldStep() {
    subStepsTaken = 0;
    if (pacing) {
        timer->restart();
        timer->waitUntil(fenlark::pacingSeconds);
    }
    StepReport report;
    report.captured = hole != nullptr && hole->captures(*ball);
    report.offCourse = !ball->isOnCourse();
    report.atRest = true;
    report.cameToRest = false;
    report.subSteps = 0;
    return report;
}

void World::hit(Vector3 strike) {
    const BallState s = ball->getState();
    ball->wake();
    ball->setVelocity(s.velocity + strike);
}

bool World::isBallAtRest() const {
    return ball->isAtRest();
}
bool World::isBallHeld() const {
    return holdAtRest && ball->isSettled();
}
bool World::isBallOnCourse() const {
    return ball->isOnCourse();
}
BallState World::getBallState() const {
    return ball->getState();
}
void World::setBallPosition(Vector3 p) {
    ball->setPosition(p);
    ball->letGo();
}
void World::setBallVelocity(Vector3 v) {
    ball->setVelocity(v);
    ball->letGo();
}
