// The top view picture: well-formed XML, the tee and cup where the level puts them, and each
// stroke's path through the very points the ball passed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShotPlay.h"
#include "TopView.h"

using namespace fenlark_tools;

namespace {

// Plays two fixed strokes on the dogleg level, has drawTopView draw them, and reads the picture
// back to compare it with the level and the recorded paths. The SVG text goes through wellFormed,
// which flattens it into a list of elements; the tests pick from that list by tag name and class,
// and points turns a point list back into numbers. Results and drawn paths are matched by index
// alone, so the strokes must be drawn in the order they were played. The checker has a test of its
// own, since the picture tests rely on the list it returns.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// A small well-formedness check: one root, every tag closed in order, attributes quoted and
// not repeated, no stray "<" or "&" in text. Fills the elements met, in document order.
bool wellFormed(const std::string& xml, std::vector<Element>& elements, std::string& why) {
    // Names of the tags still open, innermost last. A closing tag must match the last one, and an
    // empty stack means the scan stands outside the root.
    std::vector<std::string> open;
    std::size_t i = 0;
    int roots = 0;
    // Returns false so that a caller can record the reason and leave in one statement. It reads i
    // by reference, so the offset is where the scan stands, not where the tag began: in
    // "<svg></g></svg>" the stray tag starts at 5 but is reported at 8, after its name.
    auto fail = [&](const std::string& w) {
        why = w + " at offset " + std::to_string(i);
        return false;
    };
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    auto isName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
    };
    while (i < xml.size()) {
        if (xml[i] != '<') {
            // These two are the only escapes accepted in text; another one, such as "&gt;", is
            // refused as a bare "&".
            if (xml[i] == '&' && xml.compare(i, 5, "&amp;") != 0 && xml.compare(i, 4, "&lt;") != 0)
                return fail("bare &");
            // White space may stand outside the root, which lets through the line breaks after the
            // declaration and at the end.
            if (open.empty() && !std::isspace(static_cast<unsigned char>(xml[i])))
                return fail("text outside the root");
            ++i;
            continue;
        }
        if (xml.compare(i, 2, "<?") == 0) {
            const std::size_t end = xml.find("?>", i);
            // The search result must be tested before it is used: npos + 2 would wrap round to 1
            // and send the scan back to the start.
            if (end == std::string::npos || !open.empty() || roots > 0)
                return fail("misplaced declaration");
            i = end + 2;
            continue;
        }
        const bool closing = xml.compare(i, 2, "</") == 0;
        i += closing ? 2 : 1;
        std::string name;
        while (i < xml.size() && isName(xml[i]))
            name += xml[i++];
        // Comments and doctypes end up here too, because "!" is not a name character.
        if (name.empty())
            return fail("tag without a name");
        if (closing) {
            // The empty test comes first because back() on an empty vector is undefined.
            if (open.empty() || open.back() != name)
                return fail("</" + name + "> closes nothing open");
            open.pop_back();
            if (i >= xml.size() || xml[i] != '>')
                return fail("unterminated closing tag");
            ++i;
            continue;
        }
        Element e{name, {}};
        // Reads one attribute per round. The only way out without failing leaves i on ">" or on
        // the "/" of "/>", and the choice after the loop depends on that.
        for (;;) {
            while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i])))
                ++i;
            if (i >= xml.size())
                return fail("unterminated tag");
            if (xml[i] == '>' || xml.compare(i, 2, "/>") == 0)
                break;
            std::string key;
            while (i < xml.size() && isName(xml[i]))
                key += xml[i++];
            // Requiring i + 1 to be inside the text keeps both character reads in range. In "<svg
            // a=1/>" the character after "=" is 1, so the tag is refused here.
            if (key.empty() || i + 1 >= xml.size() || xml[i] != '=' || xml[i + 1] != '"')
                return fail("attribute without a quoted value");
            const std::size_t end = xml.find('"', i + 2);
            if (end == std::string::npos)
                return fail("unterminated attribute");
            // Here i is still on "=", so the value starts two further on. In <svg a="1"/> the "="
            // is at 6 and the closing quote at 9, giving a length of 9 - 6 - 2 = 1.
            const std::string value = xml.substr(i + 2, end - i - 2);
            if (value.find('<') != std::string::npos)
                return fail("< inside an attribute");
            if (!e.attributes.emplace(key, value).second)
                return fail("attribute " + key + " repeated");
            i = end + 1;
        }
        // The count goes up only when nothing is open, so nested elements leave it alone, while
        // the second tag of "<svg/><svg/>" raises it to 2.
        if (open.empty() && ++roots > 1)
            return fail("a second root");
        elements.push_back(e);
        // Only a tag ending in ">" waits for a closing tag; one ending in "/>" is complete and
        // never goes on the stack.
        if (xml[i] == '>') {
            open.push_back(name);
            ++i;
        } else {
            i += 2;
        }
    }
    // Catches text that ends too early: "<svg><g></g>" closes g correctly but leaves svg on the
    // stack.
    if (!open.empty())
        return fail("<" + open.back() + "> never closed");
    if (roots != 1)
        return fail("no root element");
    return true;
}

