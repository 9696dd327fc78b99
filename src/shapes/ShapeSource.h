// ShapeSource: the hole source format, a few readable lines a hole, compiled into a HoleShape
// (and so into an ordinary level file with every face wound right).
//
// One statement a line; numbers are world units written with at most three decimals:
//
//   # any comment          kept, in order, at the top of the level file ("# name", "# par"
//                          and "# promise" lines too)
//   tee X Z [Y]            the ball starts 0.4 above the ground at (X, Y, Z); Y is 0 if left out
//   cup X Z [Y]            the cup's centre, on the ground
//   colour NAME R G B [A]  names a colour (fairway, green, ramp, teebox, wall, stone, water are
//                          given)
//   group TEXT             the faces that follow are listed under a comment line TEXT
//   ground X0 Z0 X1 Z1 [Y] [COLOUR]          flat ground over a rectangle
//   lane X0 Z0 X1 Z1 H [Y] [COLOUR]          flat ground with walls of height H all round
//   ramp x|z X0 Z0 X1 Z1 Y0 Y1 [COLOUR]      ground rising along x (or z) from Y0 at X0 (Z0)
//                                            to Y1 at X1 (Z1): ramps, terraces, cambers
//   slope X0 Z0 X1 Z1 Y00 Y10 Y11 Y01 [COLOUR]  ground with a height at each corner, in the
//                                            order (X0,Z0) (X1,Z0) (X1,Z1) (X0,Z1)
//   walls H X Z [at Y] X Z [at Y] ... [inside X Z]
//                          walls of height H along a line of ground points (at Y: the ground's
//                          height there): a closed line faces its inside, an open one the
//                          point after "inside", or else the side where ground lies
//   box X0 Z0 X1 Z1 H [Y]  a stone block standing on the ground
//   bowl X Z R DEPTH [Y] [COLOUR]            a round dip in a square of ground of side 2 R
//   hill X Z R HEIGHT [Y] [COLOUR]           a round mound, the bowl turned over
//   bridge X0 Z0 X1 Z1 [Y] a deck over a gap, with its edges' faces hanging under it
//   tunnel x|z X0 Z0 X1 Z1 H [Y] [COLOUR]   a covered lane running along x (or z): its floor,
//                                            walls of height H on its long sides and a roof H
//                                            above the floor (at least 1), open at both ends
//   bank X0 Z0 X1 Z1 [Y] [DEPTH]             the face under a ground's edge (default depth 2),
//                                            wound to let a ball in the water fall through
//
// Ground statements come before the walls and banks that find their side by the ground.
#pragma once

#include <string>
#include <string_view>

#include "shapes/HoleShape.h"

namespace shapes {

struct SourceError {
    int line = 0; // 1-based; 0 when no single line is to blame
    std::string message;
};

// Compiles source into shape; false with the first error (its line and why).
bool compileSource(std::string_view source, HoleShape& shape, SourceError& error);

// Compiles source into the text of a level file; false with the first error.
bool compileToLevel(std::string_view source, std::string& level, SourceError& error);

} // namespace shapes
