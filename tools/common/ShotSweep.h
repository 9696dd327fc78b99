// ShotSweep: how forgiving a hole is. First strokes are played on a grid of aims and powers
// around a line (normally the best first stroke the search finds), and for each the sweep
// records whether it holed out in one, fell off the course, and whether the hole could still
// be finished within par from where it stopped.
//
// "Within par" is decided by a follow-up search from the resting place (or from the tee after
// a penalty) with the strokes that par leaves: a fan of aims, nearest the line to the cup
// first, and powers from soft to hard; the first stroke that holes out ends it. With two or
// more strokes left, the few resting places nearest the cup are played on from.
//
// Also here: the sweep that checks a hole whose walls enclose it, all the way round at every
// power from chosen places, which counts the strokes that leave the course.
#pragma once

#include <vector>

#include "ShotPlay.h"

namespace fenlark_tools {

struct SweepGrid {
    float aimSpan = 10.0f;  // degrees either side of the line
    float aimStep = 1.0f;   // degrees
    float powerSpan = 5.0f; // either side of the line's power; outside 0.5 .. 30 left out
    float powerStep = 0.5f;
    // When above 0: the sweep stops once this many first strokes fail to hole out within par,
    // and its figures count the strokes played until then. A proof that needs nine strokes in
    // ten within par knows the answer at that point, and a failing follow-up is the dearest.
    int stopAfterMisses = 0;
};

struct SweepFigures {
    int shots = 0;
    int holedInOne = 0;
    int withinPar = 0; // holed in one included
    int fellOff = 0;   // the first stroke left the course
    int unfinished = 0;
};

// The aim in degrees that drives a ball at `from` straight toward `to` across the ground.
float aimToward(const Vector3& from, const Vector3& to);

// Whether the ball, lying as in `from`, can be holed out with at most strokesLeft strokes.
// The hole is left in an unspecified state; restore it afterwards.
bool holesWithin(HeadlessHole& hole, const HoleState& from, int strokesLeft);

// The first stroke that holes out with the most holing strokes about it, from a scan of
// aims every 2 degrees and powers 1 to 30 by 1 (ties go to the aim nearest the line to the
// cup). The sweep centred there shows how often the hole is holed in one at its easiest.
// False when no stroke of the scan holes out; the hole is restored either way.
bool bestHoleInOne(HeadlessHole& hole, Shot& line);

// Sweeps first strokes around `line` from the hole's current state and returns the figures;
// the hole is restored to that state afterwards.
SweepFigures sweepShots(HeadlessHole& hole, const Shot& line, int par, const SweepGrid& grid);

struct EscapeSweep {
    int shots = 0;
    int leftCourse = 0;
    int unfinished = 0;
    std::vector<Shot> firstEscapes; // a few of the strokes that left, for the report
    std::vector<Vector3> escapeStarts;
};

// From the ball lying as in `from`, strokes at every aimStep degrees all the way round and at
// each of the powers; counts those that leave the course (and those that never settle).
void sweepRound(HeadlessHole& hole, const HoleState& from, float aimStep,
                const std::vector<float>& powers, EscapeSweep& out);

} // namespace fenlark_tools
