// The shipped pictures and sounds: in the formats the game reads, and still exactly what
// fenlark_assets writes; and the menu's icons it paints.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks the shipped asset files byte by byte and runs the asset generator to compare its output
// with them. The first two tests read the files in the data folder and pick header fields out at
// fixed offsets with the little-endian readers, then measure the pixels or samples behind the
// header. The others start the generator through the shell, write into temporary folders and look
// at what arrived there. A file that can't be opened reads as an empty vector, so a size or
// emptiness check comes before its contents count for anything.
std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f),
                                     std::istreambuf_iterator<char>());
}

// Low byte first: 0x36 0x00 gives 54. The bounds-checked at() throws on a short buffer, which
// fails the test instead of reading past the end.
std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b.at(at)) | std::uint32_t(b.at(at + 1)) << 8;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

// A power of two has a single bit set, so clearing its lowest bit leaves zero: 64 & 63 is 0, while
// 48 & 47 is 32. The test for v > 0 keeps out zero, which would pass the bit test, and negative
// sizes.
bool isPowerOfTwo(std::int64_t v) {
    return v > 0 && (v & (v - 1)) == 0;
}

std::string dataFile(const char* name) {
    return std::string(FENLARK_DATA) + "/" + name;
}

struct BitmapCase {
    const char* name;
    double minMeanLevel; // mean of all colour bytes: the ball is white, the club steel
    double maxMeanLevel;
};

const BitmapCase bitmapCases[] = {
    {"ball.bmp", 200.0, 255.0},
    {"club.bmp", 60.0, 200.0},
};

TEST(ShippedBitmaps, AreUncompressed24BitPowerOfTwoPicturesThatFillTheirFile) {
    for (const BitmapCase& c : bitmapCases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> b = readAll(dataFile(c.name));
        // Fatal, because the plain indexing of b[0] and b[1] below has no bounds check of its own.
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ('B', b[0]);
        EXPECT_EQ('M', b[1]);
        EXPECT_EQ(b.size(), le32(b, 2)); // file size
        EXPECT_EQ(54u, le32(b, 10));     // pixels right after the two headers
        EXPECT_EQ(40u, le32(b, 14));     // information header size
        const auto width = std::int32_t(le32(b, 18));
        const auto height = std::int32_t(le32(b, 22));
        EXPECT_TRUE(isPowerOfTwo(width)) << width;
        EXPECT_TRUE(isPowerOfTwo(height)) << height; // positive: bottom row first
        // A power of two from 4 up, times 3, is a multiple of 4: 4 pixels make 12 bytes. A width
        // of 2 would make 6 bytes and need two of padding, and the size sum below would no longer
        // hold.
        EXPECT_GE(width, 4); // rows of width * 3 bytes need no padding from 4 pixels up
        EXPECT_EQ(1u, le16(b, 26));
        EXPECT_EQ(24u, le16(b, 28));
        EXPECT_EQ(0u, le32(b, 30)); // no compression
        const std::uint64_t pixelBytes = std::uint64_t(width) * std::uint64_t(height) * 3u;
        EXPECT_EQ(pixelBytes, le32(b, 34)); // the ball's reader sizes its buffer by it
        // Fatal, since the mean divides by pixelBytes while the loop sums whatever follows the
        // header; the two counts must agree. For a 128 by 64 picture that is 24576 + 54 = 24630
        // bytes.
        ASSERT_EQ(54u + pixelBytes, b.size());

        double sum = 0.0;
        std::uint8_t lo = 255, hi = 0;
        for (std::size_t i = 54; i < b.size(); ++i) {
            sum += b[i];
            lo = std::min(lo, b[i]);
            hi = std::max(hi, b[i]);
        }
        const double mean = sum / double(pixelBytes);
        EXPECT_GE(mean, c.minMeanLevel);
        EXPECT_LE(mean, c.maxMeanLevel);
        EXPECT_GE(hi - lo, 60) << "a flat colour, not a picture";
    }
}

struct WaveCase {
    const char* name;
    double minSeconds;
    double maxSeconds;
    bool loops = false; // played over and over: its end runs on into its start
};

// The first two play synchronously in the single hole's frame, so they must stay short; the
// sounds of play are mixed and may last longer, the cheer longest. The roll is a loop.
const WaveCase waveCases[] = {
    {"tock.wav", 0.02, 0.15},     {"bonk.wav", 0.1, 0.5},  {"cup.wav", 0.1, 0.6},
    {"splash.wav", 0.2, 1.0},     {"tap.wav", 0.02, 0.15}, {"cheer.wav", 0.8, 2.5},
    {"roll.wav", 0.2, 1.0, true},
};

