// The console dialogues over string streams: what they print, what they set, and how they
// recover from answers that are not three numbers, from the end of input and from level files
// that cannot be loaded.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/Console.h"

namespace {

// The practice green of four by four units, tee raised so that the ball drops onto it.
const char* practiceGreen = "# practice green\n"
                            "@teePosition 1 0.5 1\n"
                            "@holePosition 3 0 3\n"
                            "@ballVelocity 0 0 0\n"
                            "4\n0 0 0\n4 0 0\n4 0 4\n0 0 4\n"
                            "2\n0 1 2 0.2 0.8 0.2 1\n0 2 3 0.2 0.8 0.2 1\n";

// The World is one object shared by the whole suite, so each test starts by putting the practice
// green and a known velocity back into it. The streams are members: what a dialogue leaves unread
// in the input can still be looked at after its Console is gone.
class Dialogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so the ball outlives this function: later calls of World::instance() pass no
        // ball and go on with the world made here.
        static Ball ball(Vector3(0.0f, 3.5f, 0.0f), Vector3(), fenlark::ballRadius);
        World* world = World::instance(&ball);
        world->setPacing(false);
    }
    // The level goes in first and the velocity after it, because the green's own @ballVelocity is
    // zero. The nonzero velocity lets a test tell a kept velocity from a cleared one, and 0.5 and
    // -0.25 are exact in binary, so they can be compared and printed without rounding.
    void SetUp() override {
        Level level;
        ASSERT_TRUE(level.loadText(practiceGreen));
        World::instance()->setLevel(level);
        World::instance()->setBallVelocity(Vector3(0.5f, 0.0f, -0.25f));
    }
    // Runs one dialogue on a new Console and returns just what that dialogue printed. Replacing a
    // stream's text does not reset its state, so clear() is needed: without it, an end of input
    // met in an earlier run would make this one fail at its first read.
    std::string run(void (Console::*dialogue)(), const std::string& input) {
        in.str(input);
        in.clear();
        out.str("");
        Console console(in, out);
        (console.*dialogue)();
        return out.str();
    }
    // Takes everything the dialogue left, line breaks included, since the inputs hold no zero
    // character to stop at. At the end of input the result is empty. The text is consumed, so a
    // second call finds nothing.
    std::string rest() {
        std::string r;
        std::getline(in, r, '\0');
        return r;
    }
    std::istringstream in;
    std::ostringstream out;
};

} // namespace

// The three numbers may be spread over lines: "1 2", a line break and "3" make one answer. The old
// position printed is the tee, and the velocity from SetUp must be gone afterwards.
TEST_F(Dialogue, PositionShowsTheOldOneAndSetsTheNewAtAStandstill) {
    const std::string shown = run(&Console::changeBallPosition, "1 2\n3\n");
    EXPECT_EQ("Current ball position: 1 0.5 1 \nChange ball position (x y z): \n", shown);
    const BallState s = World::instance()->getBallState();
    EXPECT_EQ(Vector3(1.0f, 2.0f, 3.0f), s.position);
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), s.velocity);
}

// The mirror of the position dialogue: here the ball stays at the tee, as changing the velocity
// must not move it.
TEST_F(Dialogue, VelocityShowsTheCurrentOneAndKeepsThePosition) {
    const std::string shown = run(&Console::changeBallVelocity, "0 5 0\n");
    EXPECT_EQ("Current ball velocity: 0.5 0 -0.25 \nChange ball velocity (x y z): \n", shown);
    const BallState s = World::instance()->getBallState();
    EXPECT_EQ(Vector3(1.0f, 0.5f, 1.0f), s.position);
    EXPECT_EQ(Vector3(0.0f, 5.0f, 0.0f), s.velocity);
}

struct BadAnswer {
    const char* input;
    const char* message; // the line after the prompt's line break
    const char* left;    // what the next dialogue reads
};

// Dialogue is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadVectorAnswer : public Dialogue, public ::testing::WithParamInterface<BadAnswer> {};

// The search text joins the end of the prompt to the message, so nothing may be printed between
// them. The position and the velocity are both checked, because an accepted position would also
// have stopped the ball.
TEST_P(BadVectorAnswer, KeepsTheOldValuesAndDiscardsTheLine) {
    const BadAnswer& c = GetParam();
    const std::string shown = run(&Console::changeBallPosition, c.input);
    EXPECT_NE(std::string::npos, shown.find(std::string("(x y z): \n") + c.message + "\n"))
        << shown;
    const BallState s = World::instance()->getBallState();
    EXPECT_EQ(Vector3(1.0f, 0.5f, 1.0f), s.position);
    EXPECT_EQ(Vector3(0.5f, 0.0f, -0.25f), s.velocity);
    EXPECT_EQ(c.left, rest());
}

const char* const notNumbers = "That was not three numbers: the ball position is unchanged.";
const char* const ended = "End of input: the ball position is unchanged.";

