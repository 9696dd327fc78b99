/*
 * Turns the text of a course file and of its hole files into a Course. loadCourse reads the course
 * file's bytes, readCourseText fills the course line by line, and loadHole then opens each listed
 * hole to add its name, par and hash. Each step works on a local copy and moves it out only at the
 * end, so a failure leaves the caller's object as it was. Errors travel as false plus one message
 * built through fail. The pars and hashes that totalPar, roundHash and holesHash use are still 0
 * until the holes have been loaded.
 */
#include "play/round/Course.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "core/ConsoleOutput.h"
#include "core/FileReader.h"
#include "core/TextFile.h"
#include "course/Level.h"
#include "course/Triangle.h"
#include "play/round/Hash.h"

namespace {

using textfile::controlCharacter;
using textfile::hexByte;
using textfile::quoted;
using textfile::readWholeNumber;
using textfile::splitWord;
using textfile::trim;
using textfile::Word;

// "courses/a.course" gives "courses", and a bare "a.course" gives "", which joinPath takes as the
// current folder.
std::string folderOf(const std::string& fileName) {
    return std::filesystem::path(fileName).parent_path().string();
}

std::string joinPath(const std::string& folder, std::string_view file) {
    // An absolute path stands as written. Otherwise folder "data" and "levels/hole1.txt" give
    // "data/levels/hole1.txt".
    if (folder.empty() || (!file.empty() && file.front() == '/'))
        return std::string(file);
    return (std::filesystem::path(folder) / std::filesystem::path(file)).string();
}

// Returns false so that a caller can report and leave in one statement. A null error drops the
// message.
bool fail(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
    return false;
}

// Reads the hole file once and takes its info, its level and its hash from that one text. keep is
// written only after the level has loaded; when it is null the triangles are freed here, as only
// the name, par and hash are wanted.
bool loadHole(const Course& course, CourseHole& into, std::string* error, Level* keep) {
    CourseHole hole = into;
    const std::string where = course.file + ":" + std::to_string(hole.line) + ": hole " + hole.file;
    std::string text, reason;
    if (filereader::read(hole.file, Course::maxHoleBytes, text, reason) !=
        filereader::ReadStatus::ok)
        return fail(error, where + ": " + reason);

    HoleInfo info;
    int infoLine = 0;
    std::string why;
    // The course's limit goes into this check, so the whole course file must have been read first:
    // its limit line may stand below its hole lines.
    if (!readRoundHoleInfo(text, course.limit, info, infoLine, why))
        return fail(error, infoLine > 0 ? where + ":" + std::to_string(infoLine) + ": " + why
                                        : where + " " + why);

    Level level;
    LevelError levelError;
    if (!level.loadText(text, &levelError))
        return fail(error, describe(levelError, where));
    if (keep)
        *keep = level; // its triangles are the caller's now
    else
        freeTriangles(level.triangles, level.triangleCount);

    hole.name = info.name.empty() ? std::filesystem::path(hole.file).stem().string() : info.name;
    hole.par = info.par;
    // Hashes the very bytes parsed above, so the hash cannot belong to another version of the file
    // than the level does.
    hole.hash = hash::fnv1a64(text);
    into = std::move(hole);
    return true;
}

} // namespace

// Adds the out-of-memory handling that loadHole leaves to its callers. hole.file can still be
// named in the message because loadHole changes hole only as its last step.
bool loadCourseHole(const Course& course, CourseHole& hole, std::string* error, Level* level) {
    try {
        return loadHole(course, hole, error, level);
    } catch (const std::bad_alloc&) {
        return fail(error, hole.file + ": not enough memory to read the hole");
    }
}

FileKind fileKind(std::string_view text, int& line) {
    std::size_t pos = 0;
    std::string_view raw;
    line = 0;
    while (textfile::nextLine(text, pos, raw)) {
        // Blank and comment lines count too, so line matches what an editor shows.
        ++line;
        const std::string_view content = textfile::trim(raw);
        if (content.empty() || content.front() == '#')
            continue;
        const std::string_view key = textfile::splitWord(content).key;
        if (key == "title" || key == "limit" || key == "hole")
            return FileKind::course;
        // A level may open with a signed or fractional number, so "-1.5 0 2" and ".5 0 2" are both
        // levels. A line such as "foo" is neither, with line left at its number for the caller's
        // message.
        const char c = content.front();
        if (c == '@' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))
            return FileKind::level;
        return FileKind::neither;
    }
    // Nothing but comments: the level reader says what a level lacks.
    line = 0;
    return FileKind::level;
}

int Course::totalPar() const {
    int sum = 0;
    for (const CourseHole& h : holes)
        sum += h.par;
    return sum;
}

