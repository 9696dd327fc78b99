// Random: the generator's own pseudo-random numbers, so that a seed gives the same numbers on
// every build and compiler (the standard distributions' output is the library's choice).
// splitmix64 (Steele, Lea and Flood), integers only.
#pragma once

#include <cstdint>

namespace shapes {

class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A whole number from lo to hi, both included (hi >= lo). The remainder's slight bias
    // toward low values is the same on every machine, which is all that matters here.
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        const std::uint64_t span = std::uint64_t(hi - lo) + 1;
        return lo + std::int64_t(next() % span);
    }

    bool chance(int percent) { return between(0, 99) < percent; }

private:
    std::uint64_t state;
};

} // namespace shapes
