#include "play/round/Bests.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <system_error>
#include <tuple>

#include "core/ConsoleOutput.h"
#include "core/FileReader.h"
#include "core/FileWriter.h"
#include "core/TextFile.h"
#include "play/round/Hash.h"

bool GhostStroke::operator==(const GhostStroke& o) const {
    return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(o.x) &&
           std::bit_cast<std::uint32_t>(y) == std::bit_cast<std::uint32_t>(o.y) &&
           std::bit_cast<std::uint32_t>(z) == std::bit_cast<std::uint32_t>(o.z) &&
           std::bit_cast<std::uint32_t>(aim) == std::bit_cast<std::uint32_t>(o.aim) &&
           std::bit_cast<std::uint32_t>(power) == std::bit_cast<std::uint32_t>(o.power);
}

namespace {

constexpr std::string_view header = "fenlark scores 1";
constexpr std::string_view headerStart = "fenlark scores ";
constexpr std::size_t maxLineLength = 4096;
constexpr std::size_t maxCourseName = 100;
// "@" and 16 hexadecimal digits before the title: the course an entry was played on.
constexpr std::size_t courseMarkLength = 17;
// How often the background saver tries for a lock another game holds.
constexpr std::chrono::milliseconds retryEvery{20};
// How often a record waiting for the lock tries again within Bests::lockWait.
constexpr std::chrono::milliseconds pollEvery{5};

// What the game writes under the header of a new file, and what it wrote before courses
// were told apart (replaced by the new lines when found at the top of a file it saves).
const char* const formatComments[] = {
    "# Best scores kept by Fenlark, one line a best:",
    "#   hole NUMBER STROKES plain|assisted HASH @COURSE TITLE",
    "#   round STROKES PAR plain|assisted HASH @COURSE TITLE",
    "# HASH is FNV-1a 64 of the hole file, or of the course's limit and holes; COURSE is of its",
    "# holes alone, and tells apart courses of one title. Your own comment lines are kept.",
};
const char* const olderFormatComments[] = {
    "# Best scores kept by Fenlark, one line a best:",
    "#   hole NUMBER STROKES plain|assisted HASH COURSE",
    "#   round STROKES PAR plain|assisted HASH COURSE",
    "# HASH is FNV-1a 64 of the hole file, or of the course's limit and holes.",
};

std::vector<ScoresLine> gameComments() {
    std::vector<ScoresLine> lines;
    for (const char* text : formatComments)
        lines.push_back(ScoresLine{ScoresLine::Kind::text, text, {}, {}});
    return lines;
}

using textfile::isBlank;
using textfile::readWholeNumber;
using textfile::trim;

// Takes the next blank-separated word off the front of s.
std::string_view nextWord(std::string_view& s) {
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

// What ends every entry: the mode, the hash of what was played, the course it was played on
// (none in a line written before courses were told apart) and the course's title.
bool readEntryEnd(std::string_view rest, const std::string& where, bool& assisted,
                  std::uint64_t& hash, std::optional<std::uint64_t>& played, std::string& course,
                  std::string* reason) {
    if (!readMode(nextWord(rest), assisted))
        return fail(reason, where + "the mode must be \"plain\" or \"assisted\"");
    const auto h = hash::fromHex(nextWord(rest));
    if (!h)
        return fail(reason, where + "the hash must be 16 hexadecimal digits");
    hash = *h;
    rest = trim(rest);
    played.reset();
    if (rest.size() > courseMarkLength && rest.front() == '@' && isBlank(rest[courseMarkLength]))
        if (const auto c = hash::fromHex(rest.substr(1, courseMarkLength - 1))) {
            played = *c;
            rest.remove_prefix(courseMarkLength);
        }
    course = std::string(trim(rest));
    if (!isScoresCourseName(course))
        return fail(reason, where + "no course title, or one longer than " +
                                std::to_string(maxCourseName) + " characters");
    return true;
}

std::string courseMark(const std::optional<std::uint64_t>& played) {
    return played ? "@" + hash::toHex(*played) + " " : "";
}

std::string entryName(const std::string& course, const std::optional<std::uint64_t>& played) {
    return "\"" + course + "\"" + (played ? " on course " + hash::toHex(*played) : "");
}

std::string holeLine(const HoleKey& key, const HoleBest& best) {
    return "hole " + std::to_string(key.hole) + " " + std::to_string(best.strokes) + " " +
           modeName(key.assisted) + " " + hash::toHex(best.hash) + " " + courseMark(key.played) +
           key.course + "\n";
}

std::string roundLine(const RoundKey& key, const RoundBest& best) {
    return "round " + std::to_string(best.strokes) + " " + std::to_string(best.par) + " " +
           modeName(key.assisted) + " " + hash::toHex(best.hash) + " " + courseMark(key.played) +
           key.course + "\n";
}

// The start of a ghost's stroke line: a comment to a reader that does not know it.
constexpr std::string_view ghostMark = "#ghost";

// A float as C's "%a" writes it, whatever the locale: it reads back bit for bit.
std::string hexFloat(float v) {
    char digits[64];
    const float magnitude = std::fabs(v);
    const auto written =
        std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::hex);
    return std::string(std::signbit(v) ? "-0x" : "0x") + std::string(digits, written.ptr);
}

// A finite float written by hexFloat.
bool readHexFloat(std::string_view s, float& value) {
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    if (s.size() < 3 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X') || s[2] == '-' || s[2] == '+')
        return false;
    s.remove_prefix(2);
    float magnitude = 0.0f;
    const auto read =
        std::from_chars(s.data(), s.data() + s.size(), magnitude, std::chars_format::hex);
    if (read.ec != std::errc() || read.ptr != s.data() + s.size() || !std::isfinite(magnitude))
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

std::string ghostLines(const RoundKey& key, const GhostRound& ghost) {
    std::string text;
    for (std::size_t h = 0; h < ghost.holes.size(); ++h)
        for (std::size_t k = 0; k < ghost.holes[h].size(); ++k) {
            const GhostStroke& g = ghost.holes[h][k];
            text += std::string(ghostMark) + " " + std::to_string(ghost.strokes) + " " +
                    std::to_string(h + 1) + " " + std::to_string(k + 1) + " " + hexFloat(g.x) +
                    " " + hexFloat(g.y) + " " + hexFloat(g.z) + " " + hexFloat(g.aim) + " " +
                    hexFloat(g.power) + " " + modeName(key.assisted) + " " +
                    hash::toHex(ghost.hash) + " " + courseMark(key.played) + key.course + "\n";
        }
    return text;
}

// The ghost kept for a round best, when it is of that best.
const GhostRound* ghostOf(const ScoreTable& table, const RoundKey& key, const RoundBest& best) {
    const auto it = table.ghosts.find(key);
    if (it == table.ghosts.end() || it->second.hash != best.hash ||
        it->second.strokes != best.strokes)
        return nullptr;
    return &it->second;
}

// One stroke line, read after its "#ghost".
struct GhostLine {
    RoundKey key;
    std::uint64_t hash = 0;
    int roundStrokes = 0;
    int hole = 0;
    int stroke = 0;
    GhostStroke stroke_;
};

bool readGhostLine(std::string_view rest, const std::string& where, GhostLine& line,
                   std::string* reason) {
    if (!readCount(rest, "round's strokes", ScoreTable::maxRoundStrokes, where, line.roundStrokes,
                   reason) ||
        !readCount(rest, "hole number", ScoreTable::maxHole, where, line.hole, reason) ||
        !readCount(rest, "stroke number", ScoreTable::maxHoleStrokes, where, line.stroke, reason))
        return false;
    float* values[] = {&line.stroke_.x, &line.stroke_.y, &line.stroke_.z, &line.stroke_.aim,
                       &line.stroke_.power};
    const char* names[] = {"x", "y", "z", "aim", "power"};
    for (std::size_t i = 0; i < std::size(values); ++i)
        if (!readHexFloat(nextWord(rest), *values[i]))
            return fail(reason, where + "the " + names[i] +
                                    " must be a finite hexadecimal float such as 0x1.8p+3");
    if (line.stroke_.power < 0.0f || line.stroke_.power > 1000.0f)
        return fail(reason, where + "the power must be from 0 to 1000");
    return readEntryEnd(rest, where, line.key.assisted, line.hash, line.key.played, line.key.course,
                        reason);
}

// Keys of one hole or one round whatever the course they were played on.
bool sameBest(const HoleKey& a, const HoleKey& b) {
    return a.course == b.course && a.hole == b.hole && a.assisted == b.assisted;
}
bool sameBest(const RoundKey& a, const RoundKey& b) {
    return a.course == b.course && a.assisted == b.assisted;
}
// The first key of those sameBest gathers: no course sorts before every course.
HoleKey firstOf(const HoleKey& k) {
    return HoleKey{k.course, k.hole, k.assisted, std::nullopt};
}
RoundKey firstOf(const RoundKey& k) {
    return RoundKey{k.course, k.assisted, std::nullopt};
}

// The best kept for what key names on hash: key's own entry when it is of that hash, else
// the fewest strokes among the entries of the same hole (or round) on that hash, whatever
// the course: the same hole file at the same place of a course of the same title is the same
// hole, and a line from before courses were told apart counts as it always did.
template <typename Map>
const typename Map::mapped_type* findBest(const Map& kept, const typename Map::key_type& key,
                                          std::uint64_t hash) {
    if (const auto it = kept.find(key); it != kept.end() && it->second.hash == hash)
        return &it->second;
    const typename Map::mapped_type* best = nullptr;
    for (auto it = kept.lower_bound(firstOf(key)); it != kept.end() && sameBest(it->first, key);
         ++it)
        if (it->second.hash == hash && (!best || it->second.strokes < best->strokes))
            best = &it->second;
    return best;
}

// Keeps best under key when it beats what findBest gives: the entries of the same hole (or
// round) on the same hash give way to it, and it takes the line of the first of them when key
// had none (so a line of the older form becomes one of the new form where it was). An entry
// of key itself on another hash belongs to an older version and is always replaced. Whether
// best was kept.
// The key of an entry's line, when the line is an entry of that kind.
HoleKey* lineKey(ScoresLine& line, const HoleKey&) {
    return line.kind == ScoresLine::Kind::hole ? &line.hole : nullptr;
}
RoundKey* lineKey(ScoresLine& line, const RoundKey&) {
    return line.kind == ScoresLine::Kind::round ? &line.round : nullptr;
}

// Keeps best under key when it beats what findBest gives: the entries of the same hole (or
// round) on the same hash give way to it, and it takes the line of the first of them when key
// had none (so a line of the older form becomes one of the new form where it was). An entry
// of key itself on another hash belongs to an older version and is always replaced. Whether
// best was kept.
template <typename Map>
bool keepIfBetter(ScoresFile& file, Map& kept, const typename Map::key_type& key,
                  const typename Map::mapped_type& best) {
    const auto* before = findBest(kept, key, best.hash);
    if (before && before->strokes <= best.strokes)
        return false;
    std::set<typename Map::key_type> gone;
    for (auto it = kept.lower_bound(firstOf(key)); it != kept.end() && sameBest(it->first, key);) {
        if (it->first != key && it->second.hash == best.hash) {
            gone.insert(it->first);
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
    bool placed = kept.count(key) != 0;
    kept[key] = best;
    for (auto line = file.lines.begin(); line != file.lines.end();) {
        auto* k = lineKey(*line, key);
        if (k && gone.count(*k)) {
            if (!placed) {
                *k = key;
                placed = true;
            } else {
                line = file.lines.erase(line);
                continue;
            }
        }
        ++line;
    }
    return true;
}

// The lock file's descriptor, closed (and so the lock let go) however the save ends.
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

} // namespace

bool isScoresCourseName(std::string_view course) {
    return !course.empty() && course.size() <= maxCourseName &&
           textfile::controlCharacter(course) < 0 && !isBlank(course.front()) &&
           !isBlank(course.back());
}

namespace {

// The stroke lines read, put with their best rounds: a round's full set of strokes goes into
// the table and its lines out of the file's (they are written after the round's line); lines
// of no best kept are dropped; a set that is not whole (a stroke twice or one missing) is
// reported and its lines stay as they are.
void gatherGhosts(ScoresFile& read,
                  const std::vector<std::pair<std::size_t, GhostLine>>& ghostLinesRead) {
    struct Set {
        GhostRound ghost;
        std::map<std::pair<int, int>, GhostStroke> strokes;
        std::vector<std::size_t> lines;
        bool whole = true;
    };
    std::map<std::tuple<RoundKey, std::uint64_t, int>, Set> sets;
    for (const auto& [index, line] : ghostLinesRead) {
        Set& set = sets[{line.key, line.hash, line.roundStrokes}];
        set.ghost.hash = line.hash;
        set.ghost.strokes = line.roundStrokes;
        set.lines.push_back(index);
        if (!set.strokes.emplace(std::pair{line.hole, line.stroke}, line.stroke_).second) {
            set.whole = false;
            read.warnings.push_back("line " + std::to_string(index + 2) + ": stroke " +
                                    std::to_string(line.stroke) + " of hole " +
                                    std::to_string(line.hole) + " of a ghost is there twice");
        }
    }
    std::vector<bool> drop(read.lines.size(), false);
    for (auto& [id, set] : sets) {
        const RoundKey& key = std::get<0>(id);
        const auto best = read.table.rounds.find(key);
        if (best == read.table.rounds.end() || best->second.hash != set.ghost.hash ||
            best->second.strokes != set.ghost.strokes) {
            for (std::size_t i : set.lines)
                drop[i] = true; // of a round since beaten
            continue;
        }
        for (const auto& [at, stroke] : set.strokes) {
            auto& holes = set.ghost.holes;
            if (holes.size() < std::size_t(at.first))
                holes.resize(std::size_t(at.first));
            auto& strokes = holes[std::size_t(at.first) - 1];
            if (strokes.size() + 1 != std::size_t(at.second) && set.whole) {
                set.whole = false;
                read.warnings.push_back("stroke " + std::to_string(strokes.size() + 1) +
                                        " of hole " + std::to_string(at.first) +
                                        " of the ghost of " + entryName(key.course, key.played) +
                                        " is missing");
            }
            strokes.push_back(stroke);
        }
        if (!set.whole)
            continue;
        read.table.ghosts[key] = std::move(set.ghost);
        for (std::size_t i : set.lines)
            drop[i] = true;
    }
    std::vector<ScoresLine> kept;
    for (std::size_t i = 0; i < read.lines.size(); ++i)
        if (!drop[i])
            kept.push_back(std::move(read.lines[i]));
    read.lines = std::move(kept);
}

} // namespace

bool parseScoresFile(std::string_view text, ScoresFile& file, std::string* reason) {
    ScoresFile read;
    std::vector<std::pair<std::size_t, GhostLine>> ghostLinesRead; // [index in read.lines]
    if (text.empty())
        return fail(reason, "the file is empty: no \"fenlark scores 1\" line");
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos)
            return fail(reason, where + "the last line has no line break (the file is cut short)");
        std::string_view line = text.substr(pos, lf - pos);
        pos = lf + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > maxLineLength)
            return fail(reason, where + "the line is longer than " + std::to_string(maxLineLength) +
                                    " characters");
        if (textfile::controlCharacter(line) >= 0)
            return fail(reason, where + "the line holds a control character");
        if (lineNumber == 1) {
            if (line == header)
                continue;
            if (line.substr(0, headerStart.size()) == headerStart)
                return fail(reason, where + "format \"" +
                                        std::string(line.substr(headerStart.size())) +
                                        "\" is not one this version of the game reads");
            return fail(reason,
                        where + "not a scores file: the first line is not \"fenlark scores 1\"");
        }
        std::string_view rest = trim(line);
        if (rest.empty() || rest.front() == '#') {
            ScoresLine comment;
            comment.text = std::string(line);
            read.lines.push_back(std::move(comment));
            if (rest.substr(0, ghostMark.size()) == ghostMark &&
                (rest.size() == ghostMark.size() || isBlank(rest[ghostMark.size()]))) {
                GhostLine ghost;
                std::string why;
                if (readGhostLine(rest.substr(ghostMark.size()), where, ghost, &why))
                    ghostLinesRead.emplace_back(read.lines.size() - 1, std::move(ghost));
                else
                    read.warnings.push_back(why + " (the stroke is left as it is)");
            }
            continue;
        }
        const std::string_view kind = nextWord(rest);
        if (kind == "hole") {
            HoleKey key;
            HoleBest best;
            if (!readCount(rest, "hole number", ScoreTable::maxHole, where, key.hole, reason) ||
                !readCount(rest, "strokes", ScoreTable::maxHoleStrokes, where, best.strokes,
                           reason) ||
                !readEntryEnd(rest, where, key.assisted, best.hash, key.played, key.course, reason))
                return false;
            if (!read.table.holes.emplace(key, best).second)
                return fail(reason, where + "a second best for hole " + std::to_string(key.hole) +
                                        " of " + entryName(key.course, key.played));
            ScoresLine entry;
            entry.kind = ScoresLine::Kind::hole;
            entry.hole = key;
            read.lines.push_back(std::move(entry));
        } else if (kind == "round") {
            RoundKey key;
            RoundBest best;
            if (!readCount(rest, "strokes", ScoreTable::maxRoundStrokes, where, best.strokes,
                           reason) ||
                !readCount(rest, "par", ScoreTable::maxRoundStrokes, where, best.par, reason) ||
                !readEntryEnd(rest, where, key.assisted, best.hash, key.played, key.course, reason))
                return false;
            if (!read.table.rounds.emplace(key, best).second)
                return fail(reason,
                            where + "a second best round of " + entryName(key.course, key.played));
            ScoresLine entry;
            entry.kind = ScoresLine::Kind::round;
            entry.round = key;
            read.lines.push_back(std::move(entry));
        } else {
            return fail(reason,
                        where + "unknown entry \"" + std::string(kind.substr(0, 20)) + "\"");
        }
    }
    gatherGhosts(read, ghostLinesRead);
    file = std::move(read);
    return true;
}

bool parseScores(std::string_view text, ScoreTable& table, std::string* reason) {
    ScoresFile file;
    if (!parseScoresFile(text, file, reason))
        return false;
    table = std::move(file.table);
    return true;
}

std::string formatScoresFile(const ScoresFile& file) {
    std::string text(header);
    text += "\n";
    std::set<HoleKey> holesWritten;
    std::set<RoundKey> roundsWritten;
    for (const ScoresLine& line : file.lines) {
        switch (line.kind) {
        case ScoresLine::Kind::text:
            text += line.text + "\n";
            break;
        case ScoresLine::Kind::hole:
            if (const auto it = file.table.holes.find(line.hole);
                it != file.table.holes.end() && holesWritten.insert(line.hole).second)
                text += holeLine(it->first, it->second);
            break;
        case ScoresLine::Kind::round:
            if (const auto it = file.table.rounds.find(line.round);
                it != file.table.rounds.end() && roundsWritten.insert(line.round).second) {
                text += roundLine(it->first, it->second);
                if (const GhostRound* ghost = ghostOf(file.table, it->first, it->second))
                    text += ghostLines(it->first, *ghost);
            }
            break;
        }
    }
    for (const auto& [key, best] : file.table.holes)
        if (!holesWritten.count(key))
            text += holeLine(key, best);
    for (const auto& [key, best] : file.table.rounds)
        if (!roundsWritten.count(key)) {
            text += roundLine(key, best);
            if (const GhostRound* ghost = ghostOf(file.table, key, best))
                text += ghostLines(key, *ghost);
        }
    return text;
}

std::string formatScores(const ScoreTable& table) {
    return formatScoresFile(ScoresFile{table, gameComments(), {}});
}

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
    readFile(file, kept);
}

