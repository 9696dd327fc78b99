// HoleInfo: what a hole file says about itself in its comment lines, read by one reader for
// the round, the level checker and the tools, so that they agree on every hole:
//   # name TEXT   the hole's name, shown with its number and par
//   # par N       the strokes a good player takes
// Other "#" lines (the description, "# promise ...") are the level author's and are left to
// whoever reads them. A "#" counts in the first column only, as the level reader takes
// comments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct HoleInfo {
    // Longest hole name (and course title): they share a line of the heads-up text.
    static constexpr std::size_t maxNameLength = 100;

    std::string name; // empty when the file has no "# name" line
    int par = 0;      // 0 when the file has no "# par" line
};

// Reads a hole file's "# name" and "# par" lines. maxPar bounds the par (a course's stroke
// limit). On failure line is the line to blame and why says what is wrong. The rules, which
// the level authors' guide lists:
//   - at most one "# name" line, its text 1 to 100 characters with no control character;
//   - at most one "# par" line, its text a whole number from 1 to maxPar (digits only).
bool readHoleInfo(std::string_view text, int maxPar, HoleInfo& info, int& line, std::string& why);

// What a round asks of a hole file's comment lines: readHoleInfo's rules, and a "# par N"
// line. The round and the level checker both judge a hole by this. On failure line is the
// line to blame (0 when the par line is missing) and why says what is wrong.
bool readRoundHoleInfo(std::string_view text, int maxPar, HoleInfo& info, int& line,
                       std::string& why);
// The why of a hole without a "# par N" line.
extern const char* const missingParReason;
