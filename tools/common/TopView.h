// TopView: the course seen from straight above, as an SVG picture for level authors.
//
// Picture x is world x and picture y is world z, one picture unit per world unit, so -z (the
// direction an aim of 0 drives the ball) points up the page. Ground faces are filled with
// their colour, lighter the higher they lie; faces that stand up (walls) are drawn as thick
// lines; then come the tee, the cup (its full radius, and the 0.7 inside which the ball is
// caught) and every path the ball took, one polyline per stroke. A grid of one unit (every
// fifth line stronger, with its coordinate at the edges) lies over the ground, and below the
// course a side profile shows each stroke's height along the distance it travelled, so that
// a ramp climbed, a drop or a ball lifted off the ground reads as plainly as its track.
// For a sweep, the paths are coloured by how they ended instead of stroke by stroke, with a
// legend, and the profile is left out (hundreds of strokes would hide each other).
#pragma once

#include <string>
#include <vector>

#include "ShotPlay.h"

class World;

namespace fenlark_tools {

struct DrawnPath {
    std::vector<Vector3> points; // the ball's centre, frame by frame
    StrokeEnd end = StrokeEnd::rest;
};

// The picture's word for how a path ended, in its data-outcome attribute: "rest", "holed",
// "penalty" (off the course) or "unfinished" (the frames ran out).
const char* pictureOutcome(StrokeEnd end);

struct TopViewOptions {
    bool byOutcome = false; // colour the paths by how they ended (a sweep), no profile
};

// The picture's colour for a path that ended so, when coloured by outcome.
const char* outcomeColour(StrokeEnd end);

std::string drawTopView(const World& world, const std::vector<DrawnPath>& paths,
                        const TopViewOptions& options = {});

} // namespace fenlark_tools
