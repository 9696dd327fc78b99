// The worked example of the level authors' guide is a real level: it loads clean, the ball
// settles on its tee and the stroke the guide shows holes it out as the guide says. A change
// to the loader, the checker or the physics that breaks the guide's promise fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "LevelCheck.h"
#include "ShotPlay.h"
#include "TempFolder.h"

using namespace fenlark_tools;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first fenced block after the guide's "## A worked example" heading.
std::string workedExample(const std::string& guide) {
    const std::size_t section = guide.find("## A worked example");
    if (section == std::string::npos)
        return "";
    const std::size_t open = guide.find("```\n", section);
    if (open == std::string::npos)
        return "";
    const std::size_t begin = open + 4;
    const std::size_t close = guide.find("```\n", begin);
    return close == std::string::npos ? "" : guide.substr(begin, close - begin);
}

TEST(LevelGuide, WorkedExampleLoadsCleanAndPlaysAsShown) {
    const std::string guide = readFile(FENLARK_DOCS "/levels.md");
    const std::string example = workedExample(guide);
    ASSERT_NE(std::string::npos, example.find("@teePosition")) << "no worked example found";

    const std::string path = processTempDir() + "example.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << example;
    }
    std::ostringstream out, err;
    EXPECT_EQ(0, runCheck({path}, out, err));
    EXPECT_EQ("", out.str());
    EXPECT_EQ("", err.str());

    // What the guide prints for `fenlark-sim example.txt --aim 225 --power 4`.
    HeadlessHole hole;
    LevelError error;
    ASSERT_TRUE(hole.loadFile(path, &error)) << error.message;
    ASSERT_TRUE(hole.ballRestsOnTee());
    const Vector3 tee = hole.ball().getState().position;
    EXPECT_NEAR(1.0, tee.x, 5e-4);
    EXPECT_NEAR(0.307, tee.y, 5e-4);
    EXPECT_NEAR(1.0, tee.z, 5e-4);
    EXPECT_NE(std::string::npos, guide.find("stroke 1: aim 225 power 4: holed after 20 frames"));
    const ShotResult r = hole.play(Shot{225.0f, 4.0f});
    EXPECT_EQ(StrokeEnd::holed, r.end);
    EXPECT_EQ(20, r.frames);
    EXPECT_EQ(1, r.strokes);
}

} // namespace
