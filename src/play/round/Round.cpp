/*
 * Keeps score for a course played in turns, as a state machine driven by the caller's events.
 * While the state is playing, strokes and penalties add to one counter, and every way of ending a
 * hole goes through finishHole(), which writes the card, prints the result and offers the hole's
 * best. It then leaves the state at holeOver, where next() moves on, or calls finishRound() after
 * the last turn. Practice holes use their own counter and return to the saved state. Totals are
 * not stored but summed from the cards of finished holes.
 */
#include "play/round/Round.h"

#include <algorithm>

#include "core/ConsoleOutput.h"

namespace {

// "Ann: " before a named player's line, nothing for a player without a name.
std::string named(const std::string& name) {
    return name.empty() ? "" : name + ": ";
}

} // namespace

std::string resultWords(int strokes, int par) {
    // Tested before the difference: a 1 on a par 4 is -3 and would otherwise be called an
    // albatross.
    if (strokes == 1)
        return "hole in one";
    const int diff = strokes - par;
    switch (diff) {
    case -3:
        return "albatross";
    case -2:
        return "eagle";
    case -1:
        return "birdie";
    case 0:
        return "par";
    case 1:
        return "bogey";
    case 2:
        return "double bogey";
    case 3:
        return "triple bogey";
    default:
        return againstPar(strokes, par);
    }
}

std::string againstPar(int strokes, int par) {
    const int diff = strokes - par;
    if (diff == 0)
        return "even";
    // std::to_string writes the minus sign itself, so only a positive difference needs a sign
    // added: 6 on a par 4 gives "+2", 3 gives "-1".
    return (diff > 0 ? "+" : "") + std::to_string(diff);
}

// The player count is clamped, so 0 becomes 1 and 7 becomes 4, and the cards are sized from the
// clamped value. swings stays empty until reset(), so strokes cannot be recorded before then. A
// course without holes is over from the outset, which keeps the playing-only methods from indexing
// a hole that does not exist.
Round::Round(Course course, int playerCount, std::ostream& console, Bests* bests, bool assisted)
    : played(std::move(course)), players(std::clamp(playerCount, 1, maxPlayers)), console(console),
      bests(bests), assistedAtStart(assisted), assisted(assisted) {
    scores.assign(std::size_t(players), std::vector<HoleScore>(played.holes.size()));
    roundBests.assign(std::size_t(players), 0);
    current = played.holes.empty() ? RoundState::roundOver : RoundState::playing;
}

void Round::start() {
    reset();
    if (current == RoundState::playing)
        printHoleStart();
}

// Returns everything the round has gathered to its starting value, including an assisted mark set
// during play, which falls back to the constructor's choice. Players' names are kept, as is the
// course with any holes replaced by updateHole().
void Round::reset() {
    for (auto& card : scores)
        std::fill(card.begin(), card.end(), HoleScore{});
    std::fill(roundBests.begin(), roundBests.end(), 0);
    swings.assign(std::size_t(players), std::vector<std::vector<GhostStroke>>(played.holes.size()));
    hole = 0;
    player = 0;
    strokes = 0;
    practiceStrokes = 0;
    byHand = false;
    strokeSinceHand = false;
    result = HoleResult{};
    assisted = assistedAtStart;
    current = played.holes.empty() ? RoundState::roundOver : RoundState::playing;
}

bool Round::stroke() {
    if (current == RoundState::practice) {
        ++practiceStrokes;
        return true;
    }
    if (current != RoundState::playing)
        return false;
    // With a limit of 10, the tenth swing is still counted and returns true, and the ball may yet
    // drop. Only an eleventh attempt, if ballStopped() has not already ended the hole, is refused
    // and picks the hole up here.
    if (strokes >= played.limit) {
        finishHole(true);
        return false;
    }
    ++strokes;
    strokeSinceHand = true;
    return true;
}

