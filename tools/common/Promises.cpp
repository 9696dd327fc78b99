/*
 * Tests the promise lines in a level's text by playing strokes on the hole. checkPromises reads
 * the lines, requires exactly one of the two kinds, then loads the text into a HeadlessHole and
 * collects resting states from the tee and from places spread over the ground. Strokes from all
 * those states add up in one EscapeSweep, and its count of strokes that left the course decides
 * the verdict. Reasons gather in the result's broken list; the function returns early where there
 * is nothing to play.
 */
#include "Promises.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ShotPlay.h"
#include "core/TextFile.h"
#include "course/Level.h"

namespace fenlark_tools {

namespace {

// A ground face this level (its normal's y at least this) is a place a ball is set down on.
constexpr float flatGroundY = 0.9f;
// The ball is set down this far above each place and left to settle where it will.
constexpr float dropHeight = 0.4f;
// Places spread over the ground, besides the tee.
constexpr std::size_t spreadCount = 8;
// The strokes all the way round: every 12 degrees, at powers from soft to the club's 30.
constexpr float roundAimStep = 12.0f;
// At 12 degrees a step a turn has 30 aims, so these six powers make 180 strokes from one place,
// and up to 1620 from the tee and eight more.
const std::vector<float> roundPowers{4.0f, 9.0f, 14.0f, 19.0f, 24.0f, 30.0f};

// Places spread over the hole's ground: the centres of flat ground faces, each the farthest
// from those already taken, starting from the one nearest the cup.
std::vector<Vector3> spreadPlaces(const World& w, std::size_t count) {
    std::vector<Vector3> centres;
    for (int i = 0; i < w.getTriangleCount(); ++i) {
        const Triangle* t = w.getTriangles()[i];
        // For a unit normal, 0.9 is a slope of about 26 degrees; a ground face pointing downward
        // has a negative y and drops out too.
        if (paintOf(*t) == Paint::ground && t->normal().y > flatGroundY)
            centres.push_back((t->corner(0) + t->corner(1) + t->corner(2)) / 3.0f);
    }
    // Squared distance with height left out. Distances are only compared with each other, so no
    // root is needed.
    auto flat = [](const Vector3& a, const Vector3& b) {
        const double dx = double(a.x) - b.x, dz = double(a.z) - b.z;
        return dx * dx + dz * dz;
    };
    std::vector<Vector3> chosen;
    // With no flat ground the tee is the only start, which checkPromises then reports as too few
    // places.
    if (centres.empty())
        return chosen;
    const Vector3 cup = w.getHolePosition();
    chosen.push_back(
        *std::min_element(centres.begin(), centres.end(), [&](const Vector3& a, const Vector3& b) {
            return flat(a, cup) < flat(b, cup);
        }));
    // Each round takes the centre whose nearest chosen place is farthest away. With the cup at 0
    // and centres at 0, 4 and 10 on a line, 0 comes first, then 10 (gap 100 against 16), then 4.
    // The smaller of the two sizes ends the loop once every centre is used.
    while (chosen.size() < std::min(count, centres.size())) {
        const Vector3* best = nullptr;
        // Starting below 0 lets even a gap of 0 win, so best is set when centres share a spot.
        double bestGap = -1.0;
        for (const Vector3& c : centres) {
            double gap = INFINITY;
            for (const Vector3& k : chosen)
                gap = std::min(gap, flat(c, k));
            if (gap > bestGap) {
                bestGap = gap;
                best = &c;
            }
        }
        chosen.push_back(*best);
    }
    return chosen;
}

std::string place(const Vector3& p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", double(p.x), double(p.y), double(p.z));
    return buffer;
}

// The prefix is 7 characters, so at least one more must name the hazard.
bool isHazard(const std::string& p) {
    return p.rfind("hazard ", 0) == 0 && p.size() > 7;
}

} // namespace

// The listed colours lie much farther apart than the tolerance, so at most one test matches and
// their order does not matter.
Paint paintOf(const Triangle& t) {
    const float* c = t.getDiffuseColor();
    auto is = [&](float r, float g, float b) {
        return std::fabs(c[0] - r) < 0.005f && std::fabs(c[1] - g) < 0.005f &&
               std::fabs(c[2] - b) < 0.005f;
    };
    if (is(0.55f, 0.38f, 0.22f))
        return Paint::wall;
    if (is(0.15f, 0.30f, 0.75f))
        return Paint::water;
    if (is(0.60f, 0.60f, 0.62f))
        return Paint::stone;
    if (is(0.25f, 0.62f, 0.25f) || is(0.35f, 0.85f, 0.35f) || is(0.45f, 0.70f, 0.30f) ||
        is(0.30f, 0.72f, 0.40f))
        return Paint::ground;
    return Paint::other;
}

std::vector<std::string> promises(std::string_view text, std::vector<int>* lines) {
    std::vector<std::string> out;
    constexpr std::string_view key = "# promise ";
    std::size_t at = 0;
    int number = 0;
    std::string_view line;
    while (textfile::nextLine(text, at, line)) {
        // Counts every line, promise or not, so the numbers match the level text.
        ++number;
        if (line.substr(0, key.size()) == key) {
            line.remove_prefix(key.size());
            // A carriage return left at the end would keep "enclosed" from comparing equal.
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
                line.remove_suffix(1);
            out.emplace_back(line);
            if (lines)
                lines->push_back(number);
        }
    }
    return out;
}

PromiseCheck checkPromises(std::string_view levelText) {
    PromiseCheck check;
    std::vector<int> lines;
    check.said = promises(levelText, &lines);
    int enclosedLine = 0, hazardLine = 0;
    std::string hazard;
    for (std::size_t i = 0; i < check.said.size(); ++i) {
        // The first line of each kind sets the line number; repeats stay in said but change
        // nothing here. Other wording counts as neither kind.
        if (check.said[i] == "enclosed" && enclosedLine == 0)
            enclosedLine = lines[i];
        else if (isHazard(check.said[i]) && hazardLine == 0) {
            hazardLine = lines[i];
            hazard = check.said[i];
        }
    }
    const bool enclosed = enclosedLine > 0;
    if (enclosed == (hazardLine > 0)) {
        check.broken.push_back(
            enclosed
                ? "the hole makes both promises, \"# promise enclosed\" and \"# promise " + hazard +
                      "\": its walls either keep every stroke on the course or "
                      "they do not"
                : "the hole makes no promise: a hole states \"# promise enclosed\" (its "
                  "walls keep every stroke on the course) or \"# promise hazard WHAT\" (a "
                  "stroke can leave it)");
        return check;
    }
    check.line = enclosed ? enclosedLine : hazardLine;

    HeadlessHole hole;
    LevelError error;
    if (!hole.loadText(levelText, &error)) {
        check.broken.push_back("the level does not load, so no stroke tests its promise");
        return check;
    }
    if (!hole.ballRestsOnTee()) {
        check.broken.push_back("the ball does not come to rest on the tee, so no stroke tests "
                               "its promise");
        return check;
    }
    // The tee's state comes first and is the pattern for the others, which replace only the ball's
    // position and motion.
    std::vector<HoleState> starts{hole.save()};
    for (const Vector3& p : spreadPlaces(hole.world(), spreadCount)) {
        HoleState s = starts.front();
        s.ball.setPosition(p + Vector3(0.0f, dropHeight, 0.0f));
        s.ball.setVelocity(Vector3());
        // The copied ball was at rest on the tee; it has to move again to drop onto the new place.
        s.ball.wake();
        hole.restore(s);
        // A ball that rolls off the course is put back on the tee and settles there, so settle()
        // alone would accept it. The stroke it was charged gives it away.
        if (hole.settle() && hole.strokes() == 0)
            starts.push_back(hole.save());
    }
    check.places = int(starts.size());
    // No return here: the strokes are still played, so a broken promise is reported along with the
    // shortage.
    if (check.places < minPromisePlaces)
        check.broken.push_back("a ball comes to rest at only " + std::to_string(check.places) +
                               " of the places the promise is tested from (the tee and the "
                               "centres of flat ground faces); it needs " +
                               std::to_string(minPromisePlaces));

    for (const HoleState& s : starts)
        sweepRound(hole, s, roundAimStep, roundPowers, check.sweep);
    const EscapeSweep& sweep = check.sweep;
    // Without this case an enclosed promise would pass with nothing tested.
    if (sweep.shots == 0) {
        check.broken.push_back("no stroke was played");
    } else if (enclosed && sweep.leftCourse > 0) {
        std::string message =
            "the promise \"enclosed\" is broken: " + std::to_string(sweep.leftCourse) + " of " +
            std::to_string(sweep.shots) + " strokes leave the course";
        // firstEscapes and escapeStarts run in parallel: the same index gives a stroke and where
        // it began.
        for (std::size_t i = 0; i < sweep.firstEscapes.size(); ++i) {
            char stroke[64];
            std::snprintf(stroke, sizeof stroke, " aim %g power %g",
                          double(sweep.firstEscapes[i].aimDegrees),
                          double(sweep.firstEscapes[i].power));
            message += std::string(i == 0 ? ", such as from " : "; from ") +
                       place(sweep.escapeStarts[i]) + stroke;
        }
        // One escape breaks "enclosed", while a hazard needs just one escape to hold.
        check.broken.push_back(message);
    } else if (!enclosed && sweep.leftCourse == 0) {
        check.broken.push_back("the promise \"" + hazard + "\" is broken: none of " +
                               std::to_string(sweep.shots) +
                               " strokes all the way round, at every power, leaves the course");
    }
    return check;
}

} // namespace fenlark_tools
