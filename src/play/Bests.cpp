/*
 * Keeps the best scores per hole and per round in a table and in a line-based text file. The
 * constructor loads the file; lookups answer from the table, and only when the hash of what is
 * played matches. A record goes through save, which locks, reads the file again, applies the
 * change to that fresh copy and puts a complete new file in place by a rename. Trouble has two
 * outcomes: a file that cannot be read or parsed turns the scores off and is left alone, while one
 * that cannot be written leaves them in memory for this game.
 */
#include "play/Bests.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/ConsoleOutput.h"
#include "core/FileReader.h"
#include "play/Hash.h"
#include "core/TextFile.h"

namespace {

constexpr std::string_view header = "fenlark scores 1";
// The header without its version: it tells a scores file of another format from a file that is no
// scores file, so that each gets its own message.
constexpr std::string_view headerStart = "fenlark scores ";
constexpr std::size_t maxLineLength = 4096;
constexpr std::size_t maxCourseName = 100;

using textfile::isBlank;
using textfile::readWholeNumber;
using textfile::trim;

// Takes the next blank-separated word off the front of s.
std::string_view nextWord(std::string_view& s) {
    // Blanks before the word go, those after it stay for the next call. " hole 3 2" gives "hole"
    // and leaves " 3 2". At the end of the line the word is empty, which the readers of modes,
    // hashes and entry kinds refuse.
    s = trim(s);
    std::size_t i = 0;
    while (i < s.size() && !isBlank(s[i]))
        ++i;
    const std::string_view word = s.substr(0, i);
    s.remove_prefix(i);
    return word;
}

bool readMode(std::string_view s, bool& assisted) {
    if (s == "plain")
        assisted = false;
    else if (s == "assisted")
        assisted = true;
    else
        return false;
    return true;
}

const char* modeName(bool assisted) {
    return assisted ? "assisted" : "plain";
}

// The result is false in each case, so a caller can report and leave in one statement; reason may
// be null.
bool fail(std::string* reason, std::string message) {
    if (reason)
        *reason = std::move(message);
    return false;
}

// The next word as a count from 1 to high: the strokes, the par.
bool readCount(std::string_view& rest, const char* what, int high, const std::string& where,
               int& value, std::string* reason) {
    if (!readWholeNumber(nextWord(rest), 1, high, value))
        return fail(reason, where + "the " + what + " must be from 1 to " + std::to_string(high));
    return true;
}

// What ends every entry: the mode, the hash of what was played and the course's title.
bool readEntryEnd(std::string_view rest, const std::string& where, bool& assisted,
                  std::uint64_t& played, std::string& course, std::string* reason) {
    if (!readMode(nextWord(rest), assisted))
        return fail(reason, where + "the mode must be \"plain\" or \"assisted\"");
    const auto h = hash::fromHex(nextWord(rest));
    if (!h)
        return fail(reason, where + "the hash must be 16 hexadecimal digits");
    played = *h;
    // The title comes last because it may hold blanks itself: what is left of the line belongs to
    // it.
    course = std::string(trim(rest));
    if (!isScoresCourseName(course))
        return fail(reason, where + "no course title, or one longer than " +
                                std::to_string(maxCourseName) + " characters");
    return true;
}

// Keeps best under key unless the one kept there is better: a best of another version of
// the hole or course (another hash) is always replaced. Whether best was kept.
template <typename Kept, typename Best>
bool keepIfBetter(Kept& kept, const typename Kept::key_type& key, const Best& best) {
    const auto it = kept.find(key);
    // An equal score does not replace the kept one. With 3 strokes kept, another 3 or a 4 under
    // the same hash is refused, but a 4 under a new hash is taken, since scores of different
    // versions do not compare.
    const bool better =
        it == kept.end() || it->second.hash != best.hash || best.strokes < it->second.strokes;
    if (better)
        kept[key] = best;
    return better;
}

// Owns one file descriptor and closes it when the scope ends, which covers the early returns in
// save. -1 means it holds none; copying is barred because two owners would close the same number
// twice.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// write may take only part of the data: if it takes 300 of 500 bytes, the loop goes on with the
// other 200. A call interrupted by a signal is repeated; on another error errno is left for the
// caller's message.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

// Accepts just the titles that survive being written and read back: a line break would split the
// entry, and blanks at the ends would be lost to the trim in readEntryEnd. The length is counted
// in bytes. Recording and parsing share this check, so a title that was recorded is not refused on
// the next start.
bool isScoresCourseName(std::string_view course) {
    return !course.empty() && course.size() <= maxCourseName &&
           textfile::controlCharacter(course) < 0 && !isBlank(course.front()) &&
           !isBlank(course.back());
}

bool parseScores(std::string_view text, ScoreTable& table, std::string* reason) {
    // Entries are gathered here and moved to table only at the end, so a fault on a late line
    // leaves the caller's table as it was.
    ScoreTable read;
    if (text.empty())
        return fail(reason, "the file is empty: no \"fenlark scores 1\" line");
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t lf = text.find('\n', pos);
        // formatScores ends each line with a line break, so a last line without one points to a
        // file cut short, where even a number that looks whole may have lost digits.
        if (lf == std::string_view::npos)
            return fail(reason, where + "the last line has no line break (the file is cut short)");
        std::string_view line = text.substr(pos, lf - pos);
        pos = lf + 1;
        // Line ends of the CR LF kind are accepted too. The CR must go before the control
        // character check, which would refuse it.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > maxLineLength)
            return fail(reason, where + "the line is longer than " + std::to_string(maxLineLength) +
                                    " characters");
        if (textfile::controlCharacter(line) >= 0)
            return fail(reason, where + "the line holds a control character");
        // The header has to be the very first line: neither a blank line nor a comment may stand
        // before it.
        if (lineNumber == 1) {
            if (line == header)
                continue;
            // A first line "fenlark scores 2" ends up here and is reported as format "2".
            if (line.substr(0, headerStart.size()) == headerStart)
                return fail(reason, where + "format \"" +
                                        std::string(line.substr(headerStart.size())) +
                                        "\" is not one this version of the game reads");
            return fail(reason,
                        where + "not a scores file: the first line is not \"fenlark scores 1\"");
        }
        std::string_view rest = trim(line);
        if (rest.empty() || rest.front() == '#')
            continue;
        const std::string_view kind = nextWord(rest);
        if (kind == "hole") {
            HoleKey key;
            HoleBest best;
            // The calls run from left to right and each takes its words off rest, so their order
            // is the order of the fields in the line; the first failure stops the chain with its
            // own reason.
            if (!readCount(rest, "hole number", ScoreTable::maxHole, where, key.hole, reason) ||
                !readCount(rest, "strokes", ScoreTable::maxHoleStrokes, where, best.strokes,
                           reason) ||
                !readEntryEnd(rest, where, key.assisted, best.hash, key.course, reason))
                return false;
            // emplace does not overwrite: a key already present means two bests for the same hole,
            // mode and course, and the file is refused rather than one of them picked.
            if (!read.holes.emplace(key, best).second)
                return fail(reason, where + "a second best for hole " + std::to_string(key.hole) +
                                        " of \"" + key.course + "\"");
        } else if (kind == "round") {
            RoundKey key;
            RoundBest best;
            if (!readCount(rest, "strokes", ScoreTable::maxRoundStrokes, where, best.strokes,
                           reason) ||
                !readCount(rest, "par", ScoreTable::maxRoundStrokes, where, best.par, reason) ||
                !readEntryEnd(rest, where, key.assisted, best.hash, key.course, reason))
                return false;
            if (!read.rounds.emplace(key, best).second)
                return fail(reason, where + "a second best round of \"" + key.course + "\"");
        } else {
            // At most 20 characters of the unknown word are quoted, since a line may be thousands
            // long.
            return fail(reason,
                        where + "unknown entry \"" + std::string(kind.substr(0, 20)) + "\"");
        }
    }
    table = std::move(read);
    return true;
}

