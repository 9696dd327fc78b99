/*
 * Turns a course file into a Course in two stages: the text is parsed into a title, a stroke limit
 * and a list of hole files, then each hole file is read for its name, par and hash and tried as a
 * level. Every stage works on a local copy and assigns it to the caller's object as its last act,
 * so a failure leaves that object as it was. Errors travel as a false return with a message that
 * gains the file and line on its way up. The two hashes of a Course rest on the hole hashes, so
 * they mean something only after the holes are loaded.
 */
#include "play/Course.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "course/Level.h"
#include "course/Triangle.h"
#include "play/Hash.h"
#include "play/TextFile.h"

namespace {

// Longest hole name and course title: they share a line of the heads-up text.
constexpr std::size_t maxNameLength = 100;
// Characters of a bad line repeated in its message.
constexpr std::size_t quotedLength = 40;

using textfile::controlCharacter;
using textfile::isBlank;
using textfile::readWholeNumber;
using textfile::trim;

// The mask keeps the value to two digits, so the text is four characters long: 9 gives "0x09".
std::string hexByte(int b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", b & 0xFF);
    return text;
}

// A bad line as its message repeats it: printable ASCII as it is, other bytes as \xNN, cut
// short, so that garbage cannot upset the terminal that shows the message.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    std::size_t shown = 0;
    for (char c : s) {
        // Counts bytes of the input, not characters written: an escaped byte takes four places but
        // counts once. The test comes before the append, so exactly 40 bytes are shown whole and
        // the dots appear only from the 41st.
        if (shown == quotedLength) {
            out += "...";
            break;
        }
        // Where char is signed, a byte such as 0xC3 would be negative and print as "\xffffffc3",
        // too long for esc.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
            out.push_back(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", u);
            out += esc;
        }
        ++shown;
    }
    return out + "\"";
}

// Both parts are views into the line that was split, so they must not outlive the text it came
// from.
struct Word {
    std::string_view key;
    std::string_view rest;
};

// Only the first run of blanks separates: "hole my first.txt" gives the key "hole" and the rest
// "my first.txt", so file names and titles may hold blanks. A line of one word has an empty rest.
Word splitWord(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && !isBlank(s[i]))
        ++i;
    return {s.substr(0, i), trim(s.substr(i))};
}

std::string folderOf(const std::string& fileName) {
    return std::filesystem::path(fileName).parent_path().string();
}

// Hole paths are relative to the course file's folder, not to the working directory: "h1.txt"
// named in "courses/a.txt" becomes "courses/h1.txt". A leading slash, or a course file without a
// folder, leaves the path as written.
std::string joinPath(const std::string& folder, std::string_view file) {
    if (folder.empty() || (!file.empty() && file.front() == '/'))
        return std::string(file);
    return (std::filesystem::path(folder) / std::filesystem::path(file)).string();
}

// The level holds an array of pointers, so the triangles go first and the array after them. The
// null pointer and zero count leave an empty level that can be passed here again without a second
// delete.
void freeTriangles(Level& level) {
    for (std::int32_t i = 0; i < level.triangleCount; ++i)
        delete level.triangles[i];
    delete[] level.triangles;
    level.triangles = nullptr;
    level.triangleCount = 0;
}

// Returns false so that a caller can report and leave in one statement. A null error drops the
// message.
bool fail(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
    return false;
}

// Needs hole.file and hole.line from the course text and course.limit as the highest par. Messages
// name the course line first and then the place in the hole file, as in "a.txt:4: hole h1.txt:7:
// ...".
bool loadHole(const Course& course, CourseHole& into, std::string* error) {
    CourseHole hole = into;
    const std::string where = course.file + ":" + std::to_string(hole.line) + ": hole " + hole.file;
    std::string text, reason;
    if (textfile::read(hole.file, Course::maxHoleBytes, text, reason) != textfile::ReadStatus::ok)
        return fail(error, where + ": " + reason);

    HoleInfo info;
    std::string infoError;
    // infoError opens with its own line number, so a colon is enough to join it to the file name.
    if (!readHoleInfo(text, course.limit, info, &infoError))
        return fail(error, where + ":" + infoError);
    // A par that was read is at least 1, so 0 can stand for a missing line.
    if (info.par == 0)
        return fail(error, where + " has no \"# par N\" line");

    // The level is built only to prove that the hole loads, so that a broken one is reported now
    // and not in the middle of a round; its triangles are freed straight after.
    Level level;
    LevelError levelError;
    if (!level.loadText(text, &levelError)) {
        const std::string line = levelError.line > 0 ? ":" + std::to_string(levelError.line) : "";
        return fail(error, where + line + ": " + levelError.message);
    }
    freeTriangles(level);

    // Without a name line, "holes/windmill.txt" is called "windmill".
    hole.name = info.name.empty() ? std::filesystem::path(hole.file).stem().string() : info.name;
    hole.par = info.par;
    // Covers the whole text, comments included, so a changed par or name changes the hash as well
    // as changed terrain does.
    hole.hash = hash::fnv1a64(text);
    into = std::move(hole);
    return true;
}

} // namespace

bool loadCourseHole(const Course& course, CourseHole& hole, std::string* error) {
    try {
        return loadHole(course, hole, error);
    } catch (const std::bad_alloc&) {
        return fail(error, hole.file + ": not enough memory to read the hole");
    }
}

int Course::totalPar() const {
    int sum = 0;
    for (const CourseHole& h : holes)
        sum += h.par;
    return sum;
}

// Each hole's hash is fed in on top of the result so far, so the order of the holes counts as well
// as their content. The limit goes in first: the same holes under another limit give another
// value. Title and file paths play no part.
std::uint64_t Course::roundHash() const {
    std::uint64_t h = hash::fnv1a64("limit " + std::to_string(limit) + "\n");
    for (const CourseHole& hole : holes)
        h = hash::fnv1a64(hash::toHex(hole.hash) + "\n", h);
    return h;
}

