#include "LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "Geometry.h"
#include "ShotPlay.h"
#include "course/Level.h"
#include "course/Triangle.h"
#include "physics/Constants.h"

namespace fenlark_tools {

namespace {

// The ball's lowest point must come within the cup's radius less the ball's of its centre.
constexpr double cupReach = double(fenlark::cupRadius) - double(fenlark::ballRadius);

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", v);
    return buffer;
}

std::string point(const Vector3& v) {
    return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
}

} // namespace

LineMap mapLines(std::string_view text) {
    LineMap map;
    Level level;
    level.loadText(text, nullptr, &map);
    freeTriangles(level.triangles, level.triangleCount);
    return map;
}

std::vector<Finding> checkLevelText(std::string_view text) {
    std::vector<Finding> findings;
    Level level;
    LevelError error;
    LineMap map;
    if (!level.loadText(text, &error, &map)) {
        findings.push_back(Finding{Severity::error, error.line, error.message});
        return findings;
    }
    Triangle* const* tris = level.triangles;
    const int count = level.triangleCount;
    auto faceLine = [&](int i) {
        return i < int(map.faceLines.size()) ? map.faceLines[std::size_t(i)] : 0;
    };
    auto warn = [&](int line, std::string message) {
        findings.push_back(Finding{Severity::warning, line, std::move(message)});
    };

    for (int i = 0; i < count; ++i) {
        const Triangle& t = *tris[i];
        if (t.isDegenerate()) {
            warn(faceLine(i), "face " + std::to_string(i) +
                                  " is degenerate: its corners coincide or lie on one line, "
                                  "so the ball passes through it");
            continue;
        }
        const Vector3 n = t.normal();
        if (n.y < downFacingY)
            warn(faceLine(i), "face " + std::to_string(i) +
                                  " turns its playing side down (normal " + point(n) +
                                  "): ground lists its corners so that the normal points up");
    }

    const Vector3 tee = level.teePosition;
    const Ground underTee = groundBelow(tris, count, tee.x, tee.z, tee.y);
    if (underTee.face < 0) {
        warn(map.teeLine, "the tee " + point(tee) +
                              " has no face under it: the ball falls off the course at once");
    } else {
        const double height = (double(tee.y) - underTee.height) * double(underTee.normal.y);
        if (height < double(minTeeHeight))
            warn(map.teeLine, "the tee stands " + number(height) + " above face " +
                                  std::to_string(underTee.face) + "; it must stand at least " +
                                  number(minTeeHeight) + " above it, or the ball falls through");
    }

    const Vector3 cup = level.holePosition;
    const Ground underCup = groundBelow(tris, count, cup.x, cup.z, double(cup.y) + cupReach);
    if (underCup.face < 0) {
        warn(map.holeLine, "the cup " + point(cup) + " has no face under it");
    } else {
        // A slow ball touching ground face f at p has its lowest point at
        // p + n r - (0, r, 0); the cup catches it when that point lies within cupReach.
        double nearest = INFINITY;
        for (int i = 0; i < count; ++i) {
            const Triangle& t = *tris[i];
            const Vector3 n = t.normal();
            if (t.isDegenerate() || !(n.y > 0.0f))
                continue;
            const double r = fenlark::ballRadius;
            const Vector3 q(float(cup.x - n.x * r), float(cup.y - n.y * r + r),
                            float(cup.z - n.z * r));
            nearest =
                std::min(nearest, distanceToTriangle(q, t.corner(0), t.corner(1), t.corner(2)));
        }
        if (!(nearest < cupReach))
            warn(map.holeLine, "the cup " + point(cup) + " lies " + number(nearest) +
                                   " from the nearest point a rolling ball reaches; a ball "
                                   "drops in only within " +
                                   number(cupReach) + " of the cup's centre");
    }

    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    // The triangles are ours: nobody else took them over.
    freeTriangles(level.triangles, level.triangleCount);
    return findings;
}

int checkLevelFile(const std::string& fileName, std::ostream& out) {
    std::string text;
    if (!readFile(fileName, text)) {
        out << fileName << ": cannot open the file\n";
        return 2;
    }
    int status = 0;
    for (const Finding& f : checkLevelText(text)) {
        out << fileName;
        if (f.line > 0)
            out << ':' << f.line;
        out << ": " << (f.severity == Severity::warning ? "warning: " : "") << f.message << '\n';
        status = std::max(status, f.severity == Severity::error ? 2 : 1);
    }
    return status;
}

int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "usage: fenlark-check LEVEL...\n"
               "Reads each level file as the game does and reports its problems as\n"
               "file:line: message. Exit status: 0 clean, 1 warnings only, 2 errors.\n";
        return 2;
    }
    int status = 0;
    for (const std::string& name : args)
        status = std::max(status, checkLevelFile(name, out));
    return status;
}

} // namespace fenlark_tools
