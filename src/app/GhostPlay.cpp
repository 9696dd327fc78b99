#include "app/GhostPlay.h"

#include "app/FrontDoor.h"
#include "app/Session.h"
#include "physics/World.h"
#include "render/GhostBall.h"

namespace ghostplay {

namespace {

// The round being played with the ghost shown, or null.
const Round* roundWithGhost(const Session& s) {
    const RoundGame* game = s.round.game.get();
    if (game == nullptr || !s.door.settings.ghost || World::instance() == nullptr)
        return nullptr;
    return &game->round();
}

// Whether the ghost plays along with the turn being played now.
bool onThisTurn(const Session& s, const Round* round) {
    return round != nullptr && s.ghost.ghost && round->state() == RoundState::playing &&
           round->currentHole() == s.ghost.hole && round->currentPlayer() == s.ghost.player;
}

} // namespace

void afterStep(Session& s) {
    State& st = s.ghost;
    const Round* round = roundWithGhost(s);
    if (round == nullptr) {
        st = State{};
        return;
    }
    const World& world = *World::instance();
    if (round->state() == RoundState::playing &&
        (round->currentHole() != st.hole || round->currentPlayer() != st.player ||
         world.getTerrainSerial() != st.serial)) {
        if (!st.ghost || (round->currentHole() == 0 && round->currentPlayer() == 0)) {
            const std::optional<GhostRound> best = round->bestGhost();
            st.ghost = best ? std::make_unique<Ghost>(*best) : nullptr;
        }
        if (st.ghost)
            st.ghost->startHole(world, round->currentHole());
        st.hole = round->currentHole();
        st.player = round->currentPlayer();
        st.serial = world.getTerrainSerial();
        st.pending = -1;
    }
    if (st.ghost)
        st.ghost->frame(world);
}

void released(Session& s) {
    s.ghost.pending = -1;
    const Round* round = roundWithGhost(s);
    if (!onThisTurn(s, round))
        return;
    const int recorded = round->strokesRecorded();
    s.ghost.pending = recorded > 0 ? recorded - 1 : -1;
}

void struck(Session& s) {
    const int index = s.ghost.pending;
    s.ghost.pending = -1;
    const Round* round = roundWithGhost(s);
    if (index >= 0 && onThisTurn(s, round))
        s.ghost.ghost->strike(*World::instance(), index);
}

bool moving(const Session& s) {
    // Under the pause menu it stands still with the game, and asks for nothing.
    return roundWithGhost(s) != nullptr && s.ghost.ghost && !frontdoor::frozen(s) &&
           s.ghost.ghost->moving(*World::instance());
}

void draw(const Session& s) {
    if (roundWithGhost(s) == nullptr || !s.ghost.ghost)
        return;
    const World& world = *World::instance();
    const std::optional<Vector3> at = s.ghost.ghost->position(world);
    if (!at)
        return;
    // Where it lies on the player's ball (the tee, a stroke played alike) it would only tint
    // that ball: it is drawn once the two are apart.
    const double apart = 2.0 * double(s.ghost.ghost->radius());
    if ((*at - world.getBallState().position).length() < apart)
        return;
    ghostball::draw(*at, s.ghost.ghost->radius());
}

} // namespace ghostplay
