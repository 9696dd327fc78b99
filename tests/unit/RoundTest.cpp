// The round on the three-hole fixture course (pars 2, 3, 4; limit 6): the console lines of
// whole rounds, the results in golf's words, the limit, giving up, players taking turns,
// practice holes, the restart and the bests the round records.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "RoundEvents.h"
#include "TempFolder.h"
#include "play/round/Bests.h"
#include "play/round/Course.h"
#include "play/round/Round.h"
#include "play/round/RoundCard.h"

namespace {

// Uses EXPECT because googletest's ASSERT macros return from the function without a value, which
// does not compile in one returning a Course. A failed load is therefore reported with the
// loader's message, and the test goes on with whatever course was filled in.
Course fixtureCourse() {
    Course course;
    std::string error;
    EXPECT_TRUE(loadCourse(std::string(FENLARK_FIXTURES) + "/course/course.txt", course, &error))
        << error;
    return course;
}

// A course of one hole written here, for the limit's cases.
Course oneHole(int par, int limit) {
    // With a single hole, ending the hole also ends the round, so tests built on this course go
    // from playing straight to roundOver and never see holeOver.
    Course course;
    course.title = "One";
    course.limit = limit;
    course.holes.push_back(CourseHole{"one.txt", 1, "Only", par, 77});
    return course;
}

using round_events::play;

// Splits a copy of the stream's text, so the same output can be read again later in a test. Output
// that is empty gives an empty list, and a last line without its newline still counts as a line.
std::vector<std::string> lines(const std::ostringstream& out) {
    std::vector<std::string> result;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

TEST(Round, OnePlayerPlaysTheCourseToTheEnd) {
    std::ostringstream out;
    Round round(fixtureCourse(), 1, out);
    round.start();
    // Each letter is one event: s a swing, r the ball coming to rest, h the ball in the cup. Three
    // swings on a par 2 make the bogey, and the r in between leaves the hole in play.
    play(round, "ssrsh");
    // A hole that is not the last stops in holeOver and waits there. The next one begins only with
    // the > event.
    EXPECT_EQ(RoundState::holeOver, round.state());
    EXPECT_EQ("bogey", round.lastResult().words);
    play(round, ">sh>");
    // Hole 3: two swings, a penalty and two more swings make 5; the sixth swing reaches the
    // limit, and the hole is picked up once the ball stops outside the cup.
    play(round, "srsrpsrsr");
    // A penalty counts as a stroke, so 2 swings + 1 penalty + 2 swings = 5, one short of the limit
    // of 6.
    EXPECT_EQ(5, round.status().strokes);
    play(round, "s");
    // Reaching the limit with a swing does not end the hole at once, because the ball is still
    // moving and may drop. Only the rest event that follows picks it up.
    EXPECT_EQ(RoundState::playing, round.state());
    EXPECT_EQ(6, round.status().strokes);
    play(round, "r");
    EXPECT_EQ(RoundState::roundOver, round.state());
    // The running totals are sums over the finished holes: 3 against 2 is +1, 3 + 1 = 4 against 5
    // is -1, and 4 + 6 = 10 against 9 is +1. A picked up hole adds the limit.
    const std::vector<std::string> expected = {
        "Hole 1 of 3: The Start, par 2",          "Hole 1 holed in 3 (par 2): bogey",
        "Round after 1 hole: 3 (par 2, +1)",      "Hole 2 of 3: The Middle, par 3",
        "Hole 2 holed in 1 (par 3): hole in one", "Round after 2 holes: 4 (par 5, -1)",
        "Hole 3 of 3: The Long One, par 4",       "Hole 3 picked up at 6 (par 4)",
        "Round after 3 holes: 10 (par 9, +1)",    "Round over: 10 (par 9, +1)",
    };
    EXPECT_EQ(expected, lines(out));
    EXPECT_EQ(10, round.total(0));
    EXPECT_EQ(9, round.parPlayed(0));
    EXPECT_EQ(3, round.holesFinished(0));
    const int strokes[] = {3, 1, 6};
    for (int h = 0; h < 3; ++h) {
        EXPECT_TRUE(round.score(0, h).finished) << h;
        EXPECT_EQ(strokes[h], round.score(0, h).strokes) << h;
        // Hole 3 alone, index 2, was picked up; the other two were holed out.
        EXPECT_EQ(h == 2, round.score(0, h).pickedUp) << h;
    }
    // The round is over: nothing counts any more.
    EXPECT_FALSE(round.stroke());
    play(round, "phn>");
    // The same list is compared again, so a single extra line printed by the late events would
    // fail here.
    EXPECT_EQ(expected, lines(out));
}

TEST(Round, TheHeadsUpStatusFollowsThePlay) {
    std::ostringstream out;
    Round round(fixtureCourse(), 1, out);
    round.start();
    RoundStatus s = round.status();
    // The status counts holes and players from 1, as they are shown, while score(), total() and
    // bestHole() take indexes from 0.
    EXPECT_EQ(1, s.hole);
    EXPECT_EQ(3, s.holeCount);
    EXPECT_EQ("The Start", s.name);
    EXPECT_EQ(2, s.par);
    EXPECT_EQ(1, s.player);
    EXPECT_EQ(1, s.playerCount);
    EXPECT_EQ(0, s.strokes);
    EXPECT_FALSE(s.practice);
    // Three swings finish hole 1, > moves on, and the last s is the first stroke on hole 2.
    play(round, "srsrsh>s");
    s = round.status();
    EXPECT_EQ(2, s.hole);
    EXPECT_EQ("The Middle", s.name);
    EXPECT_EQ(3, s.par);
    EXPECT_EQ(1, s.strokes);
    // The round's strokes and par cover finished holes only: 3 on par 2 from hole 1. The stroke
    // already played on hole 2 shows in strokes and not here.
    EXPECT_EQ(3, s.roundStrokes);
    EXPECT_EQ(2, s.roundPar);
    EXPECT_EQ(RoundState::playing, s.state);
}

TEST(Round, PlayersTakeTurnsHoleByHole) {
    std::ostringstream out;
    Round round(fixtureCourse(), 2, out);
    round.start();
    std::vector<std::pair<int, int>> turns; // hole, player as shown
    // One string per turn, in the order the turns come: player 1 and then player 2 on each hole.
    // The lone n gives the hole up, which records the limit of 6.
    const char* holes[] = {"ssh", "n", "sh", "sssh", "ssh", "ssssh"};
    for (const char* events : holes) {
        // The turn is noted before its events are played, since > moves the status on to the next
        // player or hole.
        turns.emplace_back(round.status().hole, round.status().player);
        play(round, events);
        // After the sixth turn the round is already over, and this last > must change nothing and
        // print nothing.
        play(round, ">");
    }
    const std::vector<std::pair<int, int>> order = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    EXPECT_EQ(order, turns);
    EXPECT_EQ(RoundState::roundOver, round.state());
    // Every hole is played by both players before the next one begins, and the closing totals come
    // together at the end. Player 1 makes 2 + 1 + 2 = 5 and player 2 makes 6 + 3 + 4 = 13, both
    // against par 9.
    const std::vector<std::string> expected = {
        "Player 1, hole 1 of 3: The Start, par 2",
        "Player 1: Hole 1 holed in 2 (par 2): par",
        "Player 1: Round after 1 hole: 2 (par 2, even)",
        "Player 2, hole 1 of 3: The Start, par 2",
        "Player 2: Hole 1 picked up at 6 (par 2)",
        "Player 2: Round after 1 hole: 6 (par 2, +4)",
        "Player 1, hole 2 of 3: The Middle, par 3",
        "Player 1: Hole 2 holed in 1 (par 3): hole in one",
        "Player 1: Round after 2 holes: 3 (par 5, -2)",
        "Player 2, hole 2 of 3: The Middle, par 3",
        "Player 2: Hole 2 holed in 3 (par 3): par",
        "Player 2: Round after 2 holes: 9 (par 5, +4)",
        "Player 1, hole 3 of 3: The Long One, par 4",
        "Player 1: Hole 3 holed in 2 (par 4): eagle",
        "Player 1: Round after 3 holes: 5 (par 9, -4)",
        "Player 2, hole 3 of 3: The Long One, par 4",
        "Player 2: Hole 3 holed in 4 (par 4): par",
        "Player 2: Round after 3 holes: 13 (par 9, +4)",
        "Player 1: Round over: 5 (par 9, -4)",
        "Player 2: Round over: 13 (par 9, +4)",
    };
    EXPECT_EQ(expected, lines(out));
    EXPECT_EQ(5, round.total(0));
    EXPECT_EQ(13, round.total(1));
}

// Named players' lines begin with their names; a player left without one is shown as before,
// and names past the player count are not used.
TEST(Round, NamedPlayersAreCalledByTheirNames) {
    // A lone player with a name gets the prefixed form of each line, which a lone player without
    // one does not. With two players, the empty first name falls back to "Player 1" and the third
    // name has no player to go to.
    struct Case {
        int players;
        std::vector<std::string> names;
        const char* events;
        // In the control character case the backslash is doubled, so the expected text holds the
        // four visible characters \x1b where the name had one escape byte.
        std::vector<std::string> expected;
    } cases[] = {
        {1,
         {"Ann"},
         "ssh>n>sh",
         {"Ann, hole 1 of 3: The Start, par 2", "Ann: Hole 1 holed in 2 (par 2): par",
          "Ann: Round after 1 hole: 2 (par 2, even)", "Ann, hole 2 of 3: The Middle, par 3",
          "Ann: Hole 2 picked up at 6 (par 3)", "Ann: Round after 2 holes: 8 (par 5, +3)",
          "Ann, hole 3 of 3: The Long One, par 4", "Ann: Hole 3 holed in 1 (par 4): hole in one",
          "Ann: Round after 3 holes: 9 (par 9, even)", "Ann: Round over: 9 (par 9, even)"}},
        {2,
         {"", "Bo", "Cy"},
         "ssh>n>n>sh>sh>n",
         {"Player 1, hole 1 of 3: The Start, par 2",
          "Player 1: Hole 1 holed in 2 (par 2): par",
          "Player 1: Round after 1 hole: 2 (par 2, even)",
          "Bo, hole 1 of 3: The Start, par 2",
          "Bo: Hole 1 picked up at 6 (par 2)",
          "Bo: Round after 1 hole: 6 (par 2, +4)",
          "Player 1, hole 2 of 3: The Middle, par 3",
          "Player 1: Hole 2 picked up at 6 (par 3)",
          "Player 1: Round after 2 holes: 8 (par 5, +3)",
          "Bo, hole 2 of 3: The Middle, par 3",
          "Bo: Hole 2 holed in 1 (par 3): hole in one",
          "Bo: Round after 2 holes: 7 (par 5, +2)",
          "Player 1, hole 3 of 3: The Long One, par 4",
          "Player 1: Hole 3 holed in 1 (par 4): hole in one",
          "Player 1: Round after 3 holes: 9 (par 9, even)",
          "Bo, hole 3 of 3: The Long One, par 4",
          "Bo: Hole 3 picked up at 6 (par 4)",
          "Bo: Round after 3 holes: 13 (par 9, +4)",
          "Player 1: Round over: 9 (par 9, even)",
          "Bo: Round over: 13 (par 9, +4)"}},
        // A name of control characters cannot move the terminal's cursor.
        {1,
         {"A\x1b[2J"},
         "ssh",
         {"A\\x1b[2J, hole 1 of 3: The Start, par 2", "A\\x1b[2J: Hole 1 holed in 2 (par 2): par",
          "A\\x1b[2J: Round after 1 hole: 2 (par 2, even)"}},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        Round round(fixtureCourse(), c.players, out);
        // The names are set before start(), because start() already prints the first heading with
        // the player's name in it.
        round.setNames(c.names);
        round.start();
        play(round, c.events);
        EXPECT_EQ(c.expected, lines(out)) << c.names.size() << " names";
        // playerName() gives back an empty string for a player without a name; the "Player 1" of
        // the printed lines is not a stored name. The size check comes first in the condition, so
        // no index past the end of names is read.
        for (int p = 0; p < c.players; ++p)
            EXPECT_EQ(std::size_t(p) < c.names.size() && !c.names[std::size_t(p)].empty(),
                      !round.playerName(p).empty())
                << p;
        // The first index past the players gives an empty string even in the case where the list
        // has a name at that place.
        EXPECT_EQ("", round.playerName(c.players));
    }
}

// A named player's new bests say whose they are; those of a player without a name read as
// before.
TEST(Round, NewBestsOfANamedPlayerCarryTheName) {
    TempFolder dir;
    std::ostringstream errors, out;
    Bests bests(dir.path("scores.txt"), errors);
    Round round(fixtureCourse(), 2, out, &bests);
    round.setNames({"", "Bo"});
    round.start();
    // The turns alternate, so the unnamed player makes 2, 1, 1 and Bo makes 1, 2, 2. Bo's ace
    // beats the 2 set a moment earlier on hole 1, but his 2s on holes 2 and 3 do not beat the 1s
    // already there.
    play(round, "ssh>sh>sh>ssh>sh>ssh");
    const std::vector<std::string> all = lines(out);
    std::vector<std::string> newBests;
    std::copy_if(all.begin(), all.end(), std::back_inserter(newBests),
                 [](const std::string& l) { return l.find("New best") != std::string::npos; });
    // Both players share one set of bests. The unnamed player's round of 4 becomes the best, and
    // Bo's 5 does not beat it, so a single round line is printed.
    const std::vector<std::string> expected = {
        "New best for hole 1: 2", "Bo: New best for hole 1: 1",    "New best for hole 2: 1",
        "New best for hole 3: 1", "New best round: 4 (par 9, -5)",
    };
    EXPECT_EQ(expected, newBests);
    // Bests reports its trouble to this stream, so an empty text shows that the scores file was
    // handled without complaint.
    EXPECT_EQ("", errors.str());
}

TEST(Round, ThePlayerCountIsHeldToOneToFour) {
    // A count out of range is moved to the nearer end instead of being refused: -1 and 0 become 1,
    // while 5 and 1000 become 4.
    const struct {
        int asked, kept;
    } cases[] = {{-1, 1}, {0, 1}, {1, 1}, {3, 3}, {4, 4}, {5, 4}, {1000, 4}};
    for (const auto& c : cases) {
        std::ostringstream out;
        Round round(fixtureCourse(), c.asked, out);
        EXPECT_EQ(c.kept, round.playerCount()) << c.asked;
    }
}

TEST(Round, ResultsAreSaidInGolfsWords) {
    // One stroke is a hole in one whatever the par, even on par 1, where the difference alone
    // would say par. Otherwise the difference has a word from three under to three over, and
    // beyond that it is a signed number: 8 on par 4 is +4, and 2 on par 6 is -4.
    const struct {
        int strokes, par;
        const char* words;
    } cases[] = {
        {1, 1, "hole in one"},  {1, 2, "hole in one"},  {1, 3, "hole in one"},
        {1, 4, "hole in one"},  {1, 6, "hole in one"},  {2, 5, "albatross"},
        {3, 6, "albatross"},    {2, 4, "eagle"},        {3, 5, "eagle"},
        {2, 3, "birdie"},       {3, 4, "birdie"},       {2, 2, "par"},
        {4, 4, "par"},          {2, 1, "bogey"},        {5, 4, "bogey"},
        {6, 4, "double bogey"}, {7, 4, "triple bogey"}, {8, 4, "+4"},
        {12, 3, "+9"},          {2, 6, "-4"},           {3, 8, "-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.words, resultWords(c.strokes, c.par)) << c.strokes << " on par " << c.par;
    // Against par the text is the plain signed difference, with "even" for zero. That includes 0
    // against 0, a round with nothing finished yet.
    const struct {
        int strokes, par;
        const char* text;
    } against[] = {{7, 8, "-1"}, {10, 8, "+2"}, {8, 8, "even"}, {0, 0, "even"}, {30, 3, "+27"}};
    for (const auto& a : against)
        EXPECT_EQ(a.text, againstPar(a.strokes, a.par)) << a.strokes << " against " << a.par;
}

TEST(Round, TheLimitPicksUpTheHole) {
    // Par 2, limit 3.
    const struct {
        const char* events;
        RoundState state;
        int strokes;      // on the hole, or recorded once over
        const char* line; // the hole's result line; empty while the hole goes on
    } cases[] = {
        {"ssr", RoundState::playing, 2, ""},
        {"sssr", RoundState::roundOver, 3, "Hole 1 picked up at 3 (par 2)"},
        {"sssh", RoundState::roundOver, 3, "Hole 1 holed in 3 (par 2): bogey"},
        {"ssp", RoundState::roundOver, 3, "Hole 1 picked up at 3 (par 2)"},
        {"sssp", RoundState::roundOver, 3, "Hole 1 picked up at 3 (par 2)"},
        {"ppp", RoundState::roundOver, 3, "Hole 1 picked up at 3 (par 2)"},
        {"sss", RoundState::playing, 3, ""},
        {"ssss", RoundState::roundOver, 3, "Hole 1 picked up at 3 (par 2)"},
        {"n", RoundState::roundOver, 3, "Hole 1 picked up at 3 (par 2)"},
        {"sn", RoundState::roundOver, 3, "Hole 1 picked up at 3 (par 2)"},
        {"sh", RoundState::roundOver, 1, "Hole 1 holed in 1 (par 2): hole in one"},
        {"shsph", RoundState::roundOver, 1, "Hole 1 holed in 1 (par 2): hole in one"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        Round round(oneHole(2, 3), 1, out);
        round.start();
        play(round, c.events);
        EXPECT_EQ(c.state, round.state()) << c.events;
        const std::vector<std::string> printed = lines(out);
        if (std::string(c.line).empty()) {
            // While the hole goes on the count is read from the status. Once it is over, the
            // branch below reads the recorded score instead.
            EXPECT_EQ(c.strokes, round.status().strokes) << c.events;
            // Only the hole's heading has been printed so far.
            EXPECT_EQ(1u, printed.size()) << c.events;
        } else {
            EXPECT_EQ(c.strokes, round.score(0, 0).strokes) << c.events;
            EXPECT_EQ(std::string(c.line).find("picked") != std::string::npos,
                      round.score(0, 0).pickedUp)
                << c.events;
            // A finished one-hole round prints four lines: the heading, the hole's result, the
            // round so far and the round's end. The count is asserted because the next check
            // indexes into the list.
            ASSERT_EQ(4u, printed.size()) << c.events;
            EXPECT_EQ(c.line, printed[1]) << c.events;
        }
    }
}

TEST(Round, ASwingAtTheLimitIsRefused) {
    std::ostringstream out;
    Round round(oneHole(2, 2), 1, out);
    round.start();
    EXPECT_TRUE(round.stroke());
    EXPECT_TRUE(round.stroke());
    // The refused swing is not counted, and it is also what picks the hole up: no rest event was
    // sent, yet the score below is already marked.
    EXPECT_FALSE(round.stroke());
    EXPECT_EQ(2, round.score(0, 0).strokes);
    EXPECT_TRUE(round.score(0, 0).pickedUp);
}

TEST(Round, APracticeHoleIsNotScoredAndTheRoundWaits) {
    std::ostringstream out;
    Round round(fixtureCourse(), 1, out);
    round.start();
    // Hole 1 is holed in one, and hole 2 is left in play with two strokes on it, the state that
    // practice must hand back unchanged.
    play(round, "sh>ss");
    // Drops the lines printed so far, so that the list expected below starts at the practice.
    out.str("");
    round.beginPractice("levels/hole5.txt");
    EXPECT_EQ(RoundState::practice, round.state());
    play(round, "spsn");
    RoundStatus s = round.status();
    EXPECT_TRUE(s.practice);
    EXPECT_EQ("levels/hole5.txt", s.practiceName);
    // The swing, the penalty and the second swing make 3; the n at the end is ignored and adds
    // nothing.
    EXPECT_EQ(3, s.strokes);
    EXPECT_EQ(RoundState::practice, round.state()) << "giving up is no way out of practice";
    play(round, "h");
    EXPECT_EQ(RoundState::practiceOver, round.state());
    // Holing the practice ball must not finish hole 2, which was the hole in play when practice
    // began.
    EXPECT_FALSE(round.score(0, 1).finished);
    // Practice can begin again straight from practiceOver, with its own count back at 0.
    round.beginPractice("levels/hole5.txt");
    EXPECT_EQ(0, round.status().strokes);
    // Practice is left here with its hole unfinished, which is allowed. No result line is printed
    // for it, only the return and the heading of the waiting hole.
    round.endPractice();
    s = round.status();
    EXPECT_FALSE(s.practice);
    EXPECT_EQ(2, s.hole);
    // These are the two strokes played before the practice. The h that follows holes the ball with
    // them, for a birdie on par 3.
    EXPECT_EQ(2, s.strokes);
    play(round, "h");
    const std::vector<std::string> expected = {
        "Practice: levels/hole5.txt is not scored; the round waits",
        "Practice hole holed in 3 (not scored)",
        "Practice: levels/hole5.txt is not scored; the round waits",
        "Back to the round",
        "Hole 2 of 3: The Middle, par 3",
        "Hole 2 holed in 2 (par 3): birdie",
        "Round after 2 holes: 3 (par 5, -2)",
    };
    EXPECT_EQ(expected, lines(out));
    EXPECT_EQ(2, round.score(0, 1).strokes);
}

TEST(Round, PracticeAfterTheRoundReturnsToTheFinishedRound) {
    std::ostringstream out;
    Round round(oneHole(2, 3), 1, out);
    round.start();
    play(round, "sh");
    round.beginPractice("x.txt");
    play(round, "sh");
    round.endPractice();
    // The round goes back to the state it was in before the practice, not to playing, and its
    // total stays at 1 without the practice stroke.
    EXPECT_EQ(RoundState::roundOver, round.state());
    EXPECT_EQ(1, round.total(0));
    // No hole heading follows this line, since there is no hole to go back to.
    EXPECT_EQ("Back to the round", lines(out).back());
}

// A practice hole's name was typed at the console: the card and the console show it without
// its control characters, which would otherwise drive the terminal.
TEST(Round, APracticeNameIsShownWithoutItsControlCharacters) {
    std::ostringstream out;
    Round round(oneHole(2, 3), 1, out);
    round.start();
    out.str("");
    round.beginPractice("x\x1b[2J.txt");
    // The name is already escaped in the status, so the card and the console line below show the
    // same text.
    EXPECT_EQ("x\\x1b[2J.txt", round.status().practiceName);
    EXPECT_EQ(std::vector<std::string>{"Practice: x\\x1b[2J.txt is not scored; the round waits"},
              lines(out));
}

TEST(Round, TheRestartPlaysFromHoleOneWithEveryScoreCleared) {
    // The three openings leave the round in different places: player 2 in the middle of hole 1,
    // player 1's hole 2 finished and waiting for >, and hole 2 just begun after two holes given
    // up.
    for (const char* before : {"ssh>s", "sh>sh>sh", "n>n>"}) {
        std::ostringstream out;
        Round round(fixtureCourse(), 2, out);
        round.start();
        play(round, before);
        // Practice is entered as well, so start() has to leave it without endPractice() being
        // called.
        round.beginPractice("p.txt");
        out.str("");
        round.start();
        // The heading is the only line: a restart out of practice does not print "Back to the
        // round".
        EXPECT_EQ(std::vector<std::string>{"Player 1, hole 1 of 3: The Start, par 2"}, lines(out))
            << before;
        const RoundStatus s = round.status();
        EXPECT_EQ(RoundState::playing, s.state) << before;
        EXPECT_FALSE(s.practice) << before;
        EXPECT_EQ(1, s.hole) << before;
        EXPECT_EQ(1, s.player) << before;
        EXPECT_EQ(0, s.strokes) << before;
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(0, round.total(p)) << before;
            EXPECT_EQ(0, round.holesFinished(p)) << before;
        }
    }
}

TEST(Round, BestsAreRecordedShownAndForgottenWhenAHoleChanges) {
    TempFolder dir;
    std::ostringstream errors;
    Bests bests(dir.path("fenlark/scores.txt"), errors);
    {
        std::ostringstream out;
        Round round(fixtureCourse(), 1, out, &bests);
        round.start();
        // Two strokes, a pick-up at 6 and four strokes make 12. The picked up hole sets no best of
        // its own, but its 6 still counts in the round that becomes the best.
        play(round, "ssh>n>ssssh");
        const std::vector<std::string> expected = {
            "Hole 1 of 3: The Start, par 2",
            "Hole 1 holed in 2 (par 2): par",
            "Round after 1 hole: 2 (par 2, even)",
            "New best for hole 1: 2",
            "Hole 2 of 3: The Middle, par 3",
            "Hole 2 picked up at 6 (par 3)",
            "Round after 2 holes: 8 (par 5, +3)",
            "Hole 3 of 3: The Long One, par 4",
            "Hole 3 holed in 4 (par 4): par",
            "Round after 3 holes: 12 (par 9, +3)",
            "New best for hole 3: 4",
            "Round over: 12 (par 9, +3)",
            "New best round: 12 (par 9, +3)",
        };
        EXPECT_EQ(expected, lines(out));
    }
    // A second game reads them back from the file.
    Bests again(dir.path("fenlark/scores.txt"), errors);
    std::ostringstream out;
    Round round(fixtureCourse(), 2, out, &again);
    // Comparing a number with an optional also checks that it holds a value: an empty one is never
    // equal to 2.
    EXPECT_EQ(2, round.bestHole(0));
    EXPECT_FALSE(round.bestHole(1).has_value()) << "a hole picked up sets no best";
    EXPECT_EQ(4, round.bestHole(2));
    ASSERT_TRUE(round.bestRound().has_value());
    EXPECT_EQ(12, round.bestRound()->strokes);
    EXPECT_EQ(9, round.bestRound()->par);
    round.start();
    // Player 1's 3 does not beat the stored 2, but player 2's ace does, so exactly one new best is
    // announced.
    play(round, "sssh>sh>");
    const std::vector<std::string> second = lines(out);
    EXPECT_EQ(std::count(second.begin(), second.end(), "New best for hole 1: 1"), 1);
    EXPECT_EQ(std::count_if(second.begin(), second.end(),
                            [](const std::string& l) { return l.rfind("New best", 0) == 0; }),
              1);
    EXPECT_EQ(1, round.bestHole(0));

    // The same course with its first hole edited: that hole's best is gone, the others stay.
    Course edited = fixtureCourse();
    // Flipping one bit is certain to give a different hash, which stands here for an edited hole
    // file.
    edited.holes[0].hash ^= 1;
    std::ostringstream editedOut;
    Round changed(edited, 1, editedOut, &again);
    EXPECT_FALSE(changed.bestHole(0).has_value());
    EXPECT_EQ(4, changed.bestHole(2));
    EXPECT_FALSE(changed.bestRound().has_value()) << "the round changed with its hole";
    changed.start();
    // Five strokes are worse than the 1 kept for the hole as it was, yet they count as a new best
    // because the changed hole has none.
    play(changed, "sssssh");
    EXPECT_EQ("New best for hole 1: 5", lines(editedOut).back());
    // Assisted play keeps its bests apart.
    std::ostringstream assistedOut;
    // The last argument makes the round assisted from its start. Hole 3 has a plain best of 4,
    // which must not show here.
    Round assisted(fixtureCourse(), 1, assistedOut, &again, true);
    EXPECT_FALSE(assisted.bestHole(2).has_value());
    EXPECT_TRUE(errors.str().empty()) << errors.str();
}

// Turning the preview on mid-round marks the round from there on: the holes finished before
// keep plain bests, those after and the round itself go to the assisted ones, and the status
// says so until the round is started again. A round made assisted stays so when restarted.
TEST(Round, MarkedAssistedStaysSoForTheRestOfTheRound) {
    TempFolder dir;
    std::ostringstream errors;
    Bests bests(dir.path("fenlark/scores.txt"), errors);
    std::ostringstream out;
    Round round(fixtureCourse(), 1, out, &bests);
    round.start();
    EXPECT_FALSE(round.isAssisted());
    EXPECT_FALSE(round.status().assisted);
    // The > has already moved on to hole 2 when the mark is set, so hole 1 was finished plain and
    // hole 2 is assisted from its first stroke.
    play(round, "ssh>");
    round.markAssisted();
    EXPECT_TRUE(round.isAssisted());
    EXPECT_TRUE(round.status().assisted);
    play(round, "sssh>");
    EXPECT_TRUE(round.status().assisted) << "the mark sticks from hole to hole";
    play(round, "ssssh");
    EXPECT_EQ(RoundState::roundOver, round.state());
    EXPECT_TRUE(round.status().assisted);

    const Course course = fixtureCourse();

    // Each hole is looked up under both kinds, so a best stored under the wrong one, or under
    // both, would fail.
    const struct {
        HoleKey key;
        std::optional<int> best;
    } holes[] = {
        {{course.title, 1, false}, 2},
        {{course.title, 1, true}, std::nullopt},
        {{course.title, 2, false}, std::nullopt},
        {{course.title, 2, true}, 3},
        {{course.title, 3, false}, std::nullopt},
        {{course.title, 3, true}, 4},
    };
    for (const auto& c : holes) {
        SCOPED_TRACE(testing::Message()
                     << "hole " << c.key.hole << (c.key.assisted ? " assisted" : " plain"));
        // Keys count holes from 1 and the course's list counts from 0, hence the minus one.
        EXPECT_EQ(c.best, bests.hole(c.key, course.holes[std::size_t(c.key.hole - 1)].hash));
    }
    EXPECT_FALSE(bests.round(RoundKey{course.title, false}, course.roundHash()).has_value());
    ASSERT_TRUE(bests.round(RoundKey{course.title, true}, course.roundHash()).has_value());
    // The assisted round is the whole of it, 2 + 3 + 4 = 9, including hole 1, which was played
    // before the mark.
    EXPECT_EQ(9, bests.round(RoundKey{course.title, true}, course.roundHash())->strokes);

    round.start();
    EXPECT_FALSE(round.isAssisted()) << "a new round starts as the round was made";
    std::ostringstream againOut;
    Round assisted(fixtureCourse(), 1, againOut, &bests, true);
    assisted.start();
    EXPECT_TRUE(assisted.status().assisted);
    // The second start() is the restart: it clears a mark set during play, but not the setting the
    // round was made with.
    assisted.start();
    EXPECT_TRUE(assisted.isAssisted());
    EXPECT_TRUE(errors.str().empty()) << errors.str();
}

// A round is a best only when a hole of it was holed out: one whose every hole was picked
// up (given up, at the limit, or not loaded) sets none, for one player as for another.
TEST(Round, ARoundOfHolesAllPickedUpIsNoBest) {
    // The holed hole decides, not the total: 6 + 2 + 6 = 14 is a best although two of its holes
    // were picked up. With two players the turns alternate, so the sh belongs to player 2, whose 6
    // + 1 + 6 = 13 is kept while player 1's 18 is not.
    const struct {
        const char* what;
        int players;
        const char* events;
        std::vector<std::string> newBests;
    } cases[] = {
        {"every hole given up", 1, "n>n>n", {}},
        {"at the limit and given up", 1, "ssssssr>n>n", {}},
        {"one hole holed",
         1,
         "n>ssh>n",
         {"New best for hole 2: 2", "New best round: 14 (par 9, +5)"}},
        {"two players, one holes out",
         2,
         "n>n>n>sh>n>n",
         {"New best for hole 2: 1", "New best round: 13 (par 9, +4)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        std::ostringstream errors;
        Bests bests(dir.path("scores.txt"), errors);
        std::ostringstream out;
        Round round(fixtureCourse(), c.players, out, &bests);
        round.start();
        play(round, c.events);
        ASSERT_EQ(RoundState::roundOver, round.state());
        std::vector<std::string> said;
        for (const std::string& line : lines(out))
            if (line.find("New best") != std::string::npos)
                said.push_back(line);
        EXPECT_EQ(c.newBests, said);
        // A stored round best is expected exactly in the cases that announce one.
        EXPECT_EQ(!c.newBests.empty(), round.bestRound().has_value());
        EXPECT_EQ("", errors.str());
    }
}

// Two courses of one title, with holes of their own: neither's bests are the other's, and
// both are still there after each has been played again.
TEST(Round, CoursesOfOneTitleKeepTheirBestsApart) {
    TempFolder dir;
    std::ostringstream errors;
    Bests bests(dir.path("scores.txt"), errors);
    Course first = fixtureCourse();
    Course second = fixtureCourse();
    // Every hole gets a different hash while the title stays the same, so only the hashes can tell
    // the two courses apart.
    for (CourseHole& hole : second.holes)
        hole.hash ^= 0x5a5a;
    ASSERT_EQ(first.title, second.title);
    // All the rounds played through this share the one Bests object, so each finds what the
    // earlier ones stored.
    auto playRound = [&](const Course& course, const char* events) {
        std::ostringstream out;
        Round round(course, 1, out, &bests);
        round.start();
        play(round, events);
        EXPECT_EQ(RoundState::roundOver, round.state());
        return lines(out);
    };
    playRound(first, "sh>sh>sh");
    const std::vector<std::string> other = playRound(second, "ssh>ssh>ssh");
    EXPECT_EQ(1, std::count(other.begin(), other.end(), "New best round: 6 (par 9, -3)"))
        << "the other course's round of 3 is not this one's";
    EXPECT_EQ(1, std::count(other.begin(), other.end(), "New best for hole 1: 2"));
    // This round of 6 is worse than the first course's 3. It must neither replace that best nor
    // disturb the other course's 6.
    playRound(first, "ssh>ssh>ssh");

    std::ostringstream out;
    Bests again(dir.path("scores.txt"), errors);
    // The bests can be read from a round that was never started; a fresh Bests on the same file
    // shows that both courses' scores were saved.
    const Round firstAgain(first, 1, out, &again), secondAgain(second, 1, out, &again);
    for (int h = 0; h < 3; ++h) {
        EXPECT_EQ(1, firstAgain.bestHole(h)) << h;
        EXPECT_EQ(2, secondAgain.bestHole(h)) << h;
    }
    EXPECT_EQ(3, firstAgain.bestRound()->strokes);
    EXPECT_EQ(6, secondAgain.bestRound()->strokes);
    EXPECT_EQ("", errors.str());
}

// A hole on which the ball was moved by hand is practice from there: it counts as the limit
// unless a stroke played after the last move holes it, the card marks it, and neither it nor
// the player's round is kept as a best. The next hole is played as usual.
TEST(Round, AHoleWithTheBallMovedByHandIsPracticeAndKeepsNoBest) {
    // After a move, only strokes played since the last one can hole the ball for a score. In msmh
    // the second move leaves no stroke after it, so the hole counts 6, while in mpsh the penalty
    // and the swing make 2. On the card p marks practice and * a hole picked up, so mn shows both.
    struct Case {
        const char* events; // on the one hole (par 3, limit 6)
        int strokes;        // what the hole counts
        const char* words;
        const char* cell; // on the card
    };
    const Case cases[] = {
        {"sh", 1, "hole in one", "1"}, // no move: as always
        {"mh", 6, "practice", "6p"},   // dropped in by hand
        {"smh", 6, "practice", "6p"},  // a stroke before the move does not count
        {"msh", 1, "hole in one (practice)", "1p"},
        {"mssh", 2, "birdie (practice)", "2p"},
        {"msmh", 6, "practice", "6p"}, // moved again after the stroke
        {"mpsh", 2, "birdie (practice)", "2p"},
        {"mn", 6, "picked up", "6*p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        TempFolder dir;
        std::ostringstream out, errors;
        Bests bests(dir.path("scores.txt"), errors);
        Course course = oneHole(3, 6);
        Round round(course, 1, out, &bests);
        round.start();
        // The table needs no column for the mark: it is expected exactly when the events include
        // an m.
        const bool moved = std::string(c.events).find('m') != std::string::npos;
        EXPECT_FALSE(round.status().byHand);
        play(round, c.events);
        ASSERT_EQ(RoundState::roundOver, round.state());
        EXPECT_EQ(c.strokes, round.score(0, 0).strokes);
        EXPECT_EQ(moved, round.score(0, 0).byHand);
        EXPECT_EQ(moved, round.lastResult().byHand);
        EXPECT_EQ(c.words, round.lastResult().words);
        EXPECT_EQ(c.cell, scorecardText(round, true).rows[0][3]);
        // A best needs both a hole without a move and a score under the limit. Of these cases only
        // the plain sh gives one.
        const bool kept = !moved && c.strokes < 6;
        EXPECT_EQ(kept, round.bestHole(0).has_value());
        EXPECT_EQ(kept, round.bestRound().has_value());
        EXPECT_EQ(kept, out.str().find("New best") != std::string::npos) << out.str();
        const std::vector<std::string> notes = scorecardText(round, true).notes;
        // The rfind at position 0 tests how a note begins. The line explaining the p must be there
        // when a hole is marked and absent otherwise.
        EXPECT_EQ(moved, std::any_of(notes.begin(), notes.end(), [](const std::string& n) {
                      return n.rfind("p practice:", 0) == 0;
                  }));
        EXPECT_EQ("", errors.str());
    }
}

// The mark is the hole's and the player's: the next turn plays as usual and keeps its best,
// the heads-up line says it while it lasts, and a move outside a hole in play changes nothing.
TEST(Round, TheHandsMarkEndsWithItsHole) {
    TempFolder dir;
    std::ostringstream out, errors;
    Bests bests(dir.path("scores.txt"), errors);
    Round round(fixtureCourse(), 2, out, &bests);
    round.start();
    play(round, "m");
    EXPECT_TRUE(round.status().byHand);
    EXPECT_NE(std::string::npos, statusLine(round).find("Practice: no best"));
    // Player 1 holes out in one stroke after the move, so the score is a 1 but stays marked.
    play(round, "sh>");
    EXPECT_FALSE(round.status().byHand) << "player 2 plays the hole as usual";
    EXPECT_EQ(std::string::npos, statusLine(round).find("Practice"));
    play(round, "ssh>");
    EXPECT_TRUE(round.score(0, 0).byHand);
    EXPECT_FALSE(round.score(1, 0).byHand);
    EXPECT_EQ(2, round.bestHole(0)) << "player 2's birdie is the best, not player 1's ace";
    // P begins a practice hole and B goes back to the round, so this m falls on the practice ball
    // while player 1's hole 2 waits.
    play(round, "P");
    play(round, "m");
    play(round, "B");
    EXPECT_FALSE(round.status().byHand) << "a move on the practice hole marks no course hole";
    // The four turns left are holes 2 and 3 for both players, each holed in one.
    play(round, "sh>sh>sh>sh>");
    ASSERT_EQ(RoundState::roundOver, round.state());
    // This asks about the player's whole round: one marked hole is enough for player 1, while
    // player 2 has none.
    EXPECT_FALSE(round.movedByHand(1));
    EXPECT_TRUE(round.movedByHand(0));
    ASSERT_TRUE(round.bestRound().has_value());
    // Player 1's 1 + 1 + 1 = 3 is lower than player 2's 2 + 1 + 1 = 4, but the marked hole keeps
    // it out.
    EXPECT_EQ(4, round.bestRound()->strokes) << "only player 2's round is a best";
    EXPECT_EQ("", errors.str());
}

// Bests per hole: a hole finished before the preview was turned on keeps showing its plain
// best on the card, and a hole still to play shows the kind the round is now played in.
TEST(Round, EachHoleShowsTheBestOfTheKindItWasPlayedIn) {
    TempFolder dir;
    std::ostringstream out, errors;
    Bests bests(dir.path("scores.txt"), errors);
    {
        // Fills the assisted bests first with 3, 2 and 2, so the checks below can tell them from
        // the plain ones.
        Round assisted(fixtureCourse(), 1, out, &bests, true);
        assisted.start();
        play(assisted, "sssh>ssh>ssh");
    }
    Round round(fixtureCourse(), 1, out, &bests);
    round.start();
    play(round, "sh>");
    EXPECT_EQ(1, round.bestHole(0));
    // An assisted best of 2 is already stored for this hole, but a round still played plain does
    // not show it.
    EXPECT_EQ(std::nullopt, round.bestHole(1)) << "no plain best yet for hole 2";
    round.markAssisted();
    EXPECT_EQ(1, round.bestHole(0)) << "the ace was played without help";
    EXPECT_EQ(2, round.bestHole(1)) << "hole 2 is now played assisted";
    const CardText card = scorecardText(round, true);
    // The last cell of a row is the hole's best. Hole 1 keeps the plain 1 and not the assisted 3,
    // while holes 2 and 3 show the assisted 2s.
    EXPECT_EQ("1", card.rows[0].back());
    EXPECT_EQ("2", card.rows[1].back());
    EXPECT_EQ("2", card.rows[2].back());
    EXPECT_EQ("", errors.str());
}

} // namespace
