// HoleGenerator: a hole made from a 64-bit seed, written in the hole source format
// (ShapeSource.h) and so built from the same shapes an author uses.
//
// A hole is a path of one to three legs between walls: a straight lane, a dogleg or a
// switchback, each turn a square corner whose outer walls give a bank to play off; a turn may
// be banked, its floor tilting up to the outer wall. A leg may hold one feature: a ramp to a
// terrace (up or down), a bowl, stone blocks to play round, a short tunnel, or a gap with a
// bridge over it (the hole's one hazard; the walls open beside it). The hole is laid out with
// play running toward +z, where a hole played alone starts its camera looking.
//
// Everything is on a grid of half units and every choice comes from Random, so the same seed
// gives the same text on every build. The par is not the generator's to choose: it is set
// from the sweep of the finished hole, and the source is written with the par given.
#pragma once

#include <cstdint>
#include <string>

namespace shapes {

struct GeneratedHole {
    std::uint64_t seed = 0;
    std::string name;
    std::string description; // one line
    std::string promise;     // "enclosed" or "hazard gap"
    std::string body;        // the shapes, one statement a line
};

GeneratedHole generateHole(std::uint64_t seed);

// The hole's source with its name, par, promise and description lines before the shapes.
std::string holeSource(const GeneratedHole& hole, int par);

} // namespace shapes
