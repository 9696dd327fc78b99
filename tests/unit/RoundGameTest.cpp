// The round in the running game, without a window: the real world and rules stepped frame
// by frame on the three-hole fixture course (pars 2, 3, 4; limit 6; every cup straight down
// -z from its tee). The console lines of whole rounds, the hole put in place for each turn,
// the ball dropped away before the next, the limit, giving up, practice holes, the reload,
// and the aim and the camera turned toward the cup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "TempFolder.h"
#include "core/ConsoleOutput.h"
#include "play/Club.h"
#include "play/HoverTextList.h"
#include "play/Scorecard.h"
#include "play/round/Course.h"
#include "play/round/RoundCard.h"
#include "play/round/RoundGame.h"

namespace {

const std::string fixtureCourse = std::string(FENLARK_FIXTURES) + "/course/course.txt";
const std::string otherHole = std::string(FENLARK_FIXTURES) + "/e2e/other.txt";

Course loadFixture(const std::string& file = fixtureCourse) {
    Course course;
    std::string error;
    EXPECT_TRUE(loadCourse(file, course, &error)) << error;
    return course;
}

// The game's frame without the drawing: the step, the rules, the round.
class RoundGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        console::setOutput(&out);
        Scorecard::instance()->setScore(0);
        Club::instance()->setAim(0.0f);
    }
    void TearDown() override { console::setOutput(nullptr); }

    void begin(Course course, int players = 1, Bests* bests = nullptr) {
        game = std::make_unique<RoundGame>(table.world, std::move(course), players, out, bests);
        RoundGameHooks hooks;
        hooks.turnCamera = [this](float a) { azimuth = a; };
        game->setHooks(std::move(hooks));
        RulesHooks rules;
        game->fillRulesHooks(rules);
        table.rules.setHooks(std::move(rules));
        game->start();
    }

    void frame() {
        const StepReport report = table.world.step(fenlark::frameSeconds);
        table.rules.afterStep(table.world, report);
        game->afterStep(report);
    }
    // Frames until the condition holds; false after a generous number of them.
    bool frames(const std::function<bool()>& until, int most = 600) {
        for (int i = 0; i < most; ++i) {
            if (until())
                return true;
            frame();
        }
        return until();
    }

    // Drops the ball into the cup from just above it, as the position dialogue does, and
    // plays on until the next turn has begun (or the round is over).
    void holeOut() {
        const int hole = game->round().currentHole(), player = game->round().currentPlayer();
        const Vector3 cup = table.world.getHolePosition();
        table.world.setBallPosition(cup + Vector3(0.0f, 0.5f, 0.0f));
        table.world.setBallVelocity(Vector3());
        ASSERT_TRUE(frames([&] {
            return game->round().state() == RoundState::roundOver ||
                   game->round().currentHole() != hole || game->round().currentPlayer() != player;
        })) << "the holed ball never led to the next turn";
    }
    // Puts the ball far off the course and plays until the penalty has been counted.
    void penalty() {
        const std::size_t before = out.str().size();
        table.world.setBallPosition(Vector3(100.0f, 5.0f, 100.0f));
        ASSERT_TRUE(frames([&] {
            return out.str().find("HoverText: Stroke Penalty", before) != std::string::npos;
        }));
    }
    // The ball at rest on the tee of the hole in the world.
    bool onTee() {
        return frames([&] {
            const Vector3 p = table.world.getBallState().position,
                          tee = table.world.getTeePosition();
            return table.world.isBallAtRest() && std::fabs(p.x - tee.x) < 0.01f &&
                   std::fabs(p.z - tee.z) < 0.01f;
        });
    }

    std::ostringstream out;
    scene::Table table;
    std::unique_ptr<RoundGame> game;
    float azimuth = 99.0f;
};

