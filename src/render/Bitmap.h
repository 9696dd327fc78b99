// Bitmap: the reader of the game's texture files (uncompressed 24-bit Windows bitmaps).
//
// The decoding is a pure function over the bytes of a file, so that it can be checked without
// a rendering context. Everything the file says about its own sizes is checked against what
// the file really holds, with 64-bit arithmetic that cannot overflow for 32-bit fields, before
// a single pixel is copied. Rows are read with their padding to four bytes; top-down files
// (negative height) are turned over so that the result is always bottom row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bitmap {

// The largest side accepted. Far beyond any texture the game ships, and it keeps the
// pixel count of an accepted file well within 32 bits.
constexpr std::int32_t maxSide = 16384;

enum class Problem {
    none,
    tooShort,        // the file ends inside its headers
    notBitmap,       // the first two bytes are not "BM"
    headerSize,      // an information header smaller than 40 bytes
    planes,          // the plane count is not 1 (value in Decoded::planes)
    bitsPerPixel,    // not 24 bits per pixel (value in Decoded::bitsPerPixel)
    compressed,      // anything but uncompressed RGB
    badSize,         // width not above 0, height 0, or a side beyond maxSide
    pixelOffset,     // the pixel data would start inside the headers or past the end
    imageSizeBeyond, // the image-size field claims more bytes than the file holds after the offset
    truncatedPixels, // the rows the width and height need run past the end of the file
    notRegular,      // a folder, a named pipe or a device: never read, so never waited on
    tooLarge,        // more bytes than any bitmap of at most maxSide by maxSide pixels
};

struct Decoded {
    Problem problem = Problem::none;
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::int32_t width = 0;  // pixels
    std::int32_t height = 0; // pixels, always positive in a decoded image
    bool topDown = false;    // the file stored its top row first
    // width * height pixels of red, green, blue, bottom row first, rows not padded: upload
    // with an unpack alignment of 1.
    std::vector<unsigned char> rgb;

    bool ok() const { return problem == Problem::none; }
};

// Decodes a whole file held in memory.
Decoded decode(const unsigned char* data, std::size_t size);

// Reads a file and decodes it. opened is false (and nothing else is set) when there is no
// file of that name or it cannot be opened; anything there that is no regular file, or too
// large to be a bitmap, is refused before it is read (notRegular, tooLarge).
Decoded readFile(const char* fileName, bool& opened);

// A short English reason for a problem, for the diagnostics on the error stream.
const char* describe(const Decoded& d);

} // namespace bitmap
