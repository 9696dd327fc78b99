// Bitmap files for the tests, built byte by byte so that each hostile case differs from a
// good file in exactly the field it is about.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bmpfile {

struct Fields {
    std::int32_t width = 4;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    std::int64_t imageSize = -1;   // -1: the true size of the pixel rows
    std::int64_t pixelOffset = -1; // -1: right after the headers
    bool signature = true;
};

// Little-endian fields, as bitmaps and wave files both store them. A field that does not fit
// in the bytes is the test's own mistake: at() stops it there, and the test fails on it.
inline void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<unsigned char>(v >> (8 * i));
}
inline void put16(std::vector<unsigned char>& b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<unsigned char>(v);
    b.at(at + 1) = static_cast<unsigned char>(v >> 8);
}

// Headers as the fields say, followed by the given pixel bytes exactly as they stand.
inline std::vector<unsigned char> build(const Fields& f, const std::vector<unsigned char>& pixels) {
    // Sized once for headers and pixels: nothing moves after the headers are written.
    std::vector<unsigned char> b(54 + pixels.size(), 0);
    if (f.signature) {
        b[0] = 'B';
        b[1] = 'M';
    }
    const std::uint32_t offset = f.pixelOffset < 0 ? 54u : std::uint32_t(f.pixelOffset);
    put32(b, 2, std::uint32_t(54 + pixels.size()));
    put32(b, 10, offset);
    put32(b, 14, f.headerSize);
    put32(b, 18, std::uint32_t(f.width));
    put32(b, 22, std::uint32_t(f.height));
    put16(b, 26, f.planes);
    put16(b, 28, f.bitsPerPixel);
    put32(b, 30, f.compression);
    put32(b, 34, f.imageSize < 0 ? std::uint32_t(pixels.size()) : std::uint32_t(f.imageSize));
    std::copy(pixels.begin(), pixels.end(), b.begin() + 54);
    return b;
}

// Pixel rows of w pixels, h rows, padded to 4 bytes, each byte numbered from 1.
inline std::vector<unsigned char> rows(int w, int h) {
    const int stride = (w * 3 + 3) / 4 * 4;
    std::vector<unsigned char> p(std::size_t(stride) * h, 0);
    unsigned char n = 1;
    for (int r = 0; r < h; ++r)
        for (int i = 0; i < w * 3; ++i)
            p[std::size_t(r) * stride + i] = n++;
    return p;
}

inline std::string write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

} // namespace bmpfile
