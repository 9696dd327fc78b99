// Course: a round's holes as a course file lists them, with each hole's name, par and the hash
// of its file's bytes (which ties the hole's best score to exactly that version of the hole).
//
// A course file is plain text, one entry a line:
//   # a comment (so is a blank line)
//   title The Fenlark Nine
//   limit 10                  (optional: strokes before a hole is picked up; 10 by default)
//   hole levels/hole1.txt     (one per hole, in the order played; relative to the course
//                              file's folder unless absolute)
// A hole file is a level file that names itself and its par in comment lines:
//   # name The Terrace        (optional: the file's name without ".txt" otherwise)
//   # par 3
//
// Nothing here prints or throws; every failure comes back as one message that names the file
// and the line ("course.txt:4: unknown line \"foo\"").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "course/HoleInfo.h"

class Level;

struct CourseHole {
    std::string file;       // as the game opens it: the course folder joined with the hole line
    int line = 0;           // the course file's line that lists it
    std::string name;       // from "# name", else the file's name without its extension
    int par = 0;            // from "# par"
    std::uint64_t hash = 0; // FNV-1a 64 of the hole file's bytes
};

struct Course {
    static constexpr int defaultLimit = 10;
    static constexpr int maxLimit = 99;
    static constexpr int maxHoles = 99;
    static constexpr std::size_t maxFileBytes = 1 << 20;    // a course file is a few lines
    static constexpr std::size_t maxLineLength = 1000;      // characters, the line break excluded
    static constexpr std::size_t maxHoleBytes = 512u << 20; // the largest hole file read

    std::string file;   // the course file as given
    std::string folder; // its folder: holes, pictures and sounds are read from there
    std::string title;
    int limit = defaultLimit;
    std::vector<CourseHole> holes;

    int totalPar() const;
    // Names this exact round: the limit and every hole's hash in order. A round's best is
    // kept against it, so that changing any hole or the limit forgets the old best round.
    std::uint64_t roundHash() const;
    // Names the course by what its holes hold: every hole's hash in order, the title and the
    // limit left out. Two courses of one title keep their bests apart by it.
    std::uint64_t holesHash() const;
};

// The pictures and sounds a round reads from its course's folder. A folder that holds none of
// them is played with the installed game's own; fenlark-gen --pack gathers those it holds.
inline constexpr const char* courseAssetFiles[] = {"ball.bmp", "club.bmp",  "tock.wav",
                                                   "bonk.wav", "cup.wav",   "splash.wav",
                                                   "tap.wav",  "cheer.wav", "roll.wav"};

enum class FileKind { level, course, neither };

// What a file holds, told by its first line that is neither blank nor a comment (line, 1-based;
// 0 when there is none): a course file's is "title", "limit" or "hole" and its text; a level's
// is an "@" key or a number. A file of comments only is a level, which the reader refuses.
// The game and the checker tell a file given on their command line apart by it.
FileKind fileKind(std::string_view text, int& line);

// Reads the course file's lines only: the holes' files are not opened, so their names, pars
// and hashes stay empty. fileName is used for the messages and for the holes' folder.
bool readCourseText(std::string_view text, const std::string& fileName, Course& course,
                    std::string* error);

// Reads one hole of the course again from its file: its name, par and hash, and a full load
// through the level reader (an edited hole is checked as the start-up checked it). On failure
// the hole is left as it was. When level is given, the level as read is handed over in it,
// its triangles the caller's to give to the World: the file is read once, and what is played
// is what was checked and hashed.
bool loadCourseHole(const Course& course, CourseHole& hole, std::string* error,
                    Level* level = nullptr);

// Reads the course file, then every hole file: its name and par, its hash, and a full load
// through the level reader, so that a round never starts with a hole that cannot be played.
bool loadCourse(const std::string& fileName, Course& course, std::string* error);
