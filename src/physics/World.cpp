#include "physics/World.h"

#include <cstdio>
#include <new>
#include <system_error>

#include "core/Timer.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Hole.h"
#include "play/HoverTextList.h"
#include "play/Scorecard.h"

namespace {
// Gravity along y, world units per second squared (the float -19.6).
constexpr float gravity = -19.6f;
// The least wall-clock time a step takes when paced: one frame of a 60 Hz display.
const float pacingSeconds = float(1.0 / 60.0);
// How far a holed ball is dropped below where it was caught, so that it falls through.
constexpr float holedDrop = 0.5f;
// The cup every level gets.
constexpr float cupRadius = 1.0f;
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

void World::setLevel(Level& level) {
    releaseTerrain();
    triangles = level.triangles;
    triangleCount = triangles ? level.triangleCount : 0;
    buildContactArrays();
    teePosition = level.teePosition;
    holePosition = level.holePosition;
    if (ball) {
        ball->setPosition(level.teePosition);
        ball->setVelocity(level.ballStart.velocity);
    }
    lowestHeight = level.lowestHeight;
    delete hole;
    hole = new Hole(holePosition, cupRadius);
    ++terrainSerial;
    if (hooks.terrainChanged)
        hooks.terrainChanged(*this);
    if (ball && hooks.buildBallModel)
        hooks.buildBallModel(*ball);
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

void World::releaseTerrain() {
    awaitIndex();
    freeTriangles(triangles, triangleCount);
    triangles = nullptr;
    triangleCount = 0;
    contactIndex.clear();
}

void World::step(float dt) {
    Scorecard* sc = Scorecard::instance();
    const BallState s = ball->getState();

    const Vector3 g(0.0f, float(double(dt) * double(gravity)), 0.0f);
    const Vector3 after = s.velocity + g;
    // Half the gravity increment drives the whole frame's path.
    const Vector3 meanVelocity = (s.velocity + after) / 2.0f;
    Motion m(s.position, meanVelocity, dt);

    timer->restart();
    subStepsTaken = 0;
    while (m.timeLeft > 0.0f && subStepsTaken < maxSubSteps) {
        ball->advance(m);
        ++subStepsTaken;
    }
    if (pacing)
        timer->waitUntil(pacingSeconds);

    ball->recordMove(float((s.position - m.position).length()));

    if (hole && hole->captures(*ball) && sc->getScore() != -1) {
        HoverTextList* messages = HoverTextList::instance();
        messages->post(5.0f, 270, 190, "WINNER", 1.0f, 0.0f, 0.0f, fontHelvetica18);
        char text[64];
        std::snprintf(text, sizeof text, "Your score was %d", sc->getScore());
        messages->post(5.0f, 240, 165, text, 1.0f, 0.0f, 0.0f, fontHelvetica18);
        ball->setPosition(m.position - Vector3(0.0f, holedDrop, 0.0f));
        ball->setVelocity(Vector3(0.0f, -1.0f, 0.0f));
        sc->setScore(-1);
    }

    if (!ball->isOnCourse()) {
        if (sc->getScore() < 0) {
            if (hooks.resetGame)
                hooks.resetGame();
        } else {
            if (hooks.playSound)
                hooks.playSound("bonk.wav");
            HoverTextList::instance()->post(3.0f, 270, 190, "Stroke Penalty", 1.0f, 0.0f, 0.0f,
                                            fontHelvetica18);
            ball->setPosition(teePosition);
            ball->setVelocity(Vector3(0.0f, 0.0f, 0.0f));
            sc->addStrokes(1);
        }
    }
}

void World::hit(Vector3 strike) {
    const BallState s = ball->getState();
    ball->wake();
    ball->setVelocity(s.velocity + strike);
}

bool World::isBallAtRest() const {
    return ball->isAtRest();
}
BallState World::getBallState() const {
    return ball->getState();
}
void World::setBallPosition(Vector3 p) {
    ball->setPosition(p);
}
void World::setBallVelocity(Vector3 v) {
    ball->setVelocity(v);
}