TEST_F(RoundGameTest, AWholeRoundPrintsItsLinesAndInstallsEachHoleInTurn) {
    begin(loadFixture());
    EXPECT_EQ(Vector3(0.0f, 0.0f, -3.0f), table.world.getHolePosition()) << "hole 1's cup";
    ASSERT_TRUE(onTee());

    // Hole 1: a penalty, then the ball dropped in: holed in 1.
    ASSERT_NO_FATAL_FAILURE(penalty());
    ASSERT_NO_FATAL_FAILURE(holeOut());
    EXPECT_EQ(Vector3(0.0f, 0.0f, -5.0f), table.world.getHolePosition()) << "hole 2's cup";
    EXPECT_EQ(0, Scorecard::instance()->getScore()) << "each hole's count starts at 0";
    ASSERT_TRUE(onTee());

    // Hole 2: two penalties and in: a birdie. Hole 3: given up, the limit recorded.
    ASSERT_NO_FATAL_FAILURE(penalty());
    ASSERT_NO_FATAL_FAILURE(penalty());
    ASSERT_NO_FATAL_FAILURE(holeOut());
    EXPECT_EQ(Vector3(0.0f, 0.0f, -7.0f), table.world.getHolePosition());
    EXPECT_FALSE(game->scorecardShown());
    game->giveUp();

    EXPECT_EQ("The Test Three: 3 holes, par 9\n"
              "Hole 1 of 3: The Start, par 2\n"
              "HoverText: Stroke Penalty\n"
              "Score: 1\n"
              "Hole 1 holed in 1 (par 2): hole in one\n"
              "Round after 1 hole: 1 (par 2, -1)\n"
              "HoverText: HOLE IN ONE\n"
              "HoverText: hole 1 in 1, par 2\n"
              "Hole 2 of 3: The Middle, par 3\n"
              "HoverText: Stroke Penalty\n"
              "Score: 1\n"
              "HoverText: Stroke Penalty\n"
              "Score: 2\n"
              "Hole 2 holed in 2 (par 3): birdie\n"
              "Round after 2 holes: 3 (par 5, -2)\n"
              "HoverText: BIRDIE\n"
              "HoverText: hole 2 in 2, par 3\n"
              "Hole 3 of 3: The Long One, par 4\n"
              "Hole 3 picked up at 6 (par 4)\n"
              "Round after 3 holes: 9 (par 9, even)\n"
              "Round over: 9 (par 9, even)\n"
              "HoverText: PICKED UP\n"
              "HoverText: hole 3 picked up at 6, par 4\n",
              out.str());

    // The round is over: the card is up, the ball lies out of play, no swing, no penalty.
    EXPECT_EQ(RoundState::roundOver, game->round().state());
    EXPECT_TRUE(game->scorecardShown());
    EXPECT_FALSE(game->maySwing());
    const std::size_t after = out.str().size();
    table.world.setBallPosition(Vector3(100.0f, 5.0f, 100.0f));
    ASSERT_TRUE(onTee()) << "a ball off the course after the round goes back to the tee";
    EXPECT_EQ(std::string::npos, out.str().find("Penalty", after));

    // The restart: hole 1 again, scores cleared.
    game->start();
    EXPECT_EQ(Vector3(0.0f, 0.0f, -3.0f), table.world.getHolePosition());
    EXPECT_EQ(0, game->round().total(0));
    EXPECT_TRUE(game->maySwing());
    EXPECT_FALSE(game->scorecardShown());
}

