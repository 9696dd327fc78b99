/*
 * Reads a hole's name and par from the lines of its text that begin with '#'. Both public readers
 * run readInfoLines, which stops at the first bad line and reports its number and a reason;
 * readRoundHoleInfo also insists on a par. Each fills a local HoleInfo and moves it out only on
 * success, so a refusal leaves the caller's info as it was.
 */
#include "course/HoleInfo.h"

#include "core/TextFile.h"

using textfile::controlCharacter;
using textfile::hexByte;
using textfile::quoted;
using textfile::readWholeNumber;
using textfile::splitWord;
using textfile::trim;
using textfile::Word;

namespace {

// Returns false so that a reader can record the failure and leave in one statement.
bool refuse(int& errorLine, std::string& why, int line, std::string message) {
    errorLine = line;
    why = std::move(message);
    return false;
}

bool readInfoLines(std::string_view text, int maxPar, HoleInfo& info, int& errorLine,
                   std::string& why) {
    HoleInfo read;
    int nameLine = 0, parLine = 0;
    int lineNumber = 0;
    std::size_t pos = 0;
    std::string_view line;
    while (textfile::nextLine(text, pos, line)) {
        ++lineNumber;
        // The '#' must be the very first byte: " # par 3" is skipped like any other line.
        if (line.empty() || line.front() != '#')
            continue;
        // trim takes off only spaces and tabs, so without this "# par 4\r" would pass "4\r" on as
        // the par and be refused. The line still holds its '#', so back() is valid.
        if (line.back() == '\r')
            line.remove_suffix(1);
        const Word word = splitWord(trim(line.substr(1)));
        if (word.key == "name") {
            if (nameLine)
                return refuse(errorLine, why, lineNumber,
                              "a second \"# name\" line (the first is line " +
                                  std::to_string(nameLine) + ")");
            if (word.rest.empty())
                return refuse(errorLine, why, lineNumber, "\"# name\" gives no name");
            // The limit counts bytes, so a UTF-8 name with accented letters reaches it sooner.
            if (word.rest.size() > HoleInfo::maxNameLength)
                return refuse(errorLine, why, lineNumber,
                              "the name is longer than " + std::to_string(HoleInfo::maxNameLength) +
                                  " characters");
            if (const int c = controlCharacter(word.rest); c >= 0)
                return refuse(errorLine, why, lineNumber,
                              "the name holds a control character (byte " + hexByte(c) + ")");
            read.name = std::string(word.rest);
            // Doubles as the "already seen" flag, which works because lines count from 1.
            nameLine = lineNumber;
        } else if (word.key == "par") {
            if (parLine)
                return refuse(errorLine, why, lineNumber,
                              "a second \"# par\" line (the first is line " +
                                  std::to_string(parLine) + ")");
            if (!readWholeNumber(word.rest, 1, maxPar, read.par))
                return refuse(errorLine, why, lineNumber,
                              "the par must be a whole number from 1 to " + std::to_string(maxPar) +
                                  " (the stroke limit), not " + quoted(word.rest));
            parLine = lineNumber;
        }
    }
    info = std::move(read);
    return true;
}

} // namespace

const char* const missingParReason = "has no \"# par N\" line";

bool readHoleInfo(std::string_view text, int maxPar, HoleInfo& info, int& line, std::string& why) {
    line = 0;
    return readInfoLines(text, maxPar, info, line, why);
}

bool readRoundHoleInfo(std::string_view text, int maxPar, HoleInfo& info, int& line,
                       std::string& why) {
    HoleInfo read;
    line = 0;
    if (!readInfoLines(text, maxPar, read, line, why))
        return false;
    if (read.par == 0)
        return refuse(line, why, 0, missingParReason);
    info = std::move(read);
    return true;
}
