// fenlark_assets: paints and synthesizes the game's shipped pictures and sounds.
//
//   fenlark_assets OUTPUT_FOLDER
//   fenlark_assets --icons OUTPUT_FOLDER
//
// The first writes ball.bmp and club.bmp (uncompressed 24-bit bitmaps, power-of-two sizes, bottom
// row first, no colour table), tock.wav and bonk.wav, and the sounds of play cup.wav, splash.wav,
// tap.wav, cheer.wav and the rolling ball's loop roll.wav (16-bit PCM, mono). Everything is
// computed here from a few formulas and a fixed-seed noise source, so a run always writes the same
// bytes: the committed files in data/ are this program's output and a test checks that they still
// are. The second writes the menu's icon at the usual sizes of the hicolor theme, as
// OUTPUT_FOLDER/hicolor/<size>x<size>/apps/fenlark.png; the build makes them for the install.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "IconPainter.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// A fixed-seed generator of our own, so the output does not depend on the C library's rand.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    // Uniform in [0, 1).
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }

private:
    std::uint32_t state;
};

struct Rgb {
    double r, g, b; // 0 to 255
};

class Image {
public:
    Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)) {}
    // Row 0 is the bottom row, as the file stores it and as texture coordinate t = 0 sees it.
    Rgb& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    const Rgb& at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    int width;
    int height;

private:
    std::vector<Rgb> pixels;
};

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v & 0xff));
    out.push_back(std::uint8_t((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(tag[i]));
}

std::uint8_t toByte(double v) {
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return std::uint8_t(std::lround(v));
}

// A plain Windows bitmap: 14-byte file header, 40-byte information header, pixels from
// offset 54. Both readers of the game rely on that layout, and the ball's reader also on
// the image-size field, so it is always filled in.
std::vector<std::uint8_t> encodeBitmap(const Image& img) {
    const std::uint32_t rowBytes = std::uint32_t(img.width) * 3u; // a multiple of 4: no padding
    const std::uint32_t imageBytes = rowBytes * std::uint32_t(img.height);
    std::vector<std::uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageBytes); // file size
    put32(out, 0);               // reserved
    put32(out, 54);              // pixel data offset
    put32(out, 40);              // information header size
    put32(out, std::uint32_t(img.width));
    put32(out, std::uint32_t(img.height)); // positive: bottom row first
    put16(out, 1);                         // planes
    put16(out, 24);                        // bits per pixel
    put32(out, 0);                         // no compression
    put32(out, imageBytes);
    put32(out, 2835); // 72 dots per inch, horizontally
    put32(out, 2835); // and vertically
    put32(out, 0);    // no colour table
    put32(out, 0);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const Rgb& p = img.at(x, y);
            out.push_back(toByte(p.b));
            out.push_back(toByte(p.g));
            out.push_back(toByte(p.r));
        }
    }
    return out;
}

// Canonical 44-byte RIFF header and the samples, 16-bit signed, one channel.
std::vector<std::uint8_t> encodeWave(const std::vector<std::int16_t>& samples, int rate) {
    const std::uint32_t dataBytes = std::uint32_t(samples.size()) * 2u;
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, std::uint32_t(rate));
    put32(out, std::uint32_t(rate) * 2u); // bytes per second
    put16(out, 2);                        // bytes per sample frame
    put16(out, 16);                       // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, std::uint16_t(s));
    return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

