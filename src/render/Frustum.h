// Frustum: the six planes of the view volume, taken from a projection and a modelview matrix
// (GL's column-major order, as glGetFloatv gives them), and a test that tells when a box lies
// wholly outside it, or wholly inside.
//
// The planes are those of GL's clipping, -w <= x, y, z <= w, written in the coordinates the
// modelview matrix takes in (world units for the terrain): a point p is inside a plane when
// a * p.x + b * p.y + c * p.z + d >= 0. A triangle whose three corners all lie outside one of
// these planes is clipped away whole and gives no pixel, whatever the projection (a point
// behind the eye lies outside the near plane). So a box reported outside holds nothing that
// could reach the picture. The test errs toward "may be inside": it is evaluated in double and
// a box counts as outside only when it clears the plane by a margin far larger than the float
// rounding of the renderer's own clip coordinates.
#pragma once

#include <cmath>

class Frustum {
public:
    struct Box {
        float min[3];
        float max[3];
    };

    // An axis-aligned box grown to take in the point.
    static void extend(Box& box, float x, float y, float z) {
        const float p[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            if (p[i] < box.min[i])
                box.min[i] = p[i];
            if (p[i] > box.max[i])
                box.max[i] = p[i];
        }
    }
    static Box emptyBox() {
        return Box{{HUGE_VALF, HUGE_VALF, HUGE_VALF}, {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF}};
    }

    // projection and modelview: 16 floats each, column-major.
    static Frustum fromMatrices(const float* projection, const float* modelview) {
        // The rows of projection x modelview: clip coordinate r = row r . (x, y, z, 1).
        double row[4][4];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += double(projection[k * 4 + r]) * double(modelview[c * 4 + k]);
                row[r][c] = sum;
            }
        Frustum f;
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                double* plane = f.planes[2 * axis + side];
                const double sign = side == 0 ? 1.0 : -1.0; // w + x >= 0, then w - x >= 0
                for (int c = 0; c < 4; ++c)
                    plane[c] = row[3][c] + sign * row[axis][c];
            }
        return f;
    }

    // True only when every point of the box lies outside one plane.
    bool excludes(const Box& box) const {
        for (const double* plane : planes) {
            // The corner farthest along the plane's normal, and the size of the terms that
            // make up its distance, for the margin.
            double reach = plane[3];
            double scale = std::fabs(plane[3]);
            for (int i = 0; i < 3; ++i) {
                const double v = plane[i] >= 0.0 ? double(box.max[i]) : double(box.min[i]);
                reach += plane[i] * v;
                scale += std::fabs(plane[i] * v);
            }
            if (reach < -marginPerUnit * scale)
                return true;
        }
        return false;
    }

    // True only when every point of the box lies inside every plane: then whatever the box
    // holds is drawn alike whether it is tested further or not.
    bool contains(const Box& box) const {
        for (const double* plane : planes) {
            double reach = plane[3];
            double scale = std::fabs(plane[3]);
            for (int i = 0; i < 3; ++i) {
                const double v = plane[i] >= 0.0 ? double(box.min[i]) : double(box.max[i]);
                reach += plane[i] * v;
                scale += std::fabs(plane[i] * v);
            }
            if (!(reach > marginPerUnit * scale))
                return false;
        }
        return true;
    }

private:
    // A thousand times a float's relative rounding: the renderer's clip coordinates are sums
    // of four float products, each rounded at most to about 6e-8 of the largest term.
    static constexpr double marginPerUnit = 1e-4;
    double planes[6][4] = {};
};
