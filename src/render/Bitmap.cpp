#include "render/Bitmap.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string>

#include "core/FileReader.h"

namespace bitmap {

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40; // the smallest information header with our fields

std::uint32_t u32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t u16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
std::int32_t s32(const unsigned char* p) {
    return static_cast<std::int32_t>(u32(p));
}

} // namespace

Decoded decode(const unsigned char* data, std::size_t size) {
    Decoded d;
    if (data == nullptr || size < fileHeaderSize + infoHeaderSize) {
        d.problem = Problem::tooShort;
        return d;
    }
    if (u16(data) != 0x4D42) {
        d.problem = Problem::notBitmap;
        return d;
    }
    const unsigned char* info = data + fileHeaderSize;
    const std::uint32_t headerBytes = u32(info);
    d.width = s32(info + 4);
    const std::int32_t storedHeight = s32(info + 8);
    d.planes = u16(info + 12);
    d.bitsPerPixel = u16(info + 14);
    const std::uint32_t compression = u32(info + 16);
    const std::uint32_t imageSize = u32(info + 20);
    const std::uint64_t pixelOffset = u32(data + 10);

    if (headerBytes < infoHeaderSize) {
        d.problem = Problem::headerSize;
        return d;
    }
    if (d.planes != 1) {
        d.problem = Problem::planes;
        return d;
    }
    if (d.bitsPerPixel != 24) {
        d.problem = Problem::bitsPerPixel;
        return d;
    }
    if (compression != 0) {
        d.problem = Problem::compressed;
        return d;
    }
    // INT32_MIN has no positive counterpart; the side limit rules it out with the rest.
    const std::int64_t rows = storedHeight < 0 ? -std::int64_t(storedHeight) : storedHeight;
    if (d.width <= 0 || rows == 0 || d.width > maxSide || rows > maxSide) {
        d.problem = Problem::badSize;
        return d;
    }
    d.height = static_cast<std::int32_t>(rows);
    d.topDown = storedHeight < 0;

    if (pixelOffset < fileHeaderSize + std::uint64_t(headerBytes) || pixelOffset > size) {
        d.problem = Problem::pixelOffset;
        return d;
    }
    const std::uint64_t available = size - pixelOffset;
    // An image size of 0 is allowed for uncompressed files: the rows say how much there is.
    if (imageSize > available) {
        d.problem = Problem::imageSizeBeyond;
        return d;
    }
    const std::uint64_t rowBytes = std::uint64_t(d.width) * 3;
    const std::uint64_t stride = (rowBytes + 3) / 4 * 4; // rows are padded to 4 bytes
    // The last row needs no padding after it.
    const std::uint64_t needed = stride * std::uint64_t(rows - 1) + rowBytes;
    if (needed > available) {
        d.problem = Problem::truncatedPixels;
        return d;
    }

    try {
        d.rgb.resize(rowBytes * std::uint64_t(rows));
    } catch (const std::bad_alloc&) {
        d.problem = Problem::truncatedPixels;
        d.rgb.clear();
        return d;
    }
    const unsigned char* pixels = data + pixelOffset;
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::int64_t fileRow = d.topDown ? rows - 1 - r : r;
        const unsigned char* src = pixels + std::uint64_t(fileRow) * stride;
        unsigned char* dst = d.rgb.data() + std::uint64_t(r) * rowBytes;
        for (std::uint64_t i = 0; i < rowBytes; i += 3) {
            dst[i] = src[i + 2]; // blue, green, red in the file
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i];
        }
    }
    return d;
}

Decoded readFile(const char* fileName, bool& opened) {
    opened = false;
    // A file of more than maxSide squared pixels plus headers and row padding cannot be valid.
    constexpr std::size_t mostBytes = std::size_t(maxSide) * maxSide * 3 + 4 * maxSide + 1024;
    struct stat info;
    if (fileName == nullptr || ::stat(fileName, &info) != 0)
        return Decoded{};
    Decoded refused;
    if (!S_ISREG(info.st_mode))
        refused.problem = Problem::notRegular;
    else if (std::uintmax_t(info.st_size) > mostBytes)
        refused.problem = Problem::tooLarge;
    if (refused.problem != Problem::none) {
        opened = true;
        return refused;
    }
    std::string bytes, reason;
    switch (filereader::read(fileName, mostBytes, bytes, reason)) {
    case filereader::ReadStatus::ok:
        break;
    case filereader::ReadStatus::missing:
        return Decoded{};
    case filereader::ReadStatus::failed:
        // It stood there as a regular file of a fitting size a moment ago: a file that cannot
        // be opened (no permission) is, as ever, no picture and no message; one that changed
        // meanwhile is refused as what it became.
        if (::stat(fileName, &info) != 0 || S_ISREG(info.st_mode))
            return Decoded{};
        opened = true;
        refused.problem = Problem::notRegular;
        return refused;
    }
    opened = true;
    return decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

const char* describe(const Decoded& d) {
    switch (d.problem) {
    case Problem::none:
        return "no problem";
    case Problem::tooShort:
        return "the file is too short to hold the bitmap headers";
    case Problem::notBitmap:
        return "the file does not start with \"BM\"";
    case Problem::headerSize:
        return "the information header is smaller than 40 bytes";
    case Problem::planes:
        return "the plane count is not 1";
    case Problem::bitsPerPixel:
        return "the bitmap is not 24 bits per pixel";
    case Problem::compressed:
        return "the bitmap is compressed";
    case Problem::badSize:
        return "the width or height is 0, negative or larger than 16384";
    case Problem::pixelOffset:
        return "the pixel data offset lies inside the headers or past the end of the file";
    case Problem::imageSizeBeyond:
        return "the image size field is larger than the pixel data in the file";
    case Problem::truncatedPixels:
        return "the file ends before all pixel rows";
    case Problem::notRegular:
        return "it is not a regular file (a folder, a named pipe or a device)";
    case Problem::tooLarge:
        return "the file is larger than any bitmap of at most 16384 by 16384 pixels";
    }
    return "unknown problem";
}

} // namespace bitmap
