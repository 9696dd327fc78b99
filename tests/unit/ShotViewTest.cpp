// The round's framed camera, without a window: the tee view of every shipped hole checked
// through the look-at and perspective matrices GL would be given, the lines of sight, the tilt
// limits, the aim turning the view, the easing and a new hole's fresh view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StrokePlay.h"
#include "play/ShotCamera.h"
#include "play/ShotView.h"
#include "play/round/RoundGame.h"
#include "render/Hud.h"

namespace {

constexpr int windowWidth = 600, windowHeight = 400; // the game's window

// gluLookAt then gluPerspective(45, 1, 0.25, 500), as column-major 4x4 matrices, and the
// viewport: the window pixel (y up) of p, or false behind the eye.
bool windowPoint(const shotview::Look& l, Vector3 p, double& x, double& y) {
    auto norm = [](double v[3]) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            v[i] /= n;
    };
    double f[3] = {double(l.target.x) - l.eye.x, double(l.target.y) - l.eye.y,
                   double(l.target.z) - l.eye.z};
    norm(f);
    const double up[3] = {l.up.x, l.up.y, l.up.z};
    double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2],
                   f[0] * up[1] - f[1] * up[0]};
    norm(s);
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                         s[0] * f[1] - s[1] * f[0]};
    double view[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0,
                       s[2], u[2], -f[2], 0, 0,    0,    0,     1};
    const double e[3] = {l.eye.x, l.eye.y, l.eye.z};
    for (int r = 0; r < 3; ++r)
        view[12 + r] = -(view[r] * e[0] + view[4 + r] * e[1] + view[8 + r] * e[2]);
    const double n = 0.25, far = 500.0, c = 1.0 / std::tan(22.5 * 3.14159265358979 / 180.0);
    const double proj[16] = {
        c, 0, 0, 0, 0, c, 0, 0, 0, 0, (far + n) / (n - far), -1, 0, 0, 2 * far * n / (n - far), 0};
    const double pw[4] = {p.x, p.y, p.z, 1};
    double eyeSpace[4] = {0, 0, 0, 0}, clip[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            eyeSpace[r] += view[4 * k + r] * pw[k];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            clip[r] += proj[4 * k + r] * eyeSpace[k];
    if (clip[3] <= n)
        return false;
    x = (clip[0] / clip[3] + 1) * 0.5 * windowWidth;
    y = (clip[1] / clip[3] + 1) * 0.5 * windowHeight;
    return true;
}

struct TeeShot {
    strokeplay::Game game;
    shotview::Terrain terrain;
    shotview::Shot shot;
};

void teeShot(const std::string& file, TeeShot& t) {
    std::string why;
    ASSERT_TRUE(t.game.loadFile(file, why)) << why;
    const World& w = t.game.world;
    t.terrain = shotview::Terrain{w.getTriangles(), w.getTriangleCount()};
    t.shot.ball = w.getBallState().position;
    t.shot.cup = w.getHolePosition();
    t.shot.aimDegrees = aimDegreesToward(w.getTeePosition(), w.getHolePosition());
    t.shot.width = windowWidth;
    t.shot.height = windowHeight;
    t.shot.topBand = hud::bandHeight;
}

std::string nameOf(const std::string& file) {
    return file.substr(file.find_last_of('/') + 1);
}

} // namespace

// Every shipped hole from its tee: the ball in the lower third on the window's middle, in sight;
// the cup inside the window, below the heads-up line and in sight of the eye. The holes where a
// wall hides the cup from every view behind the ball are listed (none today).
TEST(FramedTeeView, ShowsTheBallLowAndTheCupBelowTheHeadsUpLineOnEveryShippedHole) {
    std::vector<std::string> hidden;
    const std::vector<std::string> holes = strokeplay::shippedHoles();
    ASSERT_EQ(19u, holes.size());
    for (const std::string& file : holes) {
        SCOPED_TRACE(file);
        TeeShot t;
        teeShot(file, t);
        bool seen = false;
        const shotview::View v = shotview::frame(t.terrain, t.shot, &seen);
        const shotview::Look look = shotview::lookOf(v, t.shot.ball);

        double bx = 0, by = 0;
        ASSERT_TRUE(windowPoint(look, t.shot.ball, bx, by));
        EXPECT_NEAR(windowWidth / 2.0, bx, 1.0);
        EXPECT_GT(by, 0.0);
        EXPECT_LE(by, windowHeight / 3.0) << "the ball in the lower third";
        EXPECT_TRUE(shotview::clearLine(t.terrain, look.eye, t.shot.ball + Vector3(0, 0.3f, 0)))
            << "no wall between the eye and the ball";

        double cx = 0, cy = 0;
        const bool inFront = windowPoint(look, t.shot.cup, cx, cy);
        const bool inWindow = inFront && cx >= 0 && cx <= windowWidth && cy >= 0 &&
                              cy <= windowHeight - hud::bandHeight;
        const bool inSight =
            shotview::clearLine(t.terrain, look.eye, t.shot.cup + Vector3(0, 0.15f, 0));
        EXPECT_EQ(seen, inWindow && inSight);
        if (!(inWindow && inSight))
            hidden.push_back(nameOf(file));
    }
    EXPECT_EQ(std::vector<std::string>{}, hidden);
}

