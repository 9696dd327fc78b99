// Ghost: the best round played again beside the player's ball, stroke for stroke. When the
// club meets the player's ball for stroke k of a hole, the ghost strikes its own stroke k of
// that hole from its own lie, and then moves one physics step a frame as the player's ball
// does. Playing along stroke for stroke (rather than the whole hole at its start) keeps the
// ghost beside the player's shot, so the two strokes can be compared as they are played.
//
// The ghost's ball lives in a world of its own, a look-ahead copy of the player's: the same
// terrain, cup and floor and the same physics, but no contact with the player's ball, no
// hooks, no sound and rules of its own (PlayRules::lookAhead: holed, off the course and back
// on the tee as the game's). Each hole starts from a copy of the player's ball on the tee, so
// that the ghost's strokes go exactly where the recorded ones went. Should its lie ever
// differ from the one recorded (it never does while the physics is the same), the ball is
// put on the recorded lie first.
//
// The copy shares the player's terrain, so it is dropped as soon as that terrain changes
// (getTerrainSerial): every call takes the player's world and checks it. GL-free.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "physics/Ball.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/PlayRules.h"
#include "play/round/Bests.h"

class Ghost {
public:
    // Frames a stroke is played to its end at most when the player strikes again before the
    // ghost's ball has stopped (sixty seconds of play).
    static constexpr int catchUpFrames = 1800;

    explicit Ghost(GhostRound round);
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;

    // The player's hole (0-based) was installed in source, its ball on the tee.
    void startHole(const World& source, int hole);
    // The player struck stroke index (0-based) of the hole: the ghost strikes its own,
    // after playing out the stroke before. Nothing when the ghost has no such stroke (it
    // took fewer, or it is holed).
    void strike(const World& source, int index);
    // One frame: the ghost's step and its rules, while it moves.
    void frame(const World& source);
    // Whether it needs frames: its ball settling or in play.
    bool moving(const World& source) const;
    // Where to draw the ghost's ball; nothing when there is none on this terrain (no hole
    // started, the terrain changed, the ghost holed).
    std::optional<Vector3> position(const World& source) const;
    float radius() const { return ball.getRadius(); }

    // For tests: the strokes struck on this hole, the penalties its rules gave, and how
    // its last stroke ended.
    int strokesStruck() const { return struck; }
    int penalties() const { return penaltyCount; }
    std::optional<StrokeEnd> lastEnd() const { return ended; }
    // Strokes of this hole for which its ball had to be put on the recorded lie.
    int liesPut() const { return putOnLie; }

private:
    bool valid(const World& source) const;
    void step();

    GhostRound strokes;
    Ball ball;
    std::unique_ptr<World> world; // a look-ahead copy of the player's; after ball
    PlayRules rules = PlayRules::lookAhead();
    const World* source = nullptr;
    std::uint64_t serial = 0;
    int hole = -1;
    int struck = 0;
    int penaltyCount = 0;
    int putOnLie = 0;
    bool inPlay = false; // struck and not yet ended
    bool holed = false;
    std::optional<StrokeEnd> ended;
};
