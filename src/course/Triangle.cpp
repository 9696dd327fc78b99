#include "course/Triangle.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees per radian as the game has always used it: a float slightly above 180 / pi, so the
// frame angles come out about one part in a million large. The components that should be
// zero are set to zero explicitly, which makes the excess harmless.
constexpr double degreesPerRadian = double(57.295826f);

// What glRotatef itself uses to turn degrees into radians.
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;

const Vector3 plusX(1.0f, 0.0f, 0.0f);
const Vector3 minusX(-1.0f, 0.0f, 0.0f);

void identity(float m[16]) {
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

bool isFinite(const float m[16]) {
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m[i]))
            return false;
    return true;
}

// acos of a cosine that rounding may have pushed a hair outside [-1, 1].
double safeAcos(double c) {
    return std::acos(std::clamp(c, -1.0, 1.0));
}

} // namespace

namespace frames {

void aligningRotation(const Vector3& d, float& degrees, Vector3& axis) {
    Vector3 n = d;
    n.normalize();
    if (n != plusX && n != minusX) {
        axis = n.cross(plusX);
        axis.normalize();
        degrees = float(safeAcos(n.dot(plusX)) * degreesPerRadian);
    } else {
        axis = Vector3(0.0f, 1.0f, 0.0f);
        degrees = (n == plusX) ? 0.0f : 180.0f;
    }
}

void rotation(float degrees, const Vector3& axis, float out[16]) {
    identity(out);
    double x = axis.x;
    double y = axis.y;
    double z = axis.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    // glRotatef leaves the matrix alone for a zero axis; a not-a-number axis is passed on so
    // that the caller sees a non-finite frame.
    if (length == 0.0)
        return;
    if (length != 1.0) {
        x /= length;
        y /= length;
        z /= length;
    }
    const double angle = double(degrees) * radiansPerDegree;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;

    out[0] = float(x * x * t + c);
    out[1] = float(y * x * t + z * s);
    out[2] = float(x * z * t - y * s);

    out[4] = float(x * y * t - z * s);
    out[5] = float(y * y * t + c);
    out[6] = float(y * z * t + x * s);

    out[8] = float(x * z * t + y * s);
    out[9] = float(y * z * t - x * s);
    out[10] = float(z * z * t + c);
}

void translation(const Vector3& t, float out[16]) {
    identity(out);
    out[12] = t.x;
    out[13] = t.y;
    out[14] = t.z;
}

void multiply(const float a[16], const float b[16], float out[16]) {
    float result[16];
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(a[4 * k + row]) * double(b[4 * column + k]);
            result[4 * column + row] = float(sum);
        }
    }
    // out may be a or b.
    std::copy(result, result + 16, out);
}

// One row of rotate. It is kept out of line so that no function body ever holds two rows side
// by side: GCC 12 at -O3 packs the rows of an inlined loop into the lanes of vector registers,
// and then folds the vector narrowing to float and the widening back to double that follow each
// other into nothing, which loses the rounding after the first addition. A row alone is a chain
// of dependent operations with nothing to pack, and its roundings stay scalar, which GCC keeps.
[[gnu::noinline]] static float rotatedRow(const float m[16], int row, const Vector3& v) {
    float s = float(double(m[row]) * double(v.x));
    s = float(double(s) + double(m[row + 4]) * double(v.y));
    s = float(double(s) + double(m[row + 8]) * double(v.z));
    return s;
}

Vector3 rotate(const float m[16], const Vector3& v) {
    return Vector3(rotatedRow(m, 0, v), rotatedRow(m, 1, v), rotatedRow(m, 2, v));
}

} // namespace frames

const Vector3 Triangle::red(1.0f, 0.0f, 0.0f);

LocalFrame LocalFrame::fromMatrix(const float full[16]) {
    LocalFrame f;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            f.m[3 * column + row] = full[4 * column + row];
    return f;
}

void LocalFrame::toMatrix(const Vector3& origin, float out[16]) const {
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            out[4 * column + row] = m[3 * column + row];
        out[4 * column + 3] = 0.0f;
    }
    translation(origin, out + 12);
    out[15] = 1.0f;
}

Triangle::Triangle(Vector3 c0, Vector3 c1, Vector3 c2) {
    const Vector3 c[3] = {c0, c1, c2};
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            corners[j][k] = c[j][k];

    const Vector3 a = c1 - c0;
    const Vector3 b = c2 - c0;
    Vector3 n = b.cross(a);
    n.normalize();
    for (int k = 0; k < 3; ++k)
        unitNormal[k] = n[k];

    buildFrames();
}

