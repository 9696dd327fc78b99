// The nines made from a seed: the day and the seed read strictly, the cache's folder and names,
// the generator's arguments and progress lines, and the seal that tells a finished nine from a
// half-written or changed one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "core/DaySeed.h"
#include "play/round/DailyCourse.h"

namespace {

// Follows a nine made from a seed from its request to a checked folder. requestDay and requestSeed
// fill a Request, and the folder name, the generator's arguments and the titles are all derived
// from it. The generator itself is not run: SealedCourse writes a small finished folder by hand,
// seal records its files, and check then tells missing, damaged and complete apart. The order
// matters there, since a seal describes the files as they were when it was made. This helper reads
// a hole as raw bytes, because the codes are taken over exact bytes.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(FENLARK_FIXTURES) + "/course/holes/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DaySeed, ReadsOnlyRealDaysWrittenExactly) {
    // A day's seed is its date read as one number and multiplied by 1000, so 2026-12-21 becomes
    // 20261221 and then 20261221000. That is past 32 bits, hence the 64-bit type. The refused rows
    // cover days the calendar does not have and spellings that a looser number reader would let
    // through, such as a sign, a blank or a single-digit month.
    const struct {
        const char* text;
        bool ok;
        std::uint64_t seed;
    } cases[] = {
        {"2026-12-21", true, 20261221000u},
        {"1970-01-01", true, 19700101000u},
        {"9999-12-31", true, 99991231000u},
        {"2024-02-29", true, 20240229000u}, // a leap year
        {"2000-02-29", true, 20000229000u}, // divisible by 400
        {"1900-02-29", false, 0},           // before 1970 anyway
        {"2100-02-29", false, 0},           // divisible by 100, not 400
        {"2026-02-29", false, 0},
        {"2026-04-31", false, 0},
        {"2026-13-01", false, 0},
        {"2026-00-10", false, 0},
        {"2026-12-00", false, 0},
        {"1969-12-31", false, 0},
        {"2026-1-21", false, 0},
        {"2026-12-21 ", false, 0},
        {" 2026-12-21", false, 0},
        {"2026/12/21", false, 0},
        {"+026-12-21", false, 0},
        {"2026-12-2x", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        // The 7 is no day's seed, so finding it afterwards proves that a refused text leaves the
        // output alone.
        std::uint64_t seed = 7;
        EXPECT_EQ(c.ok, dayseed::readDay(c.text, seed)) << c.text;
        EXPECT_EQ(c.ok ? c.seed : 7u, seed) << c.text;
        daily::Request r;
        EXPECT_EQ(c.ok, daily::requestDay(c.text, r)) << c.text;
        if (c.ok) {
            EXPECT_TRUE(r.day);
            EXPECT_EQ(c.text, r.date);
            EXPECT_EQ(c.seed, r.seed);
            EXPECT_EQ(daily::nineHoles, r.holes);
        }
    }
}

TEST(DaySeed, ReadsSeedsOfTheWholeRange) {
    // The largest seed is the largest 64-bit number, and the next one up must be refused, not
    // wrapped to 0. Leading zeros are fine as long as the text has no more than twenty digits:
    // "007" is 7, while 1 written with twenty-one digits is refused.
    const struct {
        const char* text;
        bool ok;
        std::uint64_t seed;
    } cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"007", true, 7},
        {"18446744073709551615", true, UINT64_MAX},
        {"18446744073709551616", false, 0},
        {"99999999999999999999", false, 0},
        {"000000000000000000001", false, 0}, // more digits than any seed has
        {"-1", false, 0},
        {"+1", false, 0},
        {"1e3", false, 0},
        {" 1", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        // No accepted row gives 5, so it marks an output that was not written.
        std::uint64_t seed = 5;
        EXPECT_EQ(c.ok, dayseed::readSeed(c.text, seed)) << c.text;
        EXPECT_EQ(c.ok ? c.seed : 5u, seed) << c.text;
        daily::Request r;
        EXPECT_EQ(c.ok, daily::requestSeed(c.text, r)) << c.text;
        if (c.ok) {
            EXPECT_FALSE(r.day);
            EXPECT_EQ(c.seed, r.seed);
        }
    }
}

