// The best scores file: where it lives, its text read and written, the save under the lock
// (a crash before the rename, two games at once), and damaged files and unwritable folders,
// each left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "play/Bests.h"

namespace {

const std::string good = "fenlark scores 1\n"
                         "# a comment\n"
                         "\n"
                         "hole 3 2 plain 00000000000000ab The Nine\n"
                         "hole 3 1 assisted 00000000000000ab The Nine\n"
                         "hole 1 4 plain FFFFFFFFFFFFFFFF Another Course\n"
                         "round 24 25 plain 0123456789abcdef The Nine\n";

int lineCount(const std::string& s) {
    return int(std::count(s.begin(), s.end(), '\n'));
}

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
    for (const auto& c : cases)
        EXPECT_EQ(c.path, Bests::defaultPath(c.xdg, c.home))
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(Bests, AGoodFileReadsToItsEntries) {
    ScoreTable table;
    std::string reason;
    ASSERT_TRUE(parseScores(good, table, &reason)) << reason;
    ASSERT_EQ(3u, table.holes.size());
    EXPECT_EQ((HoleBest{0xab, 2}), table.holes.at(HoleKey{"The Nine", 3, false}));
    EXPECT_EQ((HoleBest{0xab, 1}), table.holes.at(HoleKey{"The Nine", 3, true}));
    EXPECT_EQ((HoleBest{~0ull, 4}), table.holes.at(HoleKey{"Another Course", 1, false}));
    ASSERT_EQ(1u, table.rounds.size());
    EXPECT_EQ((RoundBest{0x0123456789abcdefull, 24, 25}),
              table.rounds.at(RoundKey{"The Nine", false}));
}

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
    for (const auto& c : cases) {
        ScoreTable table;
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
    EXPECT_NE(std::string::npos, text.find("\nhole 5 7 plain 0000000000001234 Zz  two  blanks\n"));
    EXPECT_NE(std::string::npos, text.find("\nround 9801 9801 plain 0000000000abcdef The Nine\n"));
    ScoreTable empty;
    empty.holes[HoleKey{"stale", 1, false}] = HoleBest{1, 1};
    ASSERT_TRUE(parseScores(formatScores(ScoreTable{}), empty, &reason)) << reason;
    EXPECT_EQ(ScoreTable{}, empty);
    EXPECT_EQ(lineCount(formatScores(ScoreTable{})) + 6, lineCount(text));
}

TEST(Bests, RecordsAreSavedAndReadByTheNextGame) {
    TempFolder dir;
    const std::string file = dir.path("data/fenlark/scores.txt");
    std::ostringstream errors;
    Bests bests(file, errors);
    EXPECT_TRUE(bests.enabled());
    const HoleKey h1{"The Nine", 1, false};
    EXPECT_FALSE(bests.hole(h1, 5).has_value());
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
        Bests reread(file, errors);
        EXPECT_EQ(s.kept, reread.hole(h1, s.hash)) << s.strokes;
    }
    EXPECT_FALSE(bests.hole(h1, 5).has_value());
    EXPECT_FALSE(bests.hole(HoleKey{"The Nine", 1, true}, 9).has_value());
    EXPECT_TRUE(bests.recordRound(RoundKey{"The Nine", false}, 7, 20, 18));
    EXPECT_FALSE(bests.recordRound(RoundKey{"The Nine", false}, 7, 21, 18));
    Bests reread(file, errors);
    ASSERT_TRUE(reread.round(RoundKey{"The Nine", false}, 7).has_value());
    EXPECT_EQ(20, reread.round(RoundKey{"The Nine", false}, 7)->strokes);
    EXPECT_FALSE(reread.round(RoundKey{"The Nine", false}, 8).has_value());
    // Scores the file cannot hold are not taken.
    EXPECT_FALSE(bests.recordHole(HoleKey{"", 1, false}, 1, 1));
    EXPECT_FALSE(bests.recordHole(HoleKey{"Line\nbreak", 1, false}, 1, 1));
    EXPECT_FALSE(bests.recordHole(HoleKey{" Blank first", 1, false}, 1, 1));
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 0, false}, 1, 1));
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 0));
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 100));
    EXPECT_EQ("", errors.str());
    ScoreTable onDisk;
    ASSERT_TRUE(parseScores(TempFolder::read(file), onDisk, nullptr));
    EXPECT_EQ(1u, onDisk.holes.size());
}