Bests::~Bests() {
    finish();
}

bool Bests::enabled() const {
    const std::lock_guard<std::mutex> held(guard);
    return state != State::off;
}

std::optional<int> Bests::hole(const HoleKey& key, std::uint64_t hash) const {
    const std::lock_guard<std::mutex> held(guard);
    if (state == State::off)
        return std::nullopt;
    if (const HoleBest* best = findBest(kept.table.holes, key, hash))
        return best->strokes;
    return std::nullopt;
}

std::optional<RoundBest> Bests::round(const RoundKey& key, std::uint64_t hash) const {
    const std::lock_guard<std::mutex> held(guard);
    if (state == State::off)
        return std::nullopt;
    if (const RoundBest* best = findBest(kept.table.rounds, key, hash))
        return *best;
    return std::nullopt;
}

bool Bests::recordHole(const HoleKey& key, std::uint64_t hash, int strokes) {
    if (!isScoresCourseName(key.course) || key.hole < 1 || key.hole > ScoreTable::maxHole ||
        strokes < 1 || strokes > ScoreTable::maxHoleStrokes)
        return false;
    Change change;
    change.hole = key;
    change.hash = hash;
    change.strokes = strokes;
    return record(change);
}

bool Bests::recordRound(const RoundKey& key, std::uint64_t hash, int strokes, int par,
                        std::optional<GhostRound> ghost) {
    if (!isScoresCourseName(key.course) || strokes < 1 || strokes > ScoreTable::maxRoundStrokes ||
        par < 1 || par > ScoreTable::maxRoundStrokes)
        return false;
    Change change;
    change.isRound = true;
    change.round = key;
    change.hash = hash;
    change.strokes = strokes;
    change.par = par;
    if (ghost) {
        ghost->hash = hash;
        ghost->strokes = strokes;
        if (ghost->holes.size() > std::size_t(ScoreTable::maxHole))
            ghost->holes.resize(std::size_t(ScoreTable::maxHole));
        for (auto& hole : ghost->holes)
            if (hole.size() > std::size_t(ScoreTable::maxHoleStrokes))
                hole.resize(std::size_t(ScoreTable::maxHoleStrokes));
        change.ghost = std::move(ghost);
    }
    return record(change);
}

