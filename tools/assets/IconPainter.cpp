#include "IconPainter.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace assets {

namespace {

struct Rgba {
    double r, g, b, a; // colour 0 to 1, alpha 0 to 1
};

// Paints the shape under one point of the unit square (x right, y down), last shape on top.
Rgba sample(double x, double y) {
    Rgba out{0.0, 0.0, 0.0, 0.0};
    auto over = [&out](Rgba c) {
        // c over out, colours straight (not premultiplied).
        const double a = c.a + out.a * (1.0 - c.a);
        if (a <= 0.0)
            return;
        out.r = (c.r * c.a + out.r * out.a * (1.0 - c.a)) / a;
        out.g = (c.g * c.a + out.g * out.a * (1.0 - c.a)) / a;
        out.b = (c.b * c.a + out.b * out.a * (1.0 - c.a)) / a;
        out.a = a;
    };

    // The green: a rounded square with a darker rim, lighter toward the top.
    const double margin = 0.03;
    const double corner = 0.18;
    const double qx = std::max(std::abs(x - 0.5) - (0.5 - margin - corner), 0.0);
    const double qy = std::max(std::abs(y - 0.5) - (0.5 - margin - corner), 0.0);
    const double rim = std::sqrt(qx * qx + qy * qy) - corner; // < 0 inside
    if (rim > 0.0)
        return out;
    if (rim > -0.035)
        over({0.10, 0.36, 0.12, 1.0});
    else
        over({0.22 + 0.12 * (1.0 - y), 0.62 + 0.16 * (1.0 - y), 0.24 + 0.06 * (1.0 - y), 1.0});

    // The cup: a dark ellipse on the green, the flag's pole rising out of it.
    const double cupX = 0.66, cupY = 0.40;
    const double cx = (x - cupX) / 0.12, cy = (y - cupY) / 0.055;
    if (cx * cx + cy * cy < 1.0)
        over({0.05, 0.12, 0.05, 1.0});
    if (std::abs(x - cupX) < 0.022 && y > 0.10 && y < cupY)
        over({0.92, 0.92, 0.88, 1.0});
    // The flag: a red pennant from the top of the pole.
    const double fx = x - (cupX + 0.022), fy = y - 0.10;
    if (fx >= 0.0 && fx < 0.22 && fy >= 0.0 && fy < 0.15 * (1.0 - fx / 0.22))
        over({0.86, 0.12, 0.14, 1.0});

    // The ball's shadow, then the ball, lit from the upper left.
    const double ballX = 0.36, ballY = 0.66, ballR = 0.19;
    const double sx = (x - ballX - 0.04) / (ballR * 1.05), sy = (y - ballY - 0.15) / (ballR * 0.4);
    if (sx * sx + sy * sy < 1.0)
        over({0.0, 0.0, 0.0, 0.35 * (1.0 - (sx * sx + sy * sy))});
    const double bx = (x - ballX) / ballR, by = (y - ballY) / ballR;
    const double d2 = bx * bx + by * by;
    if (d2 < 1.0) {
        const double bz = std::sqrt(1.0 - d2);
        // Light from up, left and toward the viewer, normalised.
        const double lx = -0.45, ly = -0.55, lz = 0.70;
        const double lit = std::max(0.0, bx * lx + by * ly + bz * lz);
        const double v = 0.55 + 0.45 * lit;
        over({v, v, v * 0.98, 1.0});
    }
    return out;
}

std::uint8_t toByte(double v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

} // namespace

std::vector<std::uint8_t> paintIcon(int size) {
    std::vector<std::uint8_t> px(std::size_t(size) * std::size_t(size) * 4u);
    // Each pixel is the mean of a grid of samples, so edges are smooth at every size.
    const int grid = 8;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0.0, g = 0.0, b = 0.0, a = 0.0; // premultiplied sums
            for (int j = 0; j < grid; ++j) {
                for (int i = 0; i < grid; ++i) {
                    const Rgba s =
                        sample((x + (i + 0.5) / grid) / size, (y + (j + 0.5) / grid) / size);
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            }
            std::uint8_t* p = &px[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4u];
            if (a > 0.0) {
                p[0] = toByte(r / a);
                p[1] = toByte(g / a);
                p[2] = toByte(b / a);
            }
            p[3] = toByte(a / (grid * grid));
        }
    }
    return px;
}

bool writeIconPng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(size);
    image.height = png_uint_32(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

} // namespace assets
