// Where an installed game keeps its data. An installed program lives in <prefix>/games and
// its course, pictures and sounds in <prefix>/share/games/fenlark, whatever the prefix; the
// program finds the folder from its own location, so an install to any prefix works and
// nothing is baked in for one prefix only.
//
// A program run from its build folder is not installed: it is given no data folder and reads
// its files from the current folder, as it always has.
#pragma once

#include <string>

namespace platform {

// The data folder that belongs to an executable at exePath (an absolute path), or "" when the
// executable is not in an installed layout: its folder is not named "games", or the matching
// data folder does not hold "level.txt".
std::string dataDirectoryFor(const std::string& exePath);

// dataDirectoryFor the running program, found through /proc/self/exe; "" when not installed
// or when the program's own path cannot be read.
std::string installedDataDirectory();

} // namespace platform
