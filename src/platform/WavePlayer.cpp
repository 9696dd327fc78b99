#include "platform/WavePlayer.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/FileReader.h"

namespace wave {

namespace {

// ready: the subsystem has started; heard: a device has opened on it at least once.
enum class AudioState { untried, ready, heard, unavailable };
AudioState audio = AudioState::untried;
std::ostream* notices = nullptr; // where the one line about playing silently goes

// While no device has ever opened, the sound library's complaints about a machine without a
// sound card (eight lines a try from the ALSA library) go nowhere: the player is told once,
// in the game's own words, that it plays silently. Only the calls that try the device are
// muted; the error stream is back as it was before anything else runs.
class MutedErrors {
public:
    explicit MutedErrors(bool mute) {
        if (!mute)
            return;
        std::fflush(stderr);
        saved = ::dup(2);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && nowhere >= 0)
            ::dup2(nowhere, 2);
        if (nowhere >= 0)
            ::close(nowhere);
    }
    ~MutedErrors() {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
    }
    MutedErrors(const MutedErrors&) = delete;
    MutedErrors& operator=(const MutedErrors&) = delete;

private:
    int saved = -1;
};

// No device, for good: said once, then every sound is silent without another try.
void playSilently() {
    audio = AudioState::unavailable;
    if (notices != nullptr)
        *notices << "No sound device (" << SDL_GetError() << "): Fenlark plays silently"
                 << std::endl;
}

// Wave files for a game's short sounds; anything larger is not one of ours.
constexpr long maxWaveBytes = 64L * 1024 * 1024;

std::uint32_t u32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t u16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

bool startAudio() {
    if (audio == AudioState::untried) {
        // The game must still end on a signal (Ctrl-C, a test's kill): SDL must not take
        // the handlers over.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        const MutedErrors muted(true);
        if (SDL_Init(SDL_INIT_AUDIO) == 0)
            audio = AudioState::ready;
        else
            playSilently();
    }
    return audio == AudioState::ready || audio == AudioState::heard;
}

// False for a sound that cannot be read, which then stays silent: also a pipe or a device in
// its place, refused before it is waited on.
bool readAll(const char* fileName, std::vector<unsigned char>& bytes) {
    std::string text, reason;
    if (filereader::read(fileName, std::size_t(maxWaveBytes), text, reason) !=
        filereader::ReadStatus::ok)
        return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

// The mixer: one device, fed by its callback with the sum of the voices playing.
struct Voice {
    const std::vector<std::int16_t>* samples; // kept in the cache, never freed while playing
    std::size_t at;
};
// The loop's gain is counted in loopUnit parts, so that the glide moves by whole steps.
constexpr std::int32_t loopUnit = 4096;
constexpr std::int32_t loopStep = loopUnit / loopGlide; // a sample's move of the gain
static_assert(loopStep * loopGlide == loopUnit);
struct Loop {
    const std::vector<std::int16_t>* samples = nullptr; // nullptr: no loop
    std::size_t at = 0;
    std::int32_t gain = 0;   // of loopUnit, now
    std::int32_t target = 0; // of loopUnit, where the glide goes; 0 ends the loop there
};
struct Mixer {
    SDL_AudioDeviceID device = 0;
    bool tried = false;
    std::vector<Voice> voices; // only touched with the device locked
    Loop loop;                 // only touched with the device locked
    int volume = 100;          // percent; read in the callback, device locked
    std::map<std::string, std::vector<std::int16_t>> cache; // by file name; empty: silent
};
Mixer mixer;

void mix(void*, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t n = std::size_t(bytes) / sizeof(std::int16_t);
    const std::int32_t gain = mixer.volume; // of 100
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t sum = 0;
        for (Voice& v : mixer.voices)
            if (v.at < v.samples->size())
                sum += (*v.samples)[v.at++];
        Loop& loop = mixer.loop;
        if (loop.samples != nullptr) {
            if (loop.gain < loop.target)
                loop.gain = std::min(loop.target, loop.gain + loopStep);
            else if (loop.gain > loop.target)
                loop.gain = std::max(loop.target, loop.gain - loopStep);
            sum += std::int32_t((*loop.samples)[loop.at]) * loop.gain / loopUnit;
            if (++loop.at >= loop.samples->size())
                loop.at = 0;
            if (loop.gain == 0 && loop.target == 0)
                loop = Loop{};
        }
        sum = gain == 100 ? sum : sum * gain / 100;
        out[i] = std::int16_t(sum > 32767 ? 32767 : (sum < -32768 ? -32768 : sum));
    }
    std::erase_if(mixer.voices, [](const Voice& v) { return v.at >= v.samples->size(); });
}

// The file as the mixer's samples (mono, 16 bits, mixRate); empty when it is to stay silent.
std::vector<std::int16_t> decodeForMixer(const char* fileName);

bool openMixer() {
    if (mixer.device != 0)
        return true;
    if (mixer.tried || !startAudio())
        return false;
    mixer.tried = true;
    SDL_AudioSpec want{};
    want.freq = mixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512; // about 23 ms: a tap is heard with the bounce that made it
    want.callback = mix;
    SDL_AudioSpec got;
    {
        const MutedErrors muted(audio == AudioState::ready);
        mixer.device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    }
    if (mixer.device == 0) {
        if (audio == AudioState::ready)
            playSilently();
        return false;
    }
    audio = AudioState::heard;
    SDL_PauseAudioDevice(mixer.device, 0);
    return true;
}

} // namespace