// The projection the framing reasons with is the one GL is given.
TEST(FramedTeeView, ProjectsAsTheMatricesDo) {
    TeeShot t;
    teeShot(strokeplay::shippedHoles()[3], t);
    const shotview::Look look = shotview::lookOf(shotview::frame(t.terrain, t.shot), t.shot.ball);
    for (const Vector3& p : {t.shot.ball, t.shot.cup, Vector3(1, 0, 2), Vector3(-4, 1, -9)}) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const bool a = shotview::project(look, p, windowWidth, windowHeight, x0, y0);
        ASSERT_EQ(windowPoint(look, p, x1, y1), a);
        if (a) {
            EXPECT_NEAR(x1, x0, 1e-6);
            EXPECT_NEAR(y1, y0, 1e-6);
        }
    }
}

// A wall of two faces across x = 0, from z = -1 to 1 and y = 0 to 2.
TEST(LineOfSight, StopsAtAWallAndNowhereElse) {
    Triangle a(Vector3(0, 0, -1), Vector3(0, 2, -1), Vector3(0, 2, 1));
    Triangle b(Vector3(0, 0, -1), Vector3(0, 2, 1), Vector3(0, 0, 1));
    Triangle* faces[] = {&a, &b};
    const shotview::Terrain wall{faces, 2};
    struct Case {
        Vector3 from, to;
        bool clear;
    } cases[] = {
        {Vector3(-3, 1, 0), Vector3(3, 1, 0), false},        // straight through
        {Vector3(-3, 1, 0.5f), Vector3(3, 1, -0.5f), false}, // through, slanting
        {Vector3(-3, 3, 0), Vector3(3, 3, 0), true},         // over it
        {Vector3(-3, 1, 2), Vector3(3, 1, 2), true},         // beside it
        {Vector3(-3, 1, 0), Vector3(-0.1f, 1, 0), true},     // stops short of it
        {Vector3(-3, 4, 0), Vector3(3, -2, 0), false},       // down through it
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.clear, shotview::clearLine(wall, c.from, c.to))
            << c.from.x << " " << c.from.y << " " << c.from.z << " to " << c.to.x << " " << c.to.y
            << " " << c.to.z;
}