// The ball: white with rows of round dimples, each shaded as a shallow dish lit from above
// (its upper rim in shadow, its lower slope catching the light). The texture wraps once
// around the ball (s) and runs from the bottom pole to the top (t); the width is twice the
// height because the ball's girth is twice its pole-to-pole arc, so a dimple at the equator
// comes out round.
Image paintBall() {
    Image img(128, 64);
    Noise noise(0xba11u);
    const int columns = 16; // dimples around the ball
    const int rows = 8;     // dimple rows from pole to pole
    const double cellW = 128.0 / columns;
    const double cellH = 64.0 / rows;
    const double dimpleRadius = 3.1; // pixels
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            double shade = 244.0 + 8.0 * noise.next();
            // The nearest dimple centre: odd rows shifted by half a cell, like a real ball.
            const int row = int(double(y) / cellH);
            const double shift = (row % 2 == 1) ? cellW / 2.0 : 0.0;
            const double cy = (row + 0.5) * cellH;
            const double u = std::fmod(double(x) + 0.5 - shift + 128.0, 128.0);
            const double cx = (std::floor(u / cellW) + 0.5) * cellW;
            const double dx = u - cx;
            const double dy = double(y) + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < dimpleRadius) {
                // Slope of the dish toward the light: dy > 0 is the upper half of the dimple.
                const double depth = 1.0 - (d / dimpleRadius) * (d / dimpleRadius);
                shade -= 26.0 * depth + 14.0 * (dy / dimpleRadius);
            }
            img.at(x, y) = {shade, shade, shade - 3.0};
        }
    }
    // A small red maker's dot on one side, so the ball's roll can be seen.
    for (int y = 28; y < 36; ++y) {
        for (int x = 60; x < 68; ++x) {
            const double dx = x + 0.5 - 64.0;
            const double dy = y + 0.5 - 32.0;
            if (dx * dx + dy * dy < 12.0)
                img.at(x, y) = {200.0, 30.0, 35.0};
        }
    }
    return img;
}

// The club's shaft: brushed steel with a bright reflection running along it and a black
// rubber grip at the top. The texture wraps once around the shaft (s) and runs from the top
// of the shaft (t = 0, the bitmap's bottom row) to the foot (t = 1).
Image paintClub() {
    Image img(64, 64);
    Noise noise(0xc1abu);
    std::vector<double> streak(std::size_t(img.width));
    for (double& s : streak)
        s = noise.next() - 0.5; // brushing: each column a little lighter or darker
    const int gripRows = 18;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const double s = (x + 0.5) / img.width;
            if (y < gripRows) {
                // Rubber with raised rings every third row, the last rows a collar.
                double g = (y % 3 == 0) ? 52.0 : 30.0;
                if (y >= gripRows - 2)
                    g = 70.0;
                g += 6.0 * noise.next();
                img.at(x, y) = {g, g, g + 4.0};
                continue;
            }
            // A chrome tube seen from one side: a sharp highlight and a soft second one.
            const double a = 2.0 * pi * s;
            const double lit = 0.5 + 0.5 * std::cos(a - 0.9);
            const double highlight = std::pow(lit, 24.0);
            const double sheen = std::pow(0.5 + 0.5 * std::cos(a + 2.2), 6.0);
            double v = 95.0 + 70.0 * lit + 85.0 * highlight + 30.0 * sheen;
            v += 14.0 * streak[std::size_t(x)] + 6.0 * (noise.next() - 0.5);
            img.at(x, y) = {v * 0.97, v * 0.99, v * 1.04};
        }
    }
    return img;
}

std::int16_t toSample(double v) {
    const double scaled = std::round(v * 32767.0);
    if (scaled > 32767.0)
        return 32767;
    if (scaled < -32767.0)
        return -32767;
    return std::int16_t(scaled);
}

// The strike: a bright, dry click of about 70 ms, a few inharmonic partials of a hard ball
// struck by steel with a fast decay, and a breath of noise for the contact itself.
std::vector<std::int16_t> synthTock(int rate) {
    Noise noise(0x70c4u);
    const int n = rate * 70 / 1000;
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    const double partials[][3] = {
        {1850.0, 0.55, 60.0}, {3120.0, 0.30, 90.0}, {4730.0, 0.15, 130.0}};
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double v = 0.0;
        for (const auto& p : partials)
            v += p[1] * std::sin(2.0 * pi * p[0] * t) * std::exp(-p[2] * t);
        v += 0.35 * (noise.next() * 2.0 - 1.0) * std::exp(-400.0 * t);
        const double attack = std::min(1.0, t / 0.0008); // no step at the start
        out[std::size_t(i)] = toSample(0.8 * attack * v);
    }
    return out;
}

