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

#include <atomic>
#include <memory>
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
    // Of those, the ones whose first stroke stayed on the course: on a hole with a hazard the
    // rest were rescued by the penalty, which puts the ball back on the tee.
    int withinParOnCourse = 0;
    int fellOff = 0; // the first stroke left the course
    int unfinished = 0;
    std::vector<Shot> unfinishedShots; // the strokes that never came to rest
};

// How the first strokes of a sweep went, for a picture: the stroke and its result.
struct SweptStroke {
    Shot shot;
    ShotResult result;
};

// How many times the ball's path turns sharply within a frame or two across the ground: a
// wall met (or a drop onto a lower face that sends it aside). Gentle curves on slopes do not
// count. A straight stroke is 0; each bank shot adds one.
int wallContacts(const std::vector<Vector3>& path);

// The aim in degrees that drives a ball at `from` straight toward `to` across the ground.
float aimToward(const Vector3& from, const Vector3& to);

// Whether the ball, lying as in `from`, can be holed out with at most strokesLeft strokes.
// The hole is left in an unspecified state; restore it afterwards.
bool holesWithin(HeadlessHole& hole, const HoleState& from, int strokesLeft);

// The strokes of a fan that holed out last, from the lies asked about before on the same
// hole: a fan plays them first. Whether a fan holes out is whether any of its strokes does,
// so the order changes no answer, only how soon a fan that holes finds its stroke; lies near
// each other (the sweep's neighbouring strokes) are mostly holed by the same stroke. Used on
// one thread at a time.
class FanHints {
public:
    // The fan strokes to try first, the latest to hole out first.
    const std::vector<int>& first() const { return recent; }
    void holedBy(int stroke);

private:
    std::vector<int> recent; // indices into the fan's own order, at most a few
};

// The same question asked of one lie again and again with more strokes left: each fan is
// played once, and the lies it keeps are remembered for the next question, so asking with
// 2, then 3, then 4 strokes left costs no more than asking with 4 once. The answers are
// those of holesWithin.
class FollowUps {
public:
    // stop, when given, is watched between strokes: once it is set the answers mean nothing
    // (a caller that no longer needs them gives up sooner).
    explicit FollowUps(const HoleState& from, const std::atomic<bool>* stop = nullptr);
    ~FollowUps();
    FollowUps(const FollowUps&) = delete;
    FollowUps& operator=(const FollowUps&) = delete;
    FollowUps(FollowUps&&) = default;
    FollowUps& operator=(FollowUps&&) = default;

    // Leaves the hole in an unspecified state, as holesWithin does. hints, when given, order
    // the fans played for the answer, and learn from them; they belong to the thread asking,
    // as the hole does, and one lie's questions are asked on one thread at a time.
    bool holesWithin(HeadlessHole& hole, int strokesLeft, FanHints* hints = nullptr);

private:
    void playFan(HeadlessHole& hole, FanHints* hints);

    HoleState from;
    const std::atomic<bool>* stop = nullptr;
    bool played = false;
    bool holes = false;                           // a stroke of the fan holes out
    std::vector<std::unique_ptr<FollowUps>> next; // the lies played on from
};

// The simplest first stroke that holes out, from a scan of aims every 2 degrees and powers 1
// to 30 by 1: the fewest wall contacts along its path, then the most holing strokes about it,
// then the aim nearest the line to the cup. The sweep centred there shows how often the hole is
// holed in one at its easiest. False when no stroke of the scan holes out; the hole is restored
// either way.
bool bestHoleInOne(HeadlessHole& hole, Shot& line);

// The first strokes of a sweep around `line`, in the order they are played.
std::vector<Shot> sweepStrokes(const Shot& line, const SweepGrid& grid);

// Sweeps first strokes around `line` from the hole's current state and returns the figures;
// the hole is restored to that state afterwards.
// played, when given, receives every first stroke and its result.
SweepFigures sweepShots(HeadlessHole& hole, const Shot& line, int par, const SweepGrid& grid,
                        std::vector<SweptStroke>* played = nullptr);

// A par for a hole from play: the fewest strokes that at least three in four first strokes of the
// sweep around the best line (bestHoleInOne, else the first stroke of a search) finish within,
// a penalty's rescue from the tee counted as the round counts it.
struct ParSuggestion {
    Shot line;             // the best line the sweep was centred on
    int par = 0;           // the suggestion; 0 when nothing was found that holes out
    int shots = 0;         // first strokes of the sweep
    int within = 0;        // of them, those finished within the suggested par
    int withinOneLess = 0; // those finished within one stroke less (holed in one for a par of 1)
};
ParSuggestion suggestPar(HeadlessHole& hole, int mostStrokes);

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