bool isPcmWave(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    bool pcm = false;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (size - pos >= 8) {
        const unsigned char* chunk = data + pos;
        const std::uint64_t length = u32(chunk + 4);
        const std::uint64_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || body + 16 > size)
                return false;
            const unsigned char* f = data + body;
            std::uint16_t tag = u16(f);
            const std::uint16_t channels = u16(f + 2);
            const std::uint16_t bits = u16(f + 14);
            // The extensible format names its real format in the first two bytes of its
            // sub-format GUID.
            if (tag == 0xFFFE) {
                if (length < 40 || body + 40 > size)
                    return false;
                tag = u16(f + 24);
            }
            haveFormat = true;
            pcm = tag == 1 && (channels == 1 || channels == 2) && (bits == 8 || bits == 16);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // SDL allocates what the chunk declares before it reads: a length beyond the file
            // would cost gigabytes for a few bytes of sound.
            return haveFormat && pcm && body + length <= size;
        }
        // Chunks are padded to an even length.
        const std::uint64_t next = body + length + (length & 1);
        if (next > size)
            return false;
        pos = std::size_t(next);
    }
    return false;
}

void playWave(const char* fileName) {
    std::vector<unsigned char> bytes;
    if (fileName == nullptr || !readAll(fileName, bytes) || !isPcmWave(bytes.data(), bytes.size()))
        return;
    if (!startAudio())
        return;

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (rw == nullptr)
        return;
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &format, &samples, &length) == nullptr)
        return;

    SDL_AudioSpec obtained;
    SDL_AudioDeviceID device = 0;
    {
        const MutedErrors muted(audio == AudioState::ready);
        // The device takes the file's own format, so the samples reach it unchanged.
        device = SDL_OpenAudioDevice(nullptr, 0, &format, &obtained, 0);
    }
    if (device == 0) {
        SDL_FreeWAV(samples);
        // Never a device: the machine has none. Once one has opened, a later refusal is of
        // this sound alone and the next one tries again.
        if (audio == AudioState::ready) {
            playSilently();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        return;
    }
    audio = AudioState::heard;
    if (SDL_QueueAudio(device, samples, length) == 0) {
        SDL_PauseAudioDevice(device, 0);
        while (SDL_GetQueuedAudioSize(device) > 0 &&
               SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING)
            SDL_Delay(1);
        // The last buffer handed to the device still has to be played: wait for two of its
        // buffers' worth, rounded up to whole milliseconds.
        if (obtained.freq > 0) {
            const Uint32 bufferMs =
                Uint32((std::uint64_t(obtained.samples) * 1000 + obtained.freq - 1) /
                       std::uint64_t(obtained.freq));
            SDL_Delay(2 * bufferMs);
        }
    }
    SDL_CloseAudioDevice(device);
    SDL_FreeWAV(samples);
}

