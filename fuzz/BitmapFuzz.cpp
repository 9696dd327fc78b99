// The bitmap decoder behind both textures (the club's mipmapped one and the ball's). Besides
// the sanitizers' checks, a decoded image must have the size its header claims and its
// corner pixels must be the file's bytes, turned from blue-green-red to red-green-blue.
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "render/Bitmap.h"

namespace {

std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The file's pixel (x, y), y counted from the bottom row, in red-green-blue order.
void filePixel(const std::uint8_t* data, const bitmap::Decoded& d, int x, int y,
               std::uint8_t rgb[3]) {
    const std::uint64_t stride = (std::uint64_t(d.width) * 3 + 3) / 4 * 4;
    const std::uint64_t row = d.topDown ? std::uint64_t(d.height - 1 - y) : std::uint64_t(y);
    const std::uint8_t* p = data + u32(data + 10) + row * stride + std::uint64_t(x) * 3;
    rgb[0] = p[2];
    rgb[1] = p[1];
    rgb[2] = p[0];
}

void checkPixel(const std::uint8_t* data, const bitmap::Decoded& d, int x, int y) {
    std::uint8_t want[3];
    filePixel(data, d, x, y, want);
    const std::size_t at = (std::size_t(y) * std::size_t(d.width) + std::size_t(x)) * 3;
    for (int c = 0; c < 3; ++c)
        check(d.rgb[at + c] == want[c]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bitmap::Decoded d = bitmap::decode(data, size);
    check(bitmap::describe(d) != nullptr);
    if (!d.ok()) {
        check(d.rgb.empty());
        return 0;
    }
    check(d.width >= 1 && d.width <= bitmap::maxSide);
    check(d.height >= 1 && d.height <= bitmap::maxSide);
    check(d.planes == 1 && d.bitsPerPixel == 24);
    check(d.rgb.size() == std::size_t(d.width) * std::size_t(d.height) * 3);
    checkPixel(data, d, 0, 0);
    checkPixel(data, d, d.width - 1, 0);
    checkPixel(data, d, 0, d.height - 1);
    checkPixel(data, d, d.width - 1, d.height - 1);
    return 0;
}
