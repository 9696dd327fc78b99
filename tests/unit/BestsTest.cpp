// The best scores file: where it lives, its text read and written, the save under the lock
// (a crash before the rename, two games at once, a lock another game holds), and damaged
// files and unwritable folders, each left as it was; and what the owner chose for the file
// (a symbolic link, its permissions, comment lines), kept through every save; and courses
// of one title told apart, with the lines written before they were.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "play/round/Bests.h"

namespace {

// The sample has a comment line, a blank line and hash digits in both cases. Hole 3 stands twice,
// once plain and once assisted, which is no duplicate because the mode is part of the key. A
// reader should find three holes and one round in it.
const std::string good = "fenlark scores 1\n"
                         "# a comment\n"
                         "\n"
                         "hole 3 2 plain 00000000000000ab The Nine\n"
                         "hole 3 1 assisted 00000000000000ab The Nine\n"
                         "hole 1 4 plain FFFFFFFFFFFFFFFF Another Course\n"
                         "round 24 25 plain 0123456789abcdef The Nine\n";

// Counts line breaks, not lines, so text after the last break is left out. On an error stream the
// result is the number of reports, given that a report is one line with its break: a result of 1
// means it was said once and not again.
int lineCount(const std::string& s) {
    return int(std::count(s.begin(), s.end(), '\n'));
}

namespace fs = std::filesystem;

// The lock another game holds: flock belongs to an open file description, so a second open
// of the lock file in this process stands for another game.
class HeldLock {
public:
    // The lock file is created if no game has made it yet. LOCK_NB makes a lock that is already
    // taken fail the test at once, where a plain LOCK_EX would hang it.
    explicit HeldLock(const std::string& lockFile) {
        fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0) << lockFile;
        EXPECT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB)) << lockFile;
    }
    ~HeldLock() { release(); }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    // Closing the only descriptor of the open file description drops its flock, so no LOCK_UN is
    // needed. Setting fd to -1 lets a test release early and the destructor call this again
    // without effect.
    void release() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    int fd = -1;
};

