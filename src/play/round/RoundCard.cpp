/*
 * Turns a Round's state into plain strings and draws nothing. The one-line texts take a single
 * status() snapshot and choose their wording from it, while the scorecard asks the Round about
 * each player and hole in turn. Nothing is stored between calls, so each text is built afresh from
 * the Round as it stands. Players and holes are counted from 0 in calls to the Round and from 1 in
 * the words shown.
 */
#include "play/round/RoundCard.h"

std::string bestRoundWords(const RoundBest& best) {
    return "Best round: " + std::to_string(best.strokes) + " (par " + std::to_string(best.par) +
           ", " + againstPar(best.strokes, best.par) + ")";
}

std::string turnWords(const Round& round) {
    const RoundStatus s = round.status();
    if (s.playerCount < 2 || s.state != RoundState::playing)
        return "";
    // status() counts players from 1 and shownAs() from 0: player 2 is looked up as shownAs(1).
    return round.shownAs(s.player - 1) + " to play, hole " + std::to_string(s.hole);
}

std::string statusLine(const Round& round) {
    const RoundStatus s = round.status();
    const std::string gap = "   ";
    // Tested before the round's own state, so a practice hole hides the round's line completely.
    if (s.practice)
        return "Practice: " + s.practiceName + gap + "Strokes " + std::to_string(s.strokes) + gap +
               "n: back to the round";
    if (s.state == RoundState::roundOver) {
        // A single player's whole result fits on the line; with more players there is no one total
        // to give, so the line points to the scorecard instead.
        if (s.playerCount == 1)
            return (round.shownAs(0).empty() ? "" : round.shownAs(0) + ": ") +
                   "Round over: " + std::to_string(round.total(0)) + " (par " +
                   std::to_string(round.parPlayed(0)) + ", " +
                   againstPar(round.total(0), round.parPlayed(0)) + ")" + gap + "r: play again";
        return "Round over" + gap + "Tab: scorecard" + gap + "r: play again";
    }
    std::string line = (s.playerName.empty() ? "Hole " : s.playerName + ", hole ") +
                       std::to_string(s.hole) + " of " + std::to_string(s.holeCount) + ": " +
                       s.name + ", par " + std::to_string(s.par) + gap + "Strokes " +
                       std::to_string(s.strokes) + gap + "Round " + std::to_string(s.roundStrokes) +
                       " (par " + std::to_string(s.roundPar) + ", " +
                       againstPar(s.roundStrokes, s.roundPar) + ")";
    if (s.playerCount > 1)
        line += gap + "Player " + std::to_string(s.player) + " of " + std::to_string(s.playerCount);
    if (s.byHand)
        line += gap + "Practice: no best";
    return line;
}

CardText scorecardText(const Round& round, bool bestsKept) {
    CardText card;
    const Course& course = round.course();
    const int players = round.playerCount();
    card.title = round.isAssisted() ? course.title + " (assisted)" : course.title;
    card.header = {"Hole", "Name", "Par"};
    // A column is headed by the player's name, else by "P1", "P2" and so on, or by "Strokes" when
    // one unnamed player is alone.
    for (int p = 0; p < players; ++p)
        card.header.push_back(!round.playerName(p).empty() ? round.playerName(p)
                              : players > 1                ? "P" + std::to_string(p + 1)
                                                           : "Strokes");
    card.header.push_back("Best");

    bool pickedUp = false, byHand = false, anyNew = false;
    // The first columns before the players': hole, name, par.
    constexpr std::size_t firstPlayer = 3;
    for (int h = 0; h < int(course.holes.size()); ++h) {
        const CourseHole& hole = course.holes[std::size_t(h)];
        std::vector<std::string> row = {std::to_string(h + 1), hole.name, std::to_string(hole.par)};
        // One mark for each cell of the row: with two players that is 3 + 2 + 1 = 6, the players
        // at columns 3 and 4. The Best column is never marked.
        std::vector<bool> marks(firstPlayer + std::size_t(players) + 1, false);
        for (int p = 0; p < players; ++p) {
            const HoleScore& s = round.score(p, h);
            if (s.finished && s.newBest)
                marks[firstPlayer + std::size_t(p)] = anyNew = true;
            // Both signs can follow one score: 6 strokes, picked up and moved by hand, reads
            // "6*p".
            if (!s.finished)
                row.push_back("-");
            else
                row.push_back(std::to_string(s.strokes) + (s.pickedUp ? "*" : "") +
                              (s.byHand ? "p" : ""));
            // Gathered over all players and holes, so that a sign is explained below the card only
            // if some cell shows it.
            pickedUp = pickedUp || (s.finished && s.pickedUp);
            byHand = byHand || (s.finished && s.byHand);
        }
        const std::optional<int> best = round.bestHole(h);
        row.push_back(best ? std::to_string(*best) : "-");
        card.rows.push_back(std::move(row));
        card.newBest.push_back(std::move(marks));
    }

    // The empty first cell keeps the totals under their columns. The par here is the whole
    // course's, whereas each player's total is compared with parPlayed(), so the two can differ
    // during a round.
    std::vector<std::string> totals = {"", "Total", std::to_string(course.totalPar())};
    std::vector<bool> totalMarks(firstPlayer + std::size_t(players) + 1, false);
    for (int p = 0; p < players; ++p) {
        if (round.newBestRound(p))
            totalMarks[firstPlayer + std::size_t(p)] = anyNew = true;
        const int total = round.total(p), par = round.parPlayed(p);
        // Without a finished hole there is no score to compare yet; a dash avoids showing 0 as if
        // it were a result.
        totals.push_back(round.holesFinished(p) == 0
                             ? "-"
                             : std::to_string(total) + " (" + againstPar(total, par) + ")");
    }
    const std::optional<RoundBest> best = round.bestRound();
    totals.push_back(best ? std::to_string(best->strokes) : "-");
    // Rows and marks are pushed in pairs, the totals last in both, because isNewBest() uses one
    // row index for the two lists.
    card.rows.push_back(std::move(totals));
    card.newBest.push_back(std::move(totalMarks));

    if (!bestsKept)
        card.notes.push_back("Best scores are not kept in this game.");
    else if (best)
        card.notes.push_back(bestRoundWords(*best));
    else
        card.notes.push_back("No best round yet.");
    if (anyNew)
        card.notes.push_back(newBestNote);
    if (round.isAssisted())
        card.notes.push_back("Assisted: played with the shot preview; its bests are kept apart.");
    if (pickedUp)
        card.notes.push_back("* picked up at the limit of " + std::to_string(course.limit));
    if (byHand)
        card.notes.push_back("p practice: ball moved by hand, no best");
    return card;
}
