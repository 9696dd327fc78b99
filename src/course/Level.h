// Level: one hole as read from a level file (a text file of "@" keys, a vertex table and a
// face table with colours).
//
// load() builds the Triangles on the heap. A Level never frees them: copies share them, and
// whoever receives the level (the World) takes them over and frees them with freeTriangles.
// After a failed load the level describes an empty triangle list, so handing it on is always
// safe.
//
// The reader is strict where the file could hurt the game: counts must fit a 32-bit integer,
// tables grow only with the lines actually read, vertex numbers must name an existing vertex,
// and numbers must be finite decimal numbers within the float range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "course/BallState.h"

class Triangle;

// Why a load failed: the 1-based line number (0 when no line is to blame, as for a file that
// cannot be opened) and a message for the level's author.
struct LevelError {
    int line = 0;
    std::string message;
};

// Where the reader met each part of a level file (1-based line numbers, counting comments and
// blank lines; 0 for a part the file does not have). Only what was read is recorded: after a
// failed load the map holds the lines read before the line at fault, which is the error's.
struct LevelLines {
    int teeLine = 0; // the last line of each key: a later one overrides an earlier one
    int holeLine = 0;
    int ballPositionLine = 0;
    int ballVelocityLine = 0;
    int vertexCountLine = 0;
    int faceCountLine = 0;
    std::vector<int> vertexLines; // the line of vertex i
    std::vector<int> faceLines;   // the line of face i, which is triangle i
};

// A failed load as a message names it: "file:line: why", or "file: why" when no line is to
// blame (a file that cannot be read), or "file: cannot be read" when the load said nothing.
std::string describe(const LevelError& error, std::string_view file);

// Frees triangles as a level's load built them: count triangles (null entries allowed) and
// the array itself, which may be null. Called by whoever took the triangles over.
void freeTriangles(Triangle** triangles, std::int32_t count);

// Lets the threads that build a large level's triangles (a few hundred bytes each, millions
// of them) grow their heaps in large steps, so that they do not queue on the kernel's lock of
// the memory map at every step. Process-wide: for a program to call once at start.
void growHeapsInLargeSteps();

class Level {
public:
    // The longest line the reader takes; a longer one ends the read.
    static constexpr int maxLineLength = 499;
    // The largest level file read. A level of four million triangles is a few hundred
    // megabytes of text, and such levels are played; a larger file is refused from its size
    // before a byte of it is read, so that a huge (or sparse) file costs neither time nor
    // memory.
    static constexpr std::size_t maxFileBytes = std::size_t(1) << 30;

    Level() = default;
    Level(const Level&) = default;
    Level& operator=(const Level&) = default;
    ~Level() = default; // frees nothing: the triangles belong to whoever took them over

    // Reads one level file; true when the whole file was read and all triangles were built.
    // Only a regular file of at most maxFileBytes is read (see filereader::read); its data
    // ends at its first zero byte. Prints nothing. On failure, error (when given) says where
    // and why: for a file that cannot be read, line 0 and a reason that follows the file's
    // name ("is not a regular file"), or "cannot open NAME" when there is no such file. When
    // lines is given, it is cleared and then records where each part was read; without it the
    // reader does no bookkeeping at all.
    bool load(const char* fileName, LevelError* error = nullptr, LevelLines* lines = nullptr);
    // The same reader over text already in memory.
    bool loadText(std::string_view text, LevelError* error = nullptr, LevelLines* lines = nullptr);

    int getTriangleCount() const { return triangleCount; }

    Triangle** triangles = nullptr; // triangleCount pointers, in face order
    std::int32_t triangleCount = 0;
    Vector3 teePosition;
    Vector3 holePosition;
    BallState ballStart;
    float lowestHeight = 0.0f; // the lower of 0 and the lowest vertex y of the file
};
