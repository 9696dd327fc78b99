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

namespace {

// count samples of one constant value, mono 16-bit at the mixer's rate.
std::vector<unsigned char> constantSamples(int count, std::int16_t value) {
    std::vector<unsigned char> s;
    for (int i = 0; i < count; ++i) {
        s.push_back(static_cast<unsigned char>(std::uint16_t(value) & 0xFF));
        s.push_back(static_cast<unsigned char>(std::uint16_t(value) >> 8));
    }
    return s;
}

std::vector<std::int16_t> asSamples(const std::vector<unsigned char>& bytes) {
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

// Waits, with a generous deadline, until the mixer has played everything out.
bool mixedOut() {
    for (int i = 0; i < 20000 && wave::voicesPlaying() > 0; ++i)
        usleep(1000);
    return wave::voicesPlaying() == 0;
}

} // namespace

// Two sounds started together are heard together: the device gets their sum, and the longer
// one goes on alone after the shorter has ended; at half volume, half of it.
TEST_F(DiskAudio, MixedSoundsPlayOverEachOtherAtTheVolumeSet) {
    WaveFields mixerFormat;
    mixerFormat.rate = wave::mixRate;
    const std::string low = tempPath("low.wav"), high = tempPath("high.wav");
    writeFile(low, makeWave(mixerFormat, constantSamples(4000, 1000)));
    writeFile(high, makeWave(mixerFormat, constantSamples(2000, 3000)));
    const struct {
        int volume;
        int both, alone; // the values heard while both play, and the longer alone
    } cases[] = {{100, 4000, 1000}, {50, 2000, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume);
        wave::shutdown();
        std::remove(output.c_str());
        wave::setVolume(c.volume);
        EXPECT_EQ(c.volume, wave::volume());
        wave::playMixed(low.c_str());
        wave::playMixed(high.c_str());
        ASSERT_TRUE(mixedOut());
        wave::shutdown();
        const std::vector<std::int16_t> heard = asSamples(readFile(output));
        int both = 0, alone = 0, other = 0;
        for (std::int16_t v : heard) {
            if (v == c.both)
                ++both;
            else if (v == c.alone)
                ++alone;
            else if (v != 0)
                ++other;
        }
        // The second may start a buffer after the first, never cut it short.
        EXPECT_GE(both, 2000 - 1024);
        EXPECT_LE(both, 2000);
        EXPECT_EQ(4000, both + alone);
        EXPECT_EQ(0, other);
    }
    wave::setVolume(100);
    std::remove(low.c_str());
    std::remove(high.c_str());
}

// Values beyond the range are clamped to it; a file the player leaves silent is silent in the
// mixer too and opens no device.
TEST_F(DiskAudio, MixedPlaybackKeepsToItsLimits) {
    const struct { int set, kept; } volumes[] = {{-5, 0}, {0, 0}, {73, 73}, {100, 100}, {250, 100}};
    for (const auto& v : volumes) {
        wave::setVolume(v.set);
        EXPECT_EQ(v.kept, wave::volume()) << "set " << v.set;
    }
    wave::setVolume(100);
    const std::string junk = tempPath("mixjunk.wav");
    writeFile(junk, {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    for (const std::string& f : {tempPath("nothing-here.wav"), junk}) {
        wave::playMixed(f.c_str());
        EXPECT_EQ(0, wave::voicesPlaying());
    }
    wave::playMixed(nullptr);
    wave::shutdown();
    EXPECT_TRUE(readFile(output).empty());
    std::remove(junk.c_str());
}

// More sounds at once than the mixer holds: the oldest gives way, and the mixed sum never
// wraps round past the largest sample.
TEST_F(DiskAudio, ManyLoudSoundsAtOnceAreClippedNotWrapped) {
    WaveFields mixerFormat;
    mixerFormat.rate = wave::mixRate;
    const std::string loud = tempPath("loud.wav");
    writeFile(loud, makeWave(mixerFormat, constantSamples(3000, 20000)));
    for (int i = 0; i < wave::maxVoices + 3; ++i)
        wave::playMixed(loud.c_str());
    EXPECT_LE(wave::voicesPlaying(), wave::maxVoices);
    ASSERT_TRUE(mixedOut());
    wave::shutdown();
    const std::vector<std::int16_t> heard = asSamples(readFile(output));
    int clipped = 0;
    for (std::int16_t v : heard) {
        ASSERT_GE(v, 0) << "the sum wrapped round";
        clipped += v == 32767 ? 1 : 0;
    }
    EXPECT_GT(clipped, 1000);
    std::remove(loud.c_str());
}

namespace {

// Waits, with a generous deadline, until the device has written at least bytes in all.
std::vector<std::int16_t> heardAtLeast(const std::string& output, std::size_t samples) {
    std::vector<std::int16_t> heard;
    for (int i = 0; i < 20000; ++i) {
        heard = asSamples(readFile(output));
        if (heard.size() >= samples)
            break;
        usleep(1000);
    }
    return heard;
}

// The longest run of samples equal to value from index from on.
int longestRunOf(const std::vector<std::int16_t>& heard, std::int16_t value, std::size_t from) {
    int best = 0, run = 0;
    for (std::size_t i = from; i < heard.size(); ++i) {
        run = heard[i] == value ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

} // namespace

// The loop plays over and over at its gain, under voices that come and go (even more of them
// than the mixer holds), which neither end it nor are ended for it; a new gain glides to its
// level, and a gain of 0 glides it out to silence, after which nothing more is heard.
TEST_F(DiskAudio, TheLoopPlaysOnBesideTheVoicesUntilItsGainFallsToNothing) {
    WaveFields mixerFormat;
    mixerFormat.rate = wave::mixRate;
    const int loopLength = 1000;
    const std::string loop = tempPath("loop.wav"), voice = tempPath("voice.wav");
    writeFile(loop, makeWave(mixerFormat, constantSamples(loopLength, 2000)));
    writeFile(voice, makeWave(mixerFormat, constantSamples(3000, 100)));

    EXPECT_FALSE(wave::loopPlaying());
    wave::setLoop(loop.c_str(), 1.0f);
    EXPECT_TRUE(wave::loopPlaying());
    std::vector<std::int16_t> heard = heardAtLeast(output, 8 * loopLength);
    // Round and round with no gap: far longer at its level than the file is.
    EXPECT_GT(longestRunOf(heard, 2000, 0), 4 * loopLength);
    // It rose to that level in a glide, never in a step.
    std::size_t start = 0;
    while (start < heard.size() && heard[start] == 0)
        ++start;
    ASSERT_LT(start + wave::loopGlide, heard.size());
    for (std::size_t i = start; i + 1 < start + wave::loopGlide; ++i)
        ASSERT_LT(heard[i], heard[i + 1]) << "a step at sample " << i - start;
    EXPECT_EQ(2000, heard[start + wave::loopGlide - 1]) << "not at its level after the glide";

    // Voices over it: each is heard on top, and the loop goes on under all of them.
    for (int i = 0; i < wave::maxVoices + 2; ++i)
        wave::playMixed(voice.c_str());
    ASSERT_TRUE(mixedOut());
    EXPECT_TRUE(wave::loopPlaying());
    const std::size_t afterVoices = asSamples(readFile(output)).size();

    wave::setLoop(loop.c_str(), 0.5f);
    heard = heardAtLeast(output, afterVoices + 6 * loopLength);
    EXPECT_GT(longestRunOf(heard, 2000 + wave::maxVoices * 100, 0), 2000)
        << "the voices were not heard together over the loop";
    EXPECT_GT(longestRunOf(heard, 1000, afterVoices), 3 * loopLength) << "not at half gain";

    wave::setLoop(loop.c_str(), 0.0f);
    for (int i = 0; i < 20000 && wave::loopPlaying(); ++i)
        usleep(1000);
    ASSERT_FALSE(wave::loopPlaying()) << "the loop did not end";
    // What the mixer has already filled may reach the file a few device buffers later.
    const std::size_t ended = asSamples(readFile(output)).size() + 4 * 512;
    heard = heardAtLeast(output, ended + 4 * loopLength);
    for (std::size_t i = ended; i < heard.size(); ++i)
        ASSERT_EQ(0, heard[i]) << "heard after the loop ended, at sample " << i;
    // The last of it glided down from half gain: no value louder, none a step below the last.
    std::size_t last = heard.size();
    while (last > 0 && heard[last - 1] == 0)
        --last;
    ASSERT_GE(last, std::size_t(wave::loopGlide));
    for (std::size_t i = last - wave::loopGlide / 2 + 1; i < last; ++i)
        ASSERT_LE(heard[i], heard[i - 1]) << "a rise as it ended, at sample " << i;
    wave::shutdown();
    std::remove(loop.c_str());
    std::remove(voice.c_str());
}

// A loop of a file the player leaves silent, of no file, or at no gain opens no device; a gain
// beyond 1 is the file's own level.
TEST_F(DiskAudio, TheLoopKeepsToItsLimits) {
    const std::string junk = tempPath("loopjunk.wav");
    writeFile(junk, {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    wave::setLoop(junk.c_str(), 1.0f);
    wave::setLoop(tempPath("no-loop-here.wav").c_str(), 1.0f);
    wave::setLoop(nullptr, 1.0f);
    EXPECT_FALSE(wave::loopPlaying());
    WaveFields mixerFormat;
    mixerFormat.rate = wave::mixRate;
    const std::string loop = tempPath("quiet-loop.wav");
    writeFile(loop, makeWave(mixerFormat, constantSamples(500, 700)));
    wave::setLoop(loop.c_str(), 0.0f);
    wave::setLoop(loop.c_str(), -3.0f);
    EXPECT_FALSE(wave::loopPlaying());
    wave::shutdown();
    EXPECT_TRUE(readFile(output).empty());

    std::remove(output.c_str());
    wave::setLoop(loop.c_str(), 7.5f);
    const std::vector<std::int16_t> heard = heardAtLeast(output, 4000);
    EXPECT_GT(longestRunOf(heard, 700, 0), 1500);
    for (std::int16_t v : heard)
        ASSERT_LE(v, 700);
    wave::setLoop(loop.c_str(), 0.0f);
    wave::shutdown();
    std::remove(junk.c_str());
    std::remove(loop.c_str());
}
