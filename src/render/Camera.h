// Camera: the one view of the scene. An eye orbits a target point (the ball, during play) at
// a distance, turned by an azimuth and an elevation; the up vector is derived from the view
// direction. It also remembers the window size from the last reshape, which the mouse
// handling scales drags by. The projection is set once at start-up and is not the camera's.
// Units: world units and radians.
#pragma once

#include "core/Vector3.h"

class Camera {
public:
    // 80 degrees with pi taken as 3.14159: the compared limit (double) and the stored one
    // (its float, just inside it, so a clamped elevation is not clamped again).
    static constexpr double elevationLimit = 1.396262222222222;
    static constexpr float storedElevationLimit = 1.3962622f;
    static constexpr float minDistance = 1.0f;

    static Camera* instance();
    // Deletes the single camera (the quit command).
    static void destroyInstance();

    Camera();

    void setViewport(int w, int h); // stores the size and sets the GL viewport
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    void setTarget(Vector3 p);
    void orbit(float d);
    void tilt(float d);
    void zoom(float d);
    void update();
    void apply() const; // identity, then the look-at view, on the current matrix
    // The new modes frame the shot themselves (ShotCamera): the eye, target and up vector they
    // worked out, used by apply() until the next setTarget or turn.
    void setLook(Vector3 eyeAt, Vector3 lookAt, Vector3 upward);

    float getDistance() const { return distance; }
    float getAzimuth() const { return azimuth; }
    float getElevation() const { return elevation; }
    Vector3 getEye() const { return eye; }
    Vector3 getTarget() const { return target; }
    Vector3 getUp() const { return up; }

private:
    float distance = 25.0f; // world units from the target, never below 1
    float azimuth = 2.5f;   // radians, unbounded
    float elevation = 0.5f; // radians, within the limit above
    int width = 400;        // window pixels
    int height = 400;       // window pixels
    Vector3 eye;
    Vector3 target;
    Vector3 up;
};