void Round::recordStroke(const GhostStroke& s) {
    // The size checks also cover a call before reset(), when swings is still empty.
    if (current != RoundState::playing || std::size_t(player) >= swings.size() ||
        std::size_t(hole) >= swings[std::size_t(player)].size())
        return;
    swings[std::size_t(player)][std::size_t(hole)].push_back(s);
}

int Round::strokesRecorded() const {
    if (std::size_t(player) >= swings.size() ||
        std::size_t(hole) >= swings[std::size_t(player)].size())
        return 0;
    return int(swings[std::size_t(player)][std::size_t(hole)].size());
}

std::optional<GhostRound> Round::bestGhost() const {
    if (!bests)
        return std::nullopt;
    return bests->ghost(RoundKey{played.title, assisted, played.holesHash()}, played.roundHash());
}

void Round::penalty() {
    if (current == RoundState::practice) {
        ++practiceStrokes;
        return;
    }
    if (current != RoundState::playing)
        return;
    // Does not set strokeSinceHand: a penalty is no stroke of the player's, so a ball moved by
    // hand and then penalised still needs a swing to count as holed by play.
    ++strokes;
    if (strokes >= played.limit)
        finishHole(true);
}

void Round::ballStopped() {
    if (current == RoundState::playing && strokes >= played.limit)
        finishHole(true);
}

void Round::holedOut() {
    if (current == RoundState::practice) {
        console << "Practice hole holed in " << practiceStrokes << " (not scored)" << std::endl;
        current = RoundState::practiceOver;
        return;
    }
    // The limit is not consulted here: a ball that drops on the last allowed stroke is holed, not
    // picked up, provided this call comes before ballStopped().
    if (current == RoundState::playing)
        finishHole(false);
}

void Round::movedByHand() {
    if (current != RoundState::playing)
        return;
    // byHand stays set until next() or reset(), whereas strokeSinceHand is cleared at each move
    // and set again by the next swing.
    byHand = true;
    strokeSinceHand = false;
}

void Round::pickUp() {
    if (current == RoundState::playing)
        finishHole(true);
}

void Round::next() {
    if (current != RoundState::holeOver)
        return;
    // With two players the turns run hole 1 player 1, hole 1 player 2, hole 2 player 1. The hole
    // index cannot run past the course, because the last player's last hole leads to roundOver and
    // never to holeOver.
    if (player + 1 < players) {
        ++player;
    } else {
        player = 0;
        ++hole;
    }
    strokes = 0;
    byHand = false;
    strokeSinceHand = false;
    current = RoundState::playing;
    printHoleStart();
}

void Round::beginPractice(const std::string& name) {
    // Saved only when coming from the round itself. Starting a practice hole again would otherwise
    // store a practice state, and endPractice() could not get back to the round.
    if (current != RoundState::practice && current != RoundState::practiceOver)
        beforePractice = current;
    current = RoundState::practice;
    // The name was typed at the console and is shown on the screen and the terminal: never
    // its control characters.
    practiceName = console::printable(name);
    practiceStrokes = 0;
    console << "Practice: " << practiceName << " is not scored; the round waits" << std::endl;
}

void Round::endPractice() {
    if (current != RoundState::practice && current != RoundState::practiceOver)
        return;
    current = beforePractice;
    practiceStrokes = 0;
    console << "Back to the round" << std::endl;
    if (current == RoundState::playing)
        printHoleStart();
}

void Round::updateHole(int h, const CourseHole& info) {
    if (h < 0 || h >= int(played.holes.size()))
        return;
    // Cards already written keep their strokes, but parPlayed() reads the par from here, so a
    // changed par also shifts the totals against par of holes already finished.
    played.holes[std::size_t(h)] = info;
}

