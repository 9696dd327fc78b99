#include "app/LookFrame.h"

#include <GL/glut.h>

#include <string>

#include "app/FrontDoor.h"
#include "app/RoundPlay.h"
#include "app/Session.h"
#include "core/FileReader.h"
#include "physics/World.h"
#include "platform/WavePlayer.h"
#include "play/Club.h"
#include "play/RollSound.h"
#include "play/Scorecard.h"
#include "play/round/RoundGame.h"
#include "render/Camera.h"

namespace lookframe {

namespace {

// The hole file in the world now: the round's current hole, or the hole named on the
// command line (or the one "l" loaded since).
std::string holeFile(const Session& s) {
    if (roundplay::active(s.round) && s.round.game)
        return s.round.game->holeFile();
    return s.currentLevel;
}

int holeNumber(const Session& s) {
    if (roundplay::active(s.round) && s.round.game)
        return s.round.game->round().currentHole() + 1; // counted from 0
    return 1;
}

void prepareHole(Session& s, const World& world) {
    std::string text, reason;
    // Only the comment lines near the top are wanted; a file that cannot be read again has
    // no water, nothing worse.
    const bool read = filereader::read(holeFile(s), std::size_t(64) << 20, text, reason) ==
                      filereader::ReadStatus::ok;
    s.scenery.prepare(world, read && promisesHazard(text), holeNumber(s));
}

} // namespace

void beginScene(Session& s, const StrokeStep& step) {
    CourseLook& look = s.scenery;
    if (!look.enabled())
        return;
    World* world = World::instance();
    if (!look.preparedFor(*world))
        prepareHole(s, *world);
    look.setHoleNumber(holeNumber(s));
    const BallState ball = world->getBallState();
    const Camera* camera = Camera::instance();
    const Club* club = Club::instance();
    LookMotion& m = s.lookMotion;
    const Vector3 eye = camera->getEye();
    const bool moved = !world->isBallAtRest() || club->isSwinging() ||
                       club->getAimDegrees() != m.aim || eye.x != m.eye.x || eye.y != m.eye.y ||
                       eye.z != m.eye.z;
    m.aim = club->getAimDegrees();
    m.eye = eye;
    const double now = glutGet(GLUT_ELAPSED_TIME) / 1000.0;
    if (look.advance(now, moved, ball.position))
        playSound(s, splashSound);

    // The sounds of the step: the drop into the cup (and the cheer for a hole in one), a tap
    // where a fall meets the ground.
    if (step.ruled == StrokeEnd::holed) {
        playSound(s, cupSound);
        // A round says itself what the hole was; a hole played alone counts its strokes.
        const std::optional<bool> ace = roundplay::holedInOne(s.round);
        if (ace ? *ace : m.score == 1)
            playSound(s, cheerSound);
    } else if (m.fallSpeed >= tapSpeed && ball.velocity.y > -0.25f * m.fallSpeed &&
               !step.report.offCourse) {
        playSound(s, tapSound);
    }
    m.fallSpeed = -ball.velocity.y;
    m.score = Scorecard::instance()->getScore();

    // The roll: only while the game plays on and the ball stays in play; a ball the cup or
    // the water took is not rolling, whatever its speed. With the sound off it stops rather
    // than play on unheard.
    const bool playing =
        !frontdoor::frozen(s) && !step.ruled && wave::volume() > 0 && !world->isBallAtRest();
    m.rollGain = playing ? rollsound::gain(rollsound::contactOf(*world)) : 0.0f;

    look.drawBackdrop(eye);
}

void beginReplay(Session& s) {
    if (s.scenery.enabled() && s.scenery.preparedFor(*World::instance()))
        s.scenery.drawBackdrop(Camera::instance()->getEye());
}

void drawWorld(Session& s) {
    roundplay::tintBall(s.round);
    const World* world = World::instance();
    if (s.scenery.enabled() && s.scenery.preparedFor(*world))
        s.scenery.drawWorld(*world, Camera::instance()->getEye());
    else
        world->draw();
}

void playSound(Session& s, const char* file) {
    const std::string path = assetPath(s, file);
    if (s.scenery.enabled())
        wave::playMixed(path.c_str());
    else
        wave::playWave(path.c_str());
}

void endFrame(Session& s) {
    if (!s.scenery.enabled())
        return;
    LookMotion& m = s.lookMotion;
    wave::setLoop(assetPath(s, rollSound).c_str(), m.rollGain);
    // Heard again only when the next frame's scene asks for it.
    m.rollGain = 0.0f;
}

bool animating(const Session& s) {
    return s.scenery.enabled() && s.scenery.animating();
}

} // namespace lookframe
