// The wave player through SDL's disk driver: what the device is given is written to a file,
// so the test sees the samples that were played, and that nothing was played for files the
// player must leave silent.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/WavePlayer.h"

namespace {

struct WaveFields {
    std::uint16_t tag = 1; // PCM
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    bool extensible = false;
    std::uint16_t subTag = 1;
    bool dataChunk = true;
    bool oddChunkFirst = false; // a chunk of odd length (padded) before the format
};

void put(std::vector<unsigned char>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void tag(std::vector<unsigned char>& b, const char* t) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(t[i]));
}

std::vector<unsigned char> makeWave(const WaveFields& f, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> body;
    tag(body, "WAVE");
    if (f.oddChunkFirst) {
        tag(body, "LIST");
        put(body, 3, 4);
        for (unsigned char c : {'a', 'b', 'c', '\0'})
            body.push_back(c);
    }
    tag(body, "fmt ");
    put(body, f.extensible ? 40 : 16, 4);
    put(body, f.extensible ? 0xFFFE : f.tag, 2);
    put(body, f.channels, 2);
    put(body, f.rate, 4);
    const std::uint32_t block = f.channels * (f.bits / 8u);
    put(body, f.rate * block, 4);
    put(body, block, 2);
    put(body, f.bits, 2);
    if (f.extensible) {
        put(body, 22, 2);
        put(body, f.bits, 2);
        put(body, 0, 4);
        put(body, f.subTag, 2);
        const unsigned char guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        body.insert(body.end(), guidRest, guidRest + 14);
    }
    if (f.dataChunk) {
        tag(body, "data");
        put(body, std::uint32_t(data.size()), 4);
        body.insert(body.end(), data.begin(), data.end());
    }
    std::vector<unsigned char> file;
    tag(file, "RIFF");
    put(file, std::uint32_t(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// 16-bit samples with no zero byte, so that they stand out from the silence around them.
std::vector<unsigned char> distinctSamples(int count) {
    std::vector<unsigned char> s;
    for (int i = 0; i < count; ++i) {
        s.push_back(static_cast<unsigned char>(1 + i % 200));
        s.push_back(static_cast<unsigned char>(0x11 + i % 37));
    }
    return s;
}

std::string tempPath(const std::string& name) {
    return processTempDir() + "fenlark_wave_" + std::to_string(getpid()) + "_" + name;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        output = tempPath("disk.raw");
        std::remove(output.c_str());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        wave::shutdown();
    }
    void TearDown() override {
        wave::shutdown();
        std::remove(output.c_str());
    }
    std::string output;
};

} // namespace

TEST_F(DiskAudio, PlaysTheFilesSamplesUnchanged) {
    const std::vector<unsigned char> samples = distinctSamples(3000);
    const std::string file = tempPath("tock.wav");
    writeFile(file, makeWave(WaveFields{}, samples));
    wave::playWave(file.c_str());
    wave::shutdown();
    const std::vector<unsigned char> written = readFile(output);
    std::remove(file.c_str());

    // Silence (zero bytes for signed 16-bit) may stand before and after the sound.
    std::size_t start = 0;
    while (start < written.size() && written[start] == 0)
        ++start;
    ASSERT_GE(written.size(), start + samples.size()) << "the sound was not played whole";
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), written.begin() + long(start)));
    for (std::size_t i = start + samples.size(); i < written.size(); ++i)
        ASSERT_EQ(0, written[i]) << "after the sound, at byte " << i;
}

// Sounds handed to the player thread are heard one after another in the order they were
// handed over, and the wait ends once the last has been heard whole. Each sound opens the
// device afresh, which starts the disk driver's file again: the file holds the last sound
// alone, and would hold the first had they been played the other way round.
TEST_F(DiskAudio, SoundsPlayedBesideAreHeardInOrderToTheLast) {
    const std::vector<unsigned char> first = distinctSamples(3000);
    std::vector<unsigned char> last = distinctSamples(2000);
    for (unsigned char& b : last)
        b = static_cast<unsigned char>(b ^ 0x5a);
    const std::string a = tempPath("beside-a.wav"), b = tempPath("beside-b.wav");
    writeFile(a, makeWave(WaveFields{}, first));
    writeFile(b, makeWave(WaveFields{}, last));
    wave::playWaveBeside(a.c_str());
    wave::playWaveBeside(b.c_str());
    // Neither a missing file nor no file at all is heard, or holds the others back.
    wave::playWaveBeside(tempPath("beside-missing.wav").c_str());
    wave::playWaveBeside(nullptr);
    wave::waitBeside();
    const std::vector<unsigned char> written = readFile(output);
    wave::shutdown();
    std::remove(a.c_str());
    std::remove(b.c_str());

    EXPECT_NE(written.end(), std::search(written.begin(), written.end(), last.begin(), last.end()))
        << "the last sound was not heard whole before the wait ended";
    EXPECT_EQ(written.end(),
              std::search(written.begin(), written.end(), first.begin(), first.end()))
        << "the first sound was heard after the last";
}