// Polls until the condition holds; false after a deadline far beyond any real need.
bool eventually(const std::function<bool()>& condition) {
    // The steady clock does not jump when the system time is set, so the deadline stays 30 seconds
    // away.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tried before the clock is looked at, so one that already holds returns at
    // once with no sleep, and it is tried at least once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// stat follows symbolic links, so for a link the answer is about the file at its end. The mask
// 07777 drops the file type bits, which would otherwise spoil a comparison with a plain 0600.
mode_t permissions(const std::string& file) {
    struct stat info;
    EXPECT_EQ(0, ::stat(file.c_str(), &info)) << file;
    return info.st_mode & 07777;
}

// The umask can only be read by setting another, so it is 0 for a moment and then put back. It
// belongs to the whole process: call this when no other thread is making files, since those would
// get their permissions unmasked.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// An absolute first folder wins. When it is unset, empty or relative, the path is built under the
// home folder instead. With no absolute folder in either place the answer is the empty path, which
// Bests takes as having nowhere to save.
TEST(Bests, TheFileLivesInTheDataFolder) {
    const struct {
        const char* xdg;
        const char* home;
        const char* path;
    } cases[] = {
        {"/data", "/home/a", "/data/fenlark/scores.txt"},
        {nullptr, "/home/a", "/home/a/.local/share/fenlark/scores.txt"},
        {"", "/home/a", "/home/a/.local/share/fenlark/scores.txt"},
        {"relative/data", "/home/a", "/home/a/.local/share/fenlark/scores.txt"},
        {"/data", nullptr, "/data/fenlark/scores.txt"},
        {nullptr, nullptr, ""},
        {"x", "y", ""},
    };
    // A null pointer is printed as "(unset)" because streaming a null char pointer is undefined
    // behaviour.
    for (const auto& c : cases)
        EXPECT_EQ(c.path, Bests::defaultPath(c.xdg, c.home))
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// Checks each field of the sample by its key, so fields read in the wrong order would show.
TEST(Bests, AGoodFileReadsToItsEntries) {
    ScoreTable table;
    std::string reason;
    ASSERT_TRUE(parseScores(good, table, &reason)) << reason;
    ASSERT_EQ(3u, table.holes.size());
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. The values are the hash first and then the strokes, while the file's line has the
    // strokes before the hash.
    EXPECT_EQ((HoleBest{0xab, 2}), table.holes.at(HoleKey{"The Nine", 3, false}));
    EXPECT_EQ((HoleBest{0xab, 1}), table.holes.at(HoleKey{"The Nine", 3, true}));
    // Sixteen upper-case F digits are the largest 64-bit hash, so this also shows that no bit is
    // lost in reading.
    EXPECT_EQ((HoleBest{~0ull, 4}), table.holes.at(HoleKey{"Another Course", 1, false}));
    ASSERT_EQ(1u, table.rounds.size());
    // "round 24 25" is 24 strokes against a par of 25.
    EXPECT_EQ((RoundBest{0x0123456789abcdefull, 24, 25}),
              table.rounds.at(RoundKey{"The Nine", false}));
}

// One row for each way a text can be accepted or refused. Order matters in some: "fenlark sco" is
// reported as cut short and not as a wrong header, so the missing last line break is found first.
// The NUL row gives its length, 36, because a string built from the bare literal would end at the
// NUL. The garbage row splits its literal after \x7f, since the E that follows would be read as
// one more hexadecimal digit.
TEST(Bests, EachScoresTextHasItsOutcome) {
    const std::string head = "fenlark scores 1\n";
    const struct {
        const char* what;
        std::string text;
        std::string reason; // empty when it reads
    } cases[] = {
        {"only the header", head, ""},
        {"line ends CR LF", "fenlark scores 1\r\nhole 1 1 plain 0000000000000001 A\r\n", ""},
        {"tabs between fields", head + "hole\t1\t1\tplain\t0000000000000001\tA B\n", ""},
        {"the largest numbers",
         head + "hole 99 99 plain 0000000000000001 A\nround 9801 9801 "
                "plain 0000000000000001 A\n",
         ""},
        {"an empty file", "", "the file is empty: no \"fenlark scores 1\" line"},
        {"no header", "hole 1 1 plain 0000000000000001 A\n",
         "line 1: not a scores file: the first line is not \"fenlark scores 1\""},
        {"a newer format", "fenlark scores 2\n",
         "line 1: format \"2\" is not one this version of the game reads"},
        {"cut short", head + "hole 1 1 plain 00000",
         "line 2: the last line has no line break (the file is cut short)"},
        {"cut short in the header", "fenlark sco",
         "line 1: the last line has no line break (the file is cut short)"},
        {"an unknown entry", head + "best 1\n", "line 2: unknown entry \"best\""},
        {"hole 0", head + "hole 0 1 plain 0000000000000001 A\n",
         "line 2: the hole number must be from 1 to 99"},
        {"hole 100", head + "hole 100 1 plain 0000000000000001 A\n",
         "line 2: the hole number must be from 1 to 99"},
        {"strokes 0", head + "hole 1 0 plain 0000000000000001 A\n",
         "line 2: the strokes must be from 1 to 99"},
        {"strokes -1", head + "hole 1 -1 plain 0000000000000001 A\n",
         "line 2: the strokes must be from 1 to 99"},
        {"strokes of twenty digits",
         head + "hole 1 99999999999999999999 plain 0000000000000001 A\n",
         "line 2: the strokes must be from 1 to 99"},
        {"round strokes 9802", head + "round 9802 3 plain 0000000000000001 A\n",
         "line 2: the strokes must be from 1 to 9801"},
        {"round par 0", head + "round 3 0 plain 0000000000000001 A\n",
         "line 2: the par must be from 1 to 9801"},
        {"an unknown mode", head + "hole 1 1 easy 0000000000000001 A\n",
         "line 2: the mode must be \"plain\" or \"assisted\""},
        {"a short hash", head + "hole 1 1 plain 01 A\n",
         "line 2: the hash must be 16 hexadecimal digits"},
        {"a hash that is no number", head + "hole 1 1 plain 000000000000000z A\n",
         "line 2: the hash must be 16 hexadecimal digits"},
        {"no course", head + "hole 1 1 plain 0000000000000001\n",
         "line 2: no course title, or one longer than 100 characters"},
        {"a course of 101 characters",
         head + "hole 1 1 plain 0000000000000001 " + std::string(101, 'c') + "\n",
         "line 2: no course title, or one longer than 100 characters"},
        {"a hole twice",
         head + "hole 1 1 plain 0000000000000001 A\nhole 1 2 plain "
                "0000000000000002 A\n",
         "line 3: a second best for hole 1 of \"A\""},
        {"a round twice",
         head + "round 1 1 plain 0000000000000001 A\nround 2 2 plain "
                "0000000000000001 A\n",
         "line 3: a second best round of \"A\""},
        {"a NUL byte", head + std::string("hole 1 1 plain 0000000000000001 A\0B\n", 36),
         "line 2: the line holds a control character"},
        {"a line of 4097 characters", head + "#" + std::string(4096, 'x') + "\n",
         "line 2: the line is longer than 4096 characters"},
        {"binary garbage",
         "\x7f"
         "ELF\x02\x01\x01\n",
         "line 1: the line holds a control character"},
    };
    // Each row gets a fresh table and reason, so nothing left by one text can pass for the result
    // of the next.
    for (const auto& c : cases) {
        ScoreTable table;
        // This entry is in none of the texts. It shows whether a failed read has touched the
        // caller's table.
        table.holes[HoleKey{"untouched", 1, false}] = HoleBest{1, 1};
        std::string reason;
        const bool ok = parseScores(c.text, table, &reason);
        if (c.reason.empty()) {
            EXPECT_TRUE(ok) << c.what << ": " << reason;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(c.reason, reason) << c.what;
            EXPECT_EQ(1u, table.holes.count(HoleKey{"untouched", 1, false})) << c.what;
        }
    }
}

// The entries sit at the edges of what the format holds: hashes of zero and of all ones, hole 99,
// 99 strokes in a hole and 9801 in a round, and titles with double blanks or a tab inside, which
// must not be squeezed or split as field separators.
TEST(Bests, AWrittenTableReadsBackTheSame) {
    ScoreTable table;
    table.holes[HoleKey{"The Nine", 1, false}] = HoleBest{0, 1};
    table.holes[HoleKey{"The Nine", 99, true}] = HoleBest{~0ull, 99};
    table.holes[HoleKey{"Zz  two  blanks", 5, false}] = HoleBest{0x1234, 7};
    table.rounds[RoundKey{"The Nine", false}] = RoundBest{0xabcdef, 9801, 9801};
    table.rounds[RoundKey{"The Nine", true}] = RoundBest{1, 1, 1};
    table.rounds[RoundKey{"Tab\tinside", false}] = RoundBest{2, 3, 4};
    const std::string text = formatScores(table);
    ScoreTable back;
    std::string reason;
    ASSERT_TRUE(parseScores(text, back, &reason)) << reason << "\n" << text;
    EXPECT_EQ(table, back);
    // A person can read it: one line a best, after the header and its comments.
    EXPECT_EQ(0u, text.rfind("fenlark scores 1\n", 0));
    // The line breaks at both ends make the search match a whole line. The hash 0x1234 is padded
    // to 16 digits, and the two double blanks in the title are still there.
    EXPECT_NE(std::string::npos, text.find("\nhole 5 7 plain 0000000000001234 Zz  two  blanks\n"));
    EXPECT_NE(std::string::npos, text.find("\nround 9801 9801 plain 0000000000abcdef The Nine\n"));
    // Starting with a stale entry shows that a successful read replaces the table; if it only
    // added to it, the entry would remain.
    ScoreTable empty;
    empty.holes[HoleKey{"stale", 1, false}] = HoleBest{1, 1};
    ASSERT_TRUE(parseScores(formatScores(ScoreTable{}), empty, &reason)) << reason;
    EXPECT_EQ(ScoreTable{}, empty);
    // Three holes and three rounds add exactly six lines to what an empty table writes, so no
    // entry takes two lines or is dropped.
    EXPECT_EQ(lineCount(formatScores(ScoreTable{})) + 6, lineCount(text));
}

// Follows one file through a run of records. After each step a new Bests reads the file, as the
// next game would, so the answer in memory and the one on disk are checked together.
TEST(Bests, RecordsAreSavedAndReadByTheNextGame) {
    TempFolder dir;
    // Neither the folders nor the file exist yet. That is the normal first start: the bests are
    // enabled, nothing is reported, and the first save makes the folders.
    const std::string file = dir.path("data/fenlark/scores.txt");
    std::ostringstream errors;
    Bests bests(file, errors);
    EXPECT_TRUE(bests.enabled());
    const HoleKey h1{"The Nine", 1, false};
    EXPECT_FALSE(bests.hole(h1, 5).has_value());
    // A record counts as new only when it beats the kept one under the same hash. After 4 strokes,
    // 5 is worse and a second 4 is only equal, so both answer false; 3 is new. With hash 9 there
    // is nothing to beat, so 6 is new as well.
    const struct {
        int strokes;
        std::uint64_t hash;
        bool newBest;
        int kept;
    } steps[] = {
        {4, 5, true, 4},
        {5, 5, false, 4},
        {4, 5, false, 4},
        {3, 5, true, 3},
        // The hole changed: its old best is forgotten, even for a worse score.
        {6, 9, true, 6},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(s.newBest, bests.recordHole(h1, s.hash, s.strokes)) << s.strokes;
        EXPECT_EQ(s.kept, bests.hole(h1, s.hash)) << s.strokes;
        // Read anew even after a step that set no best, to show that such a step leaves the file's
        // entry alone.
        Bests reread(file, errors);
        EXPECT_EQ(s.kept, reread.hole(h1, s.hash)) << s.strokes;
    }
    // Asked with the old hash 5, the hole has no best any more: the entry now carries hash 9, and
    // a best counts only for the hash it was made with.
    EXPECT_FALSE(bests.hole(h1, 5).has_value());
    // Plain and assisted are separate bests, so the plain 6 does not answer for assisted play.
    EXPECT_FALSE(bests.hole(HoleKey{"The Nine", 1, true}, 9).has_value());
    EXPECT_TRUE(bests.recordRound(RoundKey{"The Nine", false}, 7, 20, 18));
    EXPECT_FALSE(bests.recordRound(RoundKey{"The Nine", false}, 7, 21, 18));
    Bests reread(file, errors);
    ASSERT_TRUE(reread.round(RoundKey{"The Nine", false}, 7).has_value());
    EXPECT_EQ(20, reread.round(RoundKey{"The Nine", false}, 7)->strokes);
    // Rounds follow the same rule as holes: another hash gives no best.
    EXPECT_FALSE(reread.round(RoundKey{"The Nine", false}, 8).has_value());
    // Scores the file cannot hold are not taken.
    EXPECT_FALSE(bests.recordHole(HoleKey{"", 1, false}, 1, 1));
    // A line break in the title would split the entry in two and make the file unreadable for the
    // next game.
    EXPECT_FALSE(bests.recordHole(HoleKey{"Line\nbreak", 1, false}, 1, 1));
    // Blanks separate the fields, so a title's leading blank would be lost in reading and the
    // entry would come back under another key.
    EXPECT_FALSE(bests.recordHole(HoleKey{" Blank first", 1, false}, 1, 1));
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 0, false}, 1, 1));
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 0));
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 100));
    // The refusals above are silent: they are answers to the caller, not faults of the file.
    EXPECT_EQ("", errors.str());
    ScoreTable onDisk;
    ASSERT_TRUE(parseScores(TempFolder::read(file), onDisk, nullptr));
    // Hole 1 alone is left: its entry for hash 5 was replaced by the one for hash 9, and none of
    // the refused scores reached the file.
    EXPECT_EQ(1u, onDisk.holes.size());
}