// In "1 2 x 9 9" two good numbers come before the bad one: they must not be applied, and the 9s go
// with the rest of the line, so the next dialogue reads "7 8 9". 1e50 is beyond the range of a
// float and counts as no number. "1 2" without a third number, and blank lines alone, run into the
// end of input and get that message instead.
INSTANTIATE_TEST_SUITE_P(Cases, BadVectorAnswer,
                         ::testing::Values(BadAnswer{"abc\n4 5 6\n", notNumbers, "4 5 6\n"},
                                           BadAnswer{"1 2 x 9 9\n7 8 9\n", notNumbers, "7 8 9\n"},
                                           BadAnswer{"nan 1 2\n", notNumbers, ""},
                                           BadAnswer{"1e50 0 0\nnext\n", notNumbers, "next\n"},
                                           BadAnswer{"", ended, ""}, BadAnswer{"1 2", ended, ""},
                                           BadAnswer{"  \n\n", ended, ""}));

// One Console is used throughout, unlike in run(), because the end of input has to be remembered
// from one dialogue to the next.
TEST_F(Dialogue, AfterTheEndOfInputNoDialogueWaits) {
    in.str("");
    in.clear();
    Console console(in, out);
    console.changeBallVelocity();
    ASSERT_TRUE(console.inputEnded());
    // Further dialogues return at once with their message, whatever comes later.
    out.str("");
    console.changeBallPosition();
    console.loadLevel();
    EXPECT_NE(std::string::npos, out.str().find(ended));
    EXPECT_NE(std::string::npos,
              out.str().find("End of input: no level loaded, the current hole is kept."));
    EXPECT_EQ(Vector3(1.0f, 0.5f, 1.0f), World::instance()->getBallState().position);
}

// The prompt is the whole output: a successful load adds no message. One triangle and a new tee
// tell the loaded hole from the practice green, which has two. The file gives no @ballVelocity and
// must load all the same.
TEST_F(Dialogue, LoadLevelInstallsAValidFileSilently) {
    const std::string path = processTempDir() + "fenlark_console_other.txt";
    {
        // The inner block closes the file, so its text is on disk before the dialogue opens it.
        std::ofstream f(path);
        f << "@teePosition 2 0.4 2\n@holePosition 1 0 1\n3\n0 0 0\n9 0 0\n0 0 9\n1\n0 1 2 1 1 1 "
             "1\n";
    }
    // 0 1 2 lists the corners clockwise from above; the ground's side does not matter here.
    const std::string shown = run(&Console::loadLevel, path + "\n");
    EXPECT_EQ("Enter input file: \n", shown);
    EXPECT_EQ(1, World::instance()->getTriangleCount());
    EXPECT_EQ(Vector3(2.0f, 0.4f, 2.0f), World::instance()->getTeePosition());
    std::remove(path.c_str());
}

// The message is looked for in two pieces, which leaves the wording between them free. Triangle
// count, ball and hole together show that no part of the current hole was replaced.
TEST_F(Dialogue, LoadLevelThatFailsNamesTheFileAndKeepsTheHole) {
    const std::string shown = run(&Console::loadLevel, "/nonexistent/hole.txt trailing\n");
    EXPECT_NE(std::string::npos, shown.find("Could not load level file /nonexistent/hole.txt"))
        << shown;
    EXPECT_NE(std::string::npos, shown.find("the current hole is kept.")) << shown;
    EXPECT_EQ(2, World::instance()->getTriangleCount());
    EXPECT_EQ(Vector3(1.0f, 0.5f, 1.0f), World::instance()->getBallState().position);
    EXPECT_EQ(Vector3(3.0f, 0.0f, 3.0f), World::instance()->getHolePosition());
}

TEST_F(Dialogue, LoadLevelMalformedFileKeepsTheHole) {
    const std::string path = processTempDir() + "fenlark_console_broken.txt";
    {
        std::ofstream f(path);
        // The single face would make the count 1 if this file were installed, so the count of 2
        // below means that the old hole is still there.
        f << "3\n0 0 0\n1 0 0\n0 0 1\n1\n0 1 2 1 1 1 1"; // no line break after the last face
    }
    const std::string shown = run(&Console::loadLevel, path + "\n");
    EXPECT_NE(std::string::npos, shown.find("Could not load level file " + path)) << shown;
    EXPECT_EQ(2, World::instance()->getTriangleCount());
    std::remove(path.c_str());
}

// The two lengths stand on either side of the limit: 256 characters are refused for their length,
// while 255 get as far as the attempt to load and fail there with the other message.
TEST_F(Dialogue, FileNamesOver255CharactersAreRefused) {
    const std::string longName(256, 'a');
    const std::string shown = run(&Console::loadLevel, longName + "\n");
    EXPECT_NE(std::string::npos,
              shown.find("File name longer than 255 characters: no level loaded, the current "
                         "hole is kept."))
        << shown;
    EXPECT_EQ(2, World::instance()->getTriangleCount());
    // 255 characters are a name like any other: this one does not exist.
    const std::string shown255 = run(&Console::loadLevel, std::string(255, 'b') + "\n");
    EXPECT_NE(std::string::npos,
              shown255.find("Could not load level file " + std::string(255, 'b')));
}
