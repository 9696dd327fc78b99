// The bitmap reader over good and hostile files: nothing is read outside the file, sizes are
// checked against what the file holds, rows keep their padding, top-down files are turned.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "BitmapFiles.h"
#include "TempFolder.h"
#include "render/Bitmap.h"

using bitmap::Problem;
using bmpfile::Fields;

TEST(Bitmap, FourByOneSwapsBlueAndRed) {
    const std::vector<unsigned char> px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto file = bmpfile::build(Fields{}, px);
    const bitmap::Decoded d = bitmap::decode(file.data(), file.size());
    ASSERT_TRUE(d.ok()) << bitmap::describe(d);
    EXPECT_EQ(4, d.width);
    EXPECT_EQ(1, d.height);
    EXPECT_EQ((std::vector<unsigned char>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}), d.rgb);
}

// A width of 3 pixels is 9 bytes a row, padded to 12 in the file: the padding is skipped,
// not taken for the next row's pixels.
TEST(Bitmap, PaddedRowsAreReadWithTheirPadding) {
    Fields f;
    f.width = 3;
    f.height = 2;
    const auto file = bmpfile::build(f, bmpfile::rows(3, 2));
    const bitmap::Decoded d = bitmap::decode(file.data(), file.size());
    ASSERT_TRUE(d.ok()) << bitmap::describe(d);
    EXPECT_EQ(
        (std::vector<unsigned char>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13, 18, 17, 16}),
        d.rgb);
}

TEST(Bitmap, TopDownFilesComeOutBottomRowFirst) {
    Fields f;
    f.width = 1;
    f.height = -2;
    // Rows of one pixel (3 bytes, padded to 4): the file's first row is the top one.
    const auto file = bmpfile::build(f, {10, 20, 30, 0, 40, 50, 60, 0});
    const bitmap::Decoded d = bitmap::decode(file.data(), file.size());
    ASSERT_TRUE(d.ok()) << bitmap::describe(d);
    EXPECT_TRUE(d.topDown);
    EXPECT_EQ(2, d.height);
    EXPECT_EQ((std::vector<unsigned char>{60, 50, 40, 30, 20, 10}), d.rgb);
}