TEST(TopView, TheWellFormednessCheckRefusesBrokenXml) {
    const char* broken[] = {
        "<svg><g></svg>",  "<svg a=\"1\" a=\"2\"/>", "<svg a=1/>",
        "<svg/><svg/>",    "<svg>a & b</svg>",       "text<svg/>",
        "<svg><g></g>",    "<svg a=\"1/>",           "<svg><path d=\"<\"/></svg>",
        "<svg></g></svg>",
    };
    for (const char* xml : broken) {
        // A new list for each string, because wellFormed only appends and can leave elements
        // behind when it fails.
        std::vector<Element> elements;
        std::string why;
        EXPECT_FALSE(wellFormed(xml, elements, why)) << xml;
    }
    std::vector<Element> elements;
    std::string why;
    EXPECT_TRUE(wellFormed("<?xml version=\"1.0\"?>\n<svg a=\"1\"><g/><g>x &amp; y</g></svg>\n",
                           elements, why))
        << why;
    // The svg and its two g elements; the declaration and the closing tags add nothing to the
    // list.
    EXPECT_EQ(3u, elements.size());
}

// Reads "x,z" pairs parted by white space, which strtod skips: "0,0 1.5,-2" gives (0, 0) and (1.5,
// -2). It stops where no number can be read or no comma follows, so an empty list gives no points.
std::vector<std::pair<double, double>> points(const std::string& list) {
    std::vector<std::pair<double, double>> out;
    const char* p = list.c_str();
    for (;;) {
        char* end = nullptr;
        const double x = std::strtod(p, &end);
        if (end == p || *end != ',')
            break;
        p = end + 1;
        const double z = std::strtod(p, &end);
        out.emplace_back(x, z);
        p = end;
    }
    return out;
}