// Each hole's hash goes in as hex text with the previous result as the starting value, so swapping
// two holes changes the outcome as surely as editing one.
std::uint64_t Course::roundHash() const {
    std::uint64_t h = hash::fnv1a64("limit " + std::to_string(limit) + "\n");
    for (const CourseHole& hole : holes)
        h = hash::fnv1a64(hash::toHex(hole.hash) + "\n", h);
    return h;
}

// Chained as in roundHash but without the limit: going from limit 10 to 8 changes roundHash and
// leaves this alone.
std::uint64_t Course::holesHash() const {
    std::uint64_t h = hash::fnv1a64("holes\n");
    for (const CourseHole& hole : holes)
        h = hash::fnv1a64(hash::toHex(hole.hash) + "\n", h);
    return h;
}

// Does not catch std::bad_alloc itself; loadCourse does that around its call.
bool readCourseText(std::string_view text, const std::string& fileName, Course& course,
                    std::string* error) {
    Course read;
    read.file = fileName;
    read.folder = folderOf(fileName);
    bool haveTitle = false, haveLimit = false;
    int lineNumber = 0;
    std::size_t pos = 0;
    std::string_view line;
    while (textfile::nextLine(text, pos, line)) {
        ++lineNumber;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        // Drops the carriage return of a CRLF line end before the checks below, so it counts
        // neither towards the length nor as a control character.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > Course::maxLineLength)
            return fail(error, where + "the line is longer than " +
                                   std::to_string(Course::maxLineLength) + " characters");
        // The result is negative when there is no such byte. This check and the length check come
        // before comments are skipped, so they bind comment lines as well.
        if (const int c = controlCharacter(line); c >= 0)
            return fail(error, where + "the line holds a control character (byte " + hexByte(c) +
                                   "); a course file is plain text");
        const std::string_view content = trim(line);
        if (content.empty() || content.front() == '#')
            continue;
        const Word word = splitWord(content);
        if (word.key == "title") {
            if (haveTitle)
                return fail(error, where + "a second title line");
            if (word.rest.empty())
                return fail(error, where + "the title is empty");
            if (word.rest.size() > HoleInfo::maxNameLength)
                return fail(error, where + "the title is longer than " +
                                       std::to_string(HoleInfo::maxNameLength) + " characters");
            read.title = std::string(word.rest);
            haveTitle = true;
        } else if (word.key == "limit") {
            if (haveLimit)
                return fail(error, where + "a second limit line");
            // "limit 0" and "limit 100" are both refused. Without a limit line the course keeps
            // defaultLimit.
            if (!readWholeNumber(word.rest, 1, Course::maxLimit, read.limit))
                return fail(error, where + "the limit must be a whole number from 1 to " +
                                       std::to_string(Course::maxLimit) + ", not " +
                                       quoted(word.rest));
            haveLimit = true;
        } else if (word.key == "hole") {
            if (word.rest.empty())
                return fail(error, where + "the hole line names no file");
            // Tested before the new hole is added, so the 99th is accepted and the 100th refused.
            if (read.holes.size() == std::size_t(Course::maxHoles))
                return fail(error,
                            where + "more than " + std::to_string(Course::maxHoles) + " holes");
            CourseHole hole;
            hole.file = joinPath(read.folder, word.rest);
            // Kept so that loadHole can still point at this line after the text is gone.
            hole.line = lineNumber;
            read.holes.push_back(std::move(hole));
        } else {
            // An unknown word is an error, so a misspelt "limt 8" is reported instead of quietly
            // leaving the limit at 10.
            return fail(error, where + "unknown line " + quoted(content));
        }
    }
    // What is lacking can only be known at the end, as the lines may come in any order.
    if (!haveTitle)
        return fail(error, fileName + ": no title line (\"title TEXT\")");
    if (read.holes.empty())
        return fail(error, fileName + ": no hole lines (\"hole PATH\")");
    course = std::move(read);
    return true;
}

bool loadCourse(const std::string& fileName, Course& course, std::string* error) {
    try {
        std::string text, reason;
        const filereader::ReadStatus status =
            filereader::read(fileName, Course::maxFileBytes, text, reason);
        if (status != filereader::ReadStatus::ok)
            return fail(error, "cannot read course file " + fileName + ": " + reason);
        Course read;
        if (!readCourseText(text, fileName, read, error))
            return false;
        // Stops at the first hole that fails. With no level to hand over, each one is loaded just
        // to check it and then freed.
        for (CourseHole& hole : read.holes)
            if (!loadHole(read, hole, error, nullptr))
                return false;
        course = std::move(read);
        return true;
    } catch (const std::bad_alloc&) {
        return fail(error, fileName + ": not enough memory to read the course");
    }
}