// A save writes a complete new file beside the old one and then renames it over the old one, so a
// reader finds either the old text or the new. This stops the save between the two steps.
TEST(Bests, ACrashBeforeTheRenameLeavesTheOldFile) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    std::ostringstream errors;
    Bests bests(file, errors);
    ASSERT_TRUE(bests.recordHole(HoleKey{"C", 1, false}, 1, 3));
    const std::string before = TempFolder::read(file);

    bool reached = false;
    // Returning false from the hook makes the save stop there, with the new file left behind as a
    // crash would leave it.
    bests.beforeRename = [&] {
        reached = true;
        // The new file is complete and on disk beside the old one.
        ScoreTable pending;
        EXPECT_TRUE(parseScores(TempFolder::read(file + ".new"), pending, nullptr));
        // The new file holds the earlier hole and the one being saved, so the rename alone is
        // still to come.
        EXPECT_EQ(2u, pending.holes.size());
        return false;
    };
    bests.recordHole(HoleKey{"C", 2, false}, 1, 4);
    // Without this check the test would also pass if the hook had not been called and nothing had
    // been saved.
    EXPECT_TRUE(reached);
    EXPECT_EQ(before, TempFolder::read(file));
    Bests after(file, errors);
    EXPECT_EQ(3, after.hole(HoleKey{"C", 1, false}, 1));
    // The leftover file is complete and readable, yet its hole 2 is not picked up: a new game
    // reads the real file only.
    EXPECT_FALSE(after.hole(HoleKey{"C", 2, false}, 1).has_value());

    // The next game's save goes through over the leftover file.
    EXPECT_TRUE(after.recordHole(HoleKey{"C", 3, false}, 1, 2));
    Bests last(file, errors);
    EXPECT_EQ(3, last.hole(HoleKey{"C", 1, false}, 1));
    EXPECT_EQ(2, last.hole(HoleKey{"C", 3, false}, 1));
    // The later save wrote over the leftover and renamed it away, so an abandoned file does not
    // stay in the folder.
    EXPECT_FALSE(std::filesystem::exists(file + ".new"));
    EXPECT_EQ("", errors.str());
}

// For each kind of damage the game goes on without bests, since a save would write over something
// the player may still want to repair. The file must keep its bytes, and the report must name both
// the file and the reason.
TEST(Bests, ADamagedFileIsReportedOnceAndLeftByteForByte) {
    const std::string head = "fenlark scores 1\n";
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "not a scores file"},
        {"control characters", std::string("fenlark scores 1\n\x1a\n\0\0\0\n", 23),
         "line 2: the line holds a control character"},
        {"cut short", head + "hole 1 2 plain 00000000", "cut short"},
        {"a newer format", "fenlark scores 7\nwhatever 1\n", "is not one this version"},
        {"a number out of range", head + "hole 1 100 plain 0000000000000001 A\n",
         "the strokes must be from 1 to 99"},
        {"a 10 MB line", head + std::string(10u << 20, 'x') + "\n", "is larger than 4194304 bytes"},
        {"empty", "", "the file is empty"},
    };
    // The long line is 10 << 20, or 10485760 bytes, and the reason expected is the file's size,
    // not the length of the line: the limit of 4194304 bytes comes first.
    for (const auto& c : cases) {
        TempFolder dir;
        const std::string file = dir.write("scores.txt", c.bytes);
        std::ostringstream errors;
        Bests bests(file, errors);
        EXPECT_FALSE(bests.enabled()) << c.what;
        // A refused record answers false and leaves no best to show, so the caller does not
        // announce a best that will be gone.
        EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 1)) << c.what;
        EXPECT_FALSE(bests.recordRound(RoundKey{"A", false}, 1, 1, 1)) << c.what;
        EXPECT_FALSE(bests.hole(HoleKey{"A", 1, false}, 1).has_value()) << c.what;
        EXPECT_EQ(c.bytes, TempFolder::read(file)) << c.what;
        // Not even a new file is begun beside a damaged one.
        EXPECT_FALSE(std::filesystem::exists(file + ".new")) << c.what;
        const std::string said = errors.str();
        // Two records were tried after the failed read, and the report is still a single line.
        EXPECT_EQ(1, lineCount(said)) << c.what << ": " << said;
        EXPECT_NE(std::string::npos, said.find(file)) << c.what << ": " << said;
        // Only a part of the message is looked for here; the exact texts are checked where the
        // parser is tested by itself.
        EXPECT_NE(std::string::npos, said.find(c.reason)) << c.what << ": " << said;
    }
}

