// Golden scenes: small fixed levels simulated for a fixed number of frames, with the final
// state recorded exactly. Any change to the physics, above all an optimisation, must keep
// every figure here bit for bit. When a change is meant to alter the physics, the failure
// message prints the new figures in the same hex form.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SceneSupport.h"
#include "play/Scorecard.h"

namespace {

// A flat green of 20 by 20 at height 0; the scenes add to it.
#define GREEN_VERTICES "-10 0 -10\n10 0 -10\n10 0 10\n-10 0 10\n"
#define GREEN_FACES "0 1 2 0.2 0.8 0.2 1\n0 2 3 0.2 0.8 0.2 1\n"

struct Golden {
    const char* name;
    const char* level;
    int frames;
    Vector3 position, velocity;
    bool atRest;
    int score;
    int resets; // calls of the restart after a won game
};

const Golden scenes[] = {
    {"drop onto a flat green",
     "@teePosition 0.5 2 0.25\n@holePosition 8 0 8\n4\n" GREEN_VERTICES "2\n" GREEN_FACES, 150,
     Vector3(0x1p-1f, 0x1.3757acp-2f, 0x1p-2f),
     Vector3(0x0p+0f, 0x0p+0f, 0x0p+0f), true, 0, 0},
    {"roll into a wall",
     "@teePosition 0 0.31 0.5\n@holePosition -8 0 -8\n@ballVelocity 8 0 0.5\n8\n" GREEN_VERTICES
     "5 0 -10\n5 2 -10\n5 2 10\n5 0 10\n4\n" GREEN_FACES
     "4 5 6 0.9 0.9 0.9 1\n4 6 7 0.9 0.9 0.9 1\n",
     90,
     Vector3(0x1.2a5d8ap-1f, 0x1.374eeap-2f, 0x1.0d13cep+0f),
     Vector3(0x0p+0f, 0x0p+0f, 0x0p+0f), true, 0, 0},
    {"over a ridge between two faces",
     "@teePosition -3 1.2 0\n@holePosition 8 0 -8\n@ballVelocity 7 0 0\n10\n" GREEN_VERTICES
     "0 1 -5\n0 1 5\n-4 0.01 -5\n-4 0.01 5\n4 0.01 -5\n4 0.01 5\n6\n" GREEN_FACES
     "6 4 5 0.5 0.5 0.5 1\n6 5 7 0.5 0.5 0.5 1\n4 8 9 0.5 0.5 0.5 1\n4 9 5 0.5 0.5 0.5 1\n",
     60,
     Vector3(0x1.6bb46ap+2f, 0x1.3103d8p-1f, 0x0p+0f),
     Vector3(0x1.a92bb8p+1f, -0x1.42ca78p-1f, 0x0p+0f), false, 0, 0},
    {"onto a corner",
     "@teePosition -0.1 3 -0.1\n@holePosition 8 0 -8\n7\n" GREEN_VERTICES
     "0 1 0\n4 1 0\n4 1 4\n3\n" GREEN_FACES "4 5 6 0.5 0.5 0.5 1\n",
     60,
     Vector3(-0x1.99999ap-4f, 0x1.5c0abcp+0f, -0x1.99999ap-4f),
     Vector3(0x0p+0f, -0x1.10f52p-1f, 0x0p+0f), false, 0, 0},
    {"hole in, then the fall",
     "@teePosition -3 0.31 0\n@holePosition 0 0 0\n@ballVelocity 4 0 0\n4\n" GREEN_VERTICES
     "2\n" GREEN_FACES,
     90,
     Vector3(-0x1.3f3562p-1f, -0x1.c0308p+4f, 0x0p+0f),
     Vector3(0x0p+0f, -0x1.7369fp+4f, 0x0p+0f), false, -1, 29},
    {"fall off the edge",
     "@teePosition 0 0.31 0\n@holePosition 8 0 8\n@ballVelocity 4 0 0\n4\n"
     "-1 0 -1\n1 0 -1\n1 0 1\n-1 0 1\n2\n" GREEN_FACES,
     90,
     Vector3(0x0p+0f, 0x1.3757ccp-2f, 0x0p+0f),
     Vector3(0x0p+0f, 0x0p+0f, 0x0p+0f), true, 1, 0},
};

std::string hex(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%af", double(f));
    return buf;
}

std::string describe(const Vector3& v) {
    return "Vector3(" + hex(v.x) + ", " + hex(v.y) + ", " + hex(v.z) + ")";
}

TEST(GoldenScenes, FinalStatesAreExact) {
    for (const Golden& g : scenes) {
        Level level;
        LevelError error;
        ASSERT_TRUE(level.loadText(g.level, &error)) << g.name << ": line " << error.line << ": "
                                                     << error.message;
        scene::Table t;
        int resets = 0;
        RulesHooks hooks;
        hooks.restartAfterWin = [&resets] { ++resets; };
        t.rules.setHooks(hooks);
        t.world.setLevel(level);
        Scorecard::instance()->setScore(0);
        testing::internal::CaptureStdout();
        for (int i = 0; i < g.frames; ++i)
            t.step();
        testing::internal::GetCapturedStdout();

        const BallState s = t.ball.getState();
        const int score = Scorecard::instance()->getScore();
        const bool same = s.position == g.position && s.velocity == g.velocity &&
                          t.ball.isAtRest() == g.atRest && score == g.score &&
                          resets == g.resets;
        EXPECT_TRUE(same) << g.name << " now ends at\n     " << describe(s.position) << ",\n     "
                          << describe(s.velocity) << ", " << (t.ball.isAtRest() ? "true" : "false")
                          << ", " << score << ", " << resets;
    }
}

} // namespace