// Two strokes on the dogleg: the bank shot that comes to rest, then the one that holes out.
TEST(TopView, DrawsTheCourseTeeCupAndEveryPath) {
    HeadlessHole hole;
    ASSERT_TRUE(hole.loadFile(std::string(FENLARK_FIXTURES) + "/levels/dogleg.txt"));
    std::vector<DrawnPath> paths;
    std::vector<ShotResult> results;
    for (const Shot& s : {Shot{36.0f, 29.9f}, Shot{6.0f, 19.0f}}) {
        results.push_back(hole.play(s));
        paths.push_back(DrawnPath{results.back().path, results.back().end});
    }
    // The later checks, such as the second path finishing at the cup, hold only if the strokes
    // really ended this way.
    ASSERT_EQ(StrokeEnd::rest, results[0].end);
    ASSERT_EQ(StrokeEnd::holed, results[1].end);

    const std::string svg = drawTopView(hole.world(), paths);
    std::vector<Element> elements;
    std::string why;
    ASSERT_TRUE(wellFormed(svg, elements, why)) << why;
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ("svg", elements[0].name);

    int faces = 0, walls = 0;
    // These pointers, like those in marks, point into elements, which must not change while they
    // are in use.
    std::vector<const Element*> polylines;
    std::map<std::string, const Element*> marks;
    for (const Element& e : elements) {
        // A missing class reads as an empty string, so a polygon without one counts as a face, not
        // a wall.
        const std::string cls = e.attributes.count("class") ? e.attributes.at("class") : "";
        if (e.name == "polygon")
            ++(cls == "wall" ? walls : faces);
        if (e.name == "polyline" && cls == "path")
            polylines.push_back(&e);
        if (e.name == "circle")
            marks[cls] = &e;
    }
    // Every face of the dogleg is drawn: its ground and its six walls, two faces each.
    EXPECT_EQ(hole.world().getTriangleCount(), faces + walls);
    EXPECT_EQ(12, walls);
    // Must stop the test on failure: marks[...] would insert a null pointer for a missing key, and
    // the next lines dereference it.
    ASSERT_TRUE(marks.count("tee") && marks.count("cup"));
    // Compared as text, so the number format is pinned as well: "0.0" would fail.
    EXPECT_EQ("0", marks["tee"]->attributes.at("cx"));
    EXPECT_EQ("0", marks["tee"]->attributes.at("cy"));
    EXPECT_EQ("-15", marks["cup"]->attributes.at("cx"));
    EXPECT_EQ("-17.5", marks["cup"]->attributes.at("cy"));

    ASSERT_EQ(2u, polylines.size());
    for (std::size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE("stroke " + std::to_string(s + 1));
        const auto drawn = points(polylines[s]->attributes.at("points"));
        const std::vector<Vector3>& path = results[s].path;
        // The sizes must agree before k can index both lists.
        ASSERT_EQ(path.size(), drawn.size());
        for (std::size_t k = 0; k < path.size(); ++k) {
            EXPECT_NEAR(path[k].x, drawn[k].first, 0.01);
            EXPECT_NEAR(path[k].z, drawn[k].second, 0.01);
        }
        EXPECT_EQ(pictureOutcome(results[s].end), polylines[s]->attributes.at("data-outcome"));
    }
    // The first path starts at the tee and bends at the walls: its ends are far apart and it
    // holds many points; the second ends in the cup.
    EXPECT_GT(points(polylines[0]->attributes.at("points")).size(), 50u);
    const auto last = points(polylines[1]->attributes.at("points")).back();
    // The stroke need not end at the cup's centre, only within 0.7 of it along each axis.
    EXPECT_NEAR(-15.0, last.first, 0.7);
    EXPECT_NEAR(-17.5, last.second, 0.7);
}