// The folder has a file inside, so a rename over it or a removal of it would show as lost content.
TEST(Bests, AFolderInPlaceOfTheFileIsReportedAndLeft) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    // Writing a file below "scores.txt" turns that name into a folder.
    dir.write("scores.txt/inside", "x");
    std::ostringstream errors;
    Bests bests(file, errors);
    EXPECT_FALSE(bests.enabled());
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 1));
    EXPECT_EQ("x", TempFolder::read(file + "/inside"));
    EXPECT_NE(std::string::npos, errors.str().find(file + ": is a folder, not a file"));
    EXPECT_EQ(1, lineCount(errors.str()));
}

// The file was good when the game began, so the damage can be found only because a record reads
// the file again before it saves. Had the save relied on the table in memory, it would have
// replaced the damaged text.
TEST(Bests, AFileDamagedByAnotherProgramMidGameIsLeftAsItIs) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    std::ostringstream errors;
    Bests bests(file, errors);
    ASSERT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3));
    // The text stops in the middle of a field and has no last line break, as after an interrupted
    // copy.
    const std::string damaged = "fenlark scores 1\nhole 1 3 pla";
    dir.write("scores.txt", damaged);
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 2, false}, 1, 3));
    // The second try finds the bests switched off already, so it adds no second report.
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 3, false}, 1, 3));
    EXPECT_EQ(damaged, TempFolder::read(file));
    EXPECT_EQ(1, lineCount(errors.str())) << errors.str();
    // The damage turns the bests off for the rest of this game, not just for the one record.
    EXPECT_FALSE(bests.enabled());
}

// An unwritable place differs from a damaged file: there is nothing to harm, so the bests stay
// enabled and are kept in memory until the game ends. Records are answered as usual, and only the
// first failed save is reported.
TEST(Bests, AnUnwritableFolderIsReportedOnceAndTheBestsLastTheGame) {
    TempFolder dir;
    // A regular file where a folder should be stops every user, root too.
    dir.write("blocked", "not a folder");
    const struct {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"the folder cannot be made", dir.path("blocked/fenlark/scores.txt"), "cannot make"},
        {"the new file cannot be made", dir.path("open/scores.txt"), "Is a directory"},
    };
    // The name the new file would take is now a folder, so opening it for writing fails with "Is a
    // directory", for root as well. It must exist before the loop runs the second case.
    dir.write("open/scores.txt.new/x", "");
    for (const auto& c : cases) {
        std::ostringstream errors;
        Bests bests(c.file, errors);
        EXPECT_TRUE(bests.enabled()) << c.what;
        EXPECT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3)) << c.what;
        EXPECT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 2)) << c.what;
        // An equal score is no new best, judged by the table in memory, as there is no file to
        // read.
        EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 2)) << c.what;
        EXPECT_TRUE(bests.recordRound(RoundKey{"A", false}, 1, 9, 9)) << c.what;
        // The best of this game is the 2 that followed the 3, although neither could be saved.
        EXPECT_EQ(2, bests.hole(HoleKey{"A", 1, false}, 1)) << c.what;
        const std::string said = errors.str();
        EXPECT_EQ(1, lineCount(said)) << c.what << ": " << said;
        EXPECT_NE(std::string::npos, said.find(c.file)) << c.what << ": " << said;
        EXPECT_NE(std::string::npos, said.find(c.reason)) << c.what << ": " << said;
        EXPECT_FALSE(std::filesystem::exists(c.file)) << c.what;
    }
    EXPECT_EQ("not a folder", TempFolder::read(dir.path("blocked")));
}

// An empty path is what defaultPath gives when it finds no usable folder. It turns the bests off,
// and the refused record that follows adds nothing to the one report.
TEST(Bests, NoPlaceForTheFileIsReportedOnce) {
    std::ostringstream errors;
    Bests bests("", errors);
    EXPECT_FALSE(bests.enabled());
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3));
    EXPECT_EQ(1, lineCount(errors.str()));
}

// Both games open the file before either saves, so each begins with an empty table. A save that
// wrote its own table only would wipe out the other's hole; reading the file first and merging is
// what keeps both.
TEST(Bests, TwoGamesMergeWhatEachOtherWrote) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    std::ostringstream errors;
    Bests first(file, errors), second(file, errors);
    EXPECT_TRUE(first.recordHole(HoleKey{"A", 1, false}, 1, 3));
    EXPECT_TRUE(second.recordHole(HoleKey{"A", 2, false}, 1, 4));
    // The second game's save kept the first game's hole.
    Bests reader(file, errors);
    EXPECT_EQ(3, reader.hole(HoleKey{"A", 1, false}, 1));
    EXPECT_EQ(4, reader.hole(HoleKey{"A", 2, false}, 1));
    // The first game now knows the second's best and does not count a worse score as new.
    EXPECT_FALSE(first.recordHole(HoleKey{"A", 2, false}, 1, 5));
    EXPECT_EQ(4, first.hole(HoleKey{"A", 2, false}, 1));
    // This works the other way too: the second game beats the first one's 3 with a 2, and the
    // entry is replaced, not doubled.
    EXPECT_TRUE(second.recordHole(HoleKey{"A", 1, false}, 1, 2));
    Bests last(file, errors);
    EXPECT_EQ(2, last.hole(HoleKey{"A", 1, false}, 1));
    EXPECT_EQ(4, last.hole(HoleKey{"A", 2, false}, 1));
    EXPECT_EQ("", errors.str());
}