std::optional<GhostRound> Bests::ghost(const RoundKey& key, std::uint64_t hash) const {
    const std::lock_guard<std::mutex> held(guard);
    if (state == State::off)
        return std::nullopt;
    const RoundBest* best = findBest(kept.table.rounds, key, hash);
    if (!best)
        return std::nullopt;
    for (auto it = kept.table.ghosts.lower_bound(firstOf(key));
         it != kept.table.ghosts.end() && sameBest(it->first, key); ++it)
        if (it->second.hash == best->hash && it->second.strokes == best->strokes)
            return it->second;
    return std::nullopt;
}

bool Bests::apply(ScoresFile& into, const Change& change) {
    if (change.isRound) {
        auto& ghosts = into.table.ghosts;
        const bool better = keepIfBetter(into, into.table.rounds, change.round,
                                         RoundBest{change.hash, change.strokes, change.par});
        if (better) {
            if (change.ghost)
                ghosts[change.round] = *change.ghost;
            else
                ghosts.erase(change.round);
        }
        for (auto it = ghosts.begin(); it != ghosts.end();)
            it = into.table.rounds.count(it->first) ? std::next(it) : ghosts.erase(it);
        return better;
    }
    return keepIfBetter(into, into.table.holes, change.hole, HoleBest{change.hash, change.strokes});
}

