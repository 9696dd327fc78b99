/*
 * Keeps the player's aids beside the game: a cached look-ahead path, the record of strokes, and a
 * replay of them. The recorder is fed by released at the release and by afterFrame once a frame. A
 * replay computes all its paths at the start; advanceReplay then walks them a frame at a time, and
 * showFrame turns the current index and step into the picture in frameNow.
 */
#include "play/aids/ShotAids.h"

#include "physics/Ball.h"
#include "physics/World.h"
#include "play/Swing.h"

bool ShotAids::PreviewKey::operator==(const PreviewKey& o) const {
    // Bit for bit, floats as stored: a ball that creeps by the last digit is another start.
    return position == o.position && velocity == o.velocity && atRest == o.atRest &&
           history == o.history && aim == o.aim && swingOffset == o.swingOffset &&
           power == o.power && terrain == o.terrain && world == o.world;
}

// Recomputes only when something in the key has changed, so it can be asked every frame. The
// returned reference is to the one cached path, which the next recomputation overwrites.
const StrokePath& ShotAids::preview(const World& world, const Club& club, float power) {
    PreviewKey key;
    if (const Ball* ball = world.getBall()) {
        key.position = ball->getState().position;
        key.velocity = ball->getState().velocity;
        key.atRest = ball->isAtRest();
        for (int i = 0; i < ball->historySize(); ++i)
            key.history.push_back(ball->historyAt(i));
    }
    key.aim = club.getAimDegrees();
    key.swingOffset = club.getSwingOffset();
    key.power = power;
    key.terrain = world.getTerrainSerial();
    key.world = &world;
    // The flag keeps a first call from matching a key that was never filled.
    if (havePreview && key == previewKey)
        return previewPath;
    previewPath = shot::preview(world, club, power);
    previewKey = std::move(key);
    havePreview = true;
    ++computed;
    return previewPath;
}

void ShotAids::released(const World& world, const Club& club) {
    strokes.release(world, club);
}

void ShotAids::afterFrame(const World& world, std::optional<StrokeEnd> ruled) {
    // The recorder gets the frame before a new start is looked for, so a stroke's last frame is
    // handed over ahead of startHole.
    strokes.afterFrame(world, ruled);
    // A new level or the same hole started again: a new go at it.
    if (lastWorld == &world && world.getStartSerial() != lastSerial)
        strokes.startHole();
    // Noted every frame, so one change of serial starts the hole once. A different world only has
    // its serial noted here; it is compared from the next frame on.
    lastWorld = &world;
    lastSerial = world.getStartSerial();
}

ReplayStart ShotAids::replayStroke(const World& world, const Club& club, bool buttonHeld) {
    const StrokeRecord* last = strokes.lastStroke();
    if (last == nullptr)
        return ReplayStart::nothingRecorded;
    return startReplay(world, club, buttonHeld, {*last});
}

ReplayStart ShotAids::replayHole(const World& world, const Club& club, bool buttonHeld) {
    // Until the current hole has a stroke, the previous one is what gets replayed.
    const std::vector<StrokeRecord>& hole =
        strokes.strokes().empty() ? strokes.previousHole() : strokes.strokes();
    if (hole.empty())
        return ReplayStart::nothingRecorded;
    return startReplay(world, club, buttonHeld, hole);
}

ReplayStart ShotAids::startReplay(const World& world, const Club& club, bool buttonHeld,
                                  const std::vector<StrokeRecord>& records) {
    if (buttonHeld || !world.isBallAtRest() || club.isBackswinging() || club.isSwinging())
        return ReplayStart::notNow;
    // All paths are worked out and checked before any replay member changes, so one stroke that
    // cannot be played turns down the whole request and leaves the present state as it was.
    std::vector<StrokePath> paths = replay::hole(world, records);
    for (const StrokePath& p : paths)
        if (p.end == StrokeEnd::refused || p.positions.empty())
            return ReplayStart::otherHole;
    // A copy, because records may refer to the recorder's own list, which can change while the
    // replay runs. It is not empty: both callers make sure of that, and the first record is used
    // below.
    replayRecords = records;
    replayPaths = std::move(paths);
    replayIndex = 0;
    replayStep = 0;
    replayClub = replayRecords[0].start.club;
    showFrame();
    return ReplayStart::started;
}

void ShotAids::stopReplay() {
    replayPaths.clear();
    replayRecords.clear();
    replayIndex = 0;
    replayStep = 0;
}

void ShotAids::showFrame() {
    const StrokePath& path = replayPaths[std::size_t(replayIndex)];
    const int last = int(path.positions.size()) - 1;
    // Past the end of the path the last position stays on show: with 100 positions, step 105 still
    // shows index 99.
    const int at = replayStep < last ? replayStep : last;
    frameNow.position = path.positions[std::size_t(at)];
    // Up to the strike's frame the club swings in toward the still ball.
    frameNow.showClub = path.hitFrame >= 0 && replayStep <= path.hitFrame;
    frameNow.club = replayClub;
    frameNow.stroke = replayIndex + 1;
    frameNow.strokes = int(replayPaths.size());
}

// One call is one frame of the replay: the club moves if the strike is still to come, then the
// step advances, and after the hold the next stroke begins with its own recorded club. With
// hitFrame 12 the club gets at most twelve moves, on steps 0 to 11, as in the played stroke.
void ShotAids::advanceReplay() {
    if (!isReplaying())
        return;
    const StrokePath& path = replayPaths[std::size_t(replayIndex)];
    // The club moves as the game's forward swing moves it, one step a frame until it meets
    // the ball.
    if (replayStep < path.hitFrame && !replayClub.reachedImpact())
        replayClub.addSwingOffset(swing::forwardStep);
    ++replayStep;
    // The step runs on for holdFrames beyond the path, so the ball is seen lying at its end before
    // the next stroke.
    if (replayStep >= int(path.positions.size()) + holdFrames) {
        ++replayIndex;
        replayStep = 0;
        if (replayIndex >= int(replayPaths.size())) {
            stopReplay();
            // The paths are cleared now, so going on to showFrame would index an empty list.
            return;
        }
        replayClub = replayRecords[std::size_t(replayIndex)].start.club;
    }
    showFrame();
}