// Two threads stand for two games. Reading, merging and renaming must happen under one lock: if
// both read the same old file, the later rename would drop what the earlier one had added.
TEST(Bests, TwoGamesSavingAtOnceLoseNothing) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    constexpr int holes = 40;
    // Each thread has its own Bests and its own error stream, so the file is the only thing they
    // share.
    auto game = [&](const char* course) {
        std::ostringstream errors;
        Bests bests(file, errors);
        // The strokes h % 9 + 1 run from 1 to 9, for example 9 for hole 8, 1 for hole 9 and 2 for
        // hole 10, which stays within the range a hole can have and can be worked out again in the
        // check below.
        for (int h = 1; h <= holes; ++h)
            bests.recordHole(HoleKey{course, h, false}, 1, h % 9 + 1);
        EXPECT_EQ("", errors.str());
    };
    std::thread a(game, "First"), b(game, "Second");
    // The file may be read only after both threads have ended, since a save held up by the other
    // game's lock can come late.
    a.join();
    b.join();
    ScoreTable table;
    std::string reason;
    ASSERT_TRUE(parseScores(TempFolder::read(file), table, &reason)) << reason;
    // Two courses of 40 holes make 80 entries. The count comes before the lookups below because
    // operator[] adds an empty entry for a missing key.
    EXPECT_EQ(std::size_t(2 * holes), table.holes.size());
    for (int h = 1; h <= holes; ++h) {
        EXPECT_EQ(h % 9 + 1, (table.holes[HoleKey{"First", h, false}].strokes)) << h;
        EXPECT_EQ(h % 9 + 1, (table.holes[HoleKey{"Second", h, false}].strokes)) << h;
    }
}

// However the owner links the file, the save goes to the file at the end of the links, the
// links stay links, and the next game reads the bests through them.
TEST(Bests, ASymbolicLinkIsWrittenThroughAndStaysALink) {
    // A relative target is resolved from the folder the link lies in, so "../kept/scores.txt" in
    // data leads to kept. The last row points to a file that is not there yet: the save has to
    // make it at the end of the link.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // name, what it points to
        const char* target;                                     // under the test's folder
        bool targetExists;
    } cases[] = {
        {"a relative link", {{"data/scores.txt", "../kept/scores.txt"}}, "kept/scores.txt", true},
        {"an absolute link", {{"data/scores.txt", "ABS/kept/scores.txt"}}, "kept/scores.txt", true},
        {"a chain of two",
         {{"data/scores.txt", "middle.txt"}, {"data/middle.txt", "../kept/real.txt"}},
         "kept/real.txt",
         true},
        {"a link to no file yet", {{"data/scores.txt", "../kept/new.txt"}}, "kept/new.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        fs::create_directories(dir.path("data"));
        fs::create_directories(dir.path("kept"));
        if (c.targetExists)
            dir.write(c.target, "fenlark scores 1\nhole 1 5 plain 0000000000000001 A\n");
        for (const auto& [name, to] : c.links) {
            std::string pointsTo = to;
            // An absolute target cannot stand in the table because the test's folder is known only
            // when it runs. "ABS/" marks where its path goes, and the four characters are cut off.
            if (pointsTo.rfind("ABS/", 0) == 0)
                pointsTo = dir.path(pointsTo.substr(4));
            fs::create_symlink(pointsTo, dir.path(name));
        }
        const std::string file = dir.path("data/scores.txt");
        std::ostringstream errors;
        {
            Bests bests(file, errors);
            // With a target file, the best of 5 is read through the link. With none, there is no
            // best yet, and the missing file is not reported.
            EXPECT_EQ(c.targetExists ? std::optional<int>(5) : std::nullopt,
                      bests.hole(HoleKey{"A", 1, false}, 1));
            EXPECT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3));
        }
        // is_symlink looks at the name itself and does not follow it. A rename onto the link's own
        // name would have put a regular file there and left the linked one out of date.
        for (const auto& [name, to] : c.links)
            EXPECT_TRUE(fs::is_symlink(dir.path(name))) << name;
        EXPECT_NE(
            std::string::npos,
            TempFolder::read(dir.path(c.target)).find("\nhole 1 3 plain 0000000000000001 A\n"))
            << TempFolder::read(dir.path(c.target));
        // The lock and the new file belong beside the file written, not beside the link.
        EXPECT_TRUE(fs::exists(dir.path(std::string(c.target) + ".lock")));
        // Games that reach one file by different names must meet at the same lock, which works
        // only if the lock's name comes from the end of the links.
        EXPECT_FALSE(fs::exists(file + ".lock"));
        EXPECT_FALSE(fs::exists(file + ".new"));
        Bests next(file, errors);
        EXPECT_EQ(3, next.hole(HoleKey{"A", 1, false}, 1));
        EXPECT_EQ("", errors.str());
    }
}

// Links that lead nowhere a file can be written, each reported once and nothing on disk
// touched: a loop cannot even be read (no bests this game); a link into a folder that does
// not exist keeps the bests for this game, the game making no folder of the owner's.
TEST(Bests, ALinkThatCannotBeWrittenThroughIsReportedAndLeft) {
    // Here "kept" means that records are accepted and shown during this game, although they cannot
    // reach a file.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;
        bool kept; // for this game
        const char* reason;
    } cases[] = {
        {"a loop",
         {{"scores.txt", "other.txt"}, {"other.txt", "scores.txt"}},
         false,
         "Too many levels of symbolic links"},
        {"a link into no folder",
         {{"scores.txt", "missing/scores.txt"}},
         true,
         "missing/scores.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        for (const auto& [name, to] : c.links)
            fs::create_symlink(to, dir.path(name));
        const std::string file = dir.path("scores.txt");
        std::ostringstream errors;
        Bests bests(file, errors);
        // In the loop both records are refused; behind the missing folder both are new, 3 and then
        // 2, and the 2 is the best that shows.
        EXPECT_EQ(c.kept, bests.recordHole(HoleKey{"A", 1, false}, 1, 3));
        EXPECT_EQ(c.kept, bests.recordHole(HoleKey{"A", 1, false}, 1, 2));
        EXPECT_EQ(c.kept ? std::optional<int>(2) : std::nullopt,
                  bests.hole(HoleKey{"A", 1, false}, 1));
        const std::string said = errors.str();
        EXPECT_EQ(1, lineCount(said)) << said;
        // The report names the path the game was given, so the player can find the link; the
        // reason then tells where it fails.
        EXPECT_NE(std::string::npos, said.find(file)) << said;
        EXPECT_NE(std::string::npos, said.find(c.reason)) << said;
        // read_symlink gives the stored text unresolved, so a link that was replaced or pointed
        // elsewhere would show here.
        for (const auto& [name, to] : c.links)
            EXPECT_EQ(to, fs::read_symlink(dir.path(name)).string()) << name;
        EXPECT_FALSE(fs::exists(dir.path("missing")));
    }
}

