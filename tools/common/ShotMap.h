// ShotMap: how every first stroke from one place ends, for the picture of a hole's shots.
//
// From the tee (or a chosen place where the ball is let down and settles) a stroke is played
// at every aim of a whole turn (aimStep degrees apart, starting at 0) and every power from
// powerStep up to the club's full swing (powerStep apart). Each ends holed, at rest (with its
// distance to the cup across the ground), off the course or never at rest. On a coarser
// lattice of those strokes the map also asks whether the hole can still be finished within
// its par from where the ball came to rest, with the sweep's follow-up search (holesWithin).
//
// Strokes are shared out over threads, each with a quiet HeadlessHole of its own that loaded
// the same text, and every stroke starts from the same saved state: the map is the same
// whatever the number of threads. Units: degrees, world units, the club's power (0 to 30).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ShotPlay.h"

namespace fenlark_tools {

struct MapSettings {
    float aimStep = 1.0f;    // degrees between columns; 360 / aimStep columns
    float powerStep = 0.25f; // between rows; the rows run from powerStep to Club::maxPower
    // The within-par lattice: every this many columns and rows (10 degrees, power 2); 0 asks
    // no such question. Each question is a search, so the lattice is coarse.
    int parAimEvery = 10;
    int parPowerEvery = 8;
    int threads = 0; // 0: one per core
};

struct MapCell {
    StrokeEnd end = StrokeEnd::frameCap;
    float distance = 0.0f; // at rest: to the cup across the ground
    // On the lattice, for a stroke that came to rest: 1 when par can still be made from there,
    // 0 when it cannot; -1 off the lattice or for any other end.
    signed char withinPar = -1;
};

struct ShotMap {
    int aims = 0;   // columns: aim = column * aimStep
    int powers = 0; // rows: power = (row + 1) * powerStep
    float aimStep = 1.0f;
    float powerStep = 0.25f;
    int par = 0; // the strokes the within-par question allows (the hole's par)
    int parAimEvery = 0, parPowerEvery = 0; // the lattice it was asked on; 0: not asked
    Vector3 from;                           // where the ball lay for every stroke
    Vector3 cup;
    float aimAtCup = 0.0f;      // the aim straight at the cup from there
    std::vector<MapCell> cells; // row by row, from the softest power; aims across

    float aimOf(int column) const { return float(double(column) * aimStep); }
    float powerOf(int row) const { return float(double(row + 1) * powerStep); }
    const MapCell& at(int column, int row) const {
        return cells[std::size_t(row) * std::size_t(aims) + std::size_t(column)];
    }
    int count(StrokeEnd end) const;
    // The strokes that never came to rest, by aim and then power.
    std::vector<Shot> unfinished() const;
};

// Plays the map on the level text with the stated par (0: no within-par question). from,
// when given, is where the ball is put before it settles. False with a reason when the level
// does not load or the ball never comes to rest where it starts.
bool makeShotMap(std::string_view levelText, int par, const std::optional<Vector3>& from,
                 const MapSettings& settings, ShotMap& map, std::string& reason);

} // namespace fenlark_tools
