// Vector3: the one geometric value type of the game (positions, velocities, normals, edge
// directions, the camera's eye, the club's strike). World units; y is up.
//
// Components are stored as 32-bit floats, but every operation evaluates in double precision
// and rounds to float only where it stores a component. That rounding is part of the
// behaviour: the physics depends on it bit for bit, so the double evaluation is written out
// explicitly instead of being left to compiler settings.
#pragma once

#include <cmath>

class Vector3 {
public:
    float x;
    float y;
    float z;

    Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3(const Vector3& o) = default;
    Vector3& operator=(const Vector3& o) = default;
    virtual ~Vector3() = default;

    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    Vector3& operator-=(const Vector3& o);
    Vector3& operator*=(float s);

    // 0 is x, 1 is y, 2 is z; callers pass nothing else.
    float& operator[](int index) { return index == 0 ? x : (index == 1 ? y : z); }
    float operator[](int index) const { return index == 0 ? x : (index == 1 ? y : z); }

    // Unrounded double results: callers work with the exact double value. Defined here, as
    // the other small operations the contact search runs for every candidate of every
    // sub-step are, so that they are inlined: the same arithmetic, without a call each.
    double dot(const Vector3& o) const {
        return double(z) * double(o.z) + double(y) * double(o.y) + double(x) * double(o.x);
    }
    double length() const {
        return std::sqrt(double(x) * double(x) + double(y) * double(y) + double(z) * double(z));
    }

    Vector3 cross(const Vector3& o) const;

    // Scales to unit length in place. A zero vector becomes not-a-number, as IEEE says.
    Vector3& normalize();

    // The vector taken as a point through a column-major 4x4 matrix (OpenGL's layout),
    // with w = 1 and no division by w: the fourth row is ignored.
    Vector3 transformPoint(const float* m) const;

    // All three components finite (no infinity, no not-a-number).
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    Vector3 operator+(const Vector3& o) const {
        return Vector3(float(double(x) + double(o.x)), float(double(y) + double(o.y)),
                       float(double(z) + double(o.z)));
    }
    Vector3 operator-(const Vector3& o) const {
        return Vector3(float(double(x) - double(o.x)), float(double(y) - double(o.y)),
                       float(double(z) - double(o.z)));
    }
    Vector3 operator-() const;
    Vector3 operator*(float s) const {
        return Vector3(float(double(x) * double(s)), float(double(y) * double(s)),
                       float(double(z) * double(s)));
    }
    // Multiplies by the single-precision reciprocal of s, not a component-wise division.
    Vector3 operator/(float s) const;
};

Vector3 operator*(float s, const Vector3& v);
