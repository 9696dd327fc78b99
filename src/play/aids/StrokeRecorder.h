// StrokeRecorder: the strokes of the current hole, kept so that any of them can be replayed.
//
// Each record holds what the stroke depended on at its release (the ball as it lay, with its
// rest history, and the club with its swing offset and strike) and the ball's centre after
// every frame the game played, until the stroke ended: at rest after the strike, caught by
// the cup, or off the course. A replay plays the record's start again on a look-ahead copy
// of the world, so it gives the same positions frame by frame and changes nothing in the
// game: ball, score and round stay as they were.
//
// On the frame a stroke is holed or goes off the course the game moves the ball at once (into
// the cup, back to the tee), so the recorded last position is where the game put it, while
// the replay's is where the physics took it (the cup's catch, the first point below the
// floor): the camera of a replay ends where the ball went, not where it was put back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "play/aids/ShotSimulator.h"

class World;

// A fingerprint of what the physics of a stroke reads from its world: every triangle's
// corners, the cup and the floor. Two worlds with the same print play a stroke alike, so a
// stroke can be replayed on the same hole loaded again (after the game's reset, or into a
// world kept for the purpose once the round has moved on).
std::uint64_t terrainPrint(const World& world);

struct StrokeRecord {
    StrokeStart start;
    std::uint64_t terrainPrint;  // of the world it was played on: a replay needs the same
    std::uint64_t terrainSerial; // which terrain of that world: it changes with the level
    StrokePath played;           // as the game showed it; end is frameCap while unfinished
};

class StrokeRecorder {
public:
    // A stroke left running longer than this is closed as unfinished (ten minutes of play).
    static constexpr int maxFrames = 18000;

    // At the release, once the club has prepared the strike (Club::prepareStrike): the ball
    // as it lies and the club. A stroke still open is closed as unfinished first.
    void release(const World& world, const Club& club);
    // After each frame's step and swing. ruled is the end the rules of play gave the step
    // (holed, offCourse), or nothing. Rest is seen here.
    void afterFrame(const World& world, std::optional<StrokeEnd> ruled);
    // A new hole or a new game (the reset after a win, the round's next hole): the strokes
    // so far become the previous hole's, unless there were none; a stroke still open is
    // dropped.
    void startHole();

    bool isRecording() const { return open.has_value(); }
    // The finished strokes of this hole, oldest first.
    const std::vector<StrokeRecord>& strokes() const { return finished; }
    // The strokes of the hole before the last startHole, oldest first.
    const std::vector<StrokeRecord>& previousHole() const { return previous; }
    // The last finished stroke of this hole, or else of the previous one, or null.
    const StrokeRecord* lastStroke() const;

private:
    void close(StrokeEnd end);
    // terrainPrint(world), read every face of it once a level: on a large course the print
    // takes a frame's time or more, and each stroke asks for it.
    std::uint64_t printOf(const World& world);

    std::optional<StrokeRecord> open;
    std::uint64_t openStart = 0; // the world's start serial at the open stroke's release
    std::vector<StrokeRecord> finished;
    std::vector<StrokeRecord> previous;
    const World* printedWorld = nullptr; // the world and level the print below is of
    std::uint64_t printedSerial = 0;
    std::uint64_t printed = 0;
};

namespace replay {

// The stroke again, from where it started, on world (which must hold the terrain it was
// played on, by its print: otherwise refused). world is only read.
StrokePath stroke(const World& world, const StrokeRecord& record);
// Every stroke of the hole, in order, each from its own start.
std::vector<StrokePath> hole(const World& world, const std::vector<StrokeRecord>& records);

} // namespace replay
