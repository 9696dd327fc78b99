/*
 * Draws a course and the strokes played on it as one SVG string. A pass over the triangles, tee
 * and hole fixes the extents, and a pass over the paths finds their heights and the longest
 * distance travelled; panel, text size and pixel scale follow from these. The elements are then
 * appended back to front, since SVG paints later elements over earlier ones: terrain sorted by
 * height, grid, cup and tee, paths, then the profile or the outcome key and the captions.
 * Coordinates are written in world units and the viewBox does the scaling. The world is only read.
 */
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

// Finer, for the profile, where a hundredth of a unit of height is a visible step.
std::string fine(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", v);
    return buffer;
}

// Scales three colour channels by shade and leaves alpha unread. Clamping to 0..1 keeps each
// channel at two hex digits, which the #rrggbb form needs: 1.0 at shade 0.55 gives 140.25, rounds
// to 140 and prints as 8c.
std::string colour(const float* rgba, double shade) {
    char buffer[16];
    auto channel = [&](float c) {
        return int(std::lround(std::clamp(double(c) * shade, 0.0, 1.0) * 255.0));
    };
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel(rgba[0]), channel(rgba[1]),
                  channel(rgba[2]));
    return buffer;
}

// A finished polygon with its sort key, so the text can be built in triangle order and painted in
// height order.
struct Drawn {
    double order; // painted from low to high
    std::string element;
};

} // namespace

// The switch has no default, so a compiler can warn when StrokeEnd gains a value. frameCap and
// refused break out and share the colour after it.
const char* outcomeColour(StrokeEnd end) {
    switch (end) {
    case StrokeEnd::rest:
        return "#f0d040";
    case StrokeEnd::holed:
        return "#20c040";
    case StrokeEnd::offCourse:
        return "#e02020";
    case StrokeEnd::frameCap:
    case StrokeEnd::refused:
        break;
    }
    return "#ff00ff";
}

// Must group the ends as outcomeColour does, because the key under a sweep pairs one colour with
// one word.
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