TEST(ShippedSounds, AreShortAudibleMono16BitPcmWithoutClicksAtTheEnds) {
    for (const WaveCase& c : waveCases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> b = readAll(dataFile(c.name));
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ("RIFF", std::string(b.begin(), b.begin() + 4));
        // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
        EXPECT_EQ(b.size() - 8, le32(b, 4));
        EXPECT_EQ("WAVE", std::string(b.begin() + 8, b.begin() + 12));
        EXPECT_EQ("fmt ", std::string(b.begin() + 12, b.begin() + 16));
        EXPECT_EQ(16u, le32(b, 16));
        EXPECT_EQ(1u, le16(b, 20)); // PCM
        EXPECT_EQ(1u, le16(b, 22)); // mono
        const std::uint32_t rate = le32(b, 24);
        EXPECT_GE(rate, 8000u);
        // Bytes per second: one channel of two bytes per sample.
        EXPECT_EQ(rate * 2, le32(b, 28));
        EXPECT_EQ(2u, le16(b, 32));
        EXPECT_EQ(16u, le16(b, 34));
        EXPECT_EQ("data", std::string(b.begin() + 36, b.begin() + 40));
        const std::uint32_t dataBytes = le32(b, 40);
        ASSERT_EQ(44u + dataBytes, b.size());
        ASSERT_EQ(0u, dataBytes % 2);

        const std::size_t n = dataBytes / 2;
        // The tock, for example, has 22050 * 70 / 1000 = 1543 samples at 22050 Hz, just under 0.07
        // s.
        const double seconds = double(n) / rate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        int peak = 0;
        for (std::size_t i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(int(std::int16_t(le16(b, 44 + 2 * i)))));
        // The loudest sample must reach 13106, about 40% of full scale. Samples are widened to int
        // before abs, so -32768 has a valid magnitude.
        EXPECT_GE(peak, 32767 * 4 / 10) << "too quiet to hear";
        const int first = std::int16_t(le16(b, 44));
        const int last = std::int16_t(le16(b, 44 + 2 * (n - 1)));
        if (c.loops) {
            // The seam is no larger a step than the sound takes anywhere inside itself.
            int steepest = 0;
            // Offset 42 + 2 * i is the sample before the one at 44 + 2 * i, so the loop starts at
            // 1 to stay clear of the header.
            for (std::size_t i = 1; i < n; ++i)
                steepest = std::max(steepest, std::abs(int(std::int16_t(le16(b, 44 + 2 * i))) -
                                                       int(std::int16_t(le16(b, 42 + 2 * i)))));
            EXPECT_LE(std::abs(last - first), steepest) << "a click where the loop starts again";
            EXPECT_LE(steepest, 32767 / 8) << "not a soft rumble";
        } else {
            // A sound played once starts from silence and returns to it, so both ends must lie
            // within about 1.5% of full scale.
            EXPECT_LE(std::abs(first), 500);
            EXPECT_LE(std::abs(last), 500);
        }
    }
}

TEST(ShippedAssets, AreExactlyWhatTheGeneratorWrites) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fenlark-assets-XXXXXX");
    // mkdtemp replaces the XXXXXX inside the string's own buffer, so the folder's real name is in
    // pattern only after this call.
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    const std::filesystem::path out = pattern;
    const std::string command =
        std::string("\"") + FENLARK_ASSET_MAKER + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(0, std::system(command.c_str()));
    for (const char* name : {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav", "cup.wav",
                             "splash.wav", "tap.wav", "cheer.wav", "roll.wav"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> made = readAll((out / name).string());
        // Two unreadable files would both come back empty and compare equal; this keeps that from
        // passing as a match.
        EXPECT_FALSE(made.empty());
        EXPECT_TRUE(made == readAll(dataFile(name)))
            << "data/" << name << " differs from the generator's output; run fenlark_assets data";
    }
    std::filesystem::remove_all(out);
}

