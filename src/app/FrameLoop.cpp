#include "app/FrameLoop.h"

#include <GL/freeglut.h> // glutGetWindowData

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "app/FrontDoor.h"
#include "app/LookFrame.h"
#include "app/RoundPlay.h"
#include "app/Session.h"
#include "core/ConsoleOutput.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/HoverTextList.h"
#include "play/InputController.h"
#include "render/TerrainBatch.h"

namespace frameloop {

namespace {

bool statsAsked() {
    const char* v = std::getenv("FENLARK_FRAME_STATS");
    return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

// GLUT makes the game's window current before a timer's callback, as it is the only one.
Session& session() {
    return *static_cast<Session*>(glutGetWindowData());
}

// The world of the game being played: none yet (or one without its ball) while the title
// screen stands before the first round.
const World* playedWorld() {
    const World* world = World::instance();
    return world != nullptr && world->getBall() != nullptr ? world : nullptr;
}

// Every beat is read through the widest wake-early margin the clock uses (2 ms) rather than
// slept through. On a virtual machine, or a busy one, a wake-up now and then comes 2 to 4 ms
// after the moment asked for, well past the margin the usual wake-ups teach the clock (a few
// tenths of a millisecond), and each such wake made a frame interval of 18 to 20 ms. A wider
// margin did no better there, and worse under load: the longer the thread runs up to a beat,
// the more often the machine takes its processor away just as the beat falls. The reading
// costs up to 2 ms of one core a frame, only while frames are drawn: at rest the loop waits
// for no beat.
constexpr std::int64_t beatSpinMicros = SleepClock::mostWakeEarlyMicros;

void messageTimer(int) {
    Session& s = session();
    s.loop.timerFor = 0;
    wake(s);
}

// How often the pad is read while nothing is drawn: a press waits at most this long for its
// frame, and a pad left alone costs a reading of a microsecond or so each time.
constexpr unsigned padWatchMillis = 50;

// At rest only frames read the pad, and none is drawn: a timer reads it instead, and wakes the
// loop once anything on it is held or it comes or goes. The reading changes nothing: the frame
// reads it again and applies it.
void padWatch(int) {
    Session& s = session();
    State& st = s.loop;
    st.padWatched = false;
    if (st.running)
        return;
    const PadState pad = s.gamepad.poll();
    if (!pad.atRest() || pad.connected != st.padConnected) {
        st.padConnected = pad.connected;
        wake(s);
        return;
    }
    st.padWatched = true;
    glutTimerFunc(padWatchMillis, padWatch, 0);
}

void watchPad(Session& s) {
    State& st = s.loop;
    if (st.padWatched || !s.gamepad.started())
        return;
    st.padWatched = true;
    glutTimerFunc(padWatchMillis, padWatch, 0);
}

// At rest, a live message still changes the picture when its time ends: a timer draws then.
void setMessageTimer(State& st) {
    const HoverTextList* messages = HoverTextList::instance();
    if (messages == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    const std::optional<std::time_t> end = messages->nextExpiry(now);
    if (!end || *end == st.timerFor)
        return;
    using namespace std::chrono;
    const auto wall = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // A millisecond past the calendar second, so that the frame reads it as begun.
    const long long due = static_cast<long long>(*end) * 1000 + 1 - wall;
    // A message that ends far ahead is woken for on the way, at most an hour at a time.
    const long long hour = 3600LL * 1000;
    const unsigned delay = unsigned(due < 0 ? 0 : due > hour ? hour : due);
    st.timerFor = *end;
    glutTimerFunc(delay, messageTimer, 0);
}

// The terrain's faces the last frame drew, those in its view and all of them: the look's
// when it draws the terrain, the batch's otherwise.
std::string terrainFigures(const Session& s) {
    const World* world = World::instance();
    if (world == nullptr)
        return "";
    std::int64_t drawn = 0, inView = 0;
    if (s.scenery.enabled() && s.scenery.preparedFor(*world)) {
        drawn = s.scenery.drawnFaces();
        inView = s.scenery.facesInView(*world);
    } else {
        const TerrainBatch& batch = scene::terrainBatch();
        drawn = batch.drawnFaces();
        inView = batch.facesInView(world->getTriangles(), world->getTriangleCount());
    }
    char text[160];
    std::snprintf(text, sizeof text, "; terrain %lld drawn, %lld in view, of %d",
                  static_cast<long long>(drawn), static_cast<long long>(inView),
                  world->getTriangleCount());
    return text;
}

void report(const Session& s, const FrameStats& stats, const char* what) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "frames: %lld drawn; %zu intervals, mean %.2f ms, median %.2f ms, p99 %.2f ms, "
                  "max %.2f ms",
                  static_cast<long long>(stats.frames()), stats.intervals(), stats.meanMillis(),
                  stats.intervalMillis(0.5), stats.intervalMillis(0.99), stats.intervalMillis(1.0));
    console::err() << line << terrainFigures(s) << "; " << what << std::endl;
}

} // namespace

void start(Session& s, bool newMode) {
    State& st = s.loop;
    st.beat = newMode;
    if (!newMode)
        return;
    if (statsAsked())
        st.stats = std::make_unique<FrameStats>();
    // The beat paces the frame; the step's own wait would come on top of it.
    if (World* world = World::instance())
        world->setPacing(false);
    s.frame.beatPaced = true;
    glutIdleFunc(nullptr);
    st.demand.addSource([] {
        const World* world = playedWorld();
        return world != nullptr && !world->isBallAtRest();
    });
    st.demand.addSource([] {
        const Club* club = Club::instance();
        return club != nullptr && (club->isSwinging() || club->isBackswinging());
    });
    st.demand.addSource([&s] { return s.aids.isReplaying(); });
    st.demand.addSource([&s] { return !roundplay::viewSettled(s.round); });
    st.demand.addSource([&s] { return roundplay::announcing(s.round); });
    st.demand.addSource([&s] { return frontdoor::needsFrames(s); });
    st.demand.addSource([&s] { return dailystart::needsFrames(s); });
    // The water and the flag settle a few seconds after the last motion.
    st.demand.addSource([&s] { return lookframe::animating(s); });
    st.demand.addSource([&s] { return ghostplay::moving(s); });
    st.demand.addSource([] {
        const InputController* input = InputController::instance();
        return input != nullptr && input->needsFrames();
    });
    glutPostRedisplay();
}

void beginFrame(Session& s) {
    State& st = s.loop;
    if (!st.beat)
        return;
    st.pacer.awaitBeat(beatSpinMicros);
    st.demand.frameStarted();
    if (st.stats) {
        if (!st.running)
            console::err() << "frames: waking after " << st.stats->frames() << " drawn"
                           << std::endl;
        // The moment the frame really starts, a sleep's lateness and all, not the beat.
        st.stats->frameStarted(SleepClock::process().nowMicros(), st.running);
    }
    if (const World* world = playedWorld())
        st.ballBefore = world->getBallState().position;
}

bool worldStill(const World& world, Vector3 before) {
    return FrameDemand::stillAfterStep(world.isBallAtRest(), before, world.getBallState().position);
}

void endFrame(Session& s) {
    State& st = s.loop;
    if (!st.beat)
        return;
    // Until the world is still, every frame steps it: the frame after the ball came to rest
    // shows what the rules made of the stroke.
    const World* world = playedWorld();
    const bool moving = world != nullptr && !worldStill(*world, st.ballBefore);
    if (moving || st.demand.needsFrame()) {
        st.running = true;
        glutPostRedisplay();
        return;
    }
    st.running = false;
    setMessageTimer(st);
    watchPad(s);
    if (st.stats)
        report(s, *st.stats, "at rest");
}

void wake(Session& s) {
    State& st = s.loop;
    if (!st.beat)
        return;
    st.demand.wake();
    glutPostRedisplay();
}

} // namespace frameloop
