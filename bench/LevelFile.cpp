// fenlark-level-file FAMILY TRIANGLES OUT: writes one of the benchmarks' generated courses
// (FAMILY "density" or "fixed", about TRIANGLES faces) as a level file, so that the game and
// fenlark-sim can be measured loading it.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string_view>

#include "Terrain.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: fenlark-level-file density|fixed TRIANGLES OUT\n";
        return 2;
    }
    const std::string_view familyText = argv[1];
    bench::Family family;
    if (familyText == "density")
        family = bench::Family::constantDensity;
    else if (familyText == "fixed")
        family = bench::Family::fixedSize;
    else {
        std::cerr << "fenlark-level-file: the family is density or fixed, not " << argv[1] << "\n";
        return 2;
    }
    long long triangles = 0;
    const char* end = argv[2] + std::strlen(argv[2]);
    const auto read = std::from_chars(argv[2], end, triangles);
    // Two faces a square and a grid whose vertex numbers fit the reader's 32-bit counts.
    if (read.ec != std::errc() || read.ptr != end || triangles < 2 || triangles > 100000000) {
        std::cerr << "fenlark-level-file: the triangle count is a whole number from 2 to "
                     "100000000, not "
                  << argv[2] << "\n";
        return 2;
    }
    const std::string text = bench::makeLevelText(bench::TerrainShape{family, triangles});
    std::ofstream out(argv[3], std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "fenlark-level-file: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
