// GenTool: the fenlark-gen program.
//
//   fenlark-gen --compile HOLE.src [-o OUT]   the shapes format compiled to a level file
//   fenlark-gen --seed N [--holes K] --out DIR [--threads T]
//                                             K holes (default 9) from seed N on, each proven,
//                                             written to DIR with a course file
//   fenlark-gen --daily YYYY-MM-DD --out DIR   the nine of that day
//   --progress                                "hole K of N proved" on standard output, flushed,
//                                             as each hole is found
//
// Holes are seeds N, N + 1, ...: a seed whose hole fails the proof (HoleProof.h) is passed
// over for the next. The day's nine starts at the seed made of the date's digits times 1000
// (2026-12-21: 20261221000), so no two days share a seed; its code is the 32-bit FNV-1a hash
// of the nine level files' bytes, in order, printed as eight hex digits.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "HoleProof.h"

namespace fenlark_tools {

extern const char* const genUsage;

// The first seed of the day's nine; false when date is no real day written YYYY-MM-DD (years
// 1970 to 9999).
bool dailySeed(const std::string& date, std::uint64_t& seed);

// Two holes of one course may draw the same name from their seeds: the later ones are told
// apart by a numeral ("Windy Leap II"), in their level and shapes files too, so that the
// intro and the card name each hole once.
void nameApart(std::vector<HoleProofResult>& holes);

// The whole program; returns its exit status: 0 done, 1 the proof found too few holes, 2 errors.
int runGen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace fenlark_tools
