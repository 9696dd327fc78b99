// HoleProof: a generated hole is offered only once it is proven fair, on the real physics:
//   - the compiled level loads and the checker finds no error and no warning in it as a hole of
//     a course, its promise played as well (an enclosed hole never loses a stroke there);
//   - the sweep round its best line (ShotSweep) has at most one stroke in twenty that never
//     comes to rest (see below), holes
//     in one with at most one stroke in ten, and loses no ball on an enclosed hole;
//   - the par is the least from 2 at which nine strokes in ten of that sweep hole out within
//     par, as the shipped course's pars stand (docs/course.md), and the shot search holes the
//     hole out within it.
// A ball that rolls to a stop on flat ground can fall into a bounce of four frames that
// repeats bit for bit and never meets the rest rule, on any ground of any hole (the shipped
// Dogleg has two such strokes in its sweep); until the physics settles such a ball, the proof
// allows one stroke in twenty of them rather than refuse every hole.
// A seed whose hole fails any of these is passed over for the next one. The proofs of
// different seeds are independent, so they run on as many threads as there are cores and the
// result never depends on how many there were.
// The rules are judged cheapest first, each verdict the same as judging them in the order
// above: the sweep's first strokes are played once and its aces, unfinished strokes and
// strokes off an enclosed hole judged on them alone; only then are the follow-ups played, par
// by par, each fan played once (FollowUps). Proofs of seeds after a settled course are
// abandoned.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ShotSweep.h"
#include "shapes/HoleGenerator.h"

namespace fenlark_tools {

// The highest par tried: a hole that needs more is too hard to offer.
constexpr int maxGeneratedPar = 5;

struct HoleProofResult {
    std::uint64_t seed = 0;
    bool passed = false;
    std::string reason; // why it failed; empty when it passed
    int par = 0;
    SweepFigures sweep;         // the sweep at that par
    Shot line;                  // the sweep's line
    std::vector<Shot> searched; // strokes the search found that hole out within par
    shapes::GeneratedHole hole;
    std::string source; // the hole in the shapes format, par included
    std::string level;  // the level file
};

// Generates the seed's hole and proves it.
HoleProofResult proveSeed(std::uint64_t seed);
// The same, given up as soon as stop is set (then the result is of no use).
HoleProofResult proveSeed(std::uint64_t seed, const std::atomic<bool>* stop);

// A seed passed over and the rule its hole failed.
struct PassedOver {
    std::uint64_t seed = 0;
    std::string reason;
};

struct CourseProof {
    std::vector<HoleProofResult> holes; // the offered holes, in seed order
    std::vector<PassedOver> passedOver; // the seeds before the last hole that failed, in order
    int seedsTried = 0;                 // passed over included
    bool complete = false;              // all the holes asked for were found
};

// The first `count` seeds from `first` on (first, first + 1, ...) whose holes pass, proven on
// `threads` threads (0: one a core). Gives up after maxTries seeds.
CourseProof proveCourse(std::uint64_t first, int count, unsigned threads, int maxTries);

// The hash the daily code is made of: 32-bit FNV-1a over the bytes given.
std::uint32_t fnv1a32(const std::string& bytes, std::uint32_t hash = 2166136261u);

} // namespace fenlark_tools
