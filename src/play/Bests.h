// Bests: the best scores kept between games, per course: each hole's fewest strokes and the
// best round, apart for plain and assisted play.
//
// The scores file is text, written by the game and readable by the player:
//   fenlark scores 1
//   # hole NUMBER STROKES plain|assisted HASH COURSE
//   # round STROKES PAR plain|assisted HASH COURSE
//   hole 3 2 plain 9f3a5c1e7b2d4a60 The Fenlark Nine
//   round 24 25 plain 1c2b3a4d5e6f7081 The Fenlark Nine
// HASH is 16 hexadecimal digits of FNV-1a 64: of the hole file's bytes for a hole, of the
// course's limit and hole hashes for a round (Course::roundHash). A best whose hash no longer
// matches belongs to an older version of the hole and is replaced by the next score there.
// COURSE is the course's title, the rest of the line. Blank lines and "#" lines are comments.
//
// Every record is saved at once, under an flock on "scores.txt.lock" beside the file: the file
// is read again (another game may have written it meanwhile), merged, written in full to
// "scores.txt.new", flushed to disk and renamed over "scores.txt". A crash at any point leaves
// the old file or the new one, never a mix.
//
// A file that cannot be read or parsed is reported once on the error stream and never
// written: the game plays on without bests. A folder that cannot be written is reported once
// and the bests are kept for this game only.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

struct HoleKey {
    std::string course; // the course's title
    int hole = 0;       // 1-based number in the course
    bool assisted = false;
    auto operator<=>(const HoleKey&) const = default;
};

struct RoundKey {
    std::string course;
    bool assisted = false;
    auto operator<=>(const RoundKey&) const = default;
};

struct HoleBest {
    std::uint64_t hash = 0; // of the hole file the score was made on
    int strokes = 0;
    bool operator==(const HoleBest&) const = default;
};

struct RoundBest {
    std::uint64_t hash = 0; // Course::roundHash of the round played
    int strokes = 0;
    int par = 0;
    bool operator==(const RoundBest&) const = default;
};

struct ScoreTable {
    static constexpr int maxHole = 99;
    static constexpr int maxHoleStrokes = 99;
    static constexpr int maxRoundStrokes = maxHole * maxHoleStrokes;

    std::map<HoleKey, HoleBest> holes;
    std::map<RoundKey, RoundBest> rounds;
    bool operator==(const ScoreTable&) const = default;
};

// True for a title the scores file can hold: 1 to 100 characters, no control character but
// the tab, no blank at either end (what a course file's title line gives).
bool isScoresCourseName(std::string_view course);

// Parses a whole scores file. On failure reason says where and why ("line 4: ...").
bool parseScores(std::string_view text, ScoreTable& table, std::string* reason);
// The file's text for a table; parseScores reads it back to the same table.
std::string formatScores(const ScoreTable& table);

class Bests {
public:
    static constexpr std::size_t maxFileBytes = 4u << 20;

    // $XDG_DATA_HOME/fenlark/scores.txt, or $HOME/.local/share/fenlark/scores.txt when the
    // first is unset or not an absolute path; empty when neither gives an absolute path.
    static std::string defaultPath(const char* xdgDataHome, const char* home);

    // Reads the file at once (a missing file is an empty table). Messages go to errors.
    Bests(std::string path, std::ostream& errors);

    // False once the file could not be read or parsed: nothing is kept or written.
    bool enabled() const { return state != State::off; }
    const std::string& path() const { return file; }

    std::optional<int> hole(const HoleKey& key, std::uint64_t hash) const;
    std::optional<RoundBest> round(const RoundKey& key, std::uint64_t hash) const;

    // Records a score; true when it is a new best (fewer strokes than the kept best on the
    // same hash, or the first). Saves the file at once.
    bool recordHole(const HoleKey& key, std::uint64_t hash, int strokes);
    bool recordRound(const RoundKey& key, std::uint64_t hash, int strokes, int par);

    // Test seam: called after the new file is flushed and before the rename; returning false
    // stops the save there, as a crash would.
    std::function<bool()> beforeRename;

private:
    enum class State {
        saving,     // every record is written to the file
        memoryOnly, // the folder could not be written: kept for this game
        off,        // the file could not be read or parsed
    };

    bool readFile(ScoreTable& into);
    bool save(const std::function<bool(ScoreTable&)>& change);
    void reportOff(const std::string& reason);
    void reportUnwritable(const std::string& reason);

    std::string file;
    std::ostream& errors;
    State state = State::saving;
    ScoreTable table;
};
