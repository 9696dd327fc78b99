// Promises: what a hole's "# promise" comment lines claim, and the play that tests the claim.
//
//   # promise enclosed       its walls keep every stroke on the course: from the tee and from
//                            places spread over its ground, strokes all the way round (every
//                            12 degrees) at powers 4 to 30 never leave it
//   # promise hazard WHAT    the hole can be left (water, a gap): some such stroke does leave
//                            the course, a stroke penalty
//
// A hole makes exactly one of the two promises, so a hole that loses balls says so. The round
// never reads these lines; the course's tests and `fenlark-check --promises` do, through
// checkPromises, so both hold a hole to the same play.
//
// The places are the centres of the hole's flat ground faces, told by the course's colours
// (paintOf), each the farthest from those already taken, starting from the one nearest the cup.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ShotSweep.h"
#include "course/Triangle.h"

namespace fenlark_tools {

// What a face is by its colour, as docs/levels.md lists the course's colours.
enum class Paint { ground, wall, water, stone, other };
Paint paintOf(const Triangle& t);

// The words after "# promise " on each promise line, in file order, trailing blanks dropped;
// lines, when given, receives each one's 1-based line number.
std::vector<std::string> promises(std::string_view text, std::vector<int>* lines = nullptr);

struct PromiseCheck {
    std::vector<std::string> said; // the promise lines, as promises() reads them
    int line = 0;                  // the line of the promise tested; 0 when there is none to test
    int places = 0;                // where strokes were played from, the tee included
    EscapeSweep sweep;             // the strokes played and those that left the course
    // Why the promises do not hold, one reason each; empty when they hold. A level that does
    // not load, or a ball that never rests on the tee, is one reason.
    std::vector<std::string> broken;
};

// The least number of places a promise is tested from: fewer means the hole's ground is too
// small or too steep for a ball to rest on, and the promise says little.
constexpr int minPromisePlaces = 5;

// Plays the strokes that test the level text's promise lines.
PromiseCheck checkPromises(std::string_view levelText);

} // namespace fenlark_tools
