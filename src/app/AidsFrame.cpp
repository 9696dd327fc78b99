/*
 * Draws the shot aids into a frame of play and, during a replay, builds the whole picture from
 * recorded frames instead. In play, drawScene takes one reading of the held button into
 * session.frame and drawOverlay later shows that same reading on the meter, so drawScene has to
 * run first. replayFrame handles a complete frame itself, from placing the camera to swapping the
 * buffers. Both paths share the World, Club and Camera singletons and the aids and frame state
 * kept in the Session.
 */
#include "app/AidsFrame.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cstdio>
#include <string>

#include "app/LookFrame.h"
#include "app/Session.h"
#include "core/Timer.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/HoverTextList.h"
#include "play/InputController.h"
#include "play/Scorecard.h"
#include "play/aids/AimLine.h"
#include "play/aids/PowerMeter.h"
#include "play/aids/ShotAids.h"
#include "render/Aids.h"
#include "render/Camera.h"

namespace aidsframe {

namespace {

// A club drawn back while the ball still rolls does not count as a hold, so it changes neither the
// power nor the meter.
bool swingHeld(const World& world, const Club& club) {
    return world.isBallAtRest() && club.isBackswinging();
}

// Each held frame overwrites idlePower, so the last value written is what remains when the hold
// ends, with no release step. Outside a hold frameReading keeps its old contents, so a caller must
// test swingHeld before showing it.
float previewPower(State& state, const World& world, const Club& club) {
    const InputController* input = InputController::instance();
    if (input != nullptr && swingHeld(world, club)) {
        state.frameReading = power::forHold(input->heldSeconds());
        state.idlePower = state.frameReading.power;
        return state.idlePower;
    }
    return state.idlePower;
}

} // namespace

bool replaying(const Session& session) {
    return session.aids.isReplaying();
}

void stopReplay(Session& session) {
    session.aids.stopReplay();
}

bool takesKey(Session& session, unsigned char key) {
    if (!replaying(session))
        return false;
    // Quitting passes through to the game with the replay still running.
    if (key == 'q')
        return false;
    // The press that ends the replay is still reported as taken; passed on, the same w or h would
    // ask the game for a new replay.
    if (key == 'w' || key == 'h')
        stopReplay(session);
    return true;
}

void afterFrame(Session& session, std::optional<StrokeEnd> ruled) {
    session.aids.afterFrame(*World::instance(), ruled);
}

void replayFrame(Session& session) {
    Timer& pace = session.frame.pace;
    pace.restart();
    World* world = World::instance();
    Camera* camera = Camera::instance();
    ShotAids* aids = &session.aids;
    Ball* ball = world->getBall();
    // Without a ball nothing can be drawn. The replay is ended here, or replaying would stay true
    // and later frames would keep returning at this point.
    if (ball == nullptr) {
        aids->stopReplay();
        return;
    }
    const ReplayFrame& f = aids->replayFrame();

    // The ball's own model drawn where the replay has it; the ball is put back exactly as it
    // was, with its velocity and rest history, before anything else can look at it.
    const Ball saved = *ball;
    ball->setPosition(f.position);
    // The round's camera is asked first; only when it declines does the plain camera aim at the
    // replayed ball.
    if (!roundplay::placeCamera(session.round, *camera, f.position, true))
        camera->setTarget(f.position);
    camera->apply();
    aidsdraw::beginScene(aids->enabled());
    lookframe::beginReplay(session);
    if (f.showClub)
        f.club.draw();
    lookframe::drawWorld(session);
    if (aids->enabled()) {
        aidsdraw::drawShadow(*world, f.position, ball->getRadius());
        // The course's look draws its own flag.
        if (!session.scenery.enabled())
            aidsdraw::drawFlag(*world, camera->getEye());
    }
    *ball = saved;

    frontdoor::beginOverlays(session);
    drawScore(session, *Scorecard::instance());
    HoverTextList::instance()->draw();
    char text[80];
    std::snprintf(text, sizeof text, "Replay: stroke %d of %d  (w ends it)", f.stroke, f.strokes);
    aidsdraw::drawBanner(text, camera->getWidth(), camera->getHeight());
    frontdoor::drawOverlays(session);
    // Paced as a frame of play is, so the replay runs at the speed the stroke was played.
    if (!session.frame.beatPaced)
        pace.waitUntil(fenlark::pacingSeconds);
    // Advances only after the banner, the last use of f, which is held by reference.
    aids->advanceReplay();
    glutSwapBuffers();
}

void drawScene(Session& session) {
    ShotAids* aids = &session.aids;
    World* world = World::instance();
    const Ball* ball = world->getBall();
    if (ball == nullptr)
        return;
    Club* club = Club::instance();
    const Vector3 centre = world->getBallState().position;
    const bool aiming = world->isBallAtRest() && !club->isSwinging();
    // Read even with the aids off: the preview has its own switch, and idlePower must follow every
    // hold.
    const float power = previewPower(session.frame, *world, *club);
    if (aids->enabled()) {
        aidsdraw::drawShadow(*world, centre, ball->getRadius());
        if (!session.scenery.enabled())
            aidsdraw::drawFlag(*world, Camera::instance()->getEye());
    }
    if (aids->previewOn() && aiming)
        aidsdraw::drawPreview(aids->preview(*world, *club, power));
    if (aids->enabled() && aiming) {
        // The aim line lengthens with the camera's distance, and minimumReach keeps it from
        // shrinking further close up.
        const float reach = Camera::instance()->getDistance() * aidsdraw::reachPerDistance;
        aidsdraw::drawAimLine(aimLineFor(*club, centre, power),
                              reach > aidsdraw::minimumReach ? reach : aidsdraw::minimumReach,
                              swingHeld(*world, *club));
    }
}

void drawScore(const Session& session, const Scorecard& score) {
    if (!session.aids.enabled()) {
        score.draw();
        return;
    }
    const Camera* camera = Camera::instance();
    aidsdraw::drawScore(score, camera->getWidth(), camera->getHeight());
}

void drawOverlay(const Session& session) {
    const ShotAids* aids = &session.aids;
    if (!aids->enabled())
        return;
    const World* world = World::instance();
    const Club* club = Club::instance();
    const Camera* camera = Camera::instance();
    if (swingHeld(*world, *club))
        aidsdraw::drawPowerMeter(session.frame.frameReading, camera->getWidth(),
                                 camera->getHeight());
    std::string hint = "a aids   s preview ";
    hint += aids->previewOn() ? "on" : "off";
    hint += "   w replay   h hole";
    aidsdraw::drawHint(hint, camera->getWidth(), camera->getHeight());
}

} // namespace aidsframe