// The rewritten file keeps the permissions its owner gave it, through a link too; a new
// file gets the usual ones.
TEST(Bests, TheFilesPermissionsAreKept) {
    // Renaming a new file into place would bring that file's own permissions with it, so the old
    // ones have to be carried over before the rename. The rows are narrower and wider than 0644,
    // so falling back to the usual mode would fail in each.
    const struct {
        const char* what;
        mode_t mode;
        bool linked;
    } cases[] = {
        {"private", 0600, false},
        {"shared with the group", 0640, false},
        {"writable by the group", 0664, false},
        {"private behind a link", 0600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string real = dir.write("real/scores.txt", "fenlark scores 1\n");
        // chmod is not subject to the umask, so the mode is exactly the one in the row; a mode
        // given when creating a file could lose bits.
        ASSERT_EQ(0, ::chmod(real.c_str(), c.mode));
        std::string file = real;
        if (c.linked) {
            file = dir.path("scores.txt");
            fs::create_symlink(real, file);
        }
        std::ostringstream errors;
        Bests bests(file, errors);
        ASSERT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3));
        // This second save copies its permissions from the file the first save made, which shows
        // that they last beyond one rewrite.
        ASSERT_TRUE(bests.recordRound(RoundKey{"A", false}, 2, 3, 3));
        EXPECT_EQ(c.mode, permissions(real));
        // Finding the round proves that the second save took place; otherwise the permissions
        // could match because nothing was written.
        EXPECT_NE(std::string::npos, TempFolder::read(real).find("\nround 3 3 plain "));
        EXPECT_EQ("", errors.str());
    }
    // From here on there is no earlier file to copy permissions from. The new one gets 0644 less
    // the umask: 0644 under a umask of 022, and 0600 under 077.
    TempFolder dir;
    const std::string file = dir.path("fenlark/scores.txt");
    std::ostringstream errors;
    Bests bests(file, errors);
    ASSERT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3));
    EXPECT_EQ(mode_t(0644 & ~currentUmask()), permissions(file));
}

// The owner's comment and blank lines stay where they were through saves, entries are
// updated in their own lines, and new ones come at the end. The game's own note on the
// format, as an older version wrote it, is brought up to date.
TEST(Bests, CommentLinesSurviveASave) {
    TempFolder dir;
    // The lines end in CR LF, and one comment has blanks before and after its text, so the test
    // can tell what a save changes from what it leaves.
    const std::string owners = "fenlark scores 1\r\n"
                               "# my scores, synced from the laptop\r\n"
                               "hole 1 5 plain 0000000000000001 A\r\n"
                               "\r\n"
                               "   # indented, with trailing blanks   \r\n"
                               "hole 2 4 plain 0000000000000002 A\r\n"
                               "# last words\r\n";
    const std::string file = dir.write("scores.txt", owners);
    std::ostringstream errors;
    Bests bests(file, errors);
    // Hole 2 of A goes from 4 strokes to 3 under the same hash, so it is changed in its own line.
    // B has no line yet and is added at the end, after the last comment.
    ASSERT_TRUE(bests.recordHole(HoleKey{"A", 2, false}, 2, 3));
    ASSERT_TRUE(bests.recordHole(HoleKey{"B", 1, false}, 7, 2));
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 6)) << "no better: nothing saved";
    // A save writes all the lines with a plain line feed, but the blanks inside a comment line are
    // kept as they were.
    EXPECT_EQ("fenlark scores 1\n"
              "# my scores, synced from the laptop\n"
              "hole 1 5 plain 0000000000000001 A\n"
              "\n"
              "   # indented, with trailing blanks   \n"
              "hole 2 3 plain 0000000000000002 A\n"
              "# last words\n"
              "hole 1 2 plain 0000000000000007 B\n",
              TempFolder::read(file));

    // The older game's note is replaced by the current one; what follows it stays.
    const std::string olderNote = "fenlark scores 1\n"
                                  "# Best scores kept by Fenlark, one line a best:\n"
                                  "#   hole NUMBER STROKES plain|assisted HASH COURSE\n"
                                  "#   round STROKES PAR plain|assisted HASH COURSE\n"
                                  "# HASH is FNV-1a 64 of the hole file, or of the course's limit "
                                  "and holes.\n"
                                  "# mine\n"
                                  "hole 1 5 plain 0000000000000001 A\n";
    dir.write("older.txt", olderNote);
    Bests older(dir.path("older.txt"), errors);
    ASSERT_TRUE(older.recordHole(HoleKey{"A", 1, false}, 1, 4));
    // What an empty table writes is the header followed by the current note, so the expected text
    // needs no copy of the note's wording.
    const std::string fresh = formatScores(ScoreTable{});
    EXPECT_EQ(fresh + "# mine\nhole 1 4 plain 0000000000000001 A\n",
              TempFolder::read(dir.path("older.txt")));
    // The older note has no "@COURSE", so finding it in the new one shows that the two differ and
    // that a replacement really took place.
    EXPECT_NE(std::string::npos, fresh.find("@COURSE")) << fresh;
    EXPECT_EQ("", errors.str());
}

// The file's lines read back to themselves: comments, entries of both forms, in order.
TEST(Bests, AFileWithCommentsReadsBackTheSame) {
    // The three hole 3 entries share title, number and mode, and differ only in their course mark:
    // aa, bb and none. The line with a lone tab must count as blank and still be kept with its
    // tab.
    const std::string text = "fenlark scores 1\n"
                             "# one\n"
                             "round 9 9 assisted 0000000000000003 @00000000000000aa The Nine\n"
                             "\t\n"
                             "hole 3 2 plain 0000000000000001 @00000000000000aa The Nine\n"
                             "hole 3 2 plain 0000000000000002 @00000000000000bb The Nine\n"
                             "hole 3 4 plain 0000000000000002 The Nine\n"
                             "# two\n";
    ScoresFile file;
    std::string reason;
    ASSERT_TRUE(parseScoresFile(text, file, &reason)) << reason;
    EXPECT_EQ(text, formatScoresFile(file));
    ASSERT_EQ(7u, file.lines.size());
    EXPECT_EQ("\t", file.lines[2].text);
    EXPECT_EQ(ScoresLine::Kind::hole, file.lines[3].kind);
    EXPECT_EQ((HoleKey{"The Nine", 3, false, 0xaa}), file.lines[3].hole);
    // The parsed file also carries a table made from the same lines. The three marks make three
    // keys, so none of them is a second best for the same hole.
    EXPECT_EQ(3u, file.table.holes.size());
    // A key without a course finds the unmarked line, with hash 2 and 4 strokes, and not one of
    // the two marked ones.
    EXPECT_EQ((HoleBest{2, 4}), file.table.holes.at(HoleKey{"The Nine", 3, false}));
    EXPECT_EQ((RoundBest{3, 9, 9}), file.table.rounds.at(RoundKey{"The Nine", true, 0xaa}));
}

