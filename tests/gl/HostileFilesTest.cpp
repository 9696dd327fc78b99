// Bitmaps and wave files as they come from strangers, each with the outcome it must have, and
// the inputs the fuzzers once found (tests/fixtures/fuzz-regressions), kept so that their
// faults stay fixed. The readers' own tests cover each header field; these rows are the
// extremes and combinations: sizes whose products overflow 32 bits, fields that contradict
// each other, and wave files whose declared lengths are lies.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BitmapFiles.h"
#include "platform/WavePlayer.h"
#include "render/Bitmap.h"

namespace {

using bitmap::Problem;
using bmpfile::Fields;
using bmpfile::put32;

std::vector<unsigned char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BitmapCase {
    const char* what;
    Fields fields;
    std::size_t pixelBytes; // bytes after the headers, each 0x5A
    Problem expected;
};

Fields bmp(std::int32_t w, std::int32_t h, std::int64_t imageSize = -1,
           std::int64_t pixelOffset = -1) {
    Fields f;
    f.width = w;
    f.height = h;
    f.imageSize = imageSize;
    f.pixelOffset = pixelOffset;
    return f;
}

TEST(HostileBitmapFile, EachInputHasItsOutcome) {
    const BitmapCase cases[] = {
        // Products that overflow 32 bits if computed there: 16384 * 16384 * 3 is 805306368,
        // 65536 * 65536 * 3 wraps to 0.
        {"16384 by 16384 in 12 bytes", bmp(16384, 16384), 12, Problem::truncatedPixels},
        {"16384 by -16384 in 12 bytes", bmp(16384, -16384), 12, Problem::truncatedPixels},
        {"65536 by 65536", bmp(65536, 65536), 12, Problem::badSize},
        {"width 2^31 - 1", bmp(INT32_MAX, 1), 12, Problem::badSize},
        {"height -2^31 + 1", bmp(4, -INT32_MAX), 12, Problem::badSize},
        {"width 2^30, height -1", bmp(1 << 30, -1), 12, Problem::badSize},
        {"negative width and height", bmp(-4, -1), 12, Problem::badSize},
        // The padded width 5 needs 16 bytes a row; 15 are the pixels alone.
        {"padded 5 by 2 without its padding", bmp(5, 2, 0), 30, Problem::truncatedPixels},
        {"padded 5 by 2, last row unpadded", bmp(5, 2, 0), 31, Problem::none},
        {"image size 0 and no pixels", bmp(4, 1, 0), 0, Problem::truncatedPixels},
        {"image size 2^32 - 1", bmp(4, 1, 0xFFFFFFFF), 12, Problem::imageSizeBeyond},
        {"image size one beyond the file", bmp(4, 1, 13), 12, Problem::imageSizeBeyond},
        {"offset at the very end", bmp(4, 1, 0, 66), 12, Problem::truncatedPixels},
        {"offset one beyond the end", bmp(4, 1, 0, 67), 12, Problem::pixelOffset},
        {"offset 2^32 - 1", bmp(4, 1, 0, 0xFFFFFFFF), 12, Problem::pixelOffset},
        {"offset and image size that pass alone but not together", bmp(4, 1, 12, 58), 12,
         Problem::imageSizeBeyond},
        {"pixel block cut by one byte", bmp(4, 1, 0), 11, Problem::truncatedPixels},
        {"top-down pixel block cut by one byte", bmp(4, -2, 0), 23, Problem::truncatedPixels},
    };
    for (const BitmapCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = bmpfile::build(c.fields, std::vector<unsigned char>(c.pixelBytes, 0x5A));
        const bitmap::Decoded d = bitmap::decode(file.data(), file.size());
        EXPECT_EQ(c.expected, d.problem) << bitmap::describe(d);
        if (c.expected == Problem::none)
            EXPECT_EQ(std::size_t(c.fields.width) * std::size_t(c.fields.height) * 3, d.rgb.size());
        else
            EXPECT_TRUE(d.rgb.empty());
    }
}

// Header fields that are bytes of noise: every prefix of a file is refused or decoded, and a
// decoded one holds exactly its pixels.
TEST(HostileBitmapFile, EveryPrefixOfAGoodFileIsRefusedOrWhole) {
    const auto file = bmpfile::build(bmp(3, 2, 0), std::vector<unsigned char>(24, 0x33));
    for (std::size_t n = 0; n <= file.size(); ++n) {
        const bitmap::Decoded d = bitmap::decode(file.data(), n);
        // The last row needs no padding after it: 54 + 12 + 9 bytes are enough.
        if (n >= 54 + 12 + 9) {
            EXPECT_TRUE(d.ok()) << n << " bytes: " << bitmap::describe(d);
            EXPECT_EQ(18u, d.rgb.size());
        } else {
            EXPECT_FALSE(d.ok()) << n << " bytes";
            EXPECT_TRUE(d.rgb.empty());
        }
    }
}

// A canonical 8-bit mono PCM wave: a 44-byte header and n samples.
std::vector<unsigned char> pcmWave(std::size_t samples) {
    std::vector<unsigned char> b(44 + samples, 0x80);
    const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
    const std::size_t at[] = {0, 8, 12, 36};
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 4; ++i)
            b[at[t] + std::size_t(i)] = static_cast<unsigned char>(tags[t][i]);
    put32(b, 4, std::uint32_t(36 + samples));
    put32(b, 16, 16);
    put32(b, 20, 1 | 1u << 16); // PCM, one channel
    put32(b, 24, 8000);
    put32(b, 28, 8000);
    put32(b, 32, 1 | 8u << 16); // one byte a frame, 8 bits a sample
    put32(b, 40, std::uint32_t(samples));
    return b;
}