// Chained as in roundHash but without the limit, so courses that differ only in their limit agree
// here.
std::uint64_t Course::holesHash() const {
    std::uint64_t h = hash::fnv1a64("holes\n");
    for (const CourseHole& hole : holes)
        h = hash::fnv1a64(hash::toHex(hole.hash) + "\n", h);
    return h;
}

// Opens no hole file: the holes it lists have only their path and line number set, and loadHole
// fills in the rest.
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
        // Removed before the checks below, so that a file with CRLF line ends passes the same
        // length and control character tests as one with LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > Course::maxLineLength)
            return fail(error, where + "the line is longer than " +
                                   std::to_string(Course::maxLineLength) + " characters");
        if (const int c = controlCharacter(line); c >= 0)
            return fail(error, where + "the line holds a control character (byte " + hexByte(c) +
                                   "); a course file is plain text");
        const std::string_view content = trim(line);
        // Comments are skipped only after those checks, so they too must be short enough and plain
        // text.
        if (content.empty() || content.front() == '#')
            continue;
        const Word word = splitWord(content);
        if (word.key == "title") {
            if (haveTitle)
                return fail(error, where + "a second title line");
            if (word.rest.empty())
                return fail(error, where + "the title is empty");
            if (word.rest.size() > maxNameLength)
                return fail(error, where + "the title is longer than " +
                                       std::to_string(maxNameLength) + " characters");
            read.title = std::string(word.rest);
            haveTitle = true;
        } else if (word.key == "limit") {
            if (haveLimit)
                return fail(error, where + "a second limit line");
            if (!readWholeNumber(word.rest, 1, Course::maxLimit, read.limit))
                return fail(error, where + "the limit must be a whole number from 1 to " +
                                       std::to_string(Course::maxLimit) + ", not " +
                                       quoted(word.rest));
            haveLimit = true;
        } else if (word.key == "hole") {
            if (word.rest.empty())
                return fail(error, where + "the hole line names no file");
            // Tested before the hole is added, so a course of exactly maxHoles is accepted.
            if (read.holes.size() == std::size_t(Course::maxHoles))
                return fail(error,
                            where + "more than " + std::to_string(Course::maxHoles) + " holes");
            CourseHole hole;
            hole.file = joinPath(read.folder, word.rest);
            hole.line = lineNumber;
            read.holes.push_back(std::move(hole));
        } else {
            return fail(error, where + "unknown line " + quoted(content));
        }
    }
    // A title and at least one hole are required; a course without a limit line keeps the default
    // limit.
    if (!haveTitle)
        return fail(error, fileName + ": no title line (\"title TEXT\")");
    if (read.holes.empty())
        return fail(error, fileName + ": no hole lines (\"hole PATH\")");
    course = std::move(read);
    return true;
}

// Picks "name" and "par" out of the lines that have '#' in their first column and passes over
// everything else, so ordinary comments are allowed: "# parking" has the key "parking" and is not
// taken for a par. Messages start with the line number alone, because the caller knows the file
// name.
bool readHoleInfo(std::string_view text, int maxPar, HoleInfo& info, std::string* error) {
    HoleInfo read;
    int nameLine = 0, parLine = 0;
    int lineNumber = 0;
    std::size_t pos = 0;
    std::string_view line;
    while (textfile::nextLine(text, pos, line)) {
        ++lineNumber;
        if (line.empty() || line.front() != '#')
            continue;
        if (line.back() == '\r')
            line.remove_suffix(1);
        const Word word = splitWord(trim(line.substr(1)));
        const std::string where = std::to_string(lineNumber) + ": ";
        if (word.key == "name") {
            // Lines count from 1, so nameLine serves both as the "already seen" flag and as the
            // number to report; parLine works the same way.
            if (nameLine)
                return fail(error, where + "a second \"# name\" line (the first is line " +
                                       std::to_string(nameLine) + ")");
            if (word.rest.empty())
                return fail(error, where + "\"# name\" gives no name");
            if (word.rest.size() > maxNameLength)
                return fail(error, where + "the name is longer than " +
                                       std::to_string(maxNameLength) + " characters");
            if (const int c = controlCharacter(word.rest); c >= 0)
                return fail(error,
                            where + "the name holds a control character (byte " + hexByte(c) + ")");
            read.name = std::string(word.rest);
            nameLine = lineNumber;
        } else if (word.key == "par") {
            if (parLine)
                return fail(error, where + "a second \"# par\" line (the first is line " +
                                       std::to_string(parLine) + ")");
            if (!readWholeNumber(word.rest, 1, maxPar, read.par))
                return fail(error, where + "the par must be a whole number from 1 to " +
                                       std::to_string(maxPar) + " (the stroke limit), not " +
                                       quoted(word.rest));
            parLine = lineNumber;
        }
    }
    info = std::move(read);
    return true;
}

bool loadCourse(const std::string& fileName, Course& course, std::string* error) {
    try {
        std::string text, reason;
        const textfile::ReadStatus status =
            textfile::read(fileName, Course::maxFileBytes, text, reason);
        if (status != textfile::ReadStatus::ok)
            return fail(error, "cannot read course file " + fileName + ": " + reason);
        Course read;
        if (!readCourseText(text, fileName, read, error))
            return false;
        // Holes are read only after the whole course text, so a limit line placed below the hole
        // lines still bounds every par.
        for (CourseHole& hole : read.holes)
            if (!loadHole(read, hole, error))
                return false;
        course = std::move(read);
        return true;
    } catch (const std::bad_alloc&) {
        return fail(error, fileName + ": not enough memory to read the course");
    }
}