// Writes the fields in the order parseScores takes them; a change to one needs the same change to
// the other. The explanations start with # and are skipped on reading.
std::string formatScores(const ScoreTable& table) {
    std::string text(header);
    text += "\n# Best scores kept by Fenlark, one line a best:\n"
            "#   hole NUMBER STROKES plain|assisted HASH COURSE\n"
            "#   round STROKES PAR plain|assisted HASH COURSE\n"
            "# HASH is FNV-1a 64 of the hole file, or of the course's limit and holes.\n";
    for (const auto& [key, best] : table.holes)
        text += "hole " + std::to_string(key.hole) + " " + std::to_string(best.strokes) + " " +
                modeName(key.assisted) + " " + hash::toHex(best.hash) + " " + key.course + "\n";
    for (const auto& [key, best] : table.rounds)
        text += "round " + std::to_string(best.strokes) + " " + std::to_string(best.par) + " " +
                modeName(key.assisted) + " " + hash::toHex(best.hash) + " " + key.course + "\n";
    return text;
}

// A variable that is unset, empty or relative is passed over, as a relative one would make the
// place depend on the current folder. With neither usable the result is empty, which the
// constructor takes as scores turned off.
std::string Bests::defaultPath(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/')
        return std::string(xdgDataHome) + "/fenlark/scores.txt";
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/fenlark/scores.txt";
    return "";
}