// The penalty: a dull thud of about 300 ms, a low tone that sags in pitch as it dies away,
// with a soft knock at the start.
std::vector<std::int16_t> synthBonk(int rate) {
    Noise noise(0xb0c4u);
    const int n = rate * 300 / 1000;
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double freq = 95.0 + 70.0 * std::exp(-18.0 * t);
        phase += 2.0 * pi * freq / rate;
        double v = std::sin(phase) * std::exp(-11.0 * t);
        v += 0.3 * std::sin(2.0 * phase + 0.4) * std::exp(-25.0 * t);
        v += 0.25 * (noise.next() * 2.0 - 1.0) * std::exp(-120.0 * t);
        const double attack = std::min(1.0, t / 0.002);
        const double release = std::min(1.0, (double(n - i)) / (0.01 * rate));
        out[std::size_t(i)] = toSample(0.85 * attack * release * v);
    }
    return out;
}

// The ball dropping into the cup: a hollow plastic knock, then a softer second one as it
// settles, about 350 ms.
std::vector<std::int16_t> synthCup(int rate) {
    Noise noise(0xc0ffu);
    const int n = rate * 350 / 1000;
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    const double knocks[][2] = {{0.0, 1.0}, {0.16, 0.45}}; // seconds, strength
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double v = 0.0;
        for (const auto& k : knocks) {
            const double u = t - k[0];
            if (u < 0.0)
                continue;
            const double body =
                std::sin(2.0 * pi * 620.0 * u) + 0.5 * std::sin(2.0 * pi * 1310.0 * u);
            v += k[1] * (body * std::exp(-38.0 * u) +
                         0.4 * (noise.next() * 2.0 - 1.0) * std::exp(-300.0 * u));
        }
        const double attack = std::min(1.0, t / 0.0008);
        const double release = std::min(1.0, (double(n - i)) / (0.01 * rate));
        out[std::size_t(i)] = toSample(0.55 * attack * release * v);
    }
    return out;
}

// The ball falling into water: a burst of filtered noise with a low bubbling tone that
// rises as it dies away, about 600 ms.
std::vector<std::int16_t> synthSplash(int rate) {
    Noise noise(0x5b1au);
    const int n = rate * 600 / 1000;
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    double low = 0.0, phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        // A one-pole low pass takes the hiss out of the noise.
        low += 0.25 * ((noise.next() * 2.0 - 1.0) - low);
        phase += 2.0 * pi * (180.0 + 420.0 * t) / rate;
        double v = 1.6 * low * std::exp(-6.0 * t) + 0.25 * std::sin(phase) * std::exp(-9.0 * t);
        const double attack = std::min(1.0, t / 0.004);
        const double release = std::min(1.0, (double(n - i)) / (0.02 * rate));
        out[std::size_t(i)] = toSample(0.8 * attack * release * v);
    }
    return out;
}

// The ball landing on the ground: a soft, short tap, about 60 ms.
std::vector<std::int16_t> synthTap(int rate) {
    Noise noise(0x7a9u);
    const int n = rate * 60 / 1000;
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double v = std::sin(2.0 * pi * 240.0 * t) * std::exp(-70.0 * t);
        v += 0.2 * (noise.next() * 2.0 - 1.0) * std::exp(-250.0 * t);
        const double attack = std::min(1.0, t / 0.001);
        const double release = std::min(1.0, (double(n - i)) / (0.005 * rate));
        out[std::size_t(i)] = toSample(0.45 * attack * release * v);
    }
    return out;
}

// A hole in one: a small crowd's cheer, many voices of noise shaped by a vowel's two bands
// swelling and fading, with a rising whistle, about 1.8 s.
std::vector<std::int16_t> synthCheer(int rate) {
    Noise noise(0xc4e3u);
    const int n = rate * 1800 / 1000;
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    // Two resonators (a vowel's formants) over the noise: state of each second-order filter.
    const double bands[][2] = {{700.0, 0.97}, {1200.0, 0.96}}; // hertz, pole radius
    double y1[2] = {0, 0}, y2[2] = {0, 0};
    double whistle = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double x = noise.next() * 2.0 - 1.0;
        double v = 0.0;
        for (int b = 0; b < 2; ++b) {
            const double w = 2.0 * pi * bands[b][0] / rate;
            const double r = bands[b][1];
            const double y = x * (1.0 - r) + 2.0 * r * std::cos(w) * y1[b] - r * r * y2[b];
            y2[b] = y1[b];
            y1[b] = y;
            v += y;
        }
        const double swell = std::min(1.0, t / 0.25) * std::exp(-1.4 * std::max(0.0, t - 0.3));
        whistle += 2.0 * pi * (1400.0 + 900.0 * std::min(1.0, t / 0.5)) / rate;
        const double whistleLevel =
            t > 0.1 && t < 0.9 ? 0.12 * std::sin(pi * (t - 0.1) / 0.8) : 0.0;
        v = 3.0 * v * swell + whistleLevel * std::sin(whistle);
        const double release = std::min(1.0, (double(n - i)) / (0.03 * rate));
        out[std::size_t(i)] = toSample(0.8 * release * v);
    }
    return out;
}

