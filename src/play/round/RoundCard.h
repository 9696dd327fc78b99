// RoundCard: the words the window shows for a round, built without any drawing so that they
// can be checked as text: the heads-up line and the scorecard's cells.
#pragma once

#include <string>
#include <vector>

#include "play/round/Round.h"

// "Hole 2 of 3: The Middle, par 3   Strokes 1   Round 2 (par 2, even)", then
// "   Player 2 of 3" with two or more players; on a practice hole, in its place,
// "Practice: FILE   Strokes 1   n: back to the round"; after the round,
// "Round over: 8 (par 9, -1)   r: play again". A named player's lines begin with the name:
// "Ann, hole 2 of 3: ...", "Ann: Round over: ...".
std::string statusLine(const Round& round);

// The change of turn as the window announces it: "Player 2 to play, hole 3", a named
// player by their name ("Ann to play, hole 3"). Empty with one
// player (the heads-up line says the hole) and when no hole is being played.
std::string turnWords(const Round& round);

// "Best round: 23 (par 25, -2)": the words the card and the console both give a best round.
std::string bestRoundWords(const RoundBest& best);

struct CardText {
    std::string title;                          // the course's title
    std::vector<std::string> header;            // "Hole", "Name", "Par", a column a player, "Best"
    std::vector<std::vector<std::string>> rows; // one a hole, then the totals' row
    std::vector<std::string> notes;             // the best round, what the marks mean
    // [row][column] of rows: the cell is a best set in this round (a player's hole or round).
    std::vector<std::vector<bool>> newBest;
    bool isNewBest(std::size_t row, std::size_t column) const {
        return row < newBest.size() && column < newBest[row].size() && newBest[row][column];
    }
};

// The note under a card with a new best on it.
constexpr const char* newBestNote = "New best: the marked scores were set in this round.";

// The scorecard: for each hole its number, name and par, each player's strokes ("-" while
// not finished, "6*" picked up, "6p" played as practice after the ball was moved by hand;
// under the player's name when they have one) and the best kept ("-" when none); then the
// totals. The cells of the holes and rounds that set a best kept are marked (newBest), and
// newBestNote says so. bestsKept false says that no best is kept in this game.
CardText scorecardText(const Round& round, bool bestsKept);