namespace {

std::vector<std::int16_t> decodeForMixer(const char* fileName) {
    std::vector<std::int16_t> out;
    std::vector<unsigned char> bytes;
    if (fileName == nullptr || !readAll(fileName, bytes) || !isPcmWave(bytes.data(), bytes.size()))
        return out;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (rw == nullptr)
        return out;
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &format, &samples, &length) == nullptr)
        return out;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq,
                                        AUDIO_S16SYS, 1, mixRate);
    if (built < 0 || length > Uint32(INT32_MAX / 8)) {
        SDL_FreeWAV(samples);
        return out;
    }
    std::vector<Uint8> work(std::size_t(length) * std::size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), samples, length);
    SDL_FreeWAV(samples);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0)
        return out;
    const std::size_t made = std::size_t(built > 0 ? cvt.len_cvt : int(length));
    out.resize(made / sizeof(std::int16_t));
    std::memcpy(out.data(), work.data(), out.size() * sizeof(std::int16_t));
    return out;
}

} // namespace

namespace {

// The file's samples for the mixer, decoded on its first use; empty when it stays silent.
const std::vector<std::int16_t>& mixerSamples(const char* fileName) {
    auto found = mixer.cache.find(fileName);
    if (found == mixer.cache.end())
        found = mixer.cache.emplace(fileName, decodeForMixer(fileName)).first;
    return found->second;
}

} // namespace

void playMixed(const char* fileName) {
    if (fileName == nullptr)
        return;
    const std::vector<std::int16_t>& samples = mixerSamples(fileName);
    if (samples.empty() || !openMixer())
        return;
    SDL_LockAudioDevice(mixer.device);
    if (mixer.voices.size() >= std::size_t(maxVoices))
        mixer.voices.erase(mixer.voices.begin());
    mixer.voices.push_back(Voice{&samples, 0});
    SDL_UnlockAudioDevice(mixer.device);
}

void setLoop(const char* fileName, float gain) {
    // NaN counts as silence.
    const float g = gain > 0.0f ? (gain < 1.0f ? gain : 1.0f) : 0.0f;
    const auto target = std::int32_t(double(g) * loopUnit + 0.5);
    if (target == 0 || fileName == nullptr) {
        // Silence needs no device: one that was never opened plays no loop to end.
        if (mixer.device == 0)
            return;
        SDL_LockAudioDevice(mixer.device);
        mixer.loop.target = 0;
        SDL_UnlockAudioDevice(mixer.device);
        return;
    }
    const std::vector<std::int16_t>& samples = mixerSamples(fileName);
    if (samples.empty() || !openMixer())
        return;
    SDL_LockAudioDevice(mixer.device);
    Loop& loop = mixer.loop;
    if (loop.samples != &samples) {
        // Another file starts from its beginning; the gain glides on from where it was.
        loop.samples = &samples;
        loop.at = 0;
    }
    loop.target = target;
    SDL_UnlockAudioDevice(mixer.device);
}

bool loopPlaying() {
    if (mixer.device == 0)
        return false;
    SDL_LockAudioDevice(mixer.device);
    const bool playing = mixer.loop.samples != nullptr;
    SDL_UnlockAudioDevice(mixer.device);
    return playing;
}

void setVolume(int percent) {
    const int v = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    if (mixer.device != 0)
        SDL_LockAudioDevice(mixer.device);
    mixer.volume = v;
    if (mixer.device != 0)
        SDL_UnlockAudioDevice(mixer.device);
}

int volume() {
    return mixer.volume;
}

int voicesPlaying() {
    if (mixer.device == 0)
        return 0;
    SDL_LockAudioDevice(mixer.device);
    const int n = int(mixer.voices.size());
    SDL_UnlockAudioDevice(mixer.device);
    return n;
}

void setNotices(std::ostream* out) {
    notices = out;
}

void shutdown() {
    if (mixer.device != 0)
        SDL_CloseAudioDevice(mixer.device);
    mixer.device = 0;
    mixer.tried = false;
    mixer.voices.clear();
    mixer.loop = Loop{};
    mixer.cache.clear();
    if (audio == AudioState::ready || audio == AudioState::heard)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio = AudioState::untried;
}

} // namespace wave
