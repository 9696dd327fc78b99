/*
 * Describes, seals and verifies a generated course kept in a cache folder. A Request from
 * requestDay or requestSeed decides the folder's name and the generator's arguments. Once the
 * files are written, seal lists their sizes and hashes, and check later reads them all again and
 * compares. The two share the line format that sealLine writes, so a change to it must be made in
 * both. The files must be final before seal runs, because a listed file altered afterwards makes
 * check report the folder as damaged.
 */
#include "play/round/DailyCourse.h"

#include <filesystem>

#include "core/DaySeed.h"
#include "core/FileReader.h"
#include "core/FileWriter.h"
#include "core/TextFile.h"

namespace daily {

namespace {

// The seal's first line: a file of another kind (or an older seal) is no seal.
constexpr std::string_view sealHeading = "fenlark sealed course 1";
// A generated hole is a few kilobytes; anything near this is no hole the generator wrote.
constexpr std::size_t maxSealedBytes = 16u << 20;
// A seal holds a heading, the course file's line and at most 99 hole lines, so this leaves over
// 600 bytes for each.
constexpr std::size_t maxSealBytes = 64u << 10;

// False for null and for an empty string, so an unset variable needs no test of its own.
bool absolute(const char* path) {
    return path && path[0] == '/';
}

// A name the seal may hold: a file of the folder itself, never one elsewhere.
bool plainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Gives a line such as "file hole1.txt 2048 0a1b2c3d". check compares size and hash as text, so
// their spelling here is part of the format.
std::string sealLine(const std::string& name, const std::string& bytes) {
    return "file " + name + " " + std::to_string(bytes.size()) + " " +
           dayseed::hexCode(dayseed::fnv1a32(bytes)) + "\n";
}

} // namespace

// The seed is read into a local first, so out is untouched on failure. On success out is reset as
// a whole, holes included, so a shorter test count has to be set after this call.
bool requestDay(std::string_view date, Request& out) {
    std::uint64_t seed = 0;
    if (!dayseed::readDay(date, seed))
        return false;
    out = Request{};
    out.day = true;
    out.date = std::string(date);
    out.seed = seed;
    return true;
}

bool requestSeed(std::string_view text, Request& out) {
    std::uint64_t seed = 0;
    if (!dayseed::readSeed(text, seed))
        return false;
    out = Request{};
    out.day = false;
    out.seed = seed;
    return true;
}

// "0" and "10" are refused, as the range ends at nineHoles.
bool readTestHoles(std::string_view text, int& holes) {
    return textfile::readWholeNumber(text, 1, nineHoles, holes);
}

std::string cacheRoot(const char* xdgCacheHome, const char* home) {
    if (absolute(xdgCacheHome))
        return (std::filesystem::path(xdgCacheHome) / "fenlark").string();
    if (absolute(home))
        return (std::filesystem::path(home) / ".cache" / "fenlark").string();
    return "";
}

// Two requests that differ in date, seed or number of holes get different folders. Seed 42 with
// three holes gives "seed-42-3-holes".
std::string folderName(const Request& request) {
    std::string name =
        request.day ? "daily-" + request.date : "seed-" + std::to_string(request.seed);
    if (request.holes != nineHoles)
        name += "-" + std::to_string(request.holes) + "-holes";
    return name;
}

std::vector<std::string> generatorArguments(const Request& request, const std::string& dir) {
    // The day's nine of the generator is nine holes; a shorter test course is the same seeds.
    if (request.day && request.holes == nineHoles)
        return {"--daily", request.date, "--out", dir, "--progress"};
    // A day's request with three holes comes here as well, which works because requestDay stores
    // the seed along with the date.
    return {"--seed",    std::to_string(request.seed),
            "--holes",   std::to_string(request.holes),
            "--out",     dir,
            "--progress"};
}

bool readProgress(std::string_view line, int& done, int& of) {
    constexpr std::string_view start = "hole ", middle = " of ", end = " proved";
    // The length test keeps the subtraction below from wrapping: "hole proved" has both the start
    // and the end, sharing one space, but is 11 characters where the two need 12.
    if (line.substr(0, start.size()) != start || line.size() < start.size() + end.size() ||
        line.substr(line.size() - end.size()) != end)
        return false;
    const std::string_view numbers =
        line.substr(start.size(), line.size() - start.size() - end.size());
    // For "hole 3 of 9 proved" numbers is "3 of 9" and at is 1, which leaves "3" and "9" to be
    // read. "hole 10 of 9 proved" fails on d > o, and done and of are set only when everything
    // fits.
    const std::size_t at = numbers.find(middle);
    if (at == std::string_view::npos)
        return false;
    int d = 0, o = 0;
    if (!textfile::readWholeNumber(numbers.substr(0, at), 1, Course::maxHoles, d) ||
        !textfile::readWholeNumber(numbers.substr(at + middle.size()), 1, Course::maxHoles, o) ||
        d > o)
        return false;
    done = d;
    of = o;
    return true;
}

// Writes the seal only after every file has been read, so a missing hole leaves no new seal
// behind. Only the course file's lines are parsed here; whether the holes can be played is left to
// check, which loads them.
bool seal(const std::string& folder, std::string& reason) {
    namespace fs = std::filesystem;
    const fs::path dir(folder);
    std::string courseText;
    const std::string coursePath = (dir / courseFile).string();
    if (filereader::read(coursePath, Course::maxFileBytes, courseText, reason) !=
        filereader::ReadStatus::ok) {
        reason = std::string(courseFile) + ": " + (reason.empty() ? "missing" : reason);
        return false;
    }
    Course course;
    if (!readCourseText(courseText, coursePath, course, &reason))
        return false;
    std::string text = std::string(sealHeading) + "\n" + sealLine(courseFile, courseText);
    for (const CourseHole& hole : course.holes) {
        const std::string name = fs::path(hole.file).filename().string();
        // A hole must lie directly in the folder, since the seal keeps only bare names.
        // "levels/hole1.txt" is refused because its name alone would point at another path, while
        // "./hole1.txt" passes once both sides are normalized.
        if (!plainName(name) ||
            fs::path(hole.file).lexically_normal() != (dir / name).lexically_normal()) {
            reason = name + ": not a file of the course's own folder";
            return false;
        }
        std::string bytes;
        if (filereader::read(hole.file, maxSealedBytes, bytes, reason) !=
            filereader::ReadStatus::ok) {
            reason = name + ": " + (reason.empty() ? "missing" : reason);
            return false;
        }
        text += sealLine(name, bytes);
    }
    if (filewriter::replace((dir / sealFile).string(), text, reason) !=
        filewriter::ReplaceStatus::replaced) {
        reason = std::string(sealFile) + ": " + reason;
        return false;
    }
    return true;
}

// Reports missing when there is no folder to be found, and damaged for one whose contents fail a
// test. code is set only on complete.
CacheStatus check(const std::string& folder, std::uint32_t& code, std::string& reason) {
    namespace fs = std::filesystem;
    const fs::path dir(folder);
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        reason = "not made yet";
        return CacheStatus::missing;
    }
    std::string sealText;
    switch (filereader::read((dir / sealFile).string(), maxSealBytes, sealText, reason)) {
    case filereader::ReadStatus::ok:
        break;
    case filereader::ReadStatus::missing:
        // The seal is written last, so a folder without one was left before it was done.
        reason = "never finished (no seal)";
        return CacheStatus::damaged;
    case filereader::ReadStatus::failed:
        reason = std::string(sealFile) + ": " + reason;
        return CacheStatus::damaged;
    }
    std::size_t pos = 0;
    std::string_view line;
    if (!textfile::nextLine(sealText, pos, line) || line != sealHeading) {
        reason = std::string(sealFile) + ": not a seal";
        return CacheStatus::damaged;
    }
    bool sawCourse = false;
    // The name is all that lies between the first space and the last but one, so it may hold
    // spaces itself. "file hole 1.txt 2048 0a1b2c3d" has a = 4, m = 15 and b = 20, which gives the
    // name "hole 1.txt" and the size "2048".
    while (textfile::nextLine(sealText, pos, line)) {
        // "file NAME SIZE HASH"
        const std::size_t a = line.find(' '), b = line.rfind(' ');
        // Skips the second search when b is 0 or npos, as b - 1 would then be no position to
        // search from. Either value of m is refused by the test below.
        const std::size_t m = b == std::string_view::npos || b == 0 ? b : line.rfind(' ', b - 1);
        // m <= a catches a line with a field too few: in "file x 1" both a and m are 4.
        if (line.substr(0, 5) != "file " || a != 4 || m == std::string_view::npos || m <= a) {
            reason = std::string(sealFile) + ": not a seal";
            return CacheStatus::damaged;
        }
        const std::string name(line.substr(a + 1, m - a - 1));
        const std::string size(line.substr(m + 1, b - m - 1));
        const std::string hash(line.substr(b + 1));
        // Tested before the name is joined to dir, so a line naming "../x" is refused without
        // opening that file.
        if (!plainName(name)) {
            reason = std::string(sealFile) + ": not a seal";
            return CacheStatus::damaged;
        }
        std::string bytes;
        if (filereader::read((dir / name).string(), maxSealedBytes, bytes, reason) !=
            filereader::ReadStatus::ok) {
            reason = name + ": " + (reason.empty() ? "missing" : reason);
            return CacheStatus::damaged;
        }
        if (size != std::to_string(bytes.size()) ||
            hash != dayseed::hexCode(dayseed::fnv1a32(bytes))) {
            reason = name + ": changed since it was made";
            return CacheStatus::damaged;
        }
        sawCourse = sawCourse || name == courseFile;
    }
    // A seal of just the heading passes the loop without a single comparison, and is caught here.
    if (!sawCourse) {
        reason = std::string(sealFile) + ": no course in it";
        return CacheStatus::damaged;
    }
    // Matching hashes show only that the files are as sealed. The full load finds out whether the
    // level reader accepts them.
    Course course;
    if (!loadCourse((dir / courseFile).string(), course, &reason) ||
        !courseCode(course, code, reason))
        return CacheStatus::damaged;
    return CacheStatus::complete;
}

