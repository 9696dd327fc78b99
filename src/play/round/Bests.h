// Bests: the best scores kept between games, per course: each hole's fewest strokes and the
// best round, apart for plain and assisted play.
//
// The scores file is text, written by the game and readable by the player:
//   fenlark scores 1
//   # hole NUMBER STROKES plain|assisted HASH @COURSE TITLE
//   # round STROKES PAR plain|assisted HASH @COURSE TITLE
//   hole 3 2 plain 9f3a5c1e7b2d4a60 @51d0a2c4e6f80913 The Fenlark Nine
//   round 24 25 plain 1c2b3a4d5e6f7081 @51d0a2c4e6f80913 The Fenlark Nine
// HASH is 16 hexadecimal digits of FNV-1a 64: of the hole file's bytes for a hole, of the
// course's limit and hole hashes for a round (Course::roundHash). COURSE tells apart courses
// that share a title: Course::holesHash, over what its holes hold. TITLE is the rest of the
// line. Blank lines and "#" lines are comments; the owner's own stay where they are when the
// game saves, and new bests are added at the end.
//
// Lines written before courses were told apart have no "@COURSE": such a best still counts
// for a course of that title whose hole (or round) has the same HASH, as it always did, and
// the next best there replaces it with a line of the new form. A hole's best is the hole's
// whatever the course around it: a course with one hole edited keeps the others' bests. A
// best whose hash no longer matches belongs to an older version and is replaced by the next
// score on the same course. The previous version of the game reads these files too (it takes
// "@COURSE TITLE" for a title it does not have) as long as titles are 82 characters or fewer.
//
// Every record is saved at once, under an flock on "scores.txt.lock" beside the file: the file
// is read again (another game may have written it meanwhile), merged, written in full to
// "scores.txt.new" with the old file's permissions, flushed to disk and renamed over
// "scores.txt". A crash at any point leaves the old file or the new one, never a mix. When
// "scores.txt" is a symbolic link, its final target is written and the lock and the new file
// sit beside that target, so the link stays a link; a link to no file yet creates the target
// (in a folder that must exist).
//
// While another game holds the lock, a record waits for it at most lockWait; then the best is
// kept in memory (shown and counted at once) and saved in the background as soon as the lock
// is free. finish() saves what still waits before the game ends, and says what it could not.
//
// A best round may carry its strokes, for the ghost that replays it: one line a stroke, just
// after the round's line,
//   #ghost ROUNDSTROKES HOLE STROKE X Y Z AIM POWER plain|assisted HASH @COURSE TITLE
// with the ball's lie at the release (X Y Z), the club's aim in degrees and the strike's
// power, each a hexadecimal float ("0x1.8p+3") so that it reads back bit for bit. The line
// begins with "#" so that the previous version of the game, which refuses an unknown entry,
// takes it for a comment and keeps it. A stroke line belongs to the best round of its mode,
// HASH and course whose strokes are ROUNDSTROKES; one of no such best (a round since beaten)
// is dropped at the next save. A damaged stroke line is reported (ScoresFile::warnings) and
// kept as it was; the rest of the file reads as ever.
//
// A file that cannot be read or parsed is reported once on the error stream and never
// written: the game plays on without bests. A folder that cannot be written is reported once
// and the bests are kept for this game only. Messages may come from the background saver.
#pragma once

#include <chrono>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/FileWriter.h"

struct HoleKey {
    std::string course; // the course's title
    int hole = 0;       // 1-based number in the course
    bool assisted = false;
    // Course::holesHash of the course played; none for a best written before courses were
    // told apart, known by its title only.
    std::optional<std::uint64_t> played = std::nullopt;
    auto operator<=>(const HoleKey&) const = default;
};

struct RoundKey {
    std::string course;
    bool assisted = false;
    std::optional<std::uint64_t> played = std::nullopt; // as HoleKey's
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

// One stroke of a best round, exactly as it was played: where the ball lay at the release,
// the club's aim (degrees, Club's convention) and the strike's power (Club::prepareStrike).
struct GhostStroke {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float aim = 0.0f;
    float power = 0.0f;
    bool operator==(const GhostStroke& o) const; // bit for bit
};

// The strokes of one best round: holes[h] holds hole h+1's strokes in order (none for a hole
// picked up before a swing, or past the last one played).
struct GhostRound {
    std::uint64_t hash = 0; // of the best round it belongs to (RoundBest::hash)
    int strokes = 0;        // and that round's strokes
    std::vector<std::vector<GhostStroke>> holes;
    bool operator==(const GhostRound&) const = default;
};

struct ScoreTable {
    static constexpr int maxHole = 99;
    static constexpr int maxHoleStrokes = 99;
    static constexpr int maxRoundStrokes = maxHole * maxHoleStrokes;