// The grid and its coordinates cover the course, and the profile draws each stroke's height:
// as many points as its path, higher on the page where the ball was higher.
TEST(TopView, DrawsAGridCoordinatesAndEachStrokesHeight) {
    HeadlessHole hole;
    ASSERT_TRUE(hole.loadFile(std::string(FENLARK_FIXTURES) + "/levels/dogleg.txt"));
    std::vector<DrawnPath> paths;
    std::vector<ShotResult> results;
    for (const Shot& s : {Shot{36.0f, 29.9f}, Shot{6.0f, 19.0f}}) {
        results.push_back(hole.play(s));
        paths.push_back(DrawnPath{results.back().path, results.back().end});
    }
    const std::string svg = drawTopView(hole.world(), paths);
    std::vector<Element> elements;
    std::string why;
    ASSERT_TRUE(wellFormed(svg, elements, why)) << why;

    std::set<int> gridX, gridZ, labelX, labelZ;
    std::vector<const Element*> profiles;
    for (const Element& e : elements) {
        const auto cls = e.attributes.find("class");
        if (cls == e.attributes.end())
            continue;
        if (cls->second == "grid-line") {
            const auto& a = e.attributes;
            // Equal x1 and x2 mean a line of constant x; otherwise y1 gives the line's z.
            if (a.at("x1") == a.at("x2"))
                gridX.insert(std::stoi(a.at("x1")));
            else
                gridZ.insert(std::stoi(a.at("y1")));
        } else if (cls->second == "coordinate") {
            if (e.attributes.count("data-x"))
                labelX.insert(std::stoi(e.attributes.at("data-x")));
            else
                labelZ.insert(std::stoi(e.attributes.at("data-z")));
        } else if (cls->second == "profile-path") {
            profiles.push_back(&e);
        }
    }
    // The dogleg runs from x -20 to 2.5 and z -20 to 2, with two units' margin.
    for (int x = -22; x <= 4; ++x)
        EXPECT_TRUE(gridX.count(x)) << "no grid line at x " << x;
    // With the margin z ends at 2 + 2 = 4 and x at 2.5 + 2 = 4.5, whose last whole unit is 4, so
    // both loops cover the same range. Extra lines are not refused.
    for (int z = -22; z <= 4; ++z)
        EXPECT_TRUE(gridZ.count(z)) << "no grid line at z " << z;
    // Labels are compared as whole sets, so an extra one fails too: multiples of five within the
    // course, where 5 already lies beyond 2.5.
    EXPECT_EQ((std::set<int>{-20, -15, -10, -5, 0}), labelX);
    EXPECT_EQ((std::set<int>{-20, -15, -10, -5, 0}), labelZ);

    ASSERT_EQ(2u, profiles.size());
    for (std::size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE("stroke " + std::to_string(s + 1));
        const auto drawn = points(profiles[s]->attributes.at("points"));
        const std::vector<Vector3>& path = results[s].path;
        ASSERT_EQ(path.size(), drawn.size());
        // Across: the distance travelled, so never backwards; up: the height.
        for (std::size_t k = 1; k < drawn.size(); ++k) {
            EXPECT_GE(drawn[k].first, drawn[k - 1].first - 1e-9);
            // SVG's y grows down the page, so a rising ball must give a smaller drawn value.
            // Height changes of 0.001 or less are not judged.
            if (path[k].y > path[k - 1].y + 1e-3f) {
                EXPECT_LT(drawn[k].second, drawn[k - 1].second) << "point " << k;
            } else if (path[k].y < path[k - 1].y - 1e-3f) {
                EXPECT_GT(drawn[k].second, drawn[k - 1].second) << "point " << k;
            }
        }
    }
    // The lowest point of each path lies lowest on the page.
    for (std::size_t s = 0; s < 2; ++s) {
        const auto drawn = points(profiles[s]->attributes.at("points"));
        const std::vector<Vector3>& path = results[s].path;
        std::size_t lowest = 0;
        for (std::size_t k = 0; k < path.size(); ++k)
            if (path[k].y < path[lowest].y)
                lowest = k;
        for (const auto& p : drawn)
            EXPECT_LE(p.second, drawn[lowest].second + 1e-9);
    }

    // Coloured by outcome, every path takes its end's colour and no profile is drawn.
    TopViewOptions byEnd;
    byEnd.byOutcome = true;
    // wellFormed appends, so without this the profile paths of the previous picture would still be
    // in the list and fail the check below. It also invalidates the pointers in profiles.
    elements.clear();
    ASSERT_TRUE(wellFormed(drawTopView(hole.world(), paths, byEnd), elements, why)) << why;
    int drawnPaths = 0;
    for (const Element& e : elements) {
        const auto cls = e.attributes.find("class");
        ASSERT_FALSE(cls != e.attributes.end() && cls->second == "profile-path");
        if (cls != e.attributes.end() && cls->second == "path") {
            // The running count doubles as the stroke's index, which relies on the paths appearing
            // in the order they were passed.
            EXPECT_EQ(outcomeColour(results[std::size_t(drawnPaths)].end),
                      e.attributes.at("stroke"));
            ++drawnPaths;
        }
    }
    // Without this count, a picture with no paths at all would pass the loop unchecked.
    EXPECT_EQ(2, drawnPaths);
}

} // namespace
