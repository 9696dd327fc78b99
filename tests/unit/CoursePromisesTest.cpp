// Each hole's promise lines hold. "# promise enclosed": from the tee and from places spread
// over its ground, strokes all the way round at every power up to the club's 30 never leave
// the course. "# promise hazard WHAT": the hole can be left (some such stroke does fall off).
// Every hole makes one promise or the other, so a hole that loses balls says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CourseSupport.h"
#include "ShotPlay.h"
#include "ShotSweep.h"

using namespace fenlark_tools;
using namespace course_support;

namespace {

// Places spread over the hole's ground: the centres of ground faces, each the farthest from
// those already taken, starting from the one nearest the cup.
std::vector<Vector3> spreadPlaces(const World& w, std::size_t count) {
    std::vector<Vector3> centres;
    for (int i = 0; i < w.getTriangleCount(); ++i) {
        const Triangle* t = w.getTriangles()[i];
        if (kindOf(*t) == Kind::ground && t->normal().y > 0.9f)
            centres.push_back((t->corner(0) + t->corner(1) + t->corner(2)) / 3.0f);
    }
    auto flat = [](const Vector3& a, const Vector3& b) {
        const double dx = double(a.x) - b.x, dz = double(a.z) - b.z;
        return dx * dx + dz * dz;
    };
    std::vector<Vector3> chosen;
    if (centres.empty())
        return chosen;
    const Vector3 cup = w.getHolePosition();
    chosen.push_back(
        *std::min_element(centres.begin(), centres.end(), [&](const Vector3& a, const Vector3& b) {
            return flat(a, cup) < flat(b, cup);
        }));
    while (chosen.size() < std::min(count, centres.size())) {
        const Vector3* best = nullptr;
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

class CoursePromiseTest : public testing::TestWithParam<CourseHole> {};

TEST_P(CoursePromiseTest, PromisesHold) {
    std::string text;
    ASSERT_TRUE(readFile(levelPath(GetParam()), text));
    const std::vector<std::string> said = promises(text);
    const bool enclosed = std::count(said.begin(), said.end(), "enclosed") > 0;
    const bool hazard = std::any_of(said.begin(), said.end(), [](const std::string& p) {
        return p.rfind("hazard ", 0) == 0 && p.size() > 7;
    });
    ASSERT_TRUE(enclosed != hazard) << "a hole promises either that its walls enclose it or "
                                       "the hazards it has";

    HeadlessHole hole;
    ASSERT_TRUE(hole.loadFile(levelPath(GetParam())));
    ASSERT_TRUE(hole.ballRestsOnTee());
    std::vector<HoleState> starts{hole.save()};
    // The ball is set down 0.4 above each place and left to settle where it will.
    for (const Vector3& p : spreadPlaces(hole.world(), 8)) {
        HoleState s = starts.front();
        s.ball.setPosition(p + Vector3(0.0f, 0.4f, 0.0f));
        s.ball.setVelocity(Vector3());
        s.ball.wake();
        hole.restore(s);
        if (hole.settle() && hole.strokes() == 0)
            starts.push_back(hole.save());
    }
    EXPECT_GE(starts.size(), 5u) << "too few places where a ball comes to rest";

    const std::vector<float> powers{4.0f, 9.0f, 14.0f, 19.0f, 24.0f, 30.0f};
    EscapeSweep sweep;
    for (const HoleState& s : starts)
        sweepRound(hole, s, 12.0f, powers, sweep);
    ASSERT_GT(sweep.shots, 0);
    if (enclosed) {
        for (std::size_t i = 0; i < sweep.firstEscapes.size(); ++i) {
            const Vector3 p = sweep.escapeStarts[i];
            ADD_FAILURE() << "from (" << p.x << ", " << p.y << ", " << p.z << ") aim "
                          << sweep.firstEscapes[i].aimDegrees << " power "
                          << sweep.firstEscapes[i].power << " leaves the course";
        }
        EXPECT_EQ(0, sweep.leftCourse) << "of " << sweep.shots << " strokes";
    } else {
        EXPECT_GT(sweep.leftCourse, 0) << "a hazard no stroke of " << sweep.shots << " finds";
    }
}

INSTANTIATE_TEST_SUITE_P(Course, CoursePromiseTest, testing::ValuesIn(course),
                         [](const testing::TestParamInfo<CourseHole>& info) {
                             return std::string(info.param.name);
                         });

// The promise lines are read as written: one promise a line, trailing blanks dropped, other
// comments left alone.
TEST(CoursePromises, ReadsThePromiseLines) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"# par 2\n# promise enclosed\n3\n", {"enclosed"}},
        {"# promise hazard water  \n# promise hazard gap\r\n", {"hazard water", "hazard gap"}},
        {"# promises nothing\n#promise enclosed\n # promise enclosed\n", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, promises(c.text)) << c.text;
}

} // namespace