// The tilt stays between a little above the ground and straight down, from either side, and
// the view straight down is still upright (a usable up vector, the ball in the picture).
TEST(ShotCameraTurns, TiltStaysBetweenJustAboveTheGroundAndStraightDown) {
    struct Case {
        float tilt;
        float elevation;
    } cases[] = {
        {10.0f, ShotCamera::highestElevation},
        {-10.0f, ShotCamera::lowestElevation},
        {0.2f, 0.7f},
        {-0.6f, ShotCamera::lowestElevation},
        {-0.46f, ShotCamera::lowestElevation},
        {1.2f, ShotCamera::highestElevation},
        {-0.3f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        ShotCamera camera;
        shotview::View v;
        v.elevation = 0.5f;
        v.distance = 10.0f;
        camera.reset(v);
        camera.tilt(c.tilt);
        EXPECT_FLOAT_EQ(c.elevation, camera.shownView().elevation);
        EXPECT_FLOAT_EQ(c.elevation, camera.goalView().elevation);
        const shotview::Look look = camera.look(Vector3(1, 0, 1));
        EXPECT_GT(look.eye.y, 0.0f) << "the eye stays above the ground";
        double x = 0, y = 0;
        ASSERT_TRUE(windowPoint(look, Vector3(1, 0, 1), x, y));
        EXPECT_NEAR(windowWidth / 2.0, x, 1e-3);
        EXPECT_NEAR(windowHeight / 2.0, y, 1e-3);
    }
}

// Turning the aim swings the view about the ball: the eye stays behind it along the new aim,
// at the same distance, and the ball stays where it was in the window.
TEST(ShotCameraTurns, TheViewSwingsWithTheAim) {
    TeeShot t;
    teeShot(strokeplay::shippedHoles()[5], t);
    ShotCamera camera;
    camera.reset(shotview::frame(t.terrain, t.shot));
    double x0 = 0, y0 = 0;
    ASSERT_TRUE(windowPoint(camera.look(t.shot.ball), t.shot.ball, x0, y0));
    for (const float turn : {30.0f, -75.0f, 181.0f}) {
        SCOPED_TRACE(turn);
        const float aim = t.shot.aimDegrees + turn;
        camera.orbit(shotview::azimuthBehind(aim) - shotview::azimuthBehind(t.shot.aimDegrees));
        t.shot.aimDegrees = aim;
        const shotview::Look look = camera.look(t.shot.ball);
        const double a = double(aim) * Club::radiansPerDegree;
        // From the ball, the eye lies against the way the ball will leave: (sin a, cos a).
        const double dx = double(look.eye.x) - t.shot.ball.x,
                     dz = double(look.eye.z) - t.shot.ball.z;
        const double across = std::sqrt(dx * dx + dz * dz);
        EXPECT_NEAR(std::sin(a), dx / across, 1e-4);
        EXPECT_NEAR(std::cos(a), dz / across, 1e-4);
        double x = 0, y = 0;
        ASSERT_TRUE(windowPoint(look, t.shot.ball, x, y));
        EXPECT_NEAR(x0, x, 1e-2);
        EXPECT_NEAR(y0, y, 1e-2);
    }
}

// A new goal is eased toward without a jump, and reached.
TEST(ShotCameraTurns, EasesTowardANewGoalWithoutAJump) {
    TeeShot t;
    teeShot(strokeplay::shippedHoles()[2], t);
    ShotCamera camera;
    camera.reset(shotview::frame(t.terrain, t.shot));
    const shotview::View whole = shotview::overview(t.terrain, camera.shownView().azimuth + 2.0f);
    camera.aimFor(whole, t.shot.ball);
    const shotview::Look goal = shotview::lookOf(whole, t.shot.ball);
    Vector3 last = camera.look(t.shot.ball).eye;
    const double firstGap = (goal.eye - last).length();
    ASSERT_GT(firstGap, 5.0);
    for (int frame = 0; frame < 90; ++frame) {
        camera.follow(t.shot.ball, false, nullptr);
        const Vector3 eye = camera.look(t.shot.ball).eye;
        // Each frame covers a part of the way, never the whole of it.
        EXPECT_LT((eye - last).length(), 0.3 * firstGap) << "frame " << frame;
        last = eye;
    }
    EXPECT_NEAR(0.0, (goal.eye - last).length(), 0.05);
}

// A new hole's view is its own framed tee view, whatever was done to the last hole's view.
TEST(ShotCameraTurns, NothingOfOneHolesViewCarriesOverToTheNext) {
    const std::vector<std::string> holes = strokeplay::shippedHoles();
    TeeShot first, second;
    teeShot(holes[1], first);
    teeShot(holes[2], second);
    const shotview::View fresh = shotview::frame(second.terrain, second.shot);

    ShotCamera camera;
    camera.reset(shotview::frame(first.terrain, first.shot));
    camera.zoom(7.0f);
    camera.tilt(0.4f);
    camera.orbit(1.1f);
    camera.aimFor(shotview::overview(first.terrain, 0.3f), first.shot.ball);
    for (int frame = 0; frame < 10; ++frame)
        camera.follow(first.shot.ball, true, &first.terrain);
    camera.reset(fresh);
    for (const shotview::View* v : {&camera.shownView(), &camera.goalView()}) {
        EXPECT_EQ(fresh.distance, v->distance);
        EXPECT_EQ(fresh.azimuth, v->azimuth);
        EXPECT_EQ(fresh.elevation, v->elevation);
        EXPECT_EQ(fresh.anchored, v->anchored);
        EXPECT_EQ(fresh.lead.x, v->lead.x);
        EXPECT_EQ(fresh.lead.z, v->lead.z);
    }
}