TEST(DaySeed, TheDayIsTakenInUtcAndTheCodeIsFnv1a) {
    // The argument is seconds since the start of 1970. 1797811200 is exactly 20808 days of 86400
    // seconds, so one second less must fall on the day before.
    EXPECT_EQ("1970-01-01", dayseed::dayOf(0));
    EXPECT_EQ("2026-12-21", dayseed::dayOf(1797811200));     // its first second
    EXPECT_EQ("2026-12-20", dayseed::dayOf(1797811200 - 1)); // the last of the day before
    // One second before day 19783 begins, which makes it the last second of a leap day.
    EXPECT_EQ("2024-02-29", dayseed::dayOf(1709251199));

    // The published FNV-1a 32 values, and hashing in parts is hashing the whole.
    EXPECT_EQ(0x811c9dc5u, dayseed::fnv1a32(""));
    EXPECT_EQ(0xe40c292cu, dayseed::fnv1a32("a"));
    EXPECT_EQ(0xbf9cf968u, dayseed::fnv1a32("foobar"));
    EXPECT_EQ(dayseed::fnv1a32("foobar"), dayseed::fnv1a32("bar", dayseed::fnv1a32("foo")));
    // The code is padded to eight digits, so 42, which is 2a, gets six zeros in front.
    EXPECT_EQ("0000002a", dayseed::hexCode(42));
    EXPECT_EQ("1c20e793", dayseed::hexCode(0x1c20e793u));
}

