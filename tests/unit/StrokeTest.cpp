// A stroke played through Stroke, and the rules it plays under: one end in one vocabulary,
// the strike where each start puts it, and rules for a look-ahead that decide as the game's
// do but count, show and print nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "SceneSupport.h"
#include "play/Club.h"
#include "play/HoverTextList.h"
#include "play/PlayRules.h"
#include "play/Scorecard.h"
#include "play/Stroke.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(StrokeEnd, EachEndHasItsName) {
    const struct {
        StrokeEnd end;
        const char* name;
    } cases[] = {
        {StrokeEnd::rest, "rest"},
        {StrokeEnd::holed, "holed"},
        {StrokeEnd::offCourse, "off the course"},
        {StrokeEnd::frameCap, "frame cap"},
        {StrokeEnd::refused, "refused"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, strokeEndName(c.end));
}

// The same step on two equal tables, one under the game's rules and one under a
// look-ahead's: the same end and the same ball afterwards, but only the game's are heard.
struct RulesCase {
    const char* what;
    Vector3 position, velocity;
    std::optional<StrokeEnd> end;
    const char* gamePrints; // the start of what the game's rules print; "": nothing
};

const RulesCase rulesCases[] = {
    {"into the cup", Vector3(3.0f, 0.3001f, 3.0f), Vector3(), StrokeEnd::holed,
     "HoverText: WINNER"},
    {"off the course", Vector3(50.0f, -10.5f, 50.0f), Vector3(1.0f, -3.0f, 0.0f),
     StrokeEnd::offCourse, "[sound bonk.wav]"},
    {"rolling on", Vector3(-3.0f, 0.3001f, -3.0f), Vector3(1.0f, 0.0f, 0.0f), std::nullopt, ""},
};

TEST(PlayRules, ALookAheadDecidesAsTheGameButCountsAndShowsNothing) {
    for (const RulesCase& c : rulesCases) {
        SCOPED_TRACE(c.what);
        scene::Table game, ahead;
        PlayRules aheadRules = PlayRules::lookAhead();
        game.rules.setHooks(scene::printingRulesHooks());
        for (scene::Table* t : {&game, &ahead}) {
            Level level = scene::makeLevel(scene::floorSquare(10.0f), Vector3(-5.0f, 0.31f, -5.0f),
                                           Vector3(3.0f, 0.0f, 3.0f));
            t->world.setLevel(level);
            t->ball.setPosition(c.position);
            t->ball.setVelocity(c.velocity);
            t->ball.wake();
        }
        Scorecard* score = Scorecard::instance();
        score->setScore(2);
        const std::size_t messages = HoverTextList::instance()->getMessages().size();

        CaptureStdout();
        const StrokeStep quiet = Stroke::frameStep(ahead.world, aheadRules);
        EXPECT_EQ("", GetCapturedStdout()) << "a look-ahead prints nothing";
        EXPECT_EQ(2, score->getScore()) << "nor touches the game's score";
        EXPECT_EQ(messages, HoverTextList::instance()->getMessages().size());

        CaptureStdout();
        const StrokeStep heard = Stroke::frameStep(game.world, game.rules);
        const std::string printed = GetCapturedStdout();
        if (*c.gamePrints == '\0')
            EXPECT_EQ("", printed);
        else
            EXPECT_EQ(0u, printed.find(c.gamePrints)) << printed;

        EXPECT_EQ(c.end, quiet.ruled);
        EXPECT_EQ(c.end, heard.ruled);
        EXPECT_EQ(heard.position, quiet.position) << "where the step left the ball";
        EXPECT_EQ(game.ball.getState().position, ahead.ball.getState().position)
            << "where the rules put it";
        EXPECT_EQ(game.ball.getState().velocity, ahead.ball.getState().velocity);
    }
}

// A look-ahead's rules keep their own game: holed once, the game is over for them too, and
// a second catch ends nothing.
TEST(PlayRules, ALookAheadKeepsItsOwnGame) {
    scene::Table t;
    PlayRules rules = PlayRules::lookAhead();
    Level level = scene::makeLevel(scene::floorSquare(10.0f), Vector3(-5.0f, 0.31f, -5.0f),
                                   Vector3(3.0f, 0.0f, 3.0f));
    t.world.setLevel(level);
    Scorecard::instance()->setScore(-1); // the game's own state does not count
    for (const std::optional<StrokeEnd> expected :
         {std::optional(StrokeEnd::holed), std::optional<StrokeEnd>()}) {
        t.ball.setPosition(Vector3(3.0f, 0.3001f, 3.0f));
        t.ball.setVelocity(Vector3());
        t.ball.wake();
        EXPECT_EQ(expected, Stroke::frameStep(t.world, rules).ruled);
    }
}

struct StartCase {
    const char* what;
    Stroke::From from;
    int hitFrame; // where the strike falls
};

const StartCase startCases[] = {
    {"from the release, the club at the ball", Stroke::From::release, 0},
    {"from the strike", Stroke::From::strike, -1},
};

TEST(Stroke, StrikesWhereItsStartPutsIt) {
    for (const StartCase& c : startCases) {
        SCOPED_TRACE(c.what);
        scene::Table t;
        PlayRules rules = PlayRules::lookAhead();
        Level level = scene::makeLevel(scene::floorSquare(10.0f), Vector3(0.0f, 0.31f, 0.0f),
                                       Vector3(50.0f, 0.0f, 50.0f));
        t.world.setLevel(level);
        for (int i = 0; i < 300 && !t.world.isBallAtRest(); ++i)
            Stroke::frameStep(t.world, rules);
        ASSERT_TRUE(t.world.isBallAtRest());
        const Vector3 start = t.ball.getState().position;

        Club club; // at its rest offset: the forward swing is over as soon as it begins
        club.prepareStrike(5.0f);
        club.toggleSwinging();
        const StrokePath p = Stroke(t.world, club, rules).play(600, c.from);
        EXPECT_EQ(StrokeEnd::rest, p.end);
        EXPECT_EQ(c.hitFrame, p.hitFrame);
        EXPECT_FALSE(club.isSwinging()) << "the strike ends the forward swing";
        ASSERT_GT(p.positions.size(), std::size_t(c.hitFrame + 2));
        // Struck toward -z: the frame after the strike has the ball on its way.
        EXPECT_LT(p.positions[std::size_t(c.hitFrame + 1)].z, start.z);
        EXPECT_EQ(t.ball.getState().position, p.positions.back());
        EXPECT_TRUE(t.world.isBallAtRest());
    }
}

TEST(Stroke, RefusedWithoutABall) {
    World empty;
    Club club;
    PlayRules rules = PlayRules::lookAhead();
    const StrokePath p = Stroke(empty, club, rules).play(10);
    EXPECT_EQ(StrokeEnd::refused, p.end);
    EXPECT_TRUE(p.positions.empty());
}

} // namespace