// The ball rolling on the ground: a soft, low rumble of about 0.5 s, played over and over
// while the ball rolls. It must loop without a seam: the noise is filtered round the loop
// twice, so that the filters' state at the end runs on into the start, and its slow swell
// makes whole cycles in the loop's length.
std::vector<std::int16_t> synthRoll(int rate) {
    Noise noise(0x7011u);
    const int n = rate / 2;
    std::vector<double> white(static_cast<std::size_t>(n));
    for (double& w : white)
        w = noise.next() * 2.0 - 1.0;
    // Two one-pole low passes keep the rumble (below about 300 Hz); subtracting a much slower
    // one takes out what lies below hearing, so that the level goes to what is heard.
    double low1 = 0.0, low2 = 0.0, drift = 0.0;
    std::vector<double> band(static_cast<std::size_t>(n));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            low1 += 0.08 * (white[std::size_t(i)] - low1);
            low2 += 0.08 * (low1 - low2);
            drift += 0.004 * (low2 - drift);
            band[std::size_t(i)] = low2 - drift;
        }
    // The ball's turn: a gentle swell, four times round the loop.
    double peak = 0.0;
    for (int i = 0; i < n; ++i) {
        const double swell = 1.0 + 0.35 * std::sin(2.0 * pi * 4.0 * double(i) / n);
        band[std::size_t(i)] *= swell;
        peak = std::max(peak, std::fabs(band[std::size_t(i)]));
    }
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out[std::size_t(i)] = toSample(0.5 * band[std::size_t(i)] / peak);
    return out;
}

int writeIcons(const std::string& dir) {
    for (int size : assets::iconSizes) {
        const std::string edge = std::to_string(size);
        const std::filesystem::path folder =
            std::filesystem::path(dir) / "hicolor" / (edge + "x" + edge) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
            return 1;
        }
        const std::string path = (folder / "fenlark.png").string();
        if (!assets::writeIconPng(path, size, assets::paintIcon(size)))
            return 1;
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icons")
        return writeIcons(argv[2]);
    const char* const usage = "usage: %s OUTPUT_FOLDER\n       %s --icons OUTPUT_FOLDER\n"
                              "Writes the shipped pictures and sounds (ball.bmp, club.bmp, "
                              "tock.wav, bonk.wav) into the folder, or the menu's icons.\n";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf(usage, argv[0], argv[0]);
        return 0;
    }
    // A folder name starting with a dash is taken for a mistyped option.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, usage, argv[0], argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int rate = 22050; // plenty for a click and a thud, and small files
    struct Output {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } outputs[] = {
        {"ball.bmp", encodeBitmap(paintBall())},
        {"club.bmp", encodeBitmap(paintClub())},
        {"tock.wav", encodeWave(synthTock(rate), rate)},
        {"bonk.wav", encodeWave(synthBonk(rate), rate)},
        {"cup.wav", encodeWave(synthCup(rate), rate)},
        {"splash.wav", encodeWave(synthSplash(rate), rate)},
        {"tap.wav", encodeWave(synthTap(rate), rate)},
        {"cheer.wav", encodeWave(synthCheer(rate), rate)},
        {"roll.wav", encodeWave(synthRoll(rate), rate)},
    };
    for (const Output& o : outputs) {
        const std::string path = dir + "/" + o.name;
        if (!writeFile(path, o.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s (%zu bytes)\n", path.c_str(), o.bytes.size());
    }
    return 0;
}
