// Round: a course played hole by hole by one to four players taking turns at one window.
//
// Order of play: on each hole player 1 plays it out, then player 2, and so on; then the next
// hole starts with player 1 again. The program reports what happens on the course (a counted
// swing, a penalty, the ball at rest, the ball in the cup, the player giving up) and asks
// for the next turn once the holed ball has dropped away; the round keeps every score,
// prints the console lines and records the bests.
//
// A hole ends when the ball drops in ("holed in N") or when the player picks up: on giving up,
// or when the strokes reach the course's limit without the ball in the cup (a penalty that
// reaches it ends the hole at once; a swing that reaches it ends it when the ball stops).
// A hole picked up is recorded as the limit. Only holes holed out count for a hole's best;
// a finished round counts for the best round when at least one of its holes was holed out (a
// round of holes all picked up, at the limit or because they would not load, is no best).
//
// A practice hole (one the player loads outside the course during a round) is not scored:
// strokes on it are counted for the heads-up line only, and the round waits where it was.
//
// Players may have names (setNames): a named player's lines begin with the name ("Ann, hole 3
// of 9: ...", "Ann: Round over: ..."); one without is "Player 2" as ever, or nothing alone.
//
// A hole of the course on which the ball was moved by hand (its position or its velocity set
// at the console) is played as practice from there on: the card marks it, no best is kept
// from it nor from the player's round, and it counts as the limit unless the ball is holed by
// a stroke played after the last move (then its strokes count as usual). A ball dropped into
// the cup by hand, or put back on the tee by a penalty and holed with no stroke since, counts
// the limit.
//
// Bests are decided hole by hole: each hole is assisted or not as the round was when it was
// finished, and its best is looked up in that kind; the round's best is that of the round's
// kind as it stands.
//
// Holes and players are numbered from 0 in calls and from 1 in everything shown.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "play/round/Bests.h"
#include "play/round/Course.h"

enum class RoundState {
    playing,      // the current player is on the current hole
    holeOver,     // holed or picked up: next() starts the next turn
    roundOver,    // every player has finished the last hole: start() plays the round again
    practice,     // on a practice hole
    practiceOver, // the practice hole was holed: beginPractice starts it again
};

struct HoleScore {
    int strokes = 0; // penalties included; the limit for a hole picked up
    bool finished = false;
    bool pickedUp = false;
    bool assisted = false; // finished with the round marked assisted
    bool byHand = false;   // the ball was moved by hand on it: practice, no best
    bool newBest = false;  // it set the hole's best kept, in this round
};

// What the heads-up line shows.
struct RoundStatus {
    RoundState state = RoundState::playing;
    int hole = 1; // 1-based
    int holeCount = 0;
    std::string name;
    int par = 0;
    int player = 1; // 1-based
    int playerCount = 1;
    int strokes = 0;      // on this hole so far (on the practice hole while practising)
    int roundStrokes = 0; // the current player's finished holes
    int roundPar = 0;     // their par
    bool practice = false;
    std::string practiceName; // what beginPractice was given
    bool assisted = false;    // played with the shot preview: its bests are kept apart
    bool byHand = false;      // the ball was moved by hand on this hole: practice from there

    // The current player's name; empty when they have none.
    std::string playerName;
};

// The last hole finished, for the window's message.
struct HoleResult {
    int hole = 0;   // 1-based
    int player = 0; // 1-based
    int strokes = 0;
    int par = 0;
    bool pickedUp = false;
    bool byHand = false; // a hole played as practice after the ball was moved by hand
    std::string words;   // "birdie", ... or "picked up"
};

// A score in golf's words: "hole in one" for any 1, then by strokes against par
// "albatross" (-3), "eagle", "birdie", "par", "bogey", "double bogey", "triple bogey",
// and "-4", "+4" and so on beyond.
std::string resultWords(int strokes, int par);
// "+2", "-1" or "even".
std::string againstPar(int strokes, int par);

class Round {
public:
    static constexpr int maxPlayers = 4;

    // players is held to 1..maxPlayers. bests may be null (no bests kept); it must outlive
    // the round. Prints nothing until start().
    Round(Course course, int players, std::ostream& console, Bests* bests = nullptr,
          bool assisted = false);