void Triangle::setDiffuseColor(float r, float g, float b, float a) {
    diffuseColor[0] = r;
    diffuseColor[1] = g;
    diffuseColor[2] = b;
    diffuseColor[3] = a;
}

FaceFrame Triangle::computeFaceFrame() const {
    const Vector3 c0 = corner(0);
    const Vector3 p0(0.0f, 0.0f, 0.0f);
    Vector3 p1 = corner(1) - c0;
    Vector3 p2 = corner(2) - c0;

    // First turn c2 - c0 onto the positive x axis.
    float theta1 = 0.0f;
    Vector3 axis1;
    frames::aligningRotation(p2, theta1, axis1);
    float r1[16];
    frames::rotation(theta1, axis1, r1);
    p1 = frames::rotate(r1, p1);
    p2 = frames::rotate(r1, p2);
    p2.y = 0.0f;
    p2.z = 0.0f;

    // Then turn about the x axis until c1 lies in the plane y = 0 on the side of positive z.
    const Vector3 n(0.0f, p1.y, p1.z);
    const float theta2 = float(safeAcos(double(p1.z) / n.length()) * degreesPerRadian);
    const Vector3 axis2 = (p1.y < 0.0f) ? minusX : plusX;
    float r2[16];
    frames::rotation(theta2, axis2, r2);
    p1 = frames::rotate(r2, p1);
    p1.y = 0.0f;

    // The same product the matrix stack would build: R2, then R1, then the move of c0 to the
    // origin, each multiplied onto the right.
    FaceFrame frame;
    float shift[16];
    frames::translation(-c0, shift);
    frames::multiply(r2, r1, frame.toLocal);
    frames::multiply(frame.toLocal, shift, frame.toLocal);

    frame.localCorners[0] = p0;
    frame.localCorners[1] = p1;
    frame.localCorners[2] = p2;
    frame.owner = const_cast<Triangle*>(this);
    return frame;
}

EdgeFrame Triangle::computeEdgeFrame(int i) const {
    const Vector3 start = corner(i);
    const Vector3 end = corner((i + 1) % 3);
    Vector3 d = end - start;

    float theta = 0.0f;
    Vector3 axis;
    frames::aligningRotation(d, theta, axis);
    float r[16];
    frames::rotation(theta, axis, r);
    d = frames::rotate(r, d);
    d.y = 0.0f;
    d.z = 0.0f;

    EdgeFrame frame;
    float shift[16];
    frames::translation(-start, shift);
    frames::multiply(r, shift, frame.toLocal);
    frame.localStart = Vector3(0.0f, 0.0f, 0.0f);
    frame.localEnd = d;
    frame.owner = const_cast<Triangle*>(this);
    return frame;
}

FaceFrame Triangle::getFaceFrame() const {
    FaceFrame frame;
    faceFrame.toMatrix(corner(0), frame.toLocal);
    frame.localCorners[1] = Vector3(faceCorners[0], 0.0f, faceCorners[1]);
    frame.localCorners[2] = Vector3(faceCorners[2], 0.0f, 0.0f);
    frame.owner = const_cast<Triangle*>(this);
    return frame;
}

EdgeFrame Triangle::edgeFrame(int i) const {
    EdgeFrame frame;
    edgeFrames[i].toMatrix(corner(i), frame.toLocal);
    frame.localEnd = Vector3(edgeLengths[i], 0.0f, 0.0f);
    frame.owner = const_cast<Triangle*>(this);
    return frame;
}

void Triangle::cornerRecords(CornerRecord out[3]) {
    for (int j = 0; j < 3; ++j) {
        out[j].position = corner(j);
        out[j].owner = this;
    }
}

void Triangle::buildFrames() {
    // The full records are made once here and kept in the compact form; a frame with anything
    // not finite in it (the fourth row included) marks the face degenerate.
    const FaceFrame face = computeFaceFrame();
    faceFrame = LocalFrame::fromMatrix(face.toLocal);
    faceCorners[0] = face.localCorners[1].x;
    faceCorners[1] = face.localCorners[1].z;
    faceCorners[2] = face.localCorners[2].x;

    // Coincident or collinear corners leave a zero cross product, whose normalisation is not
    // a number; the frames of such a face are meaningless and the contact tests skip it.
    degenerate = !normal().isFinite() || !isFinite(face.toLocal);
    for (const Vector3& local : face.localCorners)
        if (!local.isFinite())
            degenerate = true;
    for (int i = 0; i < 3; ++i) {
        const EdgeFrame edge = computeEdgeFrame(i);
        edgeFrames[i] = LocalFrame::fromMatrix(edge.toLocal);
        edgeLengths[i] = edge.localEnd.x;
        if (!isFinite(edge.toLocal) || !edge.localEnd.isFinite())
            degenerate = true;
    }
}
