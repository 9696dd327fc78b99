// What the aids cost a frame on each shipped hole, in the game's 600 x 400 window under
// Mesa's software renderer: the frame's drawing as the game makes it with the ball at rest
// (the camera on the ball, the club, the world, the score), plain, with every aid (the sky
// and the fixed light, the shadow, the flag, the aim line and the power meter of a held
// swing, the hint line, and the shot preview's dots from the kept path), and with every aid
// while the preview must be computed again in each frame (the aim turning or the power
// growing with the hold), and with every aid in the course's look of the new modes (the sky,
// the rough and the water on hazard holes, the textured and lit terrain with its creases, the
// cup and the numbered flag; the window here has no samples: what multisampling adds is
// measured on the game itself). One iteration clears the window, draws and waits for the renderer
// (glFinish); the physics step and its pacing wait, the same with or without the aids, and
// the swap are left out.
//
// Run: build/bench/draw/fenlark_aids_bench [Google Benchmark flags]. Without DISPLAY it
// starts its own Xvfb. By default 5 repetitions, reported as their median and spread.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "ShippedHoles.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/Scorecard.h"
#include "play/aids/AimLine.h"
#include "play/aids/PowerMeter.h"
#include "play/aids/ShotAids.h"
#include "render/Aids.h"
#include "render/Camera.h"
#include "render/CourseLook.h"
#include "render/Scene.h"
#include "render/TerrainBatch.h"

namespace {

using benchwindow::windowHeight;
using benchwindow::windowWidth;

enum class Mode { plain, aids, aidsRecomputed, look };

struct HoleFile {
    std::string name;
    std::string file;
};

std::vector<HoleFile> shippedHoles() {
    std::vector<HoleFile> holes;
    for (const std::string& file : testsupport::shippedHoles(FENLARK_DATA))
        holes.push_back({std::filesystem::path(file).stem().string(), file});
    return holes;
}

Ball* theBall = nullptr;

// The hole in the game's world, the ball settled on its tee.
bool install(const HoleFile& hole) {
    Level level;
    if (!level.load(hole.file.c_str()))
        return false;
    World* world = World::instance(theBall);
    world->setLevel(level);
    for (int i = 0; i < 3000 && !world->isBallAtRest(); ++i)
        world->step(fenlark::frameSeconds);
    return world->isBallAtRest();
}

void frame(benchmark::State& state, const HoleFile& hole, Mode mode) {
    if (!install(hole)) {
        state.SkipWithError("the hole did not load or the ball did not settle");
        return;
    }
    World* world = World::instance();
    Camera* camera = Camera::instance();
    Club* club = Club::instance();
    ShotAids aids;
    const bool withAids = mode != Mode::plain;
    const PowerReading reading = power::forHold(1.4);
    aidsdraw::Look look;
    CourseLook place;
    place.setEnabled(mode == Mode::look);
    if (place.enabled()) {
        std::ifstream in(hole.file);
        std::string text;
        text.assign(std::istreambuf_iterator<char>(in), {});
        place.prepare(*world, promisesHazard(text), 1);
        // Moving, as while the ball rolls: the water and the flag are drawn with their wave.
        place.advance(0.0, true, world->getBallState().position);
    }
    double now = 0.0;
    for (auto _ : state) {
        look.apply(withAids);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        const Vector3 ball = world->getBallState().position;
        camera->setTarget(ball);
        camera->apply();
        aidsdraw::beginScene(withAids);
        if (place.enabled()) {
            place.advance(now += 1.0 / 60.0, true, ball);
            place.drawBackdrop(camera->getEye());
        }
        club->draw();
        if (place.enabled())
            place.drawWorld(*world, camera->getEye());
        else
            world->draw();
        if (withAids) {
            aidsdraw::drawShadow(*world, ball, theBall->getRadius());
            if (!place.enabled())
                aidsdraw::drawFlag(*world, camera->getEye());
            if (mode == Mode::aidsRecomputed)
                club->turn(0.01f); // a drag: the kept preview no longer fits
            aidsdraw::drawPreview(aids.preview(*world, *club, reading.power));
            aidsdraw::drawAimLine(aimLineFor(*club, ball, reading.power),
                                  camera->getDistance() * aidsdraw::reachPerDistance, true);
        }
        if (withAids)
            aidsdraw::drawScore(*Scorecard::instance(), windowWidth, windowHeight);
        else
            Scorecard::instance()->draw();
        if (withAids) {
            aidsdraw::drawPowerMeter(reading, windowWidth, windowHeight);
            aidsdraw::drawHint("a aids   s preview on   w replay   h hole", windowWidth,
                               windowHeight);
        }
        glFinish();
    }
    state.counters["previews"] = double(aids.previewComputations());
    look.apply(false);
}

} // namespace

int main(int argc, char** argv) {
    benchwindow::Arguments args(argc, argv);
    if (!benchwindow::open(args, "aids drawing"))
        return 1;
    const std::string data = FENLARK_DATA;
    Club::instance()->buildModel();
    theBall = new Ball(Vector3(0.0f, 3.5f, 0.0f), Vector3(), fenlark::ballRadius);
    World* world = World::instance(theBall);
    world->setPacing(false);
    WorldHooks hooks;
    hooks.terrainChanged = [](const World& w) { scene::rebuildTerrain(w); };
    hooks.buildBallModel = [data](Ball& b) { b.buildModel((data + "/ball.bmp").c_str()); };
    world->setHooks(hooks);

    static const std::vector<HoleFile> holes = shippedHoles();
    const struct {
        Mode mode;
        const char* name;
    } modes[] = {{Mode::plain, "plain"},
                 {Mode::aids, "aids"},
                 {Mode::aidsRecomputed, "aids_preview_every_frame"},
                 {Mode::look, "look"}};
    for (const HoleFile& h : holes)
        for (const auto& m : modes)
            benchmark::RegisterBenchmark(("frame/" + h.name + "/" + m.name).c_str(), frame, h,
                                         m.mode)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
    benchmark::Initialize(&args.count(), args.values());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