    // Hole 1, player 1, every score cleared; prints the hole's line. Also the restart: a
    // round marked as assisted starts again as it was constructed.
    void start();
    // What start() does before it prints: the round as it will be played, for the lines
    // printed ahead of the first hole's (the best round of that kind).
    void reset();

    // The player turned the shot preview on: the round is assisted from here to its end,
    // whatever is turned off later. The holes still to finish and the round itself count
    // for the assisted bests, apart from those played without help.
    void markAssisted() { assisted = true; }
    bool isAssisted() const { return assisted; }

    // A counted swing. False, and nothing counted, when no swing may be played: the hole is
    // over, or its strokes have reached the limit (the player picks up).
    bool stroke();
    // How the swing just counted on a hole of the course was played: kept for the player's
    // round, so that a best round keeps its strokes for the ghost.
    void recordStroke(const GhostStroke& played);
    // The swings recorded for the current player on the current hole.
    int strokesRecorded() const;
    // The strokes of the best round kept for this course (bestRound's), when it has them.
    std::optional<GhostRound> bestGhost() const;
    void penalty();     // one penalty stroke (the ball left the course)
    void ballStopped(); // the ball came to rest outside the cup
    void holedOut();
    void pickUp(); // the player gives up the hole
    // The ball was moved by hand (position or velocity): the hole is practice from here.
    void movedByHand();
    void next(); // after holeOver: the next player, or the next hole

    // Leaves the round where it is for a hole outside the course; name is shown as given.
    // Called again to start the practice hole over.
    void beginPractice(const std::string& name);
    // Back to the round as it was left.
    void endPractice();

    // The hole's file was edited and read again: its name, par and hash as they are now, so
    // that no best is kept against a version of the hole that was not played. Scores stay.
    void updateHole(int hole, const CourseHole& info);

    // The players' names in the order they play; a player past the end of names, or with an
    // empty one, has no name and is shown as today ("Player 2" with two or more players).
    // Names are the caller's to check (settings::readName); control characters are escaped.
    void setNames(const std::vector<std::string>& names);
    // The player's name (0-based), or "" when they have none.
    const std::string& playerName(int player) const;
    // How the player's lines call them: "Ann", "Player 2" unnamed among two or more, or ""
    // for a player alone without a name.
    std::string shownAs(int player) const;

    RoundState state() const { return current; }
    RoundStatus status() const;
    const HoleResult& lastResult() const { return result; }

    const Course& course() const { return played; }
    int playerCount() const { return players; }
    int currentHole() const { return hole; }
    int currentPlayer() const { return player; }
    const HoleScore& score(int player, int hole) const;
    int total(int player) const;     // strokes over the finished holes
    int parPlayed(int player) const; // par of the finished holes
    int holesFinished(int player) const;
    // Whether player has holed out at least one hole (not picked it up).
    bool holedOut(int player) const;
    // Whether any hole player finished was played as practice (the ball moved by hand).
    bool movedByHand(int player) const;

    // The bests kept for this course (none without a bests file). A hole's is that of the
    // kind it was finished in by the current player, or, not finished yet, of the round's
    // kind now.
    std::optional<int> bestHole(int hole) const;
    std::optional<RoundBest> bestRound() const;
    // Whether the player's finished round set the course's best round kept.
    bool newBestRound(int player) const;

private:
    void finishHole(bool pickedUp);
    void finishRound();
    void printHoleStart();
    std::string prefix() const; // "Ann: ", or "Player 2: " unnamed with two or more players
    HoleScore& here() { return scores[std::size_t(player)][std::size_t(hole)]; }

    Course played;
    int players;
    std::ostream& console;
    Bests* bests;
    bool assistedAtStart; // as constructed
    bool assisted;

    RoundState current = RoundState::playing;
    RoundState beforePractice = RoundState::playing;
    int hole = 0;
    int player = 0;
    int strokes = 0;              // on the current hole
    bool byHand = false;          // the ball was moved by hand on the current hole
    bool strokeSinceHand = false; // and a stroke was played since the last move
    int practiceStrokes = 0;
    std::string practiceName;
    std::vector<std::vector<HoleScore>> scores;                // [player][hole]
    std::vector<std::vector<std::vector<GhostStroke>>> swings; // [player][hole][swing]
    std::vector<std::string> names;                            // [player], as shown
    std::vector<char> roundBests; // [player]: set the best round (newBestRound)
    HoleResult result;
};