Bests::Bests(std::string path, std::ostream& errors) : file(std::move(path)), errors(errors) {
    if (file.empty()) {
        state = State::off;
        errors << "fenlark: best scores are not kept: neither XDG_DATA_HOME nor HOME is an "
                  "absolute path"
               << std::endl;
        return;
    }
    readFile(table);
}

std::optional<int> Bests::hole(const HoleKey& key, std::uint64_t hash) const {
    const auto it = table.holes.find(key);
    // A best under another hash belongs to a changed hole, so it is not shown; it stays in the
    // table until a new score replaces it.
    if (!enabled() || it == table.holes.end() || it->second.hash != hash)
        return std::nullopt;
    return it->second.strokes;
}

std::optional<RoundBest> Bests::round(const RoundKey& key, std::uint64_t hash) const {
    const auto it = table.rounds.find(key);
    if (!enabled() || it == table.rounds.end() || it->second.hash != hash)
        return std::nullopt;
    return it->second;
}

bool Bests::recordHole(const HoleKey& key, std::uint64_t hash, int strokes) {
    // The limits are those parseScores puts on a hole entry. A value outside them would be written
    // once and then make the whole file unreadable.
    if (!enabled() || !isScoresCourseName(key.course) || key.hole < 1 ||
        key.hole > ScoreTable::maxHole || strokes < 1 || strokes > ScoreTable::maxHoleStrokes)
        return false;
    bool better = false;
    // The result of save is not used: better is set inside the change, so it can be true although
    // the file could not be written. It stays false when save returns before making the change.
    save([&](ScoreTable& t) {
        better = keepIfBetter(t.holes, key, HoleBest{hash, strokes});
        return better;
    });
    return better;
}

bool Bests::recordRound(const RoundKey& key, std::uint64_t hash, int strokes, int par) {
    if (!enabled() || !isScoresCourseName(key.course) || strokes < 1 ||
        strokes > ScoreTable::maxRoundStrokes || par < 1 || par > ScoreTable::maxRoundStrokes)
        return false;
    bool better = false;
    // Strokes alone decide between two rounds under the same hash; par is stored beside them.
    save([&](ScoreTable& t) {
        better = keepIfBetter(t.rounds, key, RoundBest{hash, strokes, par});
        return better;
    });
    return better;
}

bool Bests::readFile(ScoreTable& into) {
    std::string text, reason;
    // A missing file is the normal first start and gives an empty table. On a failure into keeps
    // what it held, and the scores are turned off.
    switch (filereader::read(file, maxFileBytes, text, reason)) {
    case filereader::ReadStatus::missing:
        into = ScoreTable{};
        return true;
    case filereader::ReadStatus::failed:
        reportOff(reason);
        return false;
    case filereader::ReadStatus::ok:
        break;
    }
    ScoreTable read;
    if (!parseScores(text, read, &reason)) {
        reportOff(reason);
        return false;
    }
    into = std::move(read);
    return true;
}

