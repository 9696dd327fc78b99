// LevelCheck: what a level author needs to hear about a level file.
//
// A file is read with the game's own reader (Level::loadText), so the check and the game can
// never disagree on what loads: when the reader refuses the file, its LevelError (line and
// message) is the one error reported, with the misread numbers of the lines before it. A file
// that loads is then analysed for what loads but plays badly, each finding tied to the line
// that causes it:
//   - a number the reader does not take as the author wrote it ("1,5", "x", a missing one);
//   - a degenerate face (corners that coincide or lie on one line: the ball passes through);
//   - a face whose playing side points down, where ground is expected (one well above the
//     ground under it is a roof, and meant to face down);
//   - a wall whose playing side faces away from the ground at its foot (out of the course);
//   - a face lying on another one (the same corners);
//   - a face out of the ball's reach (nowhere near ground the ball can get to from the tee);
//   - a tee with no face under it, or standing too low above it (the ball falls through);
//   - a cup with no face under it, or one a slow ball can never come near enough to drop in;
//   - a cup the ball drops into while it settles on the tee, before the first stroke;
//   - for a hole of a course: its comment lines judged by the round's own reader
//     (readRoundHoleInfo), so that a hole the round refuses is an error here and one it takes
//     is not; a missing "# name TEXT" line is a warning (the round shows the file's name).
// Units are world units; the ball and cup are the game's (radius 0.3, cup radius 1.0).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "course/Level.h"

namespace fenlark_tools {

// The least height of the tee's centre above the face under it. The face catches the ball
// only when its centre starts at least the contact radius (0.2999) above the plane; the margin
// keeps a rounding of the author's numbers from ever making the ball fall through.
constexpr float minTeeHeight = 0.31f;
// A face whose normal has a y below this turns its playing side more down than sideways.
constexpr float downFacingY = -0.5f;
// A face whose normal has a y above this is ground the ball rolls on (a slope of at most 60
// degrees); between downFacingY and this it is a wall, which stops a ball rolling at it.
constexpr float groundY = 0.5f;

// What to check beyond what every level needs.
struct CheckOptions {
    // The file is a hole of a course: it must name itself ("# name TEXT") and state its par
    // ("# par N"), which the round shows and scores by. A level played alone needs neither.
    bool courseHole = false;
    // The course's stroke limit, which bounds a hole's par; 0 for a course that states none
    // (the round's default limit).
    int limit = 0;
    // Also play the strokes that test the hole's "# promise" lines (Promises.h); a promise
    // that does not hold is an error.
    bool promises = false;
    // Also play the hole to suggest a par (suggestPar in ShotSweep.h), beside the one it states.
    bool suggestPar = false;
};

enum class Severity { warning, error };

struct Finding {
    Severity severity = Severity::warning;
    int line = 0; // 1-based; 0 when no single line is to blame
    std::string message;
};

// Where each part of a level stands in its file, as the game's reader records it while it
// reads: the checker never parses a line itself.
using LineMap = LevelLines;

// The reader's map of a text (the lines read before the fault when the text does not load).
LineMap mapLines(std::string_view text);

// Every finding for the level text, errors first (there is at most one: the reader stops at
// the first fault, and a hole's comment lines are judged only once the level loads), then
// warnings in line order.
std::vector<Finding> checkLevelText(std::string_view text, const CheckOptions& options = {});

// Checks one file and writes its findings as "name:line: message" (errors) and
// "name:line: warning: message"; a finding with no line drops the ":line". Returns the exit
// status for this file: 0 clean, 1 warnings only, 2 errors.
int checkLevelFile(const std::string& fileName, std::ostream& out,
                   const CheckOptions& options = {});

// Checks a file of either kind: a level as checkLevelFile does, a course file by the round's
// own reader and then each of its holes as a hole of that course (at the course's limit),
// with a warning for each picture or sound missing from the course's folder. A file that is
// neither is an error naming its first line.
int checkFile(const std::string& fileName, std::ostream& out, const CheckOptions& options = {});

// The program's usage, as --help prints it.
extern const char* const checkUsage;

// The whole program: checks every named file and returns the worst status. "--course-hole"
// before or among the files checks them all as holes of a course, "--limit N" (1 to 99) for a
// course of that stroke limit, "--promises" plays each hole's promises, "--par" suggests a par
// for each from play. "--help" prints the
// usage on out and returns 0. With no file, or an option it does not know, prints its usage
// on err and returns 2.
int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace fenlark_tools