    std::map<HoleKey, HoleBest> holes;
    std::map<RoundKey, RoundBest> rounds;
    // The strokes of a best round in rounds, under its key, when they were kept.
    std::map<RoundKey, GhostRound> ghosts;
    bool operator==(const ScoreTable&) const = default;
};

// One line of a scores file after its header, in the file's order: a comment or blank line
// kept as it was, or the place of an entry.
struct ScoresLine {
    enum class Kind { text, hole, round };
    Kind kind = Kind::text;
    std::string text; // Kind::text: the line as read, without its line break
    HoleKey hole;     // Kind::hole
    RoundKey round;   // Kind::round
    bool operator==(const ScoresLine&) const = default;
};

// A whole scores file: its entries, and its lines in order so that a save writes the owner's
// comments back where they were.
struct ScoresFile {
    ScoreTable table;
    std::vector<ScoresLine> lines; // after the header
    // Stroke lines that could not be read ("line 7: ..."): kept in lines as text.
    std::vector<std::string> warnings;
    bool operator==(const ScoresFile&) const = default;
};

// True for a title the scores file can hold: 1 to 100 characters, no control character but
// the tab, no blank at either end (what a course file's title line gives).
bool isScoresCourseName(std::string_view course);

// Parses a whole scores file. On failure reason says where and why ("line 4: ...").
bool parseScores(std::string_view text, ScoreTable& table, std::string* reason);
bool parseScoresFile(std::string_view text, ScoresFile& file, std::string* reason);
// The file's text; parseScores reads it back to the same table (parseScoresFile to the same
// file). A table alone is written with the game's own comments on the format; a file's lines
// are written in order, each entry where it was, entries not in them at the end.
std::string formatScores(const ScoreTable& table);
std::string formatScoresFile(const ScoresFile& file);

class Bests {
public:
    static constexpr std::size_t maxFileBytes = 4u << 20;
    // The longest a record waits for another game's lock before the save goes to the
    // background: a round never stands still longer.
    static constexpr std::chrono::milliseconds lockWait{100};
    // How long the game's end waits for the lock to save what is still waiting.
    static constexpr std::chrono::milliseconds finishWait{500};
    // At most this many symbolic links are followed from the scores path to its file.
    static constexpr int maxLinks = filewriter::maxLinks;

    // $XDG_DATA_HOME/fenlark/scores.txt, or $HOME/.local/share/fenlark/scores.txt when the
    // first is unset or not an absolute path; empty when neither gives an absolute path.
    static std::string defaultPath(const char* xdgDataHome, const char* home);

    // Reads the file at once (a missing file is an empty table). Messages go to errors.
    Bests(std::string path, std::ostream& errors);
    // finish(finishWait).
    ~Bests();
    Bests(const Bests&) = delete;
    Bests& operator=(const Bests&) = delete;

    // False once the file could not be read or parsed: nothing is kept or written.
    bool enabled() const;
    const std::string& path() const { return file; }

    // The best kept for what was played: the entry of key itself when its hash is hash,
    // else any best of the same title, number (for a hole) and mode on the same hash.
    std::optional<int> hole(const HoleKey& key, std::uint64_t hash) const;
    std::optional<RoundBest> round(const RoundKey& key, std::uint64_t hash) const;

    // Records a score; true when it is a new best (fewer strokes than the best kept on the
    // same hash, or the first). Saves the file at once, or in the background while another
    // game holds the lock.
    bool recordHole(const HoleKey& key, std::uint64_t hash, int strokes);
    // A new best round keeps ghost's strokes (ghost.hash and ghost.strokes are set here);
    // without them, a ghost kept for the round it beats goes with it.
    bool recordRound(const RoundKey& key, std::uint64_t hash, int strokes, int par,
                     std::optional<GhostRound> ghost = std::nullopt);
    // The strokes of the best round round() gives, when they were kept.
    std::optional<GhostRound> ghost(const RoundKey& key, std::uint64_t hash) const;

    // Whether some record still waits for the lock to be saved.
    bool savePending() const;
    // Stops the background saver and saves what still waits, trying for the lock at most
    // wait; what cannot be saved is reported. Records made later are saved as before.
    void finish(std::chrono::milliseconds wait = finishWait);

    // Test seam: called after the new file is flushed and before the rename; returning false
    // stops the save there, as a crash would (what waited to be saved is dropped).
    std::function<bool()> beforeRename;

private:
    enum class State {
        saving,     // every record is written to the file
        memoryOnly, // the folder could not be written: kept for this game
        off,        // the file could not be read or parsed
    };
    enum class Attempt { saved, busy, failed };
    // One record, as it is applied to the file read under the lock and to the file kept.
    struct Change {
        bool isRound = false;
        HoleKey hole;
        RoundKey round;
        std::uint64_t hash = 0;
        int strokes = 0;
        int par = 0;
        std::optional<GhostRound> ghost;
    };
    // Whether change is a new best in into; when it is, into keeps it.
    static bool apply(ScoresFile& into, const Change& change);

    bool record(const Change& change);
    bool readFile(const std::string& path, ScoresFile& into);
    // One try at the lock, without waiting for it; with it, the file read, every pending
    // change merged in, written and renamed. results gets each change's outcome when saved.
    Attempt trySave(std::vector<bool>* results);
    // Tries until deadline, every few milliseconds.
    Attempt saveBy(std::chrono::steady_clock::time_point deadline, std::vector<bool>* results);
    void backgroundSaver();
    void stopBackground();
    void reportOff(const std::string& reason);
    void reportUnwritable(const std::string& reason);

    std::string file;
    std::ostream& errors;
    mutable std::mutex guard; // everything below, and errors, between the game and the saver
    State state = State::saving;
    bool warningsReported = false; // damaged stroke lines are told of once
    ScoresFile kept;               // the file as last read, with the pending changes applied
    std::vector<Change> pending;   // recorded, waiting for the lock
    std::condition_variable wake;  // the saver: something to save, or stop
    bool stopping = false;
    std::thread saver;
};
