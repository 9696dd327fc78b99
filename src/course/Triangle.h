// Triangle: one terrain face with the rigid frames the contact tests work in.
//
// At construction a triangle computes, once and for all:
//   - a face frame that moves the face into the local plane y = 0, with corner c0 at the
//     origin, c2 on the positive x axis and c1 on the side of positive z;
//   - one edge frame per edge that moves the edge onto the positive x axis, its start at the
//     origin.
// The frames are built from the same rotations that glRotatef defines, computed here directly
// so that loading a level needs no rendering context.
//
// The playing side of a face is the side its normal normalize((c2 - c0) x (c1 - c0)) points
// to; in face-local coordinates that normal is (0, -1, 0). A degenerate face (corners that
// coincide or lie on one line) has no normal: it is marked and never takes part in contacts.
#pragma once

#include "core/Vector3.h"

class Triangle;

struct FaceFrame {
    Vector3 localCorners[3]; // (0,0,0), (x1,0,z1) with z1 >= 0, (x2,0,0)
    Triangle* owner = nullptr; // not owning
    float toLocal[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct EdgeFrame {
    Vector3 localStart; // exactly (0, 0, 0)
    Vector3 localEnd;   // (L, 0, 0) with y and z exactly 0
    Triangle* owner = nullptr; // not owning
    float toLocal[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct CornerRecord {
    Vector3 position; // world coordinates
    Triangle* owner = nullptr; // not owning
};

namespace frames {

// The rotation that turns direction d onto the positive x axis: angle in degrees (a float,
// from acos times the float 57.295826) and a unit axis.
void aligningRotation(const Vector3& d, float& degrees, Vector3& axis);

// The matrix glRotatef(degrees, axis) multiplies onto the current one.
void rotation(float degrees, const Vector3& axis, float out[16]);
// The matrix glTranslatef(t) multiplies onto the current one.
void translation(const Vector3& t, float out[16]);
// out = a * b, as glMultMatrix applies b to a; each element rounded to float.
void multiply(const float a[16], const float b[16], float out[16]);
// The upper-left 3x3 part applied to a direction, rounding to float after each addition.
Vector3 rotate(const float m[16], const Vector3& v);

} // namespace frames

class Triangle {
public:
    Triangle(Vector3 c0, Vector3 c1, Vector3 c2);

    void setDiffuseColor(float r, float g, float b, float a);

    // normalize((c2 - c0) x (c1 - c0)); not-a-number for a degenerate face.
    Vector3 normal() const { return unitNormal; }
    bool isDegenerate() const { return degenerate; }

    FaceFrame computeFaceFrame();
    EdgeFrame computeEdgeFrame(int i);

    const Vector3& corner(int j) const { return corners[j]; }
    const EdgeFrame& edgeFrame(int i) const { return edgeFrames[i]; }
    FaceFrame getFaceFrame() const { return faceFrame; }
    void cornerRecords(CornerRecord out[3]);
    const Vector3& cornerColor(int j) const { return cornerColors[j]; }
    const float* getDiffuseColor() const { return diffuseColor; }

    // Drawing lives with the renderer.
    void draw() const;

private:
    void buildFrames();

    Vector3 corners[3];
    EdgeFrame edgeFrames[3]; // edge 0 runs c0 to c1, edge 1 c1 to c2, edge 2 c2 to c0
    FaceFrame faceFrame;
    Vector3 cornerColors[3];
    float diffuseColor[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    Vector3 unitNormal;
    bool degenerate = false;
};