// Two courses of one title, each with its own holes: their bests stay apart, in the file too.
// The same hole file at the same place is the same hole, whichever course it is played in.
TEST(Bests, CoursesOfOneTitleKeepTheirOwnBests) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    std::ostringstream errors;
    Bests bests(file, errors);
    // The last field of the key is the course mark. The two holes have everything else in common,
    // so it and the hash are what keep them apart.
    const HoleKey first{"Nine", 1, false, 0xa}, second{"Nine", 1, false, 0xb};
    EXPECT_TRUE(bests.recordHole(first, 0x11, 3));
    EXPECT_TRUE(bests.recordHole(second, 0x22, 5)) << "another hole: not beaten by the 3";
    EXPECT_TRUE(bests.recordRound(RoundKey{"Nine", false, 0xa}, 0x33, 20, 18));
    EXPECT_TRUE(bests.recordRound(RoundKey{"Nine", false, 0xb}, 0x44, 25, 18));
    Bests next(file, errors);
    EXPECT_EQ(3, next.hole(first, 0x11));
    EXPECT_EQ(5, next.hole(second, 0x22));
    EXPECT_EQ(20, next.round(RoundKey{"Nine", false, 0xa}, 0x33)->strokes);
    EXPECT_EQ(25, next.round(RoundKey{"Nine", false, 0xb}, 0x44)->strokes);
    // The mode still separates rounds of the same course: only a plain round was recorded for it.
    EXPECT_FALSE(next.round(RoundKey{"Nine", true, 0xb}, 0x44).has_value());
    const std::string text = TempFolder::read(file);
    EXPECT_NE(std::string::npos,
              text.find("\nhole 1 3 plain 0000000000000011 @000000000000000a Nine\n"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("\nhole 1 5 plain 0000000000000022 @000000000000000b Nine\n"))
        << text;

    // A third course holding the first one's hole 1: its best is that hole's, and a better
    // score there is kept once, not once a course.
    const HoleKey third{"Nine", 1, false, 0xc};
    // No entry has the mark 0xc. The best is found because title, hole, mode and hash agree with
    // the first course's entry.
    EXPECT_EQ(3, next.hole(third, 0x11));
    // The shared best counts in judging a record too: 3 only equals it, so it is not new, while
    // the 2 below is.
    EXPECT_FALSE(next.recordHole(third, 0x11, 3));
    EXPECT_TRUE(next.recordHole(third, 0x11, 2));
    Bests last(file, errors);
    // The 2 was made in the third course and is the first one's best as well, since both name the
    // same entry.
    EXPECT_EQ(2, last.hole(first, 0x11));
    EXPECT_EQ(5, last.hole(second, 0x22));
    ScoreTable onDisk;
    ASSERT_TRUE(parseScores(TempFolder::read(file), onDisk, nullptr));
    // Four records were new in this test's holes and rounds before the third course, yet only two
    // hole entries exist now: its 2 replaced the shared 3 and made no line of its own.
    EXPECT_EQ(2u, onDisk.holes.size());
    EXPECT_EQ("", errors.str());
}

// A file written before courses were told apart: its bests count where their hash matches,
// the next best there takes the old line's place in the new form, and lines of other hashes
// (another course of that title, an older hole) are left as they are.
TEST(Bests, AFileWithTitlesOnlyIsReadAndMovedOverLineByLine) {
    TempFolder dir;
    const std::string file = dir.write("scores.txt", "fenlark scores 1\n"
                                                     "hole 1 4 plain 0000000000000011 Nine\n"
                                                     "hole 2 3 plain 0000000000000099 Nine\n"
                                                     "round 20 18 plain 0000000000000033 Nine\n"
                                                     "# end\n");
    std::ostringstream errors;
    Bests bests(file, errors);
    // The keys carry the mark 0xa, which the lines in the file lack, so a match has to come from
    // title, hole, mode and hash.
    const HoleKey hole1{"Nine", 1, false, 0xa}, hole2{"Nine", 2, false, 0xa};
    const RoundKey round{"Nine", false, 0xa};
    EXPECT_EQ(4, bests.hole(hole1, 0x11));
    EXPECT_FALSE(bests.hole(hole2, 0x22).has_value()) << "hole 2 was another version";
    EXPECT_EQ(20, bests.round(round, 0x33)->strokes);
    EXPECT_FALSE(bests.round(round, 0x34).has_value());
    // The old line's 4 is the score to beat even without a mark. Equalling it is not new, so the
    // line is not moved to the new form yet.
    EXPECT_FALSE(bests.recordHole(hole1, 0x11, 4));
    EXPECT_TRUE(bests.recordHole(hole1, 0x11, 3));
    // The old line for hole 2 has hash 0x99, so it is no best for 0x22 and must not be
    // overwritten; the 6 is new although that line says 3.
    EXPECT_TRUE(bests.recordHole(hole2, 0x22, 6));
    EXPECT_TRUE(bests.recordRound(round, 0x33, 19, 18));
    // Hole 1 and the round keep their places and gain the mark. The old hole 2 line stays as it
    // was, and the new hole 2 entry comes after "# end".
    EXPECT_EQ("fenlark scores 1\n"
              "hole 1 3 plain 0000000000000011 @000000000000000a Nine\n"
              "hole 2 3 plain 0000000000000099 Nine\n"
              "round 19 18 plain 0000000000000033 @000000000000000a Nine\n"
              "# end\n"
              "hole 2 6 plain 0000000000000022 @000000000000000a Nine\n",
              TempFolder::read(file));
    // What the previous version of the game reads: one entry a title, hole and mode.
    ScoreTable older;
    std::string reason;
    ASSERT_TRUE(parseScores(TempFolder::read(file), older, &reason)) << reason;
    // These are three holes and one round. Hole 2 counts twice, once without a mark and once with
    // 0xa, and the two keys differ, so the reader does not refuse the file for a second best.
    EXPECT_EQ(4u, older.holes.size() + older.rounds.size());
    EXPECT_EQ("", errors.str());
}

