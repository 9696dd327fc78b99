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
// A triangle keeps the only copy of its frames, in the compact form the contact search reads
// (LocalFrame: the rotation part of the matrix, and of the local corners only the numbers that
// are not exactly zero), beside what drawing reads (corners, colour, normal).
// getFaceFrame, edgeFrame and cornerRecords hand out the full records, made on demand from
// that form and equal to the computed ones bit for bit.
//
// The playing side of a face is the side its normal normalize((c2 - c0) x (c1 - c0)) points
// to; in face-local coordinates that normal is (0, -1, 0). A degenerate face (corners that
// coincide or lie on one line) has no normal: it is marked and never takes part in contacts.
#pragma once

#include "core/Vector3.h"

class Triangle;

struct FaceFrame {
    Vector3 localCorners[3];   // (0,0,0), (x1,0,z1) with z1 >= 0, (x2,0,0)
    Triangle* owner = nullptr; // not owning
    float toLocal[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct EdgeFrame {
    Vector3 localStart;        // exactly (0, 0, 0)
    Vector3 localEnd;          // (L, 0, 0) with y and z exactly 0
    Triangle* owner = nullptr; // not owning
    float toLocal[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct CornerRecord {
    Vector3 position;          // world coordinates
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

// A rigid frame as the contact search keeps it: the rotation part of a column-major 4x4
// matrix (elements 0-2, 4-6 and 8-10), column by column. The rest is not kept: the fourth row
// is 0 0 0 1, and the translation is the rotation applied to the move of one known point (the
// frame's origin: c0 for the face, the start of an edge) to the origin, which translation()
// works out again exactly as the matrix product rounded it.
struct LocalFrame {
    float m[9];

    static LocalFrame fromMatrix(const float full[16]);
    // The translation column of the frame that moves origin to (0, 0, 0).
    void translation(const Vector3& origin, float out[3]) const {
        for (int row = 0; row < 3; ++row) {
            double sum = 0.0;
            sum += double(m[row]) * double(-origin.x);
            sum += double(m[3 + row]) * double(-origin.y);
            sum += double(m[6 + row]) * double(-origin.z);
            sum += 0.0 * 1.0; // the fourth column of the rotation times that of the move
            out[row] = float(sum);
        }
    }
    void toMatrix(const Vector3& origin, float out[16]) const;

    // The point through the frame whose translation is t, rounded exactly as
    // Vector3::transformPoint rounds it through the full matrix.
    Vector3 apply(const Vector3& p, const float t[3]) const {
        return Vector3(row(0, p, t), row(1, p, t), row(2, p, t));
    }
    // Component i of apply(p, t) alone: a test that often answers from one component need not
    // work out the others.
    float row(int i, const Vector3& p, const float t[3]) const {
        const float s = float(double(m[i]) * double(p.x) + double(m[3 + i]) * double(p.y) +
                              double(m[6 + i]) * double(p.z));
        return float(double(s) + double(t[i]));
    }
};

class Triangle {
public:
    Triangle(Vector3 c0, Vector3 c1, Vector3 c2);

    void setDiffuseColor(float r, float g, float b, float a);

    // normalize((c2 - c0) x (c1 - c0)); not-a-number for a degenerate face.
    Vector3 normal() const { return Vector3(unitNormal[0], unitNormal[1], unitNormal[2]); }
    bool isDegenerate() const { return degenerate; }

    // The frames computed afresh from the corners.
    FaceFrame computeFaceFrame() const;
    EdgeFrame computeEdgeFrame(int i) const;

    Vector3 corner(int j) const { return Vector3(corners[j][0], corners[j][1], corners[j][2]); }
    // The stored frames as full records; their owner is this triangle.
    EdgeFrame edgeFrame(int i) const;
    FaceFrame getFaceFrame() const;
    void cornerRecords(CornerRecord out[3]);
    // Every corner is red: the colour never changes, so no triangle stores it.
    const Vector3& cornerColor(int) const { return red; }
    const float* getDiffuseColor() const { return diffuseColor; }

    // What the contact search reads. The face-local corners are (0, 0, 0), (x1, 0, z1) and
    // (x2, 0, 0); an edge's local start is (0, 0, 0) and its end (length, 0, 0). The face
    // frame's origin is c0, edge i's is corner i.
    const LocalFrame& faceToLocal() const { return faceFrame; }
    float faceX1() const { return faceCorners[0]; }
    float faceZ1() const { return faceCorners[1]; }
    float faceX2() const { return faceCorners[2]; }
    const LocalFrame& edgeToLocal(int i) const { return edgeFrames[i]; }
    float edgeLength(int i) const { return edgeLengths[i]; }

    // Drawing lives with the renderer.
    void draw() const;

private:
    static const Vector3 red;

    void buildFrames();

    float corners[3][3]; // c0, c1, c2: x, y, z in world coordinates
    LocalFrame faceFrame;
    float faceCorners[3];                 // face-local x1, z1, x2
    LocalFrame edgeFrames[3];             // edge 0 runs c0 to c1, edge 1 c1 to c2, edge 2 c2 to c0
    float edgeLengths[3];                 // each edge's local end x
    float diffuseColor[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    float unitNormal[3];
    bool degenerate = false;
};