TEST_F(DiskAudio, SilentFilesOpenNoDevice) {
    const std::string missing = tempPath("missing.wav");
    WaveFields floatFormat;
    floatFormat.tag = 3;
    floatFormat.bits = 32;
    const std::string floats = tempPath("float.wav");
    writeFile(floats, makeWave(floatFormat, distinctSamples(100)));
    const std::string junk = tempPath("junk.wav");
    writeFile(junk, {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});

    for (const std::string& f : {missing, floats, junk}) {
        wave::playWave(f.c_str());
        EXPECT_TRUE(readFile(output).empty()) << f << " reached the audio device";
    }
    std::remove(floats.c_str());
    std::remove(junk.c_str());
}

// A machine without sound: no driver at all, or a driver whose device cannot be opened (the
// disk driver told to write into a folder that is not there). Neither the library's own
// complaints nor a second try reach the error stream: one line says the game plays silently,
// and every later sound is silent without a word.
TEST(NoSoundDevice, IsSaidOnceAndThenEverySoundIsSilent) {
    const std::string file = tempPath("tock-silent.wav");
    writeFile(file, makeWave(WaveFields{}, distinctSamples(200)));
    struct Case {
        const char* driver;
        const char* diskFile; // for the disk driver; nullptr: unset
    };
    const Case cases[] = {
        {"no-such-driver", nullptr},
        {"disk", "/nonexistent/folder/disk.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        wave::shutdown();
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.diskFile)
            setenv("SDL_DISKAUDIOFILE", c.diskFile, 1);
        else
            unsetenv("SDL_DISKAUDIOFILE");
        std::ostringstream notices;
        wave::setNotices(&notices);
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i)
            wave::playWave(file.c_str());
        const std::string errors = ::testing::internal::GetCapturedStderr();
        wave::setNotices(nullptr);
        EXPECT_EQ("", errors);
        const std::string said = notices.str();
        EXPECT_EQ(0u, said.find("No sound device (")) << said;
        EXPECT_NE(std::string::npos, said.find("): Fenlark plays silently\n")) << said;
        EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
    }
    wave::shutdown();
    std::remove(file.c_str());
}

struct WaveCase {
    const char* name;
    WaveFields fields;
    bool pcm;
};

class WaveFormat : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveFormat, OnlyPlainPcmIsAccepted) {
    const auto bytes = makeWave(GetParam().fields, distinctSamples(10));
    EXPECT_EQ(GetParam().pcm, wave::isPcmWave(bytes.data(), bytes.size()));
}

WaveFields waveWith(void (*change)(WaveFields&)) {
    WaveFields f;
    change(f);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaveFormat,
    ::testing::Values(
        WaveCase{"pcm16mono", WaveFields{}, true},
        WaveCase{"pcm8stereo", waveWith([](WaveFields& f) {
                     f.bits = 8;
                     f.channels = 2;
                 }),
                 true},
        WaveCase{"paddedChunkBeforeFormat", waveWith([](WaveFields& f) { f.oddChunkFirst = true; }),
                 true},
        WaveCase{"extensiblePcm", waveWith([](WaveFields& f) { f.extensible = true; }), true},
        WaveCase{"extensibleFloat", waveWith([](WaveFields& f) {
                     f.extensible = true;
                     f.subTag = 3;
                 }),
                 false},
        WaveCase{"ieeeFloat", waveWith([](WaveFields& f) {
                     f.tag = 3;
                     f.bits = 32;
                 }),
                 false},
        WaveCase{"msAdpcm", waveWith([](WaveFields& f) { f.tag = 2; }), false},
        WaveCase{"aLaw", waveWith([](WaveFields& f) {
                     f.tag = 6;
                     f.bits = 8;
                 }),
                 false},
        WaveCase{"pcm24", waveWith([](WaveFields& f) { f.bits = 24; }), false},
        WaveCase{"sixChannels", waveWith([](WaveFields& f) { f.channels = 6; }), false},
        WaveCase{"noData", waveWith([](WaveFields& f) { f.dataChunk = false; }), false}),
    [](const ::testing::TestParamInfo<WaveCase>& info) { return std::string(info.param.name); });

TEST(WaveFormat, TruncatedAndForeignFilesAreRefused) {
    const auto good = makeWave(WaveFields{}, distinctSamples(10));
    // Cut inside the RIFF header, inside the format chunk, and right after the format chunk.
    for (std::size_t n : {std::size_t(0), std::size_t(11), std::size_t(30), std::size_t(36)})
        EXPECT_FALSE(wave::isPcmWave(good.data(), n)) << n << " bytes";
    auto foreign = good;
    foreign[8] = 'A'; // "AAVE"
    EXPECT_FALSE(wave::isPcmWave(foreign.data(), foreign.size()));
    // A chunk whose length runs past the end of the file.
    auto overlong = good;
    overlong[16] = 0xFF;
    overlong[17] = 0xFF;
    EXPECT_FALSE(wave::isPcmWave(overlong.data(), overlong.size()));
}
