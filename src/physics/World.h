// World: the physics of the game. It reports what happened in each step and leaves what
// that means for the score, the messages and the next hole to the rules of play.
//
// The world owns the terrain of the current level (the triangles taken over from a Level,
// which keep the only copy of their contact frames, and the contact index over them), the
// Hole and a Timer; it points to the Ball but never owns it. step() is the whole per-frame
// simulation: gravity, sub-steps through the contacts, the pacing wait and rest detection;
// it returns a StepReport (captured by the cup, off the course, at rest).
//
// Where the simulation needs the program around it (the terrain's picture, the ball's
// model), it calls the hooks the program installs at start-up; unset hooks do nothing.
// Units: world units, seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "course/BallState.h"
#include "course/Triangle.h"
#include "physics/ContactIndex.h"
#include "physics/Motion.h"

class Ball;
class Hole;
class Level;
class Timer;
class World;

struct WorldHooks {
    std::function<void(const World&)> terrainChanged; // its terrain is in place: redraw from it
    std::function<void(Ball&)> buildBallModel;        // after a new level is installed
};

// What one step did, as the ball stands at its end.
struct StepReport {
    bool captured = false;   // the cup holds the ball
    bool offCourse = false;  // the centre lies more than 10 below the course's lowest point
    bool atRest = false;     // the ball lies still
    bool cameToRest = false; // it lies still now and did not when the step began
    int subSteps = 0;        // sub-steps the step took, at most World::maxSubSteps
};

// The earliest contact of one sub-step, before the response.
struct ContactFound {
    float fraction; // of the sub-step's path, in [0, 1]; exactly 1.0 means no contact
    Vector3 normal; // normalised sum of the owner normals met at that moment
};

// The terrain's contact records as separate values: face record i, and edge and corner
// records 3i + j, made on demand from triangle i (the search itself reads the triangles'
// compact frames). For tests and tools; an index must name an existing record.
struct FaceFrameList {
    Triangle* const* triangles;
    FaceFrame operator[](std::size_t i) const { return triangles[i]->getFaceFrame(); }
    bool operator==(const FaceFrameList&) const = default; // the same triangles
};
struct EdgeFrameList {
    Triangle* const* triangles;
    EdgeFrame operator[](std::size_t i) const { return triangles[i / 3]->edgeFrame(int(i % 3)); }
    bool operator==(const EdgeFrameList&) const = default;
};
struct CornerRecordList {
    Triangle* const* triangles;
    CornerRecord operator[](std::size_t i) const {
        return CornerRecord{triangles[i / 3]->corner(int(i % 3)), triangles[i / 3]};
    }
    bool operator==(const CornerRecordList&) const = default;
};

class World {
public:
    // Sub-steps one step may take. Normal play needs a handful; a ball trapped where every
    // contact comes at once (its time left never shrinking) would otherwise loop for ever.
    static constexpr int maxSubSteps = 100;

    static World* instance();
    static World* instance(Ball* ball);
    // Deletes the single world (the quit command).
    static void destroyInstance();

    World();
    explicit World(Ball* ball);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A world for looking ahead (the shot preview, replays): it shares source's terrain and
    // contact index read-only and never frees them, so it must not outlive source's current
    // terrain (compare getTerrainSerial). It has a cup and a floor of its own in the same
    // places, no hooks and no pacing wait: its step reports as source's would and touches
    // nothing of source's. ball may be null, as for any world.
    static std::unique_ptr<World> lookAhead(const World& source, Ball* ball);
    bool sharesTerrain() const { return !ownsTerrain; }

    void setHooks(WorldHooks h) { hooks = std::move(h); }
    // Tests and tools leave the wait for wall-clock time out of the step.
    void setPacing(bool on) { pacing = on; }
    // Holding at rest: once the ball has come to rest it is not stepped at all until the club
    // strikes it, so a stroke's path never depends on how long the player aimed. A step of a
    // held ball only waits for its pace and reports where the ball lies. Moving the ball by
    // hand (its position, its velocity, a new level) lets it go (Ball::letGo): it is stepped
    // as physics says until it has settled again, then held. Its rest flag is not touched, so
    // the rules of play see a ball dropped by hand as the single-hole game shows it. Off by
    // default: the single-hole game steps a ball at rest as it steps any other. Look-ahead copies
    // hold as their source does.
    void setHoldAtRest(bool on) { holdAtRest = on; }
    bool holdsAtRest() const { return holdAtRest; }
    // With the broad phase (the default) a sub-step tests only the records the contact index
    // hands over; without it, every record. Both find the same contacts bit for bit: the full
    // scan stays as the reference the index is checked against.
    void setBroadPhase(bool on) { broadPhase = on; }
    bool usesBroadPhase() const { return broadPhase; }
    const ContactIndex& getContactIndex() const {
        awaitIndex();
        return contactIndex;
    }