TEST(Bests, TheCourseMarkIsReadOnlyWhereItIsOne) {
    const std::string head = "fenlark scores 1\nhole 1 1 plain 0000000000000001 ";
    // A mark is "@", exactly 16 hexadecimal digits, then a blank or tab and a title. If any part
    // is missing the whole text is the title, so older files with titles that begin with "@" still
    // read as before.
    const struct {
        const char* rest;
        const char* title;
        // No mark is a state of its own, distinct from a mark of zero.
        std::optional<std::uint64_t> played;
    } cases[] = {
        {"@00000000000000ff Nine", "Nine", 0xff},
        {"@00000000000000FF\tTab Nine", "Tab Nine", 0xff},
        {"@00000000000000ff    Nine  ", "Nine", 0xff},
        {"@00000000000000ff", "@00000000000000ff", std::nullopt},
        {"@00000000000000fg Nine", "@00000000000000fg Nine", std::nullopt},
        {"@0000000000000ff Nine", "@0000000000000ff Nine", std::nullopt},
        {"@00000000000000ffNine", "@00000000000000ffNine", std::nullopt},
        {"Nine @00000000000000ff", "Nine @00000000000000ff", std::nullopt},
        {"@", "@", std::nullopt},
    };
    for (const auto& c : cases) {
        ScoreTable table;
        std::string reason;
        ASSERT_TRUE(parseScores(head + c.rest + "\n", table, &reason)) << c.rest << ": " << reason;
        ASSERT_EQ(1u, table.holes.size()) << c.rest;
        // The table has just one entry, so its first key is the one read from this row. For the
        // marked rows the blanks around the title are gone: "    Nine  " gives "Nine".
        EXPECT_EQ((HoleKey{c.title, 1, false, c.played}), table.holes.begin()->first) << c.rest;
    }
    std::string reason;
    ScoreTable table;
    // The title after the mark is held to the same bounds.
    EXPECT_FALSE(
        parseScores(head + "@00000000000000ff " + std::string(101, 'c') + "\n", table, &reason));
    EXPECT_EQ("line 2: no course title, or one longer than 100 characters", reason);
    // A title of exactly 100 characters passes, which shows that the 18 characters of the mark and
    // its blank do not count towards the limit.
    EXPECT_TRUE(
        parseScores(head + "@00000000000000ff " + std::string(100, 'c') + "\n", table, &reason));
    // Here the title, mode and mark are all the same, so the second line is a true duplicate even
    // though its strokes differ. The message adds the course, since the title alone would not tell
    // which entry is meant.
    EXPECT_FALSE(parseScores("fenlark scores 1\nround 1 1 plain 0000000000000001 @0000000000000001 "
                             "A\nround 2 1 plain 0000000000000001 @0000000000000001 A\n",
                             table, &reason));
    EXPECT_EQ("line 3: a second best round of \"A\" on course 0000000000000001", reason);
}

// Another game holds the lock: the record comes back at once with its answer, the best is
// shown in this game, and it reaches the file as soon as the lock is free.
TEST(Bests, ALockHeldByAnotherGameDelaysTheSaveButNotTheGame) {
    TempFolder dir;
    const std::string file = dir.write("scores.txt", "fenlark scores 1\n# mine\n");
    std::ostringstream errors;
    Bests bests(file, errors);
    // Taken after the game has opened the file and before its first record, so the saves alone
    // meet the lock.
    HeldLock other(file + ".lock");
    EXPECT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3));
    // The 4 is judged against the 3 that is still waiting to be saved, not against the file, which
    // has no entry yet.
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 4));
    EXPECT_TRUE(bests.recordRound(RoundKey{"A", false}, 2, 9, 9));
    EXPECT_EQ(3, bests.hole(HoleKey{"A", 1, false}, 1));
    EXPECT_TRUE(bests.savePending());
    // Writing now would break the other game's read and save, so the file must be unchanged until
    // the lock is free.
    EXPECT_EQ("fenlark scores 1\n# mine\n", TempFolder::read(file)) << "saved under the lock";

    other.release();
    // Nothing is recorded after the release; the waiting save has to go through without another
    // call to push it.
    EXPECT_TRUE(eventually([&] { return !bests.savePending(); }));
    Bests next(file, errors);
    EXPECT_EQ(3, next.hole(HoleKey{"A", 1, false}, 1));
    EXPECT_EQ(9, next.round(RoundKey{"A", false}, 2)->strokes);
    // The late save is a full merge like any other, so the owner's comment is still right below
    // the header.
    EXPECT_EQ(0u, TempFolder::read(file).rfind("fenlark scores 1\n# mine\n", 0));
    // With nothing left to save, finishing adds no report, which is why the stream is checked
    // after it.
    bests.finish();
    EXPECT_EQ("", errors.str());
}

// A game that ends while the lock is still held says what it could not save, once, and
// leaves the file as it was; the file's owner keeps what the other game writes.
TEST(Bests, AGameEndingUnderAHeldLockSaysWhatIsNotSaved) {
    TempFolder dir;
    const std::string file = dir.write("scores.txt", "fenlark scores 1\n");
    std::ostringstream errors;
    {
        Bests bests(file, errors);
        HeldLock other(file + ".lock");
        EXPECT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3));
        EXPECT_TRUE(bests.recordHole(HoleKey{"A", 2, false}, 1, 3));
        // A wait of zero gives up at once while the lock is held. The two waiting bests are then
        // dropped and reported together, so nothing is pending afterwards.
        bests.finish(std::chrono::milliseconds(0));
        EXPECT_FALSE(bests.savePending());
        // A record after the end is still saved, or waits as before.
        other.release();
        // The lock is free again, so this best is saved. The two dropped ones must not come along
        // with it, since they were already reported as not saved.
        EXPECT_TRUE(bests.recordHole(HoleKey{"A", 3, false}, 1, 3));
    }
    // The stream is read after the block so that the end of bests is included: it must not repeat
    // the report.
    const std::string said = errors.str();
    EXPECT_EQ(1, lineCount(said)) << said;
    EXPECT_NE(std::string::npos, said.find(file)) << said;
    EXPECT_NE(std::string::npos, said.find("2 new bests are not saved")) << said;
    Bests next(file, errors);
    // Hole 1 was reported as lost and is indeed not in the file, while hole 3, recorded after the
    // release, is.
    EXPECT_FALSE(next.hole(HoleKey{"A", 1, false}, 1).has_value());
    EXPECT_EQ(3, next.hole(HoleKey{"A", 3, false}, 1));
}

} // namespace
