// The wave-file check that stands before SDL's reader: whatever it accepts is then handed to
// SDL_LoadWAV_RW exactly as the player does, from the bytes in memory.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "platform/WavePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!wave::isPcmWave(data, size))
        return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (rw == nullptr)
        return 0;
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &format, &samples, &length) != nullptr)
        SDL_FreeWAV(samples);
    return 0;
}