TEST_F(RoundGameTest, PlayersTakeTurnsOnEachHole) {
    begin(loadFixture(), 2);
    ASSERT_NO_FATAL_FAILURE(holeOut()); // player 1 drops the ball in,
    game->giveUp();                     // player 2 gives up: player 1 is on hole 2
    EXPECT_EQ(1, game->round().currentHole());
    EXPECT_EQ(0, game->round().currentPlayer());
    EXPECT_EQ(Vector3(0.0f, 0.0f, -5.0f), table.world.getHolePosition());
    const std::string text = out.str();
    for (const char* line :
         {"Player 1, hole 1 of 3: The Start, par 2\n", "Player 2, hole 1 of 3: The Start, par 2\n",
          "Player 2: Hole 1 picked up at 6 (par 2)\n",
          "HoverText: Player 2: hole 1 picked up at 6, par 2\n",
          "Player 1, hole 2 of 3: The Middle, par 3\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line << " in\n" << text;
}

// The limit: penalties that reach it end the hole at once, and the next hole starts.
TEST_F(RoundGameTest, PenaltiesUpToTheLimitPickTheHoleUp) {
    begin(loadFixture());
    for (int i = 0; i < 6; ++i)
        ASSERT_NO_FATAL_FAILURE(penalty());
    EXPECT_NE(std::string::npos, out.str().find("Hole 1 picked up at 6 (par 2)\n"));
    EXPECT_EQ(1, game->round().currentHole());
    EXPECT_EQ(Vector3(0.0f, 0.0f, -5.0f), table.world.getHolePosition());
    EXPECT_EQ(0, Scorecard::instance()->getScore());
}

// A result that comes while "Stroke Penalty" still stands must not be drawn over it: a
// penalty that reaches the limit picks the hole up in the same frame, and a ball holed just
// after a penalty shows its result within the penalty's seconds.
TEST_F(RoundGameTest, TheResultStandsClearOfAPenaltyShownWithIt) {
    // A line of the 18-point font reaches this far above and below its baseline (pixels).
    constexpr int ascent = 18, descent = 5;
    struct Case {
        const char* name;
        int players;
        std::function<void()> play;
    };
    const Case cases[] = {
        {"penalties up to the limit", 1,
         [this] {
             for (int i = 0; i < 6; ++i)
                 ASSERT_NO_FATAL_FAILURE(penalty());
         }},
        {"holed after a penalty", 2,
         [this] {
             ASSERT_NO_FATAL_FAILURE(penalty());
             ASSERT_NO_FATAL_FAILURE(holeOut());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier cases' messages gone: a result takes back the one it replaces, so the
        // list does not only grow.
        HoverTextList::instance()->dropExpired(std::time(nullptr) + 3600);
        const std::list<HoverText>& posted = HoverTextList::instance()->getMessages();
        const std::size_t before = posted.size();
        begin(loadFixture(), c.players);
        ASSERT_NO_FATAL_FAILURE(c.play());
        std::vector<HoverText> penalties, results;
        for (auto it = std::next(posted.begin(), std::ptrdiff_t(before)); it != posted.end(); ++it)
            (it->text == "Stroke Penalty" ? penalties : results).push_back(*it);
        ASSERT_FALSE(penalties.empty());
        ASSERT_EQ(2u, results.size()) << "the result's words and its detail";
        for (const HoverText& r : results)
            for (const HoverText& p : penalties) {
                SCOPED_TRACE(r.text);
                EXPECT_TRUE(r.y - descent >= p.y + ascent || r.y + ascent <= p.y - descent)
                    << "at y " << r.y << ", the penalty at y " << p.y;
            }
        // The words above their detail, as the single hole's win shows them.
        EXPECT_GT(results[0].y, results[1].y);
        EXPECT_GE(results[0].y - results[1].y, ascent + descent) << "the two lines apart";
    }
}

// Swings reaching the limit end the hole when the ball stops, not before.
TEST_F(RoundGameTest, SwingsUpToTheLimitPickUpOnceTheBallStops) {
    begin(loadFixture());
    ASSERT_TRUE(onTee());
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(game->maySwing()) << "swing " << i + 1;
        game->stroked();
    }
    EXPECT_FALSE(game->maySwing()) << "no seventh swing";
    EXPECT_EQ(0, game->round().currentHole()) << "the ball has not stopped since";
    // The last swing's strike, straight up: the ball bounces and comes to rest again.
    table.world.hit(Vector3(0.0f, 3.0f, 0.0f));
    ASSERT_TRUE(frames([&] { return game->round().currentHole() == 1; }));
    EXPECT_NE(std::string::npos, out.str().find("Hole 1 picked up at 6 (par 2)\n"));
}

TEST_F(RoundGameTest, APracticeHoleIsNotScoredStartsAgainWhenHoledAndGivesTheBallBack) {
    begin(loadFixture());
    ASSERT_TRUE(onTee());
    ASSERT_NO_FATAL_FAILURE(penalty());
    ASSERT_TRUE(onTee());
    const BallState before = table.world.getBallState();

    const std::size_t from = out.str().size();
    Level practice;
    ASSERT_TRUE(practice.load(otherHole.c_str()));
    table.world.setLevel(practice);
    game->practice(otherHole, before);
    EXPECT_EQ(0, Scorecard::instance()->getScore());
    const Vector3 cup = table.world.getHolePosition();
    table.world.setBallPosition(cup + Vector3(0.0f, 0.5f, 0.0f));
    ASSERT_TRUE(frames([&] {
        return out.str().find("Practice: " + otherHole, out.str().find("not scored)", from)) !=
               std::string::npos;
    })) << out.str().substr(from);
    EXPECT_EQ(cup, table.world.getHolePosition()) << "the same practice hole again";
    EXPECT_EQ(RoundState::practice, game->round().state());
    EXPECT_EQ(0, game->round().holesFinished(0));

    game->giveUp(); // back to the round, the ball where it was, the count as it was
    EXPECT_EQ(Vector3(0.0f, 0.0f, -3.0f), table.world.getHolePosition());
    EXPECT_EQ(before.position, table.world.getBallState().position);
    EXPECT_EQ(1, Scorecard::instance()->getScore());
    EXPECT_EQ(1, game->round().status().strokes);
    EXPECT_EQ("Practice: " + otherHole +
                  " is not scored; the round waits\n"
                  "Practice hole holed in 0 (not scored)\n"
                  "HoverText: HOLED\n"
                  "HoverText: practice hole in 0\n"
                  "Practice: " +
                  otherHole +
                  " is not scored; the round waits\n"
                  "Back to the round\n"
                  "Hole 1 of 3: The Start, par 2\n",
              out.str().substr(from));
}

TEST_F(RoundGameTest, ReloadReadsTheEditedHoleAndKeepsTheScore) {
    TempFolder dir;
    const std::string hole =
        TempFolder::read(std::string(FENLARK_FIXTURES) + "/course/holes/one.txt");
    dir.write("one.txt", hole);
    const std::string courseFile = dir.write("c.txt", "title Edit\nhole one.txt\n");
    begin(loadFixture(courseFile));
    ASSERT_NO_FATAL_FAILURE(penalty());
    const std::uint64_t hashBefore = game->round().course().holes[0].hash;

    // The cup moved and the par changed: the world and the round both take the new file.
    std::string edited = hole;
    edited.replace(edited.find("# par 2"), 7, "# par 3");
    edited.replace(edited.find("@holePosition 0 0 -3"), 20, "@holePosition 0 0 -2");
    dir.write("one.txt", edited);
    game->reload();
    EXPECT_EQ(Vector3(0.0f, 0.0f, -2.0f), table.world.getHolePosition());
    EXPECT_EQ(3, game->round().course().holes[0].par);
    EXPECT_NE(hashBefore, game->round().course().holes[0].hash);
    EXPECT_EQ(1, Scorecard::instance()->getScore());
    EXPECT_EQ(1, game->round().status().strokes);
    EXPECT_NE(std::string::npos, out.str().find("Reloaded " + dir.path("one.txt") +
                                                ": 2 triangles, the score kept\n"));

    // A broken edit is refused and the hole stays as it was.
    dir.write("one.txt", "# par 3\n@teePosition 0 0.4 0\n3\n1 2\n");
    const std::size_t from = out.str().size();
    game->reload();
    EXPECT_EQ(0u, out.str().find("Could not reload hole 1: ", from) - from)
        << out.str().substr(from);
    EXPECT_EQ(Vector3(0.0f, 0.0f, -2.0f), table.world.getHolePosition());
    EXPECT_EQ(3, game->round().course().holes[0].par);
}

// A hole removed after the start is picked up and the round goes on with the next.
TEST_F(RoundGameTest, AHoleGoneSinceTheStartIsPickedUp) {
    TempFolder dir;
    const std::string holes = std::string(FENLARK_FIXTURES) + "/course/holes/";
    dir.write("one.txt", TempFolder::read(holes + "one.txt"));
    dir.write("two.txt", TempFolder::read(holes + "two.txt"));
    Course course = loadFixture(dir.write("c.txt", "title Gone\nhole one.txt\nhole two.txt\n"));
    std::filesystem::remove(dir.path("two.txt"));
    begin(std::move(course));
    ASSERT_NO_FATAL_FAILURE(penalty());
    ASSERT_NO_FATAL_FAILURE(holeOut());
    EXPECT_EQ(RoundState::roundOver, game->round().state());
    EXPECT_NE(std::string::npos, out.str().find("Could not load hole 2 ("));
    EXPECT_NE(std::string::npos, out.str().find("Hole 2 picked up at 10 (par 3)\n"));
    EXPECT_TRUE(game->scorecardShown());
}

// Holes that no longer load are picked up; a round made only of them, or of them and holes
// given up, is no best round, and nothing says it is.
TEST_F(RoundGameTest, ARoundOfHolesThatWouldNotLoadIsNoBest) {
    TempFolder dir;
    const std::string holes = std::string(FENLARK_FIXTURES) + "/course/holes/";
    dir.write("one.txt", TempFolder::read(holes + "one.txt"));
    dir.write("two.txt", TempFolder::read(holes + "two.txt"));
    Course course = loadFixture(dir.write("c.txt", "title Gone\nhole one.txt\nhole two.txt\n"));
    std::ostringstream errors;
    Bests bests(dir.path("scores.txt"), errors);

    std::filesystem::remove(dir.path("one.txt"));
    std::filesystem::remove(dir.path("two.txt"));
    begin(course, 1, &bests);
    EXPECT_EQ(RoundState::roundOver, game->round().state());
    EXPECT_NE(std::string::npos, out.str().find("Could not load hole 1 ("));
    EXPECT_NE(std::string::npos, out.str().find("Round over: 20 (par 5, +15)\n"));

    // One hole given up, the other gone.
    dir.write("one.txt", TempFolder::read(holes + "one.txt"));
    out.str("");
    begin(course, 1, &bests);
    game->giveUp();
    EXPECT_EQ(RoundState::roundOver, game->round().state());
    EXPECT_NE(std::string::npos, out.str().find("Could not load hole 2 ("));
    EXPECT_NE(std::string::npos, out.str().find("Round over: 20 (par 5, +15)\n"));

    EXPECT_EQ(std::string::npos, out.str().find("New best")) << out.str();
    EXPECT_FALSE(game->round().bestRound().has_value());
    EXPECT_FALSE(std::filesystem::exists(dir.path("scores.txt"))) << "nothing to save";
    EXPECT_EQ("", errors.str());
}

// The club's aim and the camera's azimuth toward the cup, in each one's own convention: the
// strike the club prepares runs from the tee to the cup, and the camera's eye sits behind
// the tee, away from the cup.
TEST(HoleView, AimAndCameraPointFromTheTeeToTheCup) {
    struct Case {
        Vector3 tee, cup;
    };
    const Case cases[] = {
        {{0, 0.4f, 0}, {0, 0, -3}}, {{0, 0, 0}, {0, 0, 5}},    {{2, 0, 2}, {-4, 0, 2}},
        {{1, 0, 1}, {7, 1, -5}},    {{-3, 2, 4}, {-8, 0, 10}}, {{0, 0, 0}, {0.001f, 0, 40}},
    };
    for (const Case& c : cases) {
        const double dx = double(c.cup.x) - c.tee.x, dz = double(c.cup.z) - c.tee.z;
        const double length = std::hypot(dx, dz);
        Club club;
        club.setAim(aimDegreesToward(c.tee, c.cup));
        const Vector3 strike = club.prepareStrike(10.0f);
        EXPECT_NEAR(dx / length, strike.x / 10.0, 1e-5) << c.cup.x << " " << c.cup.z;
        EXPECT_NEAR(dz / length, strike.z / 10.0, 1e-5) << c.cup.x << " " << c.cup.z;

        // The camera's eye offset from its target: (-sin a, ., cos a).
        const double a = cameraAzimuthBehind(c.tee, c.cup);
        EXPECT_NEAR(-dx / length, -std::sin(a), 1e-6);
        EXPECT_NEAR(-dz / length, std::cos(a), 1e-6);
    }
}

TEST_F(RoundGameTest, EachHoleStartsAimedAtTheCupWithTheCameraBehindTheTee) {
    TempFolder dir;
    // A hole whose cup lies off to the side, up -x and -z.
    dir.write("side.txt", "# par 2\n@teePosition 3 0.4 3\n@holePosition -3 0 -3\n"
                          "@ballVelocity 0 0 0\n4\n-5 0 -5\n5 0 -5\n5 0 5\n-5 0 5\n2\n"
                          "0 1 2 0.2 0.7 0.2 1\n0 2 3 0.2 0.7 0.2 1\n");
    begin(loadFixture(dir.write("c.txt", "title Side\nhole side.txt\n")));
    EXPECT_FLOAT_EQ(aimDegreesToward(Vector3(3, 0.4f, 3), Vector3(-3, 0, -3)),
                    Club::instance()->getAimDegrees());
    EXPECT_FLOAT_EQ(cameraAzimuthBehind(Vector3(3, 0.4f, 3), Vector3(-3, 0, -3)), azimuth);
    EXPECT_NEAR(45.0, Club::instance()->getAimDegrees(), 0.01);
}

// The best round the console says at a start is the one the card shows: a round restarted
// after an assisted round is plain again, and says no best while the card has none, then the
// plain best once there is one.
TEST_F(RoundGameTest, TheBestRoundOnTheConsoleIsTheOneOnTheCard) {
    TempFolder dir;
    std::ostringstream errors;
    Bests bests(dir.path("scores.txt"), errors);
    const auto agree = [&](const char* expected) {
        // The lines of the start just made: from the course's line on.
        const std::string all = out.str();
        const std::string lines = all.substr(all.rfind("The Test Three: "));
        const std::vector<std::string> notes = scorecardText(game->round(), true).notes;
        ASSERT_FALSE(notes.empty());
        const std::size_t said = lines.find("Best round: ");
        if (expected == nullptr) {
            EXPECT_EQ(std::string::npos, said) << lines;
            EXPECT_EQ("No best round yet.", notes[0]);
            return;
        }
        ASSERT_NE(std::string::npos, said) << lines;
        EXPECT_EQ(expected, lines.substr(said, lines.find('\n', said) - said));
        EXPECT_EQ(expected, notes[0]);
    };
    begin(loadFixture(), 1, &bests);
    ASSERT_NO_FATAL_FAILURE(agree(nullptr));
    game->markAssisted();
    for (int h = 0; h < 3; ++h) {
        Scorecard::instance()->addStrokes(1);
        game->stroked();
        ASSERT_NO_FATAL_FAILURE(holeOut());
    }
    ASSERT_EQ(RoundState::roundOver, game->round().state());
    ASSERT_TRUE(game->round().bestRound().has_value()) << "the assisted round is its own best";

    game->start();
    EXPECT_FALSE(game->round().isAssisted());
    ASSERT_NO_FATAL_FAILURE(agree(nullptr));
    for (int h = 0; h < 3; ++h) {
        Scorecard::instance()->addStrokes(1);
        game->stroked();
        ASSERT_NO_FATAL_FAILURE(holeOut());
    }
    game->start();
    ASSERT_NO_FATAL_FAILURE(agree("Best round: 3 (par 9, -6)"));
    EXPECT_EQ("", errors.str());
}

// Results in quick succession: each gives way to the next, so the window never shows two
// printed over each other; each is posted once, low in the window, clear of the heads-up line
// along the top (24 pixels of the 400 the window has) and of the penalty's spot.
TEST_F(RoundGameTest, EachResultGivesWayToTheNext) {
    HoverTextList::instance()->dropExpired(std::time(nullptr) + 3600);
    begin(loadFixture(), 2);
    ASSERT_NO_FATAL_FAILURE(holeOut());
    ASSERT_NO_FATAL_FAILURE(holeOut());
    ASSERT_NO_FATAL_FAILURE(penalty());
    std::vector<std::string> shown;
    for (const HoverText& m : HoverTextList::instance()->getMessages()) {
        if (m.text == "Stroke Penalty")
            continue;
        shown.push_back(m.text);
        EXPECT_LT(m.y + 18, 400 - 24) << m.text;
        EXPECT_LT(m.y + 18, 190 - 5) << m.text << " reaches the penalty's line";
    }
    EXPECT_EQ((std::vector<std::string>{"EAGLE", "Player 2: hole 1 in 0, par 2"}), shown);
    const std::string all = out.str();
    for (const char* once : {"HoverText: Player 1: hole 1 in 0, par 2\n",
                             "HoverText: Player 2: hole 1 in 0, par 2\n"}) {
        const std::size_t at = all.find(once);
        EXPECT_NE(std::string::npos, at) << once;
        EXPECT_EQ(std::string::npos, all.find(once, at + 1)) << once << " posted twice";
    }
}

} // namespace

// A swing drawn back when the hole, the player or the round changes is ended there, with no
// stroke: the club is back at the ball and the program is told, so that the button's release
// plays nothing on the next turn.
TEST_F(RoundGameTest, ASwingDrawnBackEndsWhenTheHoleThePlayerOrTheRoundChanges) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"giving up the hole", [this] { game->giveUp(); }},
        {"restarting the round", [this] { game->start(); }},
        {"the next player after a holed ball", [this] { holeOut(); }},
        {"a practice hole", [this] { game->practice(otherHole, table.world.getBallState()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        begin(loadFixture(), 2);
        int cancels = 0;
        RoundGameHooks hooks;
        hooks.cancelSwing = [&cancels] {
            ++cancels;
            Club::instance()->cancelSwing();
        };
        game->setHooks(std::move(hooks));
        ASSERT_TRUE(onTee());
        Club* club = Club::instance();
        club->toggleBackswing();
        for (int i = 0; i < 10; ++i)
            frame();
        ASSERT_TRUE(club->isBackswinging());
        const int strokesBefore = Scorecard::instance()->getScore();
        c.change();
        EXPECT_GE(cancels, 1);
        EXPECT_FALSE(club->isBackswinging());
        EXPECT_FALSE(club->isSwinging());
        EXPECT_LE(Scorecard::instance()->getScore(), strokesBefore) << "no stroke charged";
        club->cancelSwing();
    }
}