std::string drawTopView(const World& world, const std::vector<DrawnPath>& paths,
                        const TopViewOptions& options) {
    Triangle* const* tris = world.getTriangles();
    const int count = world.getTriangleCount();

    // The box starts at the tee and grows, so it is finite even for a world with no triangles.
    // Path points do not widen it, so a ball that flies past the margin can leave the picture.
    double minX = world.getTeePosition().x, maxX = minX;
    double minZ = world.getTeePosition().z, maxZ = minZ;
    // Only triangle corners move these two; with no triangles they stay infinite, which the
    // isfinite tests below catch.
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
    const double w = maxX - minX, courseHeight = maxZ - minZ;
    const double range = maxY - minY;
    // The profile's panel below the course: heights of the ground and of every path.
    const bool profile = !options.byOutcome && !paths.empty();
    // The profile's heights start from the ground and are widened by the paths, so a ball lifted
    // above the highest corner still fits in the panel.
    double lowest = std::isfinite(minY) ? minY : 0.0, highest = std::isfinite(maxY) ? maxY : 1.0;
    double longest = 0.0;
    for (const DrawnPath& p : paths) {
        // Distance is measured across the ground, leaving out height. The profile below must sum
        // it the same way, or the longest path would not end at the panel's right edge.
        double travelled = 0.0;
        for (std::size_t k = 0; k < p.points.size(); ++k) {
            lowest = std::min(lowest, double(p.points[k].y));
            highest = std::max(highest, double(p.points[k].y));
            if (k > 0) {
                const double dx = double(p.points[k].x) - p.points[k - 1].x;
                const double dz = double(p.points[k].z) - p.points[k - 1].z;
                travelled += std::sqrt(dx * dx + dz * dz);
            }
        }
        longest = std::max(longest, travelled);
    }
    // At least one unit of height keeps yOf from dividing by zero on a level course and stops tiny
    // bumps from filling the panel.
    if (highest - lowest < 1.0)
        highest = lowest + 1.0;
    // The panel takes three tenths of the course's depth but at least 6 units: 12 for a course 40
    // deep, 6 for one 10 deep.
    const double panelGap = 2.0, panelHeight = std::max(6.0, 0.3 * courseHeight);
    const double panelTop = maxZ + panelGap;
    // Text is sized in world units, so it has to grow with the course to stay readable: 48 units
    // on the longer side give 48 / 60 = 0.8.
    const double fontSize = std::clamp(std::max(w, courseHeight) / 60.0, 0.35, 1.2);
    const double captions = 2.0 * 1.3 * fontSize + 0.6; // the two lines under it all
    const double h = courseHeight + (profile ? panelGap + panelHeight : 0.0) + captions;
    // 24 pixels a unit lasts up to 50 units on the longer side, panel and captions included.
    // Beyond that the picture is held to 1200 pixels, so 100 units get 12 each.
    const double scale = std::min(pixelsPerUnit, largestSide / std::max(w, h));

    std::vector<Drawn> faces;
    for (int i = 0; i < count; ++i) {
        const Triangle& t = *tris[i];
        // Skipping a face does not renumber the rest: data-face stays the index in the world's own
        // triangle list.
        if (t.isDegenerate())
            continue;
        const Vector3& a = t.corner(0);
        const Vector3& b = t.corner(1);
        const Vector3& c = t.corner(2);
        const double top = std::max({double(a.y), double(b.y), double(c.y)});
        // With corners from 0 to 4, a face of mean height 1 keeps 0.55 + 0.45 * 0.25 = 0.6625 of
        // its colour. A course all at one height gets shade 1, which avoids dividing by zero.
        const double mean = (double(a.y) + b.y + c.y) / 3.0;
        // Lower ground is darker, so hills, ramps and bowls read at a glance.
        const double shade = range > 0.0 ? 0.55 + 0.45 * (mean - minY) / range : 1.0;
        const std::string fill = colour(t.getDiffuseColor(), shade);
        const std::string points = num(a.x) + "," + num(a.z) + " " + num(b.x) + "," + num(b.z) +
                                   " " + num(c.x) + "," + num(c.z);
        // The sign is dropped, so the answer does not depend on which way the face points.
        const bool wall = std::fabs(t.normal().y) < wallNormalY;
        // An upright face seen from above has next to no area, so its outline, in the fill's
        // colour, is what shows. On ground faces the thin outline covers the hairline gaps a
        // renderer can leave between neighbours.
        std::string e = "<polygon class=\"" + std::string(wall ? "wall" : "face") +
                        "\" data-face=\"" + std::to_string(i) + "\" points=\"" + points +
                        "\" fill=\"" + fill + "\" stroke=\"" + fill + "\" stroke-width=\"" +
                        (wall ? "0.15" : "0.03") + "\" stroke-linejoin=\"round\"/>\n";
        // Walls after all ground at their height, so that their lines stay on top.
        faces.push_back(Drawn{wall ? top + 0.001 : mean, e});
    }
    // A stable sort leaves faces of equal order in the world's order, so their overlap does not
    // depend on the sort's inner workings.
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Drawn& x, const Drawn& y) { return x.order < y.order; });

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Width and height are in pixels, the viewBox in world units. Rounded up, the sizes have at
    // most four digits, so num prints them whole.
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

    // The grid: every unit, every fifth line stronger and numbered along the top and left.
    svg += "<g class=\"grid\" stroke=\"#ffffff\" fill=\"none\">\n";
    // Lines sit on whole units inside the box: a minX of -3.4 starts at -3. The remainder test
    // also holds left of zero, as -5 % 5 is 0. The string it picks closes the stroke-width
    // attribute and opens stroke-opacity, whose closing quote comes with the next literal.
    for (int x = int(std::ceil(minX)); x <= int(std::floor(maxX)); ++x)
        svg += "<line class=\"grid-line\" x1=\"" + num(x) + "\" y1=\"" + num(minZ) + "\" x2=\"" +
               num(x) + "\" y2=\"" + num(maxZ) + "\" stroke-width=\"" +
               (x % 5 == 0 ? "0.05\" stroke-opacity=\"0.45" : "0.02\" stroke-opacity=\"0.25") +
               "\"/>\n";
    for (int z = int(std::ceil(minZ)); z <= int(std::floor(maxZ)); ++z)
        svg += "<line class=\"grid-line\" x1=\"" + num(minX) + "\" y1=\"" + num(z) + "\" x2=\"" +
               num(maxX) + "\" y2=\"" + num(z) + "\" stroke-width=\"" +
               (z % 5 == 0 ? "0.05\" stroke-opacity=\"0.45" : "0.02\" stroke-opacity=\"0.25") +
               "\"/>\n";
    svg += "</g>\n<g class=\"coordinates\" fill=\"#ffffff\" font-family=\"sans-serif\" "
           "font-size=\"" +
           num(fontSize) + "\">\n";
    // Starts at the first multiple of five inside the box: a minX of -7.3 gives ceil(-1.46) = -1,
    // so -5.
    for (int x = int(std::ceil(minX / 5.0)) * 5; x <= maxX; x += 5)
        svg += "<text class=\"coordinate\" data-x=\"" + std::to_string(x) + "\" x=\"" +
               num(x + 0.1) + "\" y=\"" + num(minZ + fontSize) + "\">x " + std::to_string(x) +
               "</text>\n";
    for (int z = int(std::ceil(minZ / 5.0)) * 5; z <= maxZ; z += 5)
        svg += "<text class=\"coordinate\" data-z=\"" + std::to_string(z) + "\" x=\"" +
               num(minX + 0.1) + "\" y=\"" + num(z - 0.1) + "\">z " + std::to_string(z) +
               "</text>\n";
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
        // Colours repeat after the fifth stroke. Colour and number go by the index in paths, empty
        // ones counted, so a stroke carries the same ones here and in the profile.
        const char* stroke =
            options.byOutcome ? outcomeColour(p.end) : pathColours[i % std::size(pathColours)];
        svg += "<polyline class=\"path\" data-stroke=\"" + std::to_string(i + 1) +
               "\" data-outcome=\"" + pictureOutcome(p.end) + "\" fill=\"none\" stroke=\"" +
               stroke + "\" stroke-width=\"" + (options.byOutcome ? "0.04" : "0.1") +
               "\" stroke-linejoin=\"round\" points=\"";
        for (std::size_t k = 0; k < p.points.size(); ++k) {
            if (k > 0)
                svg += ' ';
            svg += num(p.points[k].x) + "," + num(p.points[k].z);
        }
        svg += "\"/>\n";
        const Vector3& end = p.points.back();
        svg += "<circle class=\"path-end\" cx=\"" + num(end.x) + "\" cy=\"" + num(end.z) +
               "\" r=\"" + (options.byOutcome ? "0.12" : "0.3") + "\" fill=\"" + stroke + "\"/>\n";
    }
    svg += "</g>\n";

    // Baseline of the first caption. The grid caption takes the second line even when the first
    // stays blank, as it does with no paths and no colouring by outcome.
    const double textTop = (profile ? panelTop + panelHeight : maxZ) + 1.3 * fontSize;
    // A line of text under the picture, smaller when it would not fit across (visible: its
    // length in characters, markup left out).
    auto caption = [&](double y, const std::string& text, std::size_t visible) {
        // A character is taken to be 0.56 of the font size wide. With w at 20, 70 characters get
        // at most 19.6 / 39.2 = 0.5. The margins keep w at 4 or more, so the size stays positive.
        const double size = std::min(fontSize, (w - 0.4) / (0.56 * double(visible)));
        svg += "<text class=\"legend\" x=\"" + num(minX + 0.2) + "\" y=\"" + num(y) +
               "\" fill=\"#ffffff\" font-family=\"sans-serif\" font-size=\"" + num(size) + "\">" +
               text + "</text>\n";
    };
    if (profile) {
        // Distance along the path across, height up; the panel's own frame and levels.
        const double left = minX + 1.0, right = maxX - 0.5;
        // One scale serves all the paths, so their lengths can be compared. When no ball moved
        // across the ground it is 0 and the points stay at the left edge.
        const double across = longest > 0.0 ? (right - left) / longest : 0.0;
        // SVG's y grows downwards, so height is taken off the panel's bottom: with the top at 42,
        // a panel of 12 and heights 0 to 4, height 1 lands at 54 - 3 = 51.
        auto yOf = [&](double height) {
            return panelTop + panelHeight - (height - lowest) / (highest - lowest) * panelHeight;
        };
        svg += "<g class=\"profile\">\n<rect x=\"" + num(left) + "\" y=\"" + num(panelTop) +
               "\" width=\"" + num(right - left) + "\" height=\"" + num(panelHeight) +
               "\" fill=\"#1c2228\" stroke=\"#808890\" stroke-width=\"0.04\"/>\n";
        // The exact comparison works because level is a copy of one of the two. The upper label is
        // lowered by a line so that it hangs inside the panel.
        for (double level : {lowest, highest}) {
            svg += "<text class=\"height\" x=\"" + num(minX + 0.1) + "\" y=\"" +
                   num(yOf(level) + (level == lowest ? 0.0 : fontSize)) +
                   "\" fill=\"#ffffff\" font-family=\"sans-serif\" font-size=\"" +
                   num(fontSize * 0.8) + "\">y " + num(level) + "</text>\n";
        }
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const DrawnPath& p = paths[i];
            if (p.points.empty())
                continue;
            svg += "<polyline class=\"profile-path\" data-stroke=\"" + std::to_string(i + 1) +
                   "\" fill=\"none\" stroke=\"" + pathColours[i % std::size(pathColours)] +
                   "\" stroke-width=\"0.08\" stroke-linejoin=\"round\" points=\"";
            double travelled = 0.0;
            for (std::size_t k = 0; k < p.points.size(); ++k) {
                if (k > 0) {
                    const double dx = double(p.points[k].x) - p.points[k - 1].x;
                    const double dz = double(p.points[k].z) - p.points[k - 1].z;
                    travelled += std::sqrt(dx * dx + dz * dz);
                    svg += ' ';
                }
                svg += fine(left + travelled * across) + "," + fine(yOf(p.points[k].y));
            }
            svg += "\"/>\n";
        }
        svg += "</g>\n";
        const std::string text = "above: each stroke's height (y) along the " + num(longest) +
                                 " units it travelled at most";
        caption(textTop, text, text.size());
    } else if (options.byOutcome) {
        // visible counts the words without their tspan markup, so that caption can size the text:
        // 7 for the prefix, then 6, 5, 8 and 11, which makes 37.
        std::string key = "paths: ";
        std::size_t visible = key.size();
        // refused is left out because it shares frameCap's word and colour and would list
        // "unfinished" twice.
        for (StrokeEnd e :
             {StrokeEnd::holed, StrokeEnd::rest, StrokeEnd::offCourse, StrokeEnd::frameCap}) {
            const std::string word = pictureOutcome(e);
            key += "<tspan fill=\"" + std::string(outcomeColour(e)) + "\">" + word + "</tspan> ";
            visible += word.size() + 1;
        }
        caption(textTop, key, visible);
    }
    const std::string gridText = "grid 1 unit; x across, z down the page (aim 0 is up)";
    caption(textTop + fontSize * 1.3, gridText, gridText.size());
    svg += "</svg>\n";
    return svg;
}

} // namespace fenlark_tools