bool Bests::record(const Change& change) {
    try {
        std::unique_lock<std::mutex> held(guard);
        if (state == State::off)
            return false;
        // What this game knows now; the file read under the lock has the last word.
        const bool better = apply(kept, change);
        if (state == State::memoryOnly)
            return better;
        pending.push_back(change);
        std::vector<bool> results;
        switch (saveBy(std::chrono::steady_clock::now() + lockWait, &results)) {
        case Attempt::saved:
            return results.empty() ? better : bool(results.back());
        case Attempt::failed:
            return state != State::off && better;
        case Attempt::busy:
            break;
        }
        // Another game holds the lock: the saver takes over, and the round goes on.
        if (saver.joinable()) {
            wake.notify_one();
        } else {
            try {
                saver = std::thread(&Bests::backgroundSaver, this);
            } catch (const std::system_error&) {
                // No thread to be had: the next record or finish() saves what waits.
            }
        }
        return better;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool Bests::savePending() const {
    const std::lock_guard<std::mutex> held(guard);
    return !pending.empty();
}

Bests::Attempt Bests::saveBy(std::chrono::steady_clock::time_point deadline,
                             std::vector<bool>* results) {
    for (;;) {
        const Attempt attempt = trySave(results);
        if (attempt != Attempt::busy || std::chrono::steady_clock::now() >= deadline)
            return attempt;
        std::this_thread::sleep_for(pollEvery);
    }
}

void Bests::backgroundSaver() {
    std::unique_lock<std::mutex> held(guard);
    while (!stopping) {
        if (pending.empty() || state != State::saving)
            wake.wait(held);
        else if (trySave(nullptr) == Attempt::busy)
            wake.wait_for(held, retryEvery);
    }
}

void Bests::stopBackground() {
    {
        const std::lock_guard<std::mutex> held(guard);
        stopping = true;
    }
    wake.notify_all();
    if (saver.joinable())
        saver.join();
    const std::lock_guard<std::mutex> held(guard);
    stopping = false;
}

void Bests::finish(std::chrono::milliseconds wait) {
    stopBackground();
    const std::lock_guard<std::mutex> held(guard);
    if (pending.empty() || state != State::saving)
        return;
    if (saveBy(std::chrono::steady_clock::now() + wait, nullptr) != Attempt::busy)
        return;
    const std::size_t lost = pending.size();
    pending.clear();
    errors << "fenlark: best scores: " << console::printable(file)
           << ": another game held its lock until this one "
           << "ended; " << lost << (lost == 1 ? " new best is" : " new bests are") << " not saved"
           << std::endl;
}

bool Bests::readFile(const std::string& path, ScoresFile& into) {
    std::string text, reason;
    switch (filereader::read(path, maxFileBytes, text, reason)) {
    case filereader::ReadStatus::missing:
        into = ScoresFile{ScoreTable{}, gameComments(), {}};
        return true;
    case filereader::ReadStatus::failed:
        reportOff(reason);
        return false;
    case filereader::ReadStatus::ok:
        break;
    }
    ScoresFile read;
    if (!parseScoresFile(text, read, &reason)) {
        reportOff(reason);
        return false;
    }
    if (!warningsReported && !read.warnings.empty()) {
        warningsReported = true;
        for (const std::string& warning : read.warnings)
            errors << "fenlark: " << path << ": " << warning << std::endl;
    }
    // The game's own note on the format, as an older version wrote it, is brought up to date;
    // every other comment is the owner's.
    const std::size_t older = std::size(olderFormatComments);
    bool olderNote = read.lines.size() >= older;
    for (std::size_t i = 0; olderNote && i < older; ++i)
        olderNote = read.lines[i].kind == ScoresLine::Kind::text &&
                    read.lines[i].text == olderFormatComments[i];
    if (olderNote) {
        std::vector<ScoresLine> lines = gameComments();
        lines.insert(lines.end(), read.lines.begin() + std::ptrdiff_t(older), read.lines.end());
        read.lines = std::move(lines);
    }
    into = std::move(read);
    return true;
}

Bests::Attempt Bests::trySave(std::vector<bool>* results) {
    if (pending.empty())
        return Attempt::saved;
    // A save that cannot be made keeps what waited in this game's memory, where it already is.
    auto unwritable = [this](const std::string& reason) {
        pending.clear();
        reportUnwritable(reason);
        return Attempt::failed;
    };
    try {
        namespace fs = std::filesystem;
        std::string target, reason;
        bool linked = false;
        if (!filewriter::finalTarget(file, target, linked, reason))
            return unwritable(reason);
        const fs::path folder = fs::path(target).parent_path();
        // The game makes its own folder; a link's target folder is the owner's to make.
        std::error_code ec;
        if (!linked && !folder.empty())
            fs::create_directories(folder, ec);
        if (ec)
            return unwritable("cannot make the folder " + folder.string() + ": " + ec.message());

        Descriptor lock;
        const std::string lockFile = target + ".lock";
        lock.fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
        if (lock.fd < 0)
            return unwritable("cannot open the lock file " + lockFile + ": " +
                              std::strerror(errno));
        while (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return Attempt::busy;
            if (errno != EINTR)
                return unwritable("cannot lock: " + std::string(std::strerror(errno)));
        }

        // Another game may have saved since this one read the file: start from what is there.
        ScoresFile merged;
        if (!readFile(target, merged)) {
            pending.clear();
            return Attempt::failed;
        }
        std::vector<bool> outcomes;
        bool changed = false;
        for (const Change& change : pending) {
            outcomes.push_back(apply(merged, change));
            changed = changed || outcomes.back();
        }
        pending.clear();
        kept = merged;
        if (results)
            *results = outcomes;
        if (!changed)
            return Attempt::saved;

        switch (filewriter::replace(target, formatScoresFile(merged), reason, beforeRename)) {
        case filewriter::ReplaceStatus::replaced:
            break;
        case filewriter::ReplaceStatus::failed:
            return unwritable(reason);
        case filewriter::ReplaceStatus::stopped:
            return Attempt::failed;
        }
        return Attempt::saved;
    } catch (const std::bad_alloc&) {
        return unwritable("not enough memory");
    }
}

void Bests::reportOff(const std::string& reason) {
    if (state == State::off)
        return;
    state = State::off;
    errors << "fenlark: best scores: " << console::printable(file) << ": " << reason
           << "; this game keeps no best scores and leaves the file as it is" << std::endl;
}

void Bests::reportUnwritable(const std::string& reason) {
    if (state != State::saving)
        return;
    state = State::memoryOnly;
    errors << "fenlark: best scores cannot be saved to " << console::printable(file) << ": "
           << reason << "; they are kept for this game only" << std::endl;
}
