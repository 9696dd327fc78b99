/*
 * Retargeting, turning, tilting and zooming change a stored orbit, from which update() derives the
 * eye and up vector that apply() later loads; setLook() writes those vectors directly.
 */
#include "render/Camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <new>

namespace {
Camera* single = nullptr;
}

Camera* Camera::instance() {
    // Null when the allocation fails; the next call then tries again.
    if (single == nullptr)
        single = new (std::nothrow) Camera();
    return single;
}

void Camera::destroyInstance() {
    delete single;
    single = nullptr;
}

Camera::Camera() {
    update();
}

void Camera::setViewport(int w, int h) {
    width = w;
    height = h;
    glViewport(0, 0, w, h);
}

void Camera::setTarget(Vector3 p) {
    target = p;
    update();
}

void Camera::orbit(float d) {
    azimuth = float(double(azimuth) + d);
    update();
}

void Camera::tilt(float d) {
    elevation = float(double(elevation) + d);
    if (double(elevation) < -elevationLimit)
        elevation = -storedElevationLimit;
    if (double(elevation) > elevationLimit)
        elevation = storedElevationLimit;
    update();
}

void Camera::zoom(float d) {
    distance = float(double(distance) + d);
    if (distance < minDistance)
        distance = minDistance;
    update();
}

void Camera::update() {
    // Resets the current matrix, so even the constructor needs a GL context.
    glLoadIdentity();
    // At elevation 0.5 and distance 25 the eye is about 21.9 out and 24.0 up: 48 degrees, not 29.
    const double ce = std::cos(double(elevation));
    // The eye moves on a surface twice as tall as it is wide: the factor 2 makes the view
    // from a given elevation steeper than the angle alone would.
    const Vector3 offset(float(-(ce * distance * std::sin(double(azimuth)))),
                         float(2.0 * std::sin(double(elevation)) * distance),
                         float(ce * distance * std::cos(double(azimuth))));
    eye = offset + target;
    const Vector3 dir = offset / float(offset.length());
    // The tilt limit keeps dir off straight up, where this difference would be zero.
    up = (Vector3(0.0f, 1.0f, 0.0f) - dir).normalize();
}

// Angles and distance stay unchanged, so the next orbit, tilt or zoom returns to them, around
// lookAt.
void Camera::setLook(Vector3 eyeAt, Vector3 lookAt, Vector3 upward) {
    eye = eyeAt;
    target = lookAt;
    up = upward;
}

void Camera::apply() const {
    glLoadIdentity();
    gluLookAt(double(eye.x), double(eye.y), double(eye.z), double(target.x), double(target.y),
              double(target.z), double(up.x), double(up.y), double(up.z));
}
