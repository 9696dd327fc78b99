// TopView: the course seen from straight above, as an SVG picture for level authors.
//
// Picture x is world x and picture y is world z, one picture unit per world unit, so -z (the
// direction an aim of 0 drives the ball) points up the page. Ground faces are filled with
// their colour, lighter the higher they lie; faces that stand up (walls) are drawn as thick
// lines; then come the tee, the cup (its full radius, and the 0.7 inside which the ball is
// caught) and every path the ball took, one polyline per stroke.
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

std::string drawTopView(const World& world, const std::vector<DrawnPath>& paths);

} // namespace fenlark_tools
