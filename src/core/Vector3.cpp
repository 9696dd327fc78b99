/*
 * Vector arithmetic kept out of line, each component worked out in double and narrowed to float
 * when stored. Division and the scalar-first product go through the member operator*, so they
 * round as it does.
 */
#include "core/Vector3.h"

#include <cmath>

Vector3& Vector3::operator-=(const Vector3& o) {
    x = float(double(x) - double(o.x));
    y = float(double(y) - double(o.y));
    z = float(double(z) - double(o.z));
    return *this;
}

Vector3& Vector3::operator*=(float s) {
    x = float(double(x) * double(s));
    y = float(double(y) * double(s));
    z = float(double(z) * double(s));
    return *this;
}

Vector3 Vector3::cross(const Vector3& o) const {
    return Vector3(float(double(y) * double(o.z) - double(z) * double(o.y)),
                   float(double(z) * double(o.x) - double(x) * double(o.z)),
                   float(double(x) * double(o.y) - double(y) * double(o.x)));
}

Vector3& Vector3::normalize() {
    const double n = double(x) * double(x) + double(y) * double(y) + double(z) * double(z);
    // Multiplying by the reciprocal can differ in the last bit from dividing by the root. For n of
    // 0, k is infinite and 0 times infinity gives the not-a-number.
    const double k = 1.0 / std::sqrt(n);
    x = float(double(x) * k);
    y = float(double(y) * k);
    z = float(double(z) * k);
    return *this;
}

Vector3 Vector3::transformPoint(const float* m) const {
    float out[3];
    for (int i = 0; i < 3; ++i) {
        // Rounded to float before the translation is added; one double expression would drop this
        // rounding and could change the result.
        const float s = float(double(m[i]) * double(x) + double(m[4 + i]) * double(y) +
                              double(m[8 + i]) * double(z));
        out[i] = float(double(s) + double(m[12 + i]));
    }
    return Vector3(out[0], out[1], out[2]);
}

Vector3 Vector3::operator-() const {
    return Vector3(float(double(x) * -1.0), float(double(y) * -1.0), float(double(z) * -1.0));
}

Vector3 Vector3::operator/(float s) const {
    // The reciprocal is itself rounded to float first.
    const float r = float(1.0 / double(s));
    return *this * r;
}

Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}
