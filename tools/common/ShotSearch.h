// ShotSearch: finds a sequence of strokes that holes out, by trying shots on the real physics.
//
// Each stroke is chosen from a coarse fan of aims and powers around the ball, then refined
// near the best ones. A stroke that holes out ends the search; otherwise the few resting
// places nearest the cup (kept apart from each other, so that one wall or hill does not
// trap every candidate) are played on from, up to the allowed number of strokes. Among
// holing strokes the one whose neighbours (a little more or less aim and power) hole as well
// is kept, so that the recorded shot does not sit on a knife edge.
#pragma once

#include <iosfwd>
#include <vector>

#include "ShotPlay.h"

namespace fenlark_tools {

struct SearchOptions {
    int maxStrokes = 3;
    float aimStep = 3.0f;   // degrees between coarse aims
    float powerStep = 1.0f; // between coarse powers, 1 to 30
    int beamWidth = 4;      // resting places played on from, per stroke
};

// Searches from the hole's current state (the ball at rest). On success fills shots and
// returns true; the hole is left as it was found.
bool searchShots(HeadlessHole& hole, const SearchOptions& options, std::vector<Shot>& shots,
                 std::ostream* log);

} // namespace fenlark_tools