// A folder of its own for one test, removed at the end.
class ScratchFolder {
public:
    // A constructor can't use the fatal assertions, so a failed mkdtemp leaves path empty and each
    // test checks that first.
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fenlark-icons-XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    // Runs on an early return from a failed ASSERT too. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// Returns the generator's exit code, or -1 if the command did not exit normally. The arguments
// reach the shell as they are, so callers put quotes round their paths.
int runAssetMaker(const std::string& arguments) {
    const std::string command =
        std::string("\"") + FENLARK_ASSET_MAKER + "\" " + arguments + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height may already be set when ok is false, so ok has to be checked before the rest is
// used.
struct Decoded {
    bool ok = false;
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // rows from the top
};

Decoded decodePng(const std::filesystem::path& file) {
    Decoded d;
    png_image image;
    // libpng's simplified interface wants the structure zeroed and the version set before the read
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return d;
    // Asks for four bytes per pixel whatever the file stores. It must be set before
    // PNG_IMAGE_SIZE, which works out the buffer from the format: 256 by 256 pixels take 262144
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    d.width = image.width;
    d.height = image.height;
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    d.ok = png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr) != 0;
    return d;
}

// Every size of the hicolor theme the desktop looks for, each painted at its own size: the
// rounded green with transparent corners, the white ball and the red flag visible even at
// 16 pixels, and nothing else written.
TEST(MenuIcons, AreRgbaPngsOfTheBallTheGreenAndTheFlagAtEverySize) {
    ScratchFolder out;
    ASSERT_FALSE(out.path.empty());
    ASSERT_EQ(0, runAssetMaker("--icons \"" + out.path.string() + "\""));

    const int sizes[] = {16, 32, 48, 64, 128, 256};
    std::vector<std::string> expected;
    for (int size : sizes) {
        SCOPED_TRACE(size);
        const std::string edge = std::to_string(size);
        const std::string relative = "hicolor/" + edge + "x" + edge + "/apps/fenlark.png";
        expected.push_back(relative);
        const Decoded icon = decodePng(out.path / relative);
        ASSERT_TRUE(icon.ok) << relative;
        // Both dimensions are fatal checks because the lookup below indexes the buffer by size,
        // not by the decoded width.
        ASSERT_EQ(std::uint32_t(size), icon.width);
        ASSERT_EQ(std::uint32_t(size), icon.height);

        // Points at the red byte, with green, blue and alpha after it. At size 16 the pixel (15,
        // 15) starts at byte 1020 of 1024.
        auto at = [&](int x, int y) {
            return &icon.rgba[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4u];
        };
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(0, at(x, y)[3]) << "corner " << x << "," << y << " not transparent";
        EXPECT_EQ(255, at(size / 2, size / 2)[3]) << "the middle is not opaque";

        int white = 0, green = 0, red = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* p = at(x, y);
                // Pixels that are partly transparent, such as softened edges, count for no colour.
                if (p[3] < 250)
                    continue;
                if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                    ++white;
                else if (p[1] > p[0] + 60 && p[1] > p[2] + 60)
                    ++green;
                else if (p[0] > p[1] + 80 && p[0] > p[2] + 80)
                    ++red;
            }
        }
        const int area = size * size;
        // The integer shares shrink with the icon: at 16 pixels the area is 256, which asks for
        // 102 green, 6 white and 1 red. The max keeps a share that rounds down to zero from being
        // met by no pixels at all.
        EXPECT_GE(green, area * 4 / 10) << "the green";
        EXPECT_GE(white, std::max(1, area / 40)) << "the ball";
        EXPECT_GE(red, std::max(1, area / 200)) << "the flag";
    }

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out.path))
        if (entry.is_regular_file())
            written.push_back(std::filesystem::relative(entry.path(), out.path).string());
    // Directory iteration has no set order, and as text 128x128 comes before 16x16, so both lists
    // are sorted before they are compared.
    std::sort(written.begin(), written.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, written);
}

TEST(MenuIcons, AreTheSameBytesOnEveryRunAndAnUnwritableFolderFails) {
    ScratchFolder first, second;
    ASSERT_FALSE(first.path.empty());
    ASSERT_FALSE(second.path.empty());
    ASSERT_EQ(0, runAssetMaker("--icons \"" + first.path.string() + "\""));
    ASSERT_EQ(0, runAssetMaker("--icons \"" + second.path.string() + "\""));
    const std::string icon = "hicolor/48x48/apps/fenlark.png";
    const std::vector<std::uint8_t> a = readAll((first.path / icon).string());
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == readAll((second.path / icon).string()));

    // A file where the folder should be.
    std::ofstream(first.path / "blocked") << "x";
    // The temporary stream above is closed at the end of its statement, so the file exists by now.
    // The generator can't create hicolor beneath a regular file and exits with 1.
    EXPECT_EQ(1, runAssetMaker("--icons \"" + (first.path / "blocked").string() + "\""));
    // Without a folder the lone option falls through to the check for a leading dash, which prints
    // the usage and exits with 2.
    EXPECT_EQ(2, runAssetMaker("--icons"));
}

} // namespace
