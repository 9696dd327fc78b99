// Ball: the one moving body, a sphere with a position, a velocity and rest detection.
//
// The ball does not integrate itself: the World owns the step and the contact search, and
// the ball hands each sub-step of its path to World::collide through advance(). Rest is
// detected from the mean distance moved over the last five steps.
// Units: world units, seconds.
#pragma once

#include "course/BallState.h"
#include "physics/Motion.h"

class World;

class Ball {
public:
    static constexpr int historyLength = 5; // steps in the rest detection's memory
    static const float restThreshold;       // mean distance per step below which it rests

    Ball(Vector3 position, Vector3 velocity, float radius);

    float getRadius() const { return radius; }
    BallState getState() const { return BallState(position, velocity); }
    void setPosition(Vector3 p) { position = p; }
    void setVelocity(Vector3 v) { velocity = v; }
    void setWorld(World* w) { world = w; }
    bool isAtRest() const { return atRest != 0; }
    // Clears the rest flag; the move history is kept, so it still counts after a stroke. A
    // struck ball is settled again by the rest rule alone.
    void wake() {
        atRest = 0;
        settling = false;
    }
    // The ball was put somewhere by hand (a new lie, a new velocity, a new hole). Nothing of
    // its rest flag or history changes, so it moves and counts as it always did; it is only
    // marked as not settled until a full history of steps since then shows it lying still.
    void letGo() {
        settling = true;
        stepsSinceLetGo = 0;
    }
    // At rest, and settled where it was last put: a world that holds a ball at rest may stop
    // stepping it. A ball moved by hand keeps a rest flag it had, but is not settled while it
    // falls.
    bool isSettled() const { return atRest != 0 && !settling; }
    // False only when the centre lies strictly more than 10 below the world's lowest height.
    bool isOnCourse() const;
    // The same test for a centre at position over a course whose lowest height is given.
    static bool isAboveFloor(Vector3 position, float lowestHeight);
    void recordMove(float distance);
    BallState advance(Motion& m);

    // Number of distances remembered (at most historyLength), newest first.
    int historySize() const { return historyCount; }
    float historyAt(int i) const;

    // The model lives with the renderer; the ball only keeps the list's number. Textured with
    // the bitmap file given, "ball.bmp" in the current folder without one.
    void buildModel();
    void buildModel(const char* bitmapFile);
    void draw() const;
    unsigned int displayList = 0;

private:
    float radius;
    World* world = nullptr; // not owned
    Vector3 position;
    Vector3 velocity;
    float moveHistory[historyLength] = {}; // ring of distances; newest at historyHead
    int historyHead = 0;
    int historyCount = 0;
    int atRest = 0;
    bool settling = false;   // let go by hand and not yet seen lying still since
    int stepsSinceLetGo = 0; // counted up to historyLength while settling
};