TEST(Bitmap, ImageSizeZeroIsTakenFromTheRows) {
    Fields f;
    f.imageSize = 0;
    const auto file = bmpfile::build(f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const bitmap::Decoded d = bitmap::decode(file.data(), file.size());
    ASSERT_TRUE(d.ok()) << bitmap::describe(d);
    EXPECT_EQ(12u, d.rgb.size());
}

TEST(Bitmap, PixelsAtTheirOwnOffset) {
    Fields f;
    f.pixelOffset = 58; // four bytes of something between the headers and the pixels
    f.imageSize = 12;
    const auto file =
        bmpfile::build(f, {0xAA, 0xAA, 0xAA, 0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const bitmap::Decoded d = bitmap::decode(file.data(), file.size());
    ASSERT_TRUE(d.ok()) << bitmap::describe(d);
    EXPECT_EQ(3, d.rgb[0]);
    EXPECT_EQ(10, d.rgb[11]);
}

struct Hostile {
    const char* name;
    Fields fields;
    std::vector<unsigned char> pixels;
    Problem expected;
};

class HostileBitmap : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileBitmap, IsRefusedWithItsReason) {
    const Hostile& c = GetParam();
    const auto file = bmpfile::build(c.fields, c.pixels);
    const bitmap::Decoded d = bitmap::decode(file.data(), file.size());
    EXPECT_EQ(c.expected, d.problem) << bitmap::describe(d);
    EXPECT_TRUE(d.rgb.empty());
}

Fields with(void (*change)(Fields&)) {
    Fields f;
    change(f);
    return f;
}

const std::vector<unsigned char> twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileBitmap,
    ::testing::Values(
        Hostile{"bpp32", with([](Fields& f) { f.bitsPerPixel = 32; }),
                std::vector<unsigned char>(16, 1), Problem::bitsPerPixel},
        Hostile{"planes0", with([](Fields& f) { f.planes = 0; }), twelve, Problem::planes},
        Hostile{"width2pow30", with([](Fields& f) { f.width = 1 << 30; }), twelve,
                Problem::badSize},
        // Just inside the side limit: only the real pixel count can refuse it.
        Hostile{"width16384", with([](Fields& f) { f.width = 16384; }), twelve,
                Problem::truncatedPixels},
        Hostile{"heightMin", with([](Fields& f) { f.height = INT32_MIN; }), twelve,
                Problem::badSize},
        Hostile{"height0", with([](Fields& f) { f.height = 0; }), twelve, Problem::badSize},
        Hostile{"negativeWidth", with([](Fields& f) { f.width = -4; }), twelve, Problem::badSize},
        // A padded width whose last row is cut short by one byte.
        Hostile{"paddedTruncated", with([](Fields& f) {
                    f.width = 3;
                    f.height = 2;
                    f.imageSize = 0;
                }),
                std::vector<unsigned char>(20, 1), Problem::truncatedPixels},
        Hostile{"imageSizeBeyondFile", with([](Fields& f) { f.imageSize = 13; }), twelve,
                Problem::imageSizeBeyond},
        Hostile{"imageSizeHuge", with([](Fields& f) { f.imageSize = 0xFFFFFFFF; }), twelve,
                Problem::imageSizeBeyond},
        Hostile{"offsetBeyondEnd", with([](Fields& f) { f.pixelOffset = 67; }), twelve,
                Problem::pixelOffset},
        Hostile{"offsetInsideHeaders", with([](Fields& f) { f.pixelOffset = 20; }), twelve,
                Problem::pixelOffset},
        Hostile{"offsetHuge", with([](Fields& f) { f.pixelOffset = 0xFFFFFFF0; }), twelve,
                Problem::pixelOffset},
        Hostile{"truncatedPixels", with([](Fields& f) { f.imageSize = 0; }),
                std::vector<unsigned char>(11, 1), Problem::truncatedPixels},
        Hostile{"tallTruncated", with([](Fields& f) { f.height = 1000; }), twelve,
                Problem::truncatedPixels},
        Hostile{"compressed", with([](Fields& f) { f.compression = 1; }), twelve,
                Problem::compressed},
        Hostile{"noSignature", with([](Fields& f) { f.signature = false; }), twelve,
                Problem::notBitmap},
        Hostile{"smallHeader", with([](Fields& f) { f.headerSize = 12; }), twelve,
                Problem::headerSize}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

TEST(Bitmap, FilesShorterThanTheHeadersAreRefused) {
    const auto file = bmpfile::build(Fields{}, twelve);
    for (std::size_t n : {std::size_t(0), std::size_t(2), std::size_t(14), std::size_t(53)}) {
        const bitmap::Decoded d = bitmap::decode(file.data(), n);
        EXPECT_EQ(Problem::tooShort, d.problem) << n << " bytes";
    }
}

// What stands at a picture's name may be no file at all, or no regular file: nothing there
// (or nothing that opens) is no picture and no message, as ever; a folder, a named pipe or a
// device is refused without being read, so a pipe never holds up the game; a file too large
// to be a bitmap is refused from its size.
TEST(Bitmap, WhatIsNoBitmapFileIsRefusedUnread) {
    TempFolder dir;
    const std::string folder = dir.path("folder.bmp");
    std::filesystem::create_directories(folder);
    const std::string pipe = dir.path("pipe.bmp");
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    const std::string huge = dir.path("huge.bmp");
    ASSERT_TRUE(makeSparse(huge, std::uintmax_t(4) << 30));
    struct Case {
        std::string path;
        bool opened;
        Problem problem;
    };
    const Case cases[] = {
        {"/nonexistent/ball.bmp", false, Problem::none},
        {folder, true, Problem::notRegular},
        {pipe, true, Problem::notRegular},
        {"/dev/zero", true, Problem::notRegular},
        {huge, true, Problem::tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A read that waited on the pipe would never come back: the test would time out.
        bool opened = !c.opened;
        const bitmap::Decoded d = bitmap::readFile(c.path.c_str(), opened);
        EXPECT_EQ(c.opened, opened);
        EXPECT_EQ(c.problem, d.problem);
        EXPECT_TRUE(d.rgb.empty());
    }
}