// Runs change on a table and stores the outcome; change returns whether there is something to
// write. Where the folder or the lock cannot be had, change is applied to the table in memory, so
// that the score still counts in this game.
bool Bests::save(const std::function<bool(ScoreTable&)>& change) {
    if (state == State::memoryOnly) {
        change(table);
        return true;
    }
    try {
        const std::filesystem::path target(file);
        const std::filesystem::path folder = target.parent_path();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            reportUnwritable("cannot make the folder " + folder.string() + ": " + ec.message());
            change(table);
            return false;
        }

        Descriptor lock;
        // The lock is on a file of its own because the rename puts a new file in the scores file's
        // place, and a lock held on the old one would not keep out a game that opens the new one.
        lock.fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
        if (lock.fd < 0) {
            reportUnwritable("cannot open the lock file: " + std::string(std::strerror(errno)));
            change(table);
            return false;
        }
        // Waits until no other game holds the lock. It is held until the descriptor closes at the
        // end of the try block, so the reading, the change and the rename form one step for games
        // that take the same lock.
        while (::flock(lock.fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                reportUnwritable("cannot lock: " + std::string(std::strerror(errno)));
                change(table);
                return false;
            }
        }

        // Another game may have saved since this one read the file: start from what is there.
        ScoreTable merged;
        if (!readFile(merged))
            return false;
        // Nothing to write, yet the fresh copy is kept: it may hold bests another game has saved
        // meanwhile.
        if (!change(merged)) {
            table = std::move(merged);
            return true;
        }

        // In the same folder, and so on the same file system, where the rename replaces the old
        // file in one step: a reader finds the old contents or the new, not a part. What an
        // earlier attempt left under this name is cut to nothing by O_TRUNC.
        const std::string temporary = file + ".new";
        const std::string text = formatScores(merged);
        {
            Descriptor out;
            out.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY,
                            0644);
            // The data must be on the disk before the rename; otherwise a power cut could leave
            // the new name with incomplete contents.
            if (out.fd < 0 || !writeAll(out.fd, text) || ::fsync(out.fd) != 0) {
                // Taken before unlink, which may change errno.
                const std::string why = std::strerror(errno);
                if (out.fd >= 0)
                    ::unlink(temporary.c_str());
                reportUnwritable(why);
                // The merged table, with the new best in it, still serves the rest of this game.
                table = std::move(merged);
                return false;
            }
            const int fd = out.fd;
            // Given up before the explicit close, so that the destructor does not close the number
            // again, when it may already stand for another file. The explicit close is there to
            // learn of an error the destructor would ignore.
            out.fd = -1;
            if (::close(fd) != 0) {
                const std::string why = std::strerror(errno);
                ::unlink(temporary.c_str());
                reportUnwritable(why);
                table = std::move(merged);
                return false;
            }
        }
        if (beforeRename && !beforeRename())
            return false;
        if (::rename(temporary.c_str(), file.c_str()) != 0) {
            const std::string why = std::strerror(errno);
            ::unlink(temporary.c_str());
            reportUnwritable(why);
            table = std::move(merged);
            return false;
        }
        // The rename itself reaches the disk with the folder's entry.
        Descriptor dir;
        dir.fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A failure here is not reported: the new file is already in place.
        if (dir.fd >= 0)
            ::fsync(dir.fd);
        table = std::move(merged);
        return true;
    } catch (const std::bad_alloc&) {
        reportUnwritable("not enough memory");
        return false;
    }
}

void Bests::reportOff(const std::string& reason) {
    // Off is final here: the reason is told once, and a later one is not.
    if (state == State::off)
        return;
    state = State::off;
    errors << "fenlark: best scores: " << console::printable(file) << ": " << reason
           << "; this game keeps no best scores and leaves the file as it is" << std::endl;
}

void Bests::reportUnwritable(const std::string& reason) {
    // Only a game that is still saving moves to memory only. Scores already turned off are not
    // brought back, and repeated failures print no second line.
    if (state != State::saving)
        return;
    state = State::memoryOnly;
    errors << "fenlark: best scores cannot be saved to " << console::printable(file) << ": "
           << reason << "; they are kept for this game only" << std::endl;
}