RoundStatus Round::status() const {
    RoundStatus s;
    s.state = current;
    s.holeCount = int(played.holes.size());
    s.playerCount = players;
    s.assisted = assisted;
    s.byHand = byHand && current == RoundState::playing;
    if (played.holes.empty())
        return s;
    const int shown = std::min(hole, s.holeCount - 1);
    const CourseHole& h = played.holes[std::size_t(shown)];
    s.hole = shown + 1;
    s.name = h.name;
    s.par = h.par;
    s.player = player + 1;
    s.playerName = playerName(player);
    s.strokes = strokes;
    s.roundStrokes = total(player);
    s.roundPar = parPlayed(player);
    s.practice = current == RoundState::practice || current == RoundState::practiceOver;
    // Only the stroke count is replaced: hole, par and round totals still describe the waiting
    // round.
    if (s.practice) {
        s.strokes = practiceStrokes;
        s.practiceName = practiceName;
    }
    return s;
}

const HoleScore& Round::score(int p, int h) const {
    // One shared empty card answers every index out of range. Since it is not finished, the sums
    // and counts below come out as 0 for an unknown player.
    static const HoleScore none;
    if (p < 0 || p >= players || h < 0 || h >= int(played.holes.size()))
        return none;
    return scores[std::size_t(p)][std::size_t(h)];
}

int Round::total(int p) const {
    int sum = 0;
    for (int h = 0; h < int(played.holes.size()); ++h)
        if (score(p, h).finished)
            sum += score(p, h).strokes;
    return sum;
}

int Round::parPlayed(int p) const {
    int sum = 0;
    for (int h = 0; h < int(played.holes.size()); ++h)
        if (score(p, h).finished)
            sum += played.holes[std::size_t(h)].par;
    return sum;
}

bool Round::holedOut(int p) const {
    for (int h = 0; h < int(played.holes.size()); ++h)
        if (score(p, h).finished && !score(p, h).pickedUp)
            return true;
    return false;
}

bool Round::movedByHand(int p) const {
    for (int h = 0; h < int(played.holes.size()); ++h)
        if (score(p, h).finished && score(p, h).byHand)
            return true;
    return false;
}

int Round::holesFinished(int p) const {
    int n = 0;
    for (int h = 0; h < int(played.holes.size()); ++h)
        n += score(p, h).finished ? 1 : 0;
    return n;
}

std::optional<int> Round::bestHole(int h) const {
    if (!bests || h < 0 || h >= int(played.holes.size()))
        return std::nullopt;
    const HoleScore& s = score(player, h);
    // A hole finished before the preview was turned on keeps its unassisted best on show, though
    // the round is assisted by now.
    const bool kind = s.finished ? s.assisted : assisted;
    return bests->hole(HoleKey{played.title, h + 1, kind, played.holesHash()},
                       played.holes[std::size_t(h)].hash);
}

std::optional<RoundBest> Round::bestRound() const {
    if (!bests)
        return std::nullopt;
    return bests->round(RoundKey{played.title, assisted, played.holesHash()}, played.roundHash());
}

// Must be called only while playing, as it writes to the current player's card. The card is filled
// before anything is printed because holesFinished(), total() and parPlayed() read it back and
// must include this hole.
void Round::finishHole(bool pickedUp) {
    const CourseHole& h = played.holes[std::size_t(hole)];
    HoleScore& s = here();
    // Holed by hand, or with no stroke since the ball was moved: no stroke of the player's
    // holed it, and it counts as the limit.
    const bool atLimit = pickedUp || (byHand && !strokeSinceHand);
    // With a limit of 10, a ball moved into the cup by hand after 3 strokes is carded as 10. If a
    // fourth stroke after the move holes it, the card says 4.
    s.strokes = atLimit ? played.limit : strokes;
    s.finished = true;
    s.pickedUp = pickedUp;
    s.assisted = assisted;
    s.byHand = byHand;
    s.newBest = false;
    std::string words = pickedUp ? "picked up" : resultWords(s.strokes, h.par);
    if (byHand && !pickedUp)
        words = atLimit ? "practice" : words + " (practice)";
    result = HoleResult{hole + 1, player + 1, s.strokes, h.par, pickedUp, byHand, words};

    const std::string number = std::to_string(hole + 1);
    if (pickedUp)
        console << prefix() << "Hole " << number << " picked up at " << s.strokes << " (par "
                << h.par << ")" << std::endl;
    else if (atLimit)
        console << prefix() << "Hole " << number << " holed by hand: counted as the limit, "
                << s.strokes << " (par " << h.par << ")" << std::endl;
    else
        console << prefix() << "Hole " << number << " holed in " << s.strokes << " (par " << h.par
                << "): " << result.words << std::endl;
    const int finished = holesFinished(player);
    console << prefix() << "Round after " << finished << (finished == 1 ? " hole: " : " holes: ")
            << total(player) << " (par " << parPlayed(player) << ", "
            << againstPar(total(player), parPlayed(player)) << ")" << std::endl;

    // The conditions run from left to right, so recordHole() is reached only for a hole that may
    // count. A hole touched by hand is not offered even when a later stroke holed it.
    if (bests && !pickedUp && !byHand &&
        bests->recordHole(HoleKey{played.title, hole + 1, assisted, played.holesHash()}, h.hash,
                          s.strokes)) {
        s.newBest = true;
        console << named(playerName(player)) << "New best for hole " << number << ": " << s.strokes
                << std::endl;
    }

    // Both parts are needed: on the last hole the earlier players still leave holeOver behind, so
    // that next() can give the others their turn.
    const bool lastTurn = hole + 1 == int(played.holes.size()) && player + 1 == players;
    if (lastTurn)
        finishRound();
    else
        current = RoundState::holeOver;
}

