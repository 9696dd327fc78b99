#include "render/LookTextures.h"

#include <cstdint>

namespace {

// A repeatable small noise: the same picture on every run and machine.
std::uint32_t hashOf(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// -1 to 1.
float noise(int x, int y, std::uint32_t seed) {
    return float(hashOf(std::uint32_t(x), std::uint32_t(y), seed) & 0xFFFF) / 32767.5f - 1.0f;
}

unsigned char byteOf(float v) {
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<unsigned char>(c * 255.0f + 0.5f);
}

} // namespace

std::vector<unsigned char> lookTexturePixels(LookTexture kind) {
    constexpr int n = lookTextureSize;
    std::vector<unsigned char> out(std::size_t(n) * n * 3);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float r = 1.0f, g = 1.0f, b = 1.0f;
            switch (kind) {
            case LookTexture::grass: {
                // Two mown stripes across the repeat, the blades' fine grain along them.
                const float stripe = x < n / 2 ? 1.0f : 0.84f;
                const float grain = 0.05f * noise(x, y / 3, 1) + 0.03f * noise(x, y, 2);
                r = g = b = stripe + grain;
                break;
            }
            case LookTexture::timber: {
                // Planks a quarter of the repeat high, with dark seams, grain along them
                // and each plank a shade of its own.
                const int plank = y / (n / 4);
                const bool seam = y % (n / 4) == 0;
                const float shade = 0.88f + 0.08f * noise(plank, 0, 3);
                const float grain = 0.06f * noise(x / 6, y, 4);
                const float v = seam ? 0.55f : shade + grain;
                r = v;
                g = v * 0.96f;
                b = v * 0.92f;
                break;
            }
            case LookTexture::stone: {
                // Blocks in courses, every other course set off by half a block, with mortar.
                const int row = y / (n / 4);
                const int xs = x + (row % 2) * (n / 4);
                const bool mortar = y % (n / 4) < 2 || xs % (n / 2) < 2;
                const float block = 0.86f + 0.08f * noise(xs / (n / 2), row, 5);
                const float v = mortar ? 0.62f : block + 0.05f * noise(x, y, 6);
                r = g = b = v;
                break;
            }
            case LookTexture::mat: {
                // An artificial turf mat with a pale border.
                const bool border = x < 3 || y < 3 || x >= n - 3 || y >= n - 3;
                const float v = border ? 1.0f : 0.45f + 0.06f * noise(x, y, 7);
                r = border ? v : v * 0.8f;
                g = v;
                b = border ? v : v * 0.8f;
                break;
            }
            }
            unsigned char* p = &out[(std::size_t(y) * n + x) * 3];
            p[0] = byteOf(r);
            p[1] = byteOf(g);
            p[2] = byteOf(b);
        }
    }
    return out;
}