struct WaveCase {
    const char* what;
    std::vector<unsigned char> bytes;
    bool accepted;
};

std::vector<unsigned char> changed(std::vector<unsigned char> b, std::size_t at, std::uint32_t v) {
    put32(b, at, v);
    return b;
}

TEST(HostileWaveFile, EachInputHasItsOutcome) {
    const auto good = pcmWave(64);
    const WaveCase cases[] = {
        {"a good file", good, true},
        {"empty", {}, false},
        {"the header alone, data length 0", pcmWave(0), true},
        {"cut inside the samples", std::vector<unsigned char>(good.begin(), good.end() - 1), false},
        {"data length 2^32 - 1", changed(good, 40, 0xFFFFFFFF), false},
        {"data length one beyond the file", changed(good, 40, 65), false},
        // The RIFF length is not what the reader goes by; the chunks are.
        {"RIFF length 2^32 - 1", changed(good, 4, 0xFFFFFFFF), true},
        {"format length 2^32 - 1", changed(good, 16, 0xFFFFFFFF), false},
        {"format length 2^32 - 2, wrapping a 32-bit sum", changed(good, 16, 0xFFFFFFFE), false},
        {"IMA ADPCM", changed(good, 20, 0x11 | 1u << 16), false},
        {"MS ADPCM", changed(good, 20, 2 | 1u << 16), false},
        {"no channels", changed(good, 20, 1), false},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.accepted, wave::isPcmWave(c.bytes.data(), c.bytes.size()));
    }
}

// What the fuzzers found, one folder per target. Each input once made its target fail; the
// bitmap and wave inputs must now be refused or read whole, without a sanitizer report.
TEST(FuzzRegressions, KeptInputsAreHandled) {
    const std::filesystem::path root = std::filesystem::path(FENLARK_FIXTURES) / "fuzz-regressions";
    int seen = 0;
    for (const char* target : {"bitmap", "bitmap_file", "wave"}) {
        const std::filesystem::path dir = root / target;
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            const auto bytes = bytesOf(entry.path().string());
            ++seen;
            if (std::string(target) == "wave") {
                // Every kept wave lies about a length: none may reach SDL.
                EXPECT_FALSE(wave::isPcmWave(bytes.data(), bytes.size()));
            } else {
                const bitmap::Decoded d = bitmap::decode(bytes.data(), bytes.size());
                EXPECT_EQ(d.ok(), !d.rgb.empty());
            }
        }
    }
    EXPECT_GE(seen, 1) << "no kept inputs under " << root;
}

} // namespace
