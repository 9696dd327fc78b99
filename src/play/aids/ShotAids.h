// ShotAids: the player's aids in the running game, as state without a window. Whether the
// aids are shown at all (heads-up text, power meter, aim line, flag, shadow, the clearer
// scene), whether the shot preview is on, the preview itself kept for as long as nothing it
// depends on changes, the strokes recorded for replays, and the replay being shown.
//
// A replay is played on a look-ahead copy of the world beforehand (replay::stroke), so the
// game is not stepped while it runs: the program draws the ball's model at the replayed
// positions, frame by frame, and afterwards the ball, the score and the round are exactly as
// they were. Each stroke shown is held still for a moment at its end before the next one
// starts or the replay ends.
//
// The program owns the game's aids and hands them by reference to what draws and feeds them.
//
// Units: world units, seconds of hold, frames of the game's loop.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Vector3.h"
#include "play/Club.h"
#include "play/aids/ShotSimulator.h"
#include "play/aids/StrokeRecorder.h"

class World;

// Why a replay did or did not start.
enum class ReplayStart {
    started,
    nothingRecorded, // no finished stroke yet (or none on the hole asked for)
    notNow,          // the ball is moving, the club is swinging or a button is held
    otherHole,       // the strokes were played on a hole that is no longer in the world
};

// One frame of a replay: where the ball is drawn, and the club while it swings in.
struct ReplayFrame {
    Vector3 position;
    bool showClub = false; // the frames before the strike: the ball lies still, the club comes in
    Club club;             // as it stands in this frame
    int stroke = 0;        // 1-based, of strokes
    int strokes = 0;
};

class ShotAids {
public:
    // Frames a replayed stroke stands still at its end: half a second of the game's loop.
    static constexpr int holdFrames = 30;

    bool enabled() const { return aidsOn; }
    void setEnabled(bool on) { aidsOn = on; }
    bool previewOn() const { return previewShown; }
    void setPreview(bool on) { previewShown = on; }

    // The path a release now would give, at this power. Computed again only when something
    // it depends on has changed (the ball's whole state, the aim, the club's swing offset,
    // the power, the terrain); otherwise the kept path is returned as it is.
    const StrokePath& preview(const World& world, const Club& club, float power);
    // Times preview() had to compute the path.
    std::int64_t previewComputations() const { return computed; }

    // The strokes: fed at the release, after every frame of play, and told of a new terrain.
    StrokeRecorder& recorder() { return strokes; }
    const StrokeRecorder& recorder() const { return strokes; }
    void released(const World& world, const Club& club);
    // After each frame's step and swing; a terrain the world did not hold in the last frame
    // (a reset, another hole, a level loaded) starts a new hole for the recorder.
    void afterFrame(const World& world, std::optional<StrokeEnd> ruled);

    // w: the last finished stroke. h: every finished stroke of this hole, or when it has
    // none yet, of the hole before. Refused unless the ball lies still, the club is idle and
    // no button is held (buttonHeld), so that no swing can start under the replay.
    ReplayStart replayStroke(const World& world, const Club& club, bool buttonHeld);
    ReplayStart replayHole(const World& world, const Club& club, bool buttonHeld);
    bool isReplaying() const { return !replayPaths.empty(); }
    void stopReplay();
    // The replay's current frame; only while isReplaying().
    const ReplayFrame& replayFrame() const { return frameNow; }
    // One frame on; the replay ends after the last stroke's hold.
    void advanceReplay();

private:
    ReplayStart startReplay(const World& world, const Club& club, bool buttonHeld,
                            const std::vector<StrokeRecord>& records);
    void showFrame();

    bool aidsOn = false;
    bool previewShown = false;

    struct PreviewKey {
        Vector3 position, velocity;
        bool atRest = false;
        std::vector<float> history;
        float aim = 0.0f, swingOffset = 0.0f, power = 0.0f;
        std::uint64_t terrain = 0;
        const World* world = nullptr;
        bool operator==(const PreviewKey& o) const;
    };
    PreviewKey previewKey;
    bool havePreview = false;
    StrokePath previewPath;
    std::int64_t computed = 0;

    StrokeRecorder strokes;
    std::uint64_t lastSerial = 0;
    const World* lastWorld = nullptr;

    std::vector<StrokePath> replayPaths;
    std::vector<StrokeRecord> replayRecords;
    int replayIndex = 0; // the stroke shown
    int replayStep = 0;  // its frame; past the last position while held at the end
    Club replayClub;
    ReplayFrame frameNow;
};