TEST(Bests, ACrashBeforeTheRenameLeavesTheOldFile) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    std::ostringstream errors;
    Bests bests(file, errors);
    ASSERT_TRUE(bests.recordHole(HoleKey{"C", 1, false}, 1, 3));
    const std::string before = TempFolder::read(file);

    bool reached = false;
    bests.beforeRename = [&] {
        reached = true;
        // The new file is complete and on disk beside the old one.
        ScoreTable pending;
        EXPECT_TRUE(parseScores(TempFolder::read(file + ".new"), pending, nullptr));
        EXPECT_EQ(2u, pending.holes.size());
        return false;
    };
    bests.recordHole(HoleKey{"C", 2, false}, 1, 4);
    EXPECT_TRUE(reached);
    EXPECT_EQ(before, TempFolder::read(file));
    Bests after(file, errors);
    EXPECT_EQ(3, after.hole(HoleKey{"C", 1, false}, 1));
    EXPECT_FALSE(after.hole(HoleKey{"C", 2, false}, 1).has_value());

    // The next game's save goes through over the leftover file.
    EXPECT_TRUE(after.recordHole(HoleKey{"C", 3, false}, 1, 2));
    Bests last(file, errors);
    EXPECT_EQ(3, last.hole(HoleKey{"C", 1, false}, 1));
    EXPECT_EQ(2, last.hole(HoleKey{"C", 3, false}, 1));
    EXPECT_FALSE(std::filesystem::exists(file + ".new"));
    EXPECT_EQ("", errors.str());
}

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
    for (const auto& c : cases) {
        TempFolder dir;
        const std::string file = dir.write("scores.txt", c.bytes);
        std::ostringstream errors;
        Bests bests(file, errors);
        EXPECT_FALSE(bests.enabled()) << c.what;
        EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 1)) << c.what;
        EXPECT_FALSE(bests.recordRound(RoundKey{"A", false}, 1, 1, 1)) << c.what;
        EXPECT_FALSE(bests.hole(HoleKey{"A", 1, false}, 1).has_value()) << c.what;
        EXPECT_EQ(c.bytes, TempFolder::read(file)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(file + ".new")) << c.what;
        const std::string said = errors.str();
        EXPECT_EQ(1, lineCount(said)) << c.what << ": " << said;
        EXPECT_NE(std::string::npos, said.find(file)) << c.what << ": " << said;
        EXPECT_NE(std::string::npos, said.find(c.reason)) << c.what << ": " << said;
    }
}

TEST(Bests, AFolderInPlaceOfTheFileIsReportedAndLeft) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    dir.write("scores.txt/inside", "x");
    std::ostringstream errors;
    Bests bests(file, errors);
    EXPECT_FALSE(bests.enabled());
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 1));
    EXPECT_EQ("x", TempFolder::read(file + "/inside"));
    EXPECT_NE(std::string::npos, errors.str().find(file + ": is a folder, not a file"));
    EXPECT_EQ(1, lineCount(errors.str()));
}

TEST(Bests, AFileDamagedByAnotherProgramMidGameIsLeftAsItIs) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    std::ostringstream errors;
    Bests bests(file, errors);
    ASSERT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3));
    const std::string damaged = "fenlark scores 1\nhole 1 3 pla";
    dir.write("scores.txt", damaged);
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 2, false}, 1, 3));
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 3, false}, 1, 3));
    EXPECT_EQ(damaged, TempFolder::read(file));
    EXPECT_EQ(1, lineCount(errors.str())) << errors.str();
    EXPECT_FALSE(bests.enabled());
}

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
    dir.write("open/scores.txt.new/x", "");
    for (const auto& c : cases) {
        std::ostringstream errors;
        Bests bests(c.file, errors);
        EXPECT_TRUE(bests.enabled()) << c.what;
        EXPECT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3)) << c.what;
        EXPECT_TRUE(bests.recordHole(HoleKey{"A", 1, false}, 1, 2)) << c.what;
        EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 2)) << c.what;
        EXPECT_TRUE(bests.recordRound(RoundKey{"A", false}, 1, 9, 9)) << c.what;
        EXPECT_EQ(2, bests.hole(HoleKey{"A", 1, false}, 1)) << c.what;
        const std::string said = errors.str();
        EXPECT_EQ(1, lineCount(said)) << c.what << ": " << said;
        EXPECT_NE(std::string::npos, said.find(c.file)) << c.what << ": " << said;
        EXPECT_NE(std::string::npos, said.find(c.reason)) << c.what << ": " << said;
        EXPECT_FALSE(std::filesystem::exists(c.file)) << c.what;
    }
    EXPECT_EQ("not a folder", TempFolder::read(dir.path("blocked")));
}

TEST(Bests, NoPlaceForTheFileIsReportedOnce) {
    std::ostringstream errors;
    Bests bests("", errors);
    EXPECT_FALSE(bests.enabled());
    EXPECT_FALSE(bests.recordHole(HoleKey{"A", 1, false}, 1, 3));
    EXPECT_EQ(1, lineCount(errors.str()));
}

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
    EXPECT_TRUE(second.recordHole(HoleKey{"A", 1, false}, 1, 2));
    Bests last(file, errors);
    EXPECT_EQ(2, last.hole(HoleKey{"A", 1, false}, 1));
    EXPECT_EQ(4, last.hole(HoleKey{"A", 2, false}, 1));
    EXPECT_EQ("", errors.str());
}

TEST(Bests, TwoGamesSavingAtOnceLoseNothing) {
    TempFolder dir;
    const std::string file = dir.path("scores.txt");
    constexpr int holes = 40;
    auto game = [&](const char* course) {
        std::ostringstream errors;
        Bests bests(file, errors);
        for (int h = 1; h <= holes; ++h)
            bests.recordHole(HoleKey{course, h, false}, 1, h % 9 + 1);
        EXPECT_EQ("", errors.str());
    };
    std::thread a(game, "First"), b(game, "Second");
    a.join();
    b.join();
    ScoreTable table;
    std::string reason;
    ASSERT_TRUE(parseScores(TempFolder::read(file), table, &reason)) << reason;
    EXPECT_EQ(std::size_t(2 * holes), table.holes.size());
    for (int h = 1; h <= holes; ++h) {
        EXPECT_EQ(h % 9 + 1, (table.holes[HoleKey{"First", h, false}].strokes)) << h;
        EXPECT_EQ(h % 9 + 1, (table.holes[HoleKey{"Second", h, false}].strokes)) << h;
    }
}

} // namespace