// Every hole's bytes continue the hash of those before it, so the order of the holes counts, while
// the course file's title and limit do not.
bool courseCode(const Course& course, std::uint32_t& code, std::string& reason) {
    std::uint32_t c = dayseed::fnv1a32("");
    for (const CourseHole& hole : course.holes) {
        std::string bytes;
        if (filereader::read(hole.file, maxSealedBytes, bytes, reason) !=
            filereader::ReadStatus::ok) {
            reason = hole.file + ": " + (reason.empty() ? "missing" : reason);
            return false;
        }
        c = dayseed::fnv1a32(bytes, c);
    }
    // Set only when every hole could be read, so a failure leaves the caller's code alone.
    code = c;
    return true;
}

// The par is summed from the holes, so course must come from loadCourse and not from
// readCourseText alone, which leaves every par at 0.
std::string announcement(const Request& request, const Course& course, std::uint32_t code) {
    const std::string what = request.day ? "Daily nine for " + request.date
                                         : "Nine from seed " + std::to_string(request.seed);
    const std::size_t n = course.holes.size();
    return what + ": " + std::to_string(n) + (n == 1 ? " hole" : " holes") + ", par " +
           std::to_string(course.totalPar()) + ", code " + dayseed::hexCode(code);
}

std::string makingTitle(const Request& request) {
    return request.day ? "Making today's nine (" + request.date + ")"
                       : "Making the nine from seed " + std::to_string(request.seed);
}

} // namespace daily