    // Takes over the level's triangles (a Level never frees them) and puts the ball on its
    // tee with its starting velocity.
    void setLevel(const Level& level);
    // The hole started again on the terrain it has: the ball back on its tee with the level's
    // starting velocity and a fresh cup, as setLevel of the same level would leave them, without
    // building the terrain and its index anew. The terrain serial stays; the start serial moves.
    void restartLevel();
    // One frame of dt seconds (fenlark::frameSeconds in play).
    StepReport step(float dt);
    void hit(Vector3 strike);

    bool isBallAtRest() const;
    // Holding at rest, and the ball settled: steps leave it where it lies.
    bool isBallHeld() const;
    // False only when the ball's centre lies strictly more than 10 below the lowest height.
    bool isBallOnCourse() const;
    BallState getBallState() const;
    void setBallPosition(Vector3 p);
    void setBallVelocity(Vector3 v);
    float getLowestHeight() const { return lowestHeight; }

    // The contact search and response for one sub-step: rewrites m.
    void collide(Motion& m, Vector3 end);
    // The search alone: the earliest contact on the path from m.position to end.
    ContactFound findContact(const Motion& m, Vector3 end);

    // The contact tests: fractions of the sub-step's path in [0, 1]; 1.0 means none.
    float faceContactTime(Vector3 localStart, Vector3 localEnd, const FaceFrame& f) const;
    float edgeContactTime(Vector3 localStart, Vector3 localEnd, const EdgeFrame& e,
                          Vector3 displacement) const;
    float cornerContactTime(Vector3 start, Vector3 end, const CornerRecord& c) const;

    // Read access for drawing, tools and tests.
    int getTriangleCount() const { return triangleCount; }
    Triangle* const* getTriangles() const { return triangles; }
    EdgeFrameList getEdgeFrames() const { return EdgeFrameList{triangles}; }
    FaceFrameList getFaceFrames() const { return FaceFrameList{triangles}; }
    CornerRecordList getCornerRecords() const { return CornerRecordList{triangles}; }
    const Hole* getHole() const { return hole; }
    Vector3 getTeePosition() const { return teePosition; }
    Vector3 getHolePosition() const { return holePosition; }
    Ball* getBall() const { return ball; }
    // Sub-steps the last step took (at most maxSubSteps).
    int lastSubSteps() const { return subStepsTaken; }
    // Counts the terrains installed so far: tells a picture of the terrain whether it is
    // still current, even when a new terrain reuses the old one's memory.
    std::uint64_t getTerrainSerial() const { return terrainSerial; }
    // Counts the goes at a hole: each level installed and each restartLevel.
    std::uint64_t getStartSerial() const { return startSerial; }

    // Terrain, cup marker and ball; drawn by the renderer.
    void draw() const;

private:
    StepReport heldStep(); // a step of a ball held at rest
    template <class Triangles>
    ContactFound searchOver(const Motion& m, Vector3 end, const Triangles& ids) const;
    void buildContactArrays();
    void releaseTerrain();
    // The ball on its tee, a fresh cup, the start serial moved on.
    void startAgain();
    // Waits until the contact index of the current terrain is built.
    void awaitIndex() const;
    double contactRadius() const;

    Ball* ball = nullptr; // not owned
    Triangle** triangles = nullptr;
    std::int32_t triangleCount = 0;
    Timer* timer = nullptr;
    Hole* hole = nullptr;
    Vector3 teePosition;
    Vector3 holePosition;
    float lowestHeight = 0.0f;

    WorldHooks hooks;
    bool pacing = true;
    bool holdAtRest = false;
    int subStepsTaken = 0;
    std::uint64_t terrainSerial = 0;
    std::uint64_t startSerial = 0;
    Vector3 startVelocity;   // the level's, for restartLevel
    bool ownsTerrain = true; // false in a look-ahead world: the triangles are another world's

    ContactIndex contactIndex; // over the triangles' corners; rebuilt with each terrain
    // A large terrain's index is built on this thread while the program prepares the rest
    // (its picture above all); whatever reads the index first waits for it.
    mutable std::thread indexBuilder;
    bool broadPhase = true;
    // The index's triangles about the ball, kept between queries; the last query's, kept to
    // reuse memory, as a Nearby's or the grid's.
    ContactIndex::Nearby nearby;
    std::vector<const ContactIndex::Near*> nearCandidates;
    std::vector<std::int32_t> candidates;

    static World* single;
};
