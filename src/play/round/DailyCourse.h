// DailyCourse: a nine made from a seed (the day's, or one the player names) and kept in the
// cache folder so that the second start of the day plays it at once.
//
// The generator (fenlark-gen) writes the holes into a folder of its own beside the cache
// folder; only when it has finished does the game seal that folder (a list of every file's
// size and hash, written last) and rename it into place. A folder without its seal, or whose
// files no longer match it, is never played: it is made again. Nothing here prints, throws or
// starts a process; the app runs the generator and shows its progress.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "play/round/Course.h"

namespace daily {

constexpr int nineHoles = 9;

struct Request {
    bool day = true;        // the day's nine; false: the nine from seed
    std::string date;       // YYYY-MM-DD, for the day's
    std::uint64_t seed = 0; // the first seed (the day's is made from its date)
    int holes = nineHoles;  // fewer only for the window tests (FENLARK_TEST_HOLES)
};

// The day's request for a date written YYYY-MM-DD; false when it is no real day.
bool requestDay(std::string_view date, Request& out);
// The request for a seed's nine; false when text is not a seed.
bool requestSeed(std::string_view text, Request& out);
// The test-only number of holes: FENLARK_TEST_HOLES, 1 to 9; false (holes untouched) for any
// other text.
bool readTestHoles(std::string_view text, int& holes);

// The cache's folder: $XDG_CACHE_HOME/fenlark, else $HOME/.cache/fenlark; each must be an
// absolute path to count. "" when neither is.
std::string cacheRoot(const char* xdgCacheHome, const char* home);
// The request's folder name in the cache: "daily-2026-12-21", "seed-42" ("-3-holes" added
// when it is not nine holes, so a test's short course never stands for the real one).
std::string folderName(const Request& request);

// The generator's arguments (after its program name) that write the request's holes into dir,
// with a progress line a hole.
std::vector<std::string> generatorArguments(const Request& request, const std::string& dir);
// A progress line of the generator, "hole 3 of 9 proved": its two numbers.
bool readProgress(std::string_view line, int& done, int& of);

// The seal's file in a finished folder.
constexpr const char* sealFile = "complete";
// The course file the generator writes.
constexpr const char* courseFile = "course.course";

// Seals a folder the generator has finished: lists course.course and every hole file it
// names, with their sizes and hashes. False, with a reason, when a file is missing or
// unreadable or the seal cannot be written.
bool seal(const std::string& folder, std::string& reason);

enum class CacheStatus { missing, complete, damaged };

// Whether folder holds a sealed course whose files are all as sealed; on complete, code is the
// nine's code. damaged comes with a reason ("hole3.txt: changed since it was made").
CacheStatus check(const std::string& folder, std::uint32_t& code, std::string& reason);

// The nine's code: the hash of the course's hole files' bytes in order. False when a hole
// cannot be read.
bool courseCode(const Course& course, std::uint32_t& code, std::string& reason);

// The line printed before the round's: "Daily nine for 2026-12-21: 9 holes, par 20, code
// 3d6f6cd1" or "Nine from seed 42: 9 holes, par 20, code 0a1b2c3d".
std::string announcement(const Request& request, const Course& course, std::uint32_t code);
// What the progress screen names the course by: "Making today's nine (2026-12-21)", "Making
// the nine from seed 42".
std::string makingTitle(const Request& request);

} // namespace daily
