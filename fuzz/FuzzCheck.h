// The check every fuzz target states its promises with: a broken one ends the run at once
// with abort, which libFuzzer reports as a crash, saving the input that broke it.
#pragma once

#include <cstdlib>

inline void check(bool condition) {
    if (!condition)
        std::abort();
}
