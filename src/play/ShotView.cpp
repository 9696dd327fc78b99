#include "play/ShotView.h"

#include <algorithm>
#include <cmath>

#include "course/Triangle.h"
#include "play/Club.h"

namespace shotview {

namespace {

constexpr double pi = 3.14159265358979323846;

// The ball's point the eye must see, and how far short of it a line of sight stops: the ball's
// own surface (radius 0.25 or less) must not count as a wall.
constexpr double ballSightShort = 0.3;
// The cup is looked at a little above its rim, so that the ground round it does not hide it.
constexpr float cupSightLift = 0.1f;
constexpr double cupSightShort = 0.05;
// The ball's height in the window, as a share of it: inside the lower third, clear of the edge.
constexpr double ballRow = 0.24;
constexpr double ballRowLowest = 0.08;
constexpr double ballRowHighest = 1.0 / 3.0;
// The cup stays this many pixels inside the window's edges and below the top band.
constexpr double cupMargin = 8.0;
// Below the top band the cup leaves room for its flag, so that the flag reads too.
constexpr double flagRoom = 48.0;
// The views tried, nearest and lowest first: the first that shows everything is kept.
constexpr float nearestDistance = 8.0f, farthestDistance = 90.0f, distanceStep = 2.0f;
constexpr float lowestElevation = 0.25f, highestElevation = 1.45f, elevationStep = 0.05f;
constexpr double longestLead = 60.0; // world units ahead of the ball the target may sit
// The whole-hole view's height, and the room it leaves round the hole's faces.
constexpr float overviewElevation = 1.0f;
constexpr double overviewRoom = 1.1;

struct D3 {
    double x, y, z;
};
D3 d3(Vector3 v) {
    return {double(v.x), double(v.y), double(v.z)};
}
D3 sub(D3 a, D3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 cross(D3 a, D3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(D3 a, D3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 unit(D3 a) {
    const double n = std::sqrt(dot(a, a));
    return n > 0.0 ? D3{a.x / n, a.y / n, a.z / n} : a;
}

Vector3 lerp(Vector3 a, Vector3 b, double t) {
    return Vector3(float(double(a.x) + (double(b.x) - double(a.x)) * t),
                   float(double(a.y) + (double(b.y) - double(a.y)) * t),
                   float(double(a.z) + (double(b.z) - double(a.z)) * t));
}

// The point short of b by `by` on the way from a.
Vector3 shortOf(Vector3 a, Vector3 b, double by) {
    const D3 d = sub(d3(b), d3(a));
    const double n = std::sqrt(dot(d, d));
    if (n <= by)
        return a;
    return lerp(a, b, 1.0 - by / n);
}

Vector3 forwardOf(float aimDegrees) {
    const double a = double(aimDegrees) * Club::radiansPerDegree;
    return Vector3(float(-std::sin(a)), 0.0f, float(-std::cos(a)));
}

// The window row the ball lands on with the target lead units ahead of it; -1 when behind.
double ballRowFor(View v, Vector3 ball, Vector3 forward, double lead, const Shot& shot) {
    v.lead = Vector3(float(double(forward.x) * lead), 0.0f, float(double(forward.z) * lead));
    double x = 0.0, y = 0.0;
    if (!project(lookOf(v, ball), ball, shot.width, shot.height, x, y))
        return -1.0;
    return y / shot.height;
}

// The view at this distance and elevation with the ball on its row; false when no lead
// within reach puts it there.
bool placeBall(View& v, const Shot& shot) {
    const Vector3 forward = forwardOf(shot.aimDegrees);
    if (ballRowFor(v, shot.ball, forward, longestLead, shot) > ballRow)
        return false;
    double low = 0.0, high = longestLead; // the ball's row falls as the lead grows
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (low + high);
        if (ballRowFor(v, shot.ball, forward, mid, shot) > ballRow)
            low = mid;
        else
            high = mid;
    }
    v.lead = Vector3(float(double(forward.x) * high), 0.0f, float(double(forward.z) * high));
    const double row = ballRowFor(v, shot.ball, forward, high, shot);
    return row >= ballRowLowest && row <= ballRowHighest;
}

bool ballSeen(const Terrain& terrain, const Look& look, Vector3 ball) {
    return clearLine(terrain, look.eye, shortOf(look.eye, ball, ballSightShort));
}

bool cupInFrame(const Shot& shot, const Look& look) {
    double x = 0.0, y = 0.0;
    if (!project(look, shot.cup, shot.width, shot.height, x, y))
        return false;
    return x >= cupMargin && x <= shot.width - cupMargin && y >= cupMargin &&
           y <= shot.height - shot.topBand - flagRoom;
}

} // namespace

Vector3 targetOf(const View& v, Vector3 ball) {
    return v.anchored ? v.lead : ball + v.lead;
}

Look lookOf(const View& v, Vector3 ball) {
    const double a = double(v.azimuth), e = double(v.elevation), d = double(v.distance);
    const double ce = std::cos(e);
    const Vector3 target = targetOf(v, ball);
    // The same orbit the single hole's camera uses, the eye twice as high as the angle gives.
    const Vector3 offset(float(-(ce * d * std::sin(a))), float(2.0 * std::sin(e) * d),
                         float(ce * d * std::cos(a)));
    return Look{target + offset, target, Vector3(float(std::sin(a)), 0.0f, float(-std::cos(a)))};
}

bool project(const Look& look, Vector3 p, int width, int height, double& x, double& y) {
    const D3 eye = d3(look.eye);
    const D3 f = unit(sub(d3(look.target), eye));
    const D3 s = unit(cross(f, d3(look.up)));
    const D3 u = cross(s, f);
    const D3 rel = sub(d3(p), eye);
    const double depth = dot(f, rel);
    if (depth < nearPlane)
        return false;
    const double scale = 1.0 / std::tan(fieldOfViewDegrees * 0.5 * pi / 180.0);
    x = (dot(s, rel) * scale / depth + 1.0) * 0.5 * width;
    y = (dot(u, rel) * scale / depth + 1.0) * 0.5 * height;
    return true;
}

bool clearLine(const Terrain& terrain, Vector3 a, Vector3 b) {
    const D3 o = d3(a);
    const D3 dir = sub(d3(b), o);
    for (int i = 0; i < terrain.count; ++i) {
        const Triangle* t = terrain.triangles[i];
        if (t == nullptr || t->isDegenerate())
            continue;
        const D3 c0 = d3(t->corner(0));
        const D3 e1 = sub(d3(t->corner(1)), c0), e2 = sub(d3(t->corner(2)), c0);
        const D3 p = cross(dir, e2);
        const double det = dot(e1, p);
        if (std::fabs(det) < 1e-12)
            continue;
        const double inv = 1.0 / det;
        const D3 s = sub(o, c0);
        const double u = dot(s, p) * inv;
        if (u < 0.0 || u > 1.0)
            continue;
        const D3 q = cross(s, e1);
        const double v = dot(dir, q) * inv;
        if (v < 0.0 || u + v > 1.0)
            continue;
        const double along = dot(e2, q) * inv;
        if (along > 0.0 && along < 1.0)
            return false;
    }
    return true;
}

float azimuthBehind(float aimDegrees) {
    return float(-(double(aimDegrees) * Club::radiansPerDegree));
}

bool cupShown(const Terrain& terrain, const Shot& shot, const Look& look) {
    const Vector3 sight = shot.cup + Vector3(0.0f, cupSightLift, 0.0f);
    return cupInFrame(shot, look) &&
           clearLine(terrain, look.eye, shortOf(look.eye, sight, cupSightShort));
}

View frame(const Terrain& terrain, const Shot& shot, bool* cupSeen) {
    View best;
    best.azimuth = azimuthBehind(shot.aimDegrees);
    best.distance = 20.0f;
    best.elevation = 0.7f;
    placeBall(best, shot);
    bool haveFallback = false, haveInFrame = false;
    for (float d = nearestDistance; d <= farthestDistance; d += distanceStep)
        for (float e = lowestElevation; e <= highestElevation; e += elevationStep) {
            View v;
            v.azimuth = azimuthBehind(shot.aimDegrees);
            v.distance = d;
            v.elevation = e;
            if (!placeBall(v, shot))
                continue;
            const Look look = lookOf(v, shot.ball);
            if (!ballSeen(terrain, look, shot.ball))
                continue;
            if (cupShown(terrain, shot, look)) {
                if (cupSeen)
                    *cupSeen = true;
                return v;
            }
            // Where a wall hides the cup from every view, the cup's place in the window
            // still shows the player where to play.
            if (!haveInFrame && cupInFrame(shot, look)) {
                best = v;
                haveInFrame = haveFallback = true;
            } else if (!haveFallback) {
                best = v;
                haveFallback = true;
            }
        }
    if (cupSeen)
        *cupSeen = false;
    return best;
}

View overview(const Terrain& terrain, float azimuth) {
    View v;
    v.anchored = true;
    v.azimuth = azimuth;
    v.elevation = overviewElevation;
    if (terrain.count <= 0)
        return v;
    D3 low = d3(terrain.triangles[0]->corner(0)), high = low;
    for (int i = 0; i < terrain.count; ++i)
        for (int j = 0; j < 3; ++j) {
            const D3 c = d3(terrain.triangles[i]->corner(j));
            low = {std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
            high = {std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z)};
        }
    v.lead = Vector3(float(0.5 * (low.x + high.x)), float(0.5 * (low.y + high.y)),
                     float(0.5 * (low.z + high.z)));
    const D3 half = {0.5 * (high.x - low.x), 0.5 * (high.y - low.y), 0.5 * (high.z - low.z)};
    const double radius = std::sqrt(dot(half, half));
    // The eye lies sqrt(cos^2 e + 4 sin^2 e) times the orbit distance from the target; the
    // sphere round the faces fits the narrower half-angle of the view.
    const double e = double(overviewElevation);
    const double stretch = std::sqrt(std::cos(e) * std::cos(e) + 4.0 * std::sin(e) * std::sin(e));
    const double reach = radius * overviewRoom / std::sin(fieldOfViewDegrees * 0.5 * pi / 180.0);
    v.distance = float(std::max(1.0, reach / stretch));
    return v;
}

} // namespace shotview