// All players' totals are printed before any best is offered, so the final scores stand together.
// Each eligible player is then offered in playing order, with the swings recorded since reset() as
// the ghost's strokes.
void Round::finishRound() {
    current = RoundState::roundOver;
    for (int p = 0; p < players; ++p) {
        const std::string who = shownAs(p);
        console << (who.empty() ? "" : who + ": ") << "Round over: " << total(p) << " (par "
                << parPlayed(p) << ", " << againstPar(total(p), parPlayed(p)) << ")" << std::endl;
    }
    if (!bests)
        return;
    const std::uint64_t roundHash = played.roundHash();
    const RoundKey key{played.title, assisted, played.holesHash()};
    for (int p = 0; p < players; ++p)
        if (holedOut(p) && !movedByHand(p) &&
            bests->recordRound(key, roundHash, total(p), parPlayed(p),
                               GhostRound{0, 0, swings[std::size_t(p)]})) {
            roundBests[std::size_t(p)] = 1;
            console << named(playerName(p)) << "New best round: " << total(p) << " (par "
                    << parPlayed(p) << ", " << againstPar(total(p), parPlayed(p)) << ")"
                    << std::endl;
        }
}

bool Round::newBestRound(int p) const {
    return p >= 0 && p < players && roundBests[std::size_t(p)] != 0;
}

// Reads the current hole unchecked, so callers make sure the state is playing, which a course
// without holes never reaches.
void Round::printHoleStart() {
    const CourseHole& h = played.holes[std::size_t(hole)];
    if (const std::string who = shownAs(player); !who.empty())
        console << who << ", hole ";
    else
        console << "Hole ";
    console << hole + 1 << " of " << played.holes.size() << ": " << h.name << ", par " << h.par
            << std::endl;
}

std::string Round::prefix() const {
    const std::string who = shownAs(player);
    return who.empty() ? "" : who + ": ";
}

std::string Round::shownAs(int p) const {
    if (!playerName(p).empty())
        return playerName(p);
    return players > 1 ? "Player " + std::to_string(p + 1) : "";
}

void Round::setNames(const std::vector<std::string>& given) {
    // Sized to the players, not to the list given: with three players and only "Ann", players 2
    // and 3 get empty names, and surplus names are ignored.
    names.assign(std::size_t(players), "");
    for (std::size_t p = 0; p < names.size() && p < given.size(); ++p)
        names[p] = console::printable(given[p]);
}

const std::string& Round::playerName(int p) const {
    // Gives the returned reference something lasting to refer to, also before setNames() has
    // filled the list.
    static const std::string none;
    if (p < 0 || std::size_t(p) >= names.size())
        return none;
    return names[std::size_t(p)];
}