TEST(DailyCourse, TheCacheFolderAndTheGeneratorsWords) {
    // The first argument wins when it is an absolute path; unset, empty or relative, it gives way
    // to .cache under the home folder. The home folder must be absolute too, and when neither will
    // do the result is empty, which leaves the caller without a cache folder.
    const struct {
        const char* xdg;
        const char* home;
        const char* root;
    } roots[] = {
        {"/x/cache", "/home/a", "/x/cache/fenlark"},
        {nullptr, "/home/a", "/home/a/.cache/fenlark"},
        {"", "/home/a", "/home/a/.cache/fenlark"},
        {"relative", "/home/a", "/home/a/.cache/fenlark"}, // a relative folder does not count
        {nullptr, "home", ""},
        {nullptr, nullptr, ""},
    };
    for (const auto& r : roots)
        EXPECT_EQ(r.root, daily::cacheRoot(r.xdg, r.home)) << (r.xdg ? r.xdg : "(unset)");

    daily::Request day, seed;
    ASSERT_TRUE(daily::requestDay("2026-12-21", day));
    ASSERT_TRUE(daily::requestSeed("42", seed));
    EXPECT_EQ("daily-2026-12-21", daily::folderName(day));
    EXPECT_EQ("seed-42", daily::folderName(seed));
    EXPECT_EQ((std::vector<std::string>{"--daily", "2026-12-21", "--out", "/c/d", "--progress"}),
              daily::generatorArguments(day, "/c/d"));
    EXPECT_EQ(
        (std::vector<std::string>{"--seed", "42", "--holes", "9", "--out", "/c/d", "--progress"}),
        daily::generatorArguments(seed, "/c/d"));
    // A shorter test course is the day's seeds, kept apart from the real nine.
    day.holes = 2;
    // The number of holes goes into the folder name, so the short course cannot be taken for the
    // full one of the same day. The arguments change from --daily to --seed with the day's seed,
    // because --holes is passed along with a seed.
    EXPECT_EQ("daily-2026-12-21-2-holes", daily::folderName(day));
    EXPECT_EQ((std::vector<std::string>{"--seed", "20261221000", "--holes", "2", "--out", "/c/d",
                                        "--progress"}),
              daily::generatorArguments(day, "/c/d"));
    // The title still speaks of the day, although the request was cut to two holes just above.
    EXPECT_EQ("Making today's nine (2026-12-21)", daily::makingTitle(day));
    EXPECT_EQ("Making the nine from seed 42", daily::makingTitle(seed));

    // A progress line must match from its first word to "proved", and the count must lie between 1
    // and the total, so 0 of 9 and 10 of 9 are refused. The generator's other output, such as the
    // line describing a hole, must not pass for progress.
    const struct {
        const char* line;
        bool ok;
        int done, of;
    } lines[] = {
        {"hole 3 of 9 proved", true, 3, 9},
        {"hole 9 of 9 proved", true, 9, 9},
        {"hole 10 of 9 proved", false, 0, 0},
        {"hole 0 of 9 proved", false, 0, 0},
        {"hole 3 of 9", false, 0, 0},
        {"hole3 of 9 proved", false, 0, 0},
        {"hole x of 9 proved", false, 0, 0},
        {"hole1: seed 20261221000, Lane (a lane): par 2", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& l : lines) {
        int done = -1, of = -1;
        EXPECT_EQ(l.ok, daily::readProgress(l.line, done, of)) << l.line;
        if (l.ok) {
            EXPECT_EQ(l.done, done);
            EXPECT_EQ(l.of, of);
        }
    }

    // Takes 1 to 9. The variable starts at 4, and the refused rows expect 4 again, so a bad text
    // keeps whatever was set before.
    const struct {
        const char* text;
        bool ok;
        int holes;
    } holes[] = {{"1", true, 1},   {"9", true, 9}, {"0", false, 4}, {"10", false, 4},
                 {"2x", false, 4}, {"", false, 4}, {"-1", false, 4}};
    for (const auto& h : holes) {
        int n = 4;
        EXPECT_EQ(h.ok, daily::readTestHoles(h.text, n)) << h.text;
        EXPECT_EQ(h.holes, n) << h.text;
    }
}

// A finished two-hole nine as the generator leaves it, in a folder of the test's own.
class SealedCourse : public ::testing::Test {
protected:
    // Leaves the folder finished but without a seal, so a test can look at that state first or
    // call sealIt. The two holes are real fixture files, since one test loads the course and adds
    // up their pars.
    void SetUp() override {
        folder = temp.path("daily-2026-12-21");
        temp.write("daily-2026-12-21/hole1.txt", fixture("one.txt"));
        temp.write("daily-2026-12-21/hole2.txt", fixture("two.txt"));
        temp.write("daily-2026-12-21/hole1.src", "not checked: the game never reads it\n");
        temp.write("daily-2026-12-21/course.course",
                   "title Daily nine 2026-12-21\nlimit 10\nhole hole1.txt\nhole hole2.txt\n");
    }
    // Runs check on the folder and, when the answer is complete, also compares the code it gave:
    // the hash of hole1 carried on through hole2, in playing order. The course file and the .src
    // file do not enter into it.
    daily::CacheStatus status(std::string* why = nullptr) {
        std::uint32_t code = 0;
        std::string reason;
        const daily::CacheStatus s = daily::check(folder, code, reason);
        if (why)
            *why = reason;
        if (s == daily::CacheStatus::complete) {
            EXPECT_EQ(dayseed::fnv1a32(fixture("two.txt"), dayseed::fnv1a32(fixture("one.txt"))),
                      code);
        }
        return s;
    }
    // ASSERT needs a function that returns void. When it fails it leaves this helper, not the test
    // that called it.
    void sealIt() {
        std::string reason;
        ASSERT_TRUE(daily::seal(folder, reason)) << reason;
    }
    TempFolder temp;
    std::string folder;
};

TEST_F(SealedCourse, OnlyASealedUnchangedCourseIsComplete) {
    std::string why;
    EXPECT_EQ(daily::CacheStatus::damaged, status(&why)); // finished, never sealed
    EXPECT_EQ("never finished (no seal)", why);
    sealIt();
    EXPECT_EQ(daily::CacheStatus::complete, status(&why)) << why;
    // The source files are not part of what is played.
    temp.write("daily-2026-12-21/hole1.src", "changed\n");
    EXPECT_EQ(daily::CacheStatus::complete, status(&why)) << why;

    Course course;
    std::string error;
    ASSERT_TRUE(loadCourse(folder + "/course.course", course, &error)) << error;
    std::uint32_t code = 0;
    // The code is worked out here from the loaded course instead of the folder. The announcement
    // must end with it, and its par of 5 is 2 for the first hole plus 3 for the second.
    ASSERT_TRUE(daily::courseCode(course, code, error)) << error;
    daily::Request day;
    ASSERT_TRUE(daily::requestDay("2026-12-21", day));
    EXPECT_EQ("Daily nine for 2026-12-21: 2 holes, par 5, code " + dayseed::hexCode(code),
              daily::announcement(day, course, code));
    daily::Request seed;
    ASSERT_TRUE(daily::requestSeed("42", seed));
    EXPECT_EQ("Nine from seed 42: 2 holes, par 5, code " + dayseed::hexCode(code),
              daily::announcement(seed, course, code));
}

TEST_F(SealedCourse, AMissingOrChangedFileIsDamaged) {
    // The reason is the start of the message; where it ends in a colon and a blank, the cause that
    // follows is left open. The entry for ../outside gives size 0 and 811c9dc5, the hash of no
    // bytes, so its form is right and it is the path out of the folder that makes the seal
    // invalid. A seal with a good first line and no entries is refused for want of a course.
    const struct {
        const char* what;
        const char* file;
        const char* bytes; // nullptr: the file removed
        const char* reason;
    } cases[] = {
        {"a hole removed", "hole2.txt", nullptr, "hole2.txt: "},
        {"a hole changed", "hole1.txt", "# par 2\n", "hole1.txt: changed since it was made"},
        {"a hole cut short", "hole2.txt", "", "hole2.txt: changed since it was made"},
        {"the course changed", "course.course", "title Daily nine 2026-12-21\nhole hole1.txt\n",
         "course.course: changed since it was made"},
        {"the course removed", "course.course", nullptr, "course.course: "},
        {"the seal emptied", "complete", "", "complete: not a seal"},
        {"the seal of another kind", "complete", "fenlark sealed course 0\n",
         "complete: not a seal"},
        {"the seal leaves the folder", "complete",
         "fenlark sealed course 1\nfile ../outside 0 811c9dc5\n", "complete: not a seal"},
        {"the seal without the course", "complete", "fenlark sealed course 1\n",
         "complete: no course in it"},
        {"the seal's line cut", "complete", "fenlark sealed course 1\nfile hole1.txt\n",
         "complete: not a seal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        // All rows work in the same folder. SetUp writes the good files back over what the last
        // row spoiled or removed, and sealIt then makes a new seal, so one row's damage does not
        // reach the next.
        SetUp();
        sealIt();
        const std::string path = folder + "/" + c.file;
        // Tests the pointer, not the text: an empty string writes an empty file, and nullptr
        // removes the file.
        if (c.bytes)
            temp.write(std::string("daily-2026-12-21/") + c.file, c.bytes);
        else
            std::filesystem::remove(path);
        std::string why;
        EXPECT_EQ(daily::CacheStatus::damaged, status(&why));
        // The file named first in the message must be the one this row touched, so damage found
        // for some other reason does not pass.
        EXPECT_EQ(0u, why.rfind(c.reason, 0)) << why;
    }
}

// A folder that is not there is missing, while one that is there without a valid seal is damaged,
// so a caller can tell a nine never made from one that was broken off.
TEST_F(SealedCourse, NoFolderIsMissingAndAHalfCourseCannotBeSealed) {
    std::uint32_t code = 0;
    std::string why;
    EXPECT_EQ(daily::CacheStatus::missing, daily::check(temp.path("daily-2030-01-01"), code, why));
    // The generator stopped before its last hole: no seal, and so never complete.
    std::filesystem::remove(folder + "/hole2.txt");
    // Sealing reads the holes the course lists, so it fails on the one that is gone and names it.
    // No seal file may be left behind, or a later check would find one in an unfinished folder.
    EXPECT_FALSE(daily::seal(folder, why));
    EXPECT_EQ(0u, why.rfind("hole2.txt: ", 0)) << why;
    EXPECT_FALSE(std::filesystem::exists(folder + "/complete"));
    EXPECT_EQ(daily::CacheStatus::damaged, status());
    // Now both the course file and a hole are gone, and the course file must be the one named: the
    // list of holes comes from it, so it is needed first.
    std::filesystem::remove(folder + "/course.course");
    EXPECT_FALSE(daily::seal(folder, why));
    EXPECT_EQ(0u, why.rfind("course.course: ", 0)) << why;
}

} // namespace
