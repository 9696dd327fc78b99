#include "TopView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "course/Triangle.h"
#include "physics/World.h"

namespace fenlark_tools {

namespace {

// Faces whose normal is this close to level are walls: seen from above they are lines.
constexpr float wallNormalY = 0.25f;
// Picture pixels per world unit, and the most pixels the longer side may take.
constexpr double pixelsPerUnit = 24.0;
constexpr double largestSide = 1200.0;
const char* const pathColours[] = {"#e8262b", "#1f5fe0", "#f0a020", "#9b30d0", "#00a0a0"};

std::string num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", v);
    return buffer;
}

std::string colour(const float* rgba, double shade) {
    char buffer[16];
    auto channel = [&](float c) {
        return int(std::lround(std::clamp(double(c) * shade, 0.0, 1.0) * 255.0));
    };
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel(rgba[0]), channel(rgba[1]),
                  channel(rgba[2]));
    return buffer;
}

struct Drawn {
    double order; // painted from low to high
    std::string element;
};

} // namespace

const char* pictureOutcome(StrokeEnd end) {
    switch (end) {
    case StrokeEnd::rest:
        return "rest";
    case StrokeEnd::holed:
        return "holed";
    case StrokeEnd::offCourse:
        return "penalty";
    case StrokeEnd::frameCap:
    case StrokeEnd::refused:
        break;
    }
    return "unfinished";
}

std::string drawTopView(const World& world, const std::vector<DrawnPath>& paths) {
    Triangle* const* tris = world.getTriangles();
    const int count = world.getTriangleCount();

    double minX = world.getTeePosition().x, maxX = minX;
    double minZ = world.getTeePosition().z, maxZ = minZ;
    double minY = INFINITY, maxY = -INFINITY;
    auto extend = [&](const Vector3& p) {
        minX = std::min(minX, double(p.x));
        maxX = std::max(maxX, double(p.x));
        minZ = std::min(minZ, double(p.z));
        maxZ = std::max(maxZ, double(p.z));
    };
    extend(world.getHolePosition());
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < 3; ++j) {
            const Vector3& c = tris[i]->corner(j);
            extend(c);
            minY = std::min(minY, double(c.y));
            maxY = std::max(maxY, double(c.y));
        }
    const double margin = 2.0;
    minX -= margin;
    minZ -= margin;
    maxX += margin;
    maxZ += margin;
    const double w = maxX - minX, h = maxZ - minZ;
    const double scale = std::min(pixelsPerUnit, largestSide / std::max(w, h));
    const double range = maxY - minY;

    std::vector<Drawn> faces;
    for (int i = 0; i < count; ++i) {
        const Triangle& t = *tris[i];
        if (t.isDegenerate())
            continue;
        const Vector3& a = t.corner(0);
        const Vector3& b = t.corner(1);
        const Vector3& c = t.corner(2);
        const double top = std::max({double(a.y), double(b.y), double(c.y)});
        const double mean = (double(a.y) + b.y + c.y) / 3.0;
        // Lower ground is darker, so hills, ramps and bowls read at a glance.
        const double shade = range > 0.0 ? 0.55 + 0.45 * (mean - minY) / range : 1.0;
        const std::string fill = colour(t.getDiffuseColor(), shade);
        const std::string points = num(a.x) + "," + num(a.z) + " " + num(b.x) + "," + num(b.z) +
                                   " " + num(c.x) + "," + num(c.z);
        const bool wall = std::fabs(t.normal().y) < wallNormalY;
        std::string e = "<polygon class=\"" + std::string(wall ? "wall" : "face") +
                        "\" data-face=\"" + std::to_string(i) + "\" points=\"" + points +
                        "\" fill=\"" + fill + "\" stroke=\"" + fill + "\" stroke-width=\"" +
                        (wall ? "0.15" : "0.03") + "\" stroke-linejoin=\"round\"/>\n";
        // Walls after all ground at their height, so that their lines stay on top.
        faces.push_back(Drawn{wall ? top + 0.001 : mean, e});
    }
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Drawn& x, const Drawn& y) { return x.order < y.order; });

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(std::ceil(w * scale)) +
           "\" height=\"" + num(std::ceil(h * scale)) + "\" viewBox=\"" + num(minX) + " " +
           num(minZ) + " " + num(w) + " " + num(h) + "\">\n";
    svg += "<title>Fenlark course from above: x across, z down the page</title>\n";
    svg += "<rect x=\"" + num(minX) + "\" y=\"" + num(minZ) + "\" width=\"" + num(w) +
           "\" height=\"" + num(h) + "\" fill=\"#101418\"/>\n";
    svg += "<g class=\"terrain\">\n";
    for (const Drawn& d : faces)
        svg += d.element;
    svg += "</g>\n";

    const Vector3 tee = world.getTeePosition();
    const Vector3 cup = world.getHolePosition();
    svg += "<circle class=\"cup\" cx=\"" + num(cup.x) + "\" cy=\"" + num(cup.z) +
           "\" r=\"1\" fill=\"#000000\" fill-opacity=\"0.55\"/>\n";
    svg += "<circle class=\"cup-reach\" cx=\"" + num(cup.x) + "\" cy=\"" + num(cup.z) +
           "\" r=\"0.7\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"0.05\" "
           "stroke-dasharray=\"0.15 0.1\"/>\n";
    svg += "<circle class=\"tee\" cx=\"" + num(tee.x) + "\" cy=\"" + num(tee.z) +
           "\" r=\"0.3\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"0.06\"/>\n";

    svg += "<g class=\"paths\">\n";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const DrawnPath& p = paths[i];
        if (p.points.empty())
            continue;
        const char* stroke = pathColours[i % std::size(pathColours)];
        svg += "<polyline class=\"path\" data-stroke=\"" + std::to_string(i + 1) +
               "\" data-outcome=\"" + pictureOutcome(p.end) + "\" fill=\"none\" stroke=\"" +
               stroke + "\" stroke-width=\"0.1\" stroke-linejoin=\"round\" points=\"";
        for (std::size_t k = 0; k < p.points.size(); ++k) {
            if (k > 0)
                svg += ' ';
            svg += num(p.points[k].x) + "," + num(p.points[k].z);
        }
        svg += "\"/>\n";
        const Vector3& end = p.points.back();
        svg += "<circle class=\"path-end\" cx=\"" + num(end.x) + "\" cy=\"" + num(end.z) +
               "\" r=\"0.3\" fill=\"" + stroke + "\"/>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace fenlark_tools
