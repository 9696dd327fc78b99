// The words the window shows for a round: the heads-up line at each point of a round, and the
// scorecard's cells, on a course of three holes built here (pars 2, 3, 4; limit 6).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RoundEvents.h"
#include "TempFolder.h"
#include "play/round/BallColour.h"
#include "play/round/RoundCard.h"

namespace {

Course threeHoles() {
    Course course;
    course.title = "The Test Three";
    course.limit = 6;
    course.holes = {CourseHole{"one.txt", 1, "The Start", 2, 1},
                    CourseHole{"two.txt", 2, "The Middle", 3, 2},
                    CourseHole{"three.txt", 3, "The Long One", 4, 3}};
    return course;
}

using round_events::play;

TEST(RoundCard, TheHeadsUpLineAtEachPointOfARound) {
    struct Case {
        int players;
        const char* events;
        const char* line;
    };
    const Case cases[] = {
        {1, "", "Hole 1 of 3: The Start, par 2   Strokes 0   Round 0 (par 0, even)"},
        {1, "ss", "Hole 1 of 3: The Start, par 2   Strokes 2   Round 0 (par 0, even)"},
        {1, "sh>s", "Hole 2 of 3: The Middle, par 3   Strokes 1   Round 1 (par 2, -1)"},
        {1, "sssh>sssspph>", "Hole 3 of 3: The Long One, par 4   Strokes 0   Round 9 (par 5, +4)"},
        {2, "sh>",
         "Hole 1 of 3: The Start, par 2   Strokes 0   Round 0 (par 0, even)   "
         "Player 2 of 2"},
        {1, "sP", "Practice: levels/hole5.txt   Strokes 0   n: back to the round"},
        {1, "sPssB", "Hole 1 of 3: The Start, par 2   Strokes 1   Round 0 (par 0, even)"},
        {1, "ssh>sh>n", "Round over: 9 (par 9, even)   r: play again"},
        {2, "h>h>h>h>n>n", "Round over   Tab: scorecard   r: play again"},
    };
    for (const Case& c : cases) {
        std::ostringstream console;
        Round round(threeHoles(), c.players, console);
        round.start();
        play(round, c.events);
        EXPECT_EQ(c.line, statusLine(round)) << "after \"" << c.events << "\"";
    }
}

// A named player's heads-up line and card column carry the name; a player without one is
// shown as before.
TEST(RoundCard, NamedPlayersOnTheHeadsUpLineAndTheCard) {
    struct Case {
        int players;
        std::vector<std::string> names;
        const char* events;
        const char* line;
        std::vector<std::string> header;
    };
    const Case cases[] = {
        {1,
         {"Ann"},
         "sh>s",
         "Ann, hole 2 of 3: The Middle, par 3   Strokes 1   Round 1 (par 2, -1)",
         {"Hole", "Name", "Par", "Ann", "Best"}},
        {1,
         {"Ann"},
         "ssh>sh>n",
         "Ann: Round over: 9 (par 9, even)   r: play again",
         {"Hole", "Name", "Par", "Ann", "Best"}},
        {3,
         {"Ann", "", "Cy"},
         "sh>",
         "Hole 1 of 3: The Start, par 2   Strokes 0   Round 0 (par 0, even)   Player 2 of 3",
         {"Hole", "Name", "Par", "Ann", "P2", "Cy", "Best"}},
        {3,
         {"Ann", "", "Cy"},
         "sh>h>",
         "Cy, hole 1 of 3: The Start, par 2   Strokes 0   Round 0 (par 0, even)   Player 3 of 3",
         {"Hole", "Name", "Par", "Ann", "P2", "Cy", "Best"}},
    };
    for (const Case& c : cases) {
        std::ostringstream console;
        Round round(threeHoles(), c.players, console);
        round.setNames(c.names);
        round.start();
        play(round, c.events);
        EXPECT_EQ(c.line, statusLine(round)) << "after \"" << c.events << "\"";
        EXPECT_EQ(c.header, scorecardText(round, false).header);
    }
}

TEST(RoundCard, TheScorecardGivesEachHoleEachPlayerTheTotalsAndTheBests) {
    TempFolder dir;
    std::ostringstream console, errors;
    Bests bests(dir.path("scores.txt"), errors);
    {
        Round earlier(threeHoles(), 1, console, &bests);
        earlier.start();
        play(earlier, "ssh>sh>ssssh"); // 2, 1, 4: bests on every hole, a round of 7
    }
    Round round(threeHoles(), 2, console, &bests);
    round.start();
    play(round, "sh>sssh>spph>n"); // player 1: 1 then 3; player 2: 3 then picked up
    const CardText card = scorecardText(round, true);
    EXPECT_EQ("The Test Three", card.title);
    EXPECT_EQ((std::vector<std::string>{"Hole", "Name", "Par", "P1", "P2", "Best"}), card.header);
    const std::vector<std::vector<std::string>> rows = {
        {"1", "The Start", "2", "1", "3", "1"},
        {"2", "The Middle", "3", "3", "6*", "1"},
        {"3", "The Long One", "4", "-", "-", "4"},
        {"", "Total", "9", "4 (-1)", "9 (+4)", "7"},
    };
    EXPECT_EQ(rows, card.rows);
    EXPECT_EQ((std::vector<std::string>{"Best round: 7 (par 9, -2)", newBestNote,
                                        "* picked up at the limit of 6"}),
              card.notes);
    // Player 1's hole in one beat the kept 2; nothing else on the card is a new best.
    for (std::size_t r = 0; r < card.rows.size(); ++r)
        for (std::size_t c = 0; c < card.header.size(); ++c)
            EXPECT_EQ(r == 0 && c == 3, card.isNewBest(r, c)) << "row " << r << ", column " << c;
}

// The cells marked as new bests are those of the holes and rounds that set a best kept in
// this round: none for a score that only equals the best, none for a hole whose ball was moved
// by hand, and none left over once the round starts again.
TEST(RoundCard, TheNewBestsOfThisRoundAreMarked) {
    struct Case {
        const char* events;
        std::vector<std::pair<std::size_t, std::size_t>> marked; // (row, column)
    };
    const Case cases[] = {
        // The first round kept: every hole and the round.
        {"ssh>sh>ssssh", {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
        // The same scores again: equal is no new best.
        {"ssh>sh>ssssh", {}},
        // Hole 1 in one and so a round of 6; hole 2 holed by hand is practice.
        {"sh>msh>ssssh", {{0, 3}}},
        // Holes 1 and 2 in one equal the kept bests; hole 3 in 3 and the round of 5 beat them.
        {"sh>sh>sssh", {{2, 3}, {3, 3}}},
    };
    TempFolder dir;
    std::ostringstream console, errors;
    Bests bests(dir.path("scores.txt"), errors);
    Round round(threeHoles(), 1, console, &bests);
    for (const Case& c : cases) {
        round.start();
        EXPECT_FALSE(scorecardText(round, true).isNewBest(0, 3)) << "a fresh start is unmarked";
        play(round, c.events);
        ASSERT_EQ(RoundState::roundOver, round.state()) << c.events;
        const CardText card = scorecardText(round, true);
        ASSERT_EQ(card.rows.size(), card.newBest.size());
        std::vector<std::pair<std::size_t, std::size_t>> marked;
        for (std::size_t r = 0; r < card.rows.size(); ++r)
            for (std::size_t col = 0; col < card.header.size(); ++col)
                if (card.isNewBest(r, col))
                    marked.emplace_back(r, col);
        EXPECT_EQ(c.marked, marked) << c.events;
        const bool noted = std::find(card.notes.begin(), card.notes.end(),
                                     std::string(newBestNote)) != card.notes.end();
        EXPECT_EQ(!c.marked.empty(), noted) << c.events;
    }
}

TEST(RoundCard, ASinglePlayersCardAndOneWithoutBests) {
    std::ostringstream console;
    Round round(threeHoles(), 1, console);
    round.start();
    const CardText fresh = scorecardText(round, false);
    EXPECT_EQ((std::vector<std::string>{"Hole", "Name", "Par", "Strokes", "Best"}), fresh.header);
    EXPECT_EQ((std::vector<std::string>{"", "Total", "9", "-", "-"}), fresh.rows.back());
    EXPECT_EQ((std::vector<std::string>{"Best scores are not kept in this game."}), fresh.notes);
    EXPECT_EQ((std::vector<std::string>{"No best round yet."}), scorecardText(round, true).notes);
}

// A round played with the shot preview says so on its card, in the title and in a note, from
// the moment it is marked; a new round starts plain again.
TEST(RoundCard, AnAssistedRoundIsMarkedOnItsCard) {
    std::ostringstream console;
    Round round(threeHoles(), 1, console);
    round.start();
    EXPECT_EQ("The Test Three", scorecardText(round, true).title);
    round.markAssisted();
    const CardText card = scorecardText(round, true);
    EXPECT_EQ("The Test Three (assisted)", card.title);
    EXPECT_EQ((std::vector<std::string>{
                  "No best round yet.",
                  "Assisted: played with the shot preview; its bests are kept apart."}),
              card.notes);
    round.start();
    EXPECT_EQ("The Test Three", scorecardText(round, true).title);
}

// The change of turn as the window announces it, made in one place: the player to play and
// the hole, with two or more players, while a hole is being played.
TEST(RoundCard, TheTurnIsAnnouncedByPlayerAndHole) {
    struct Case {
        int players;
        const char* events;
        const char* words;
        std::vector<std::string> names = {};
    };
    const Case cases[] = {
        {2, "", "Player 1 to play, hole 1"},
        // Named players by their names; one without a name by number.
        {2, "", "Ann to play, hole 1", {"Ann", "Bo"}},
        {2, "sh>", "Bo to play, hole 1", {"Ann", "Bo"}},
        {3, "h>", "Player 2 to play, hole 1", {"Ann", "", "Cy"}},
        {2, "sh>", "Player 2 to play, hole 1"},
        {2, "sh>sh>", "Player 1 to play, hole 2"},
        {3, "h>h>h>h>", "Player 2 to play, hole 2"},
        {1, "sh>", ""},
        {2, "sh", ""}, // the hole is over, the next turn not yet begun
        {2, "sP", ""}, // a practice hole is no turn
        {2, "h>h>h>h>h>h>", ""},
    };
    for (const Case& c : cases) {
        std::ostringstream console;
        Round round(threeHoles(), c.players, console);
        round.setNames(c.names);
        round.start();
        play(round, c.events);
        EXPECT_EQ(c.words, turnWords(round))
            << c.players << " players after \"" << c.events << "\"";
    }
}

} // namespace

// Each of the four players a round can have has a ball colour of their own, told apart at a
// glance: player 1 keeps the ball's own white, and no two colours lie close together.
TEST(BallColours, FourPlayersFourDistinctColoursPlayerOneWhite) {
    EXPECT_TRUE(ballColour(0).plain());
    EXPECT_STREQ("white", ballColour(0).name);
    for (int a = 0; a < Round::maxPlayers; ++a) {
        const BallColour ca = ballColour(a);
        EXPECT_EQ(a == 0, ca.plain()) << "player " << a + 1;
        for (int b = a + 1; b < Round::maxPlayers; ++b) {
            const BallColour cb = ballColour(b);
            const float distance = std::abs(ca.red - cb.red) + std::abs(ca.green - cb.green) +
                                   std::abs(ca.blue - cb.blue);
            EXPECT_GT(distance, 0.6f) << "players " << a + 1 << " and " << b + 1;
            EXPECT_STRNE(ca.name, cb.name);
        }
    }
    // A player no round has is drawn as the plain ball.
    for (const int outside : {-1, Round::maxPlayers, 1000})
        EXPECT_TRUE(ballColour(outside).plain()) << outside;
}
