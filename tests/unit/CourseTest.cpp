// Course files and the name and par lines of hole files: the fixture course as the round
// reads it, then the hostile inputs a course file or a hole can bring, each with its outcome.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "course/Level.h"
#include "play/round/Course.h"
#include "play/round/Hash.h"

namespace {

// Checks the course readers with text in memory and with files on disk. readCourseText turns text
// into a title, a limit and hole paths, readHoleInfo takes the name and par out of a hole's text,
// and loadCourse and loadCourseHole work on real files, so missing, oversized and odd kinds of
// file come in there. The larger tests are tables: a row holds an input and the message expected,
// and an empty message marks a row that must read. Most messages are compared whole, so rewording
// one in a reader means changing its row here too.
const std::string fixtures = FENLARK_FIXTURES;

// A level that loads: one square green.
const std::string greenBody = "@teePosition 0 0.4 0\n@holePosition 0 0 -3\n@ballVelocity 0 0 0\n"
                              "4\n-1 0 -4\n1 0 -4\n1 0 1\n-1 0 1\n2\n"
                              "0 1 2 0.2 0.7 0.2 1\n0 2 3 0.2 0.7 0.2 1\n";
// greenBody has to stay defined above this line, because strings at namespace scope in one source
// file are initialised in the order they are written. The body holds no name or par line, so a
// test can put lines of its own in front of it.
const std::string green = "# name Green\n# par 2\n" + greenBody;

// Makes n bytes that look random but are the same on every run, so a failure can be repeated from
// its seed. The state is multiplied and added to in unsigned arithmetic, where overflow wraps by
// definition, and the byte is taken from bits 16 to 23. From seed 1 the state becomes 1103527590,
// which shifted right by 16 is 16838, and its low byte is 0xC6.
std::string garbage(std::size_t n, unsigned seed) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        s.push_back(char((seed >> 16) & 0xFF));
    }
    return s;
}

TEST(Course, TheFixtureCourseLoadsWithNamesParsAndHashes) {
    Course course;
    std::string error;
    ASSERT_TRUE(loadCourse(fixtures + "/course/course.txt", course, &error)) << error;
    EXPECT_EQ("The Test Three", course.title);
    EXPECT_EQ(6, course.limit);
    EXPECT_EQ(fixtures + "/course", course.folder);
    // A wrong count ends the test here, because the loop below indexes three holes whatever was
    // loaded.
    ASSERT_EQ(3u, course.holes.size());
    const struct {
        const char* file;
        const char* name;
        int par;
        int line;
    } expected[] = {{"one.txt", "The Start", 2, 4},
                    {"two.txt", "The Middle", 3, 5},
                    {"three.txt", "The Long One", 4, 6}};
    for (std::size_t i = 0; i < 3; ++i) {
        const CourseHole& h = course.holes[i];
        EXPECT_EQ(fixtures + "/course/holes/" + expected[i].file, h.file);
        EXPECT_EQ(expected[i].name, h.name);
        EXPECT_EQ(expected[i].par, h.par);
        EXPECT_EQ(expected[i].line, h.line);
        // The hash is worked out again from the bytes on disk, so it has to cover the whole file,
        // the name and par comments included, and not just the level parsed from it.
        EXPECT_EQ(hash::fnv1a64(TempFolder::read(h.file)), h.hash) << h.file;
    }
    EXPECT_EQ(9, course.totalPar());
    // Three different files, three different hashes.
    EXPECT_NE(course.holes[0].hash, course.holes[1].hash);
    EXPECT_NE(course.holes[1].hash, course.holes[2].hash);
}

// The hash of the empty text is the value the sum starts from. The second argument of fnv1a64
// carries on from an earlier result, so "foo" and then "bar" must give the hash of "foobar". The
// text form is padded to sixteen digits, 42 being 2a with fourteen zeros in front, and reading it
// back is strict: a wrong length, a letter past f or a sign gives no value.
TEST(Course, Fnv1a64MatchesItsPublishedValuesAndItsTextFormReadsBack) {
    const struct {
        const char* text;
        std::uint64_t hash;
    } known[] = {{"", 0xcbf29ce484222325ull},
                 {"a", 0xaf63dc4c8601ec8cull},
                 {"foobar", 0x85944171f73967e8ull}};
    for (const auto& k : known) {
        EXPECT_EQ(k.hash, hash::fnv1a64(k.text)) << k.text;
        EXPECT_EQ(k.hash, hash::fromHex(hash::toHex(k.hash))) << k.text;
    }
    EXPECT_EQ("000000000000002a", hash::toHex(42));
    EXPECT_EQ(hash::fnv1a64("foobar"), hash::fnv1a64("bar", hash::fnv1a64("foo")));
    for (const char* bad : {"", "2a", "000000000000002g", "0000000000000002a", "-00000000000002a"})
        EXPECT_FALSE(hash::fromHex(bad).has_value()) << bad;
}

// Two rounds compare as equal by this hash, so it must change with the limit, with a hole's hash
// and with the order of the holes, and must not change with the title. The holes here have no file
// or name; their hashes are set by hand, which keeps the test off the disk.
TEST(Course, TheRoundHashFollowsTheLimitAndEveryHole) {
    Course a;
    a.limit = 10;
    a.holes.resize(2);
    a.holes[0].hash = 1;
    a.holes[1].hash = 2;
    Course otherLimit = a, otherHole = a, swapped = a, copy = a;
    otherLimit.limit = 9;
    otherHole.holes[1].hash = 3;
    std::swap(swapped.holes[0], swapped.holes[1]);
    copy.title = "another title";
    EXPECT_NE(a.roundHash(), otherLimit.roundHash());
    EXPECT_NE(a.roundHash(), otherHole.roundHash());
    EXPECT_NE(a.roundHash(), swapped.roundHash());
    EXPECT_EQ(a.roundHash(), copy.roundHash());
}

// One text for readCourseText and what must come of it. The holes and limit are compared when the
// text reads; a row that must fail gives 0 for both, and nobody looks at them.
struct TextCase {
    const char* what;
    std::string text;
    std::string error; // the whole message; empty when the text reads
    int holes;
    int limit;
};

TEST(Course, EachCourseTextHasItsOutcome) {
    std::string ninetyNine = "title T\n", hundred;
    for (int i = 0; i < 99; ++i)
        ninetyNine += "hole h.txt\n";
    hundred = ninetyNine + "hole h.txt\n";
    // A row without a limit line expects the default of 10. The NUL row passes its length, 10, to
    // the string, since a plain literal would end at the NUL and the row would test a shorter
    // text. The two rows on line length sit on either side of the bound: "# " with 998 letters
    // makes 1000 characters and reads, with 999 it makes 1001 and is refused. A CR is taken as
    // part of the line end before LF, but is a control character inside a line.
    const TextCase cases[] = {
        {"the smallest course", "title T\nhole a.txt\n", "", 1, 10},
        {"comments, blanks, indents", "# c\n\n  title  Two Words  \n\t# x\n limit 3\nhole a\n", "",
         1, 3},
        {"line ends CR LF", "title T\r\nlimit 5\r\nhole a.txt\r\n", "", 1, 5},
        {"no line break at the end", "title T\nhole a.txt", "", 1, 10},
        {"the largest limit", "title T\nlimit 99\nhole a\n", "", 1, 99},
        {"99 holes", ninetyNine, "", 99, 10},
        {"100 holes", hundred, "c.txt:101: more than 99 holes", 0, 0},
        {"unknown line", "title T\nfoo\nhole a\n", "c.txt:2: unknown line \"foo\"", 0, 0},
        {"keys are lower case", "Title T\nhole a\n", "c.txt:1: unknown line \"Title T\"", 0, 0},
        {"cut short in a key", "title T\nhole a.txt\nlim", "c.txt:3: unknown line \"lim\"", 0, 0},
        {"bytes above ASCII shown escaped", "title T\n\xff\xfe\n",
         "c.txt:2: unknown line \"\\xff\\xfe\"", 0, 0},
        {"a long unknown line cut short", "title T\n" + std::string(60, 'x') + "\n",
         ("c.txt:2: unknown line \"" + std::string(40, 'x') + "...\""), 0, 0},
        {"limit 0", "title T\nlimit 0\nhole a\n",
         "c.txt:2: the limit must be a whole number from 1 to 99, not \"0\"", 0, 0},
        {"limit 100", "title T\nlimit 100\nhole a\n",
         "c.txt:2: the limit must be a whole number from 1 to 99, not \"100\"", 0, 0},
        {"limit -1", "title T\nlimit -1\nhole a\n",
         "c.txt:2: the limit must be a whole number from 1 to 99, not \"-1\"", 0, 0},
        {"limit of twenty digits", "title T\nlimit 99999999999999999999\nhole a\n",
         "c.txt:2: the limit must be a whole number from 1 to 99, not \"99999999999999999999\"", 0,
         0},
        {"limit abc", "title T\nlimit abc\nhole a\n",
         "c.txt:2: the limit must be a whole number from 1 to 99, not \"abc\"", 0, 0},
        {"limit 1e1", "title T\nlimit 1e1\nhole a\n",
         "c.txt:2: the limit must be a whole number from 1 to 99, not \"1e1\"", 0, 0},
        {"limit with two numbers", "title T\nlimit 5 6\nhole a\n",
         "c.txt:2: the limit must be a whole number from 1 to 99, not \"5 6\"", 0, 0},
        {"limit with none", "title T\nlimit\nhole a\n",
         "c.txt:2: the limit must be a whole number from 1 to 99, not \"\"", 0, 0},
        {"a second limit", "title T\nlimit 5\nlimit 6\nhole a\n", "c.txt:3: a second limit line", 0,
         0},
        {"a second title", "title T\ntitle U\nhole a\n", "c.txt:2: a second title line", 0, 0},
        {"an empty title", "title   \nhole a\n", "c.txt:1: the title is empty", 0, 0},
        {"a title of 101 characters", "title " + std::string(101, 't') + "\nhole a\n",
         "c.txt:1: the title is longer than 100 characters", 0, 0},
        {"a hole line without a file", "title T\nhole\n", "c.txt:2: the hole line names no file", 0,
         0},
        {"no title", "hole a\n", "c.txt: no title line (\"title TEXT\")", 0, 0},
        {"no holes", "title T\nlimit 4\n", "c.txt: no hole lines (\"hole PATH\")", 0, 0},
        {"an empty file", "", "c.txt: no title line (\"title TEXT\")", 0, 0},
        {"a NUL byte", std::string("title T\0x\n", 10),
         "c.txt:1: the line holds a control character (byte 0x00); a course file is plain text", 0,
         0},
        {"a CR inside a line", "title T\rU\nhole a\n",
         "c.txt:1: the line holds a control character (byte 0x0d); a course file is plain text", 0,
         0},
        {"a line of 1001 characters", "title T\n# " + std::string(999, 'x') + "\nhole a\n",
         "c.txt:2: the line is longer than 1000 characters", 0, 0},
        {"a line of 1000 characters", "title T\n# " + std::string(998, 'x') + "\nhole a\n", "", 1,
         10},
    };
    for (const TextCase& c : cases) {
        Course course;
        // A title set beforehand shows whether a failed read wrote into the course before it found
        // the error.
        course.title = "untouched";
        std::string error;
        // The second argument names the file in messages and gives the folder for the holes;
        // nothing is on disk here. The hole files do not exist either, so a text that reads proves
        // that this step does not open them.
        const bool ok = readCourseText(c.text, "c.txt", course, &error);
        if (std::string(c.error).empty()) {
            // ASSERT leaves the whole test at the first row that should read and does not, so the
            // rows after it are not run; the EXPECT checks let the loop go on.
            ASSERT_TRUE(ok) << c.what << ": " << error;
            EXPECT_EQ(std::size_t(c.holes), course.holes.size()) << c.what;
            EXPECT_EQ(c.limit, course.limit) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(c.error, error) << c.what;
            EXPECT_EQ("untouched", course.title) << c.what << ": a failed read changes nothing";
        }
    }
}

// What exactly is wrong with the garbage depends on the seed, so the test asks for a refusal that
// begins with the file's name and leaves the rest of the message open.
TEST(Course, BinaryGarbageIsRefusedWithTheLineToBlame) {
    for (unsigned seed : {1u, 7u, 99u}) {
        Course course;
        std::string error;
        EXPECT_FALSE(readCourseText(garbage(4096, seed), "c.txt", course, &error)) << seed;
        // Searching backwards from position 0 can match at the very start and nowhere else, so a
        // result of 0 means that the message begins with this text.
        EXPECT_EQ(0u, error.rfind("c.txt:", 0)) << error;
    }
}

TEST(Course, HoleLinesAreReadAgainstTheCourseFolder) {
    Course course;
    std::string error;
    ASSERT_TRUE(readCourseText("title T\nhole a.txt\nhole sub/b.txt\nhole /abs/c.txt\n",
                               "some/dir/c.txt", course, &error))
        << error;
    ASSERT_EQ(3u, course.holes.size());
    EXPECT_EQ("some/dir", course.folder);
    EXPECT_EQ("some/dir/a.txt", course.holes[0].file);
    EXPECT_EQ("some/dir/sub/b.txt", course.holes[1].file);
    EXPECT_EQ("/abs/c.txt", course.holes[2].file);
    EXPECT_EQ(4, course.holes[2].line);

    // The same course is read into again, so the folder must go back from "some/dir" to empty.
    // With no folder the hole's path must stay "a.txt"; a slash put in front would point it at the
    // root of the disk.
    ASSERT_TRUE(readCourseText("title T\nhole a.txt\n", "c.txt", course, &error)) << error;
    EXPECT_EQ("", course.folder);
    EXPECT_EQ("a.txt", course.holes[0].file);
}

// One hole text for readHoleInfo. The error is the line number, a colon and the reason, as the
// loop below joins them; name and par count when the text reads.
struct InfoCase {
    const char* what;
    std::string text;
    const char* error; // empty when it reads
    const char* name;
    int par;
};

TEST(Course, EachHoleInfoHasItsOutcome) {
    const InfoCase cases[] = {
        {"name and par", "# name The Terrace\n# par 3\n4\n", "", "The Terrace", 3},
        {"no blank after the hash", "#name Tight\n#par 2", "", "Tight", 2},
        {"line ends CR LF", "# name  A B \r\n# par 4\r\n", "", "A B", 4},
        {"other comments are no name", "# Fenlark course, hole 3: The Terrace\n# par 3\n", "", "",
         3},
        {"words that start alike", "# names of faces\n# parking 4\n# par 1\n", "", "", 1},
        {"neither line", "4\n0 0 0\n", "", "", 0},
        {"not in the first column", " # par 3\n", "", "", 0},
        {"the largest par", "# par 10\n", "", "", 10},
        {"par 0", "# par 0\n",
         "1: the par must be a whole number from 1 to 10 (the stroke limit), "
         "not \"0\"",
         "", 0},
        {"par above the limit", "# name X\n# par 11\n",
         "2: the par must be a whole number from 1 to 10 (the stroke limit), not \"11\"", "", 0},
        {"par in words", "# par three\n",
         "1: the par must be a whole number from 1 to 10 (the stroke limit), not \"three\"", "", 0},
        {"par of twenty digits", "# par 18446744073709551617\n",
         "1: the par must be a whole number from 1 to 10 (the stroke limit), not "
         "\"18446744073709551617\"",
         "", 0},
        {"two pars", "# par 3\n# par 4\n", "2: a second \"# par\" line (the first is line 1)", "",
         0},
        {"two names", "# name A\n\n# name B\n", "3: a second \"# name\" line (the first is line 1)",
         "", 0},
        {"an empty name", "# name   \n", "1: \"# name\" gives no name", "", 0},
        {"a control character in the name",
         "# name A\x01"
         "B\n",
         "1: the name holds a control character (byte 0x01)", "", 0},
        {"a name of 101 characters", "# name " + std::string(101, 'n') + "\n",
         "1: the name is longer than 100 characters", "", 0},
    };
    for (const InfoCase& c : cases) {
        HoleInfo info;
        int line = 0;
        std::string why;
        // The 10 is the stroke limit and so the highest par allowed; the message repeats it as the
        // upper bound. Line and reason come back apart, since the caller puts the file's name in
        // front.
        const bool ok = readHoleInfo(c.text, 10, info, line, why);
        const std::string error = ok ? "" : std::to_string(line) + ": " + why;
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(ok) << c.what << ": " << error;
            EXPECT_EQ(c.name, info.name) << c.what;
            EXPECT_EQ(c.par, info.par) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(c.error, error) << c.what;
        }
    }
}

// A course on disk: its files, the course file to load, and the start of the message (empty
// when it loads).
struct FileCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files; // name under the folder, bytes
    std::string course;                                     // under the folder, or absolute
    std::string error; // with "@" for the folder; empty when it loads
    bool wholeMessage; // false: error is the start of the message
};

TEST(Course, EachCourseOnDiskHasItsOutcome) {
    TempFolder dir;
    const std::string at = dir.root.string();
    const std::string course3 = "title T\nlimit 3\nhole h.txt\n";
    // Nothing ever writes to this pipe, so a plain open for reading would wait for good and hang
    // the test instead of failing it. The loader has to find out what kind of file it is first. No
    // row lists the pipe among its files, so the clean-up at the end of the loop leaves it in
    // place for both rows that use it.
    ASSERT_EQ(0, mkfifo(dir.path("pipe").c_str(), 0600));
    // A file listed as "sub/x" is there to make the folder "sub". The 10 MB line is 10485760 bytes
    // against a bound of 1048576, and the size is reported before any complaint about the line.
    // /dev/zero never ends, so reading it to the end is no option. The hole cut short loses 30
    // bytes: the whole second face line, which is 20 bytes with its line end, and the last 10
    // bytes of the first.
    const FileCase cases[] = {
        {"a course that loads", {{"c.txt", course3}, {"h.txt", green}}, "c.txt", "", true},
        {"no course file",
         {},
         "none.txt",
         "cannot read course file @/none.txt: No such file or "
         "directory",
         true},
        {"a folder as the course file",
         {{"sub/x", ""}},
         "sub",
         "cannot read course file @/sub: is a folder, not a file",
         true},
        {"a pipe as the course file",
         {},
         "pipe",
         "cannot read course file @/pipe: is not a regular file",
         true},
        {"a course file of one 10 MB line",
         {{"c.txt", std::string(10u << 20, 'x')}},
         "c.txt",
         "cannot read course file @/c.txt: is larger than 1048576 bytes",
         true},
        {"a hole that does not exist",
         {{"c.txt", course3}},
         "c.txt",
         "@/c.txt:3: hole @/h.txt: No such file or directory",
         true},
        {"a hole that names a folder",
         {{"c.txt", "title T\nhole sub\n"}, {"sub/x", ""}},
         "c.txt",
         "@/c.txt:2: hole @/sub: is a folder, not a file",
         true},
        {"a hole that names a pipe",
         {{"c.txt", "title T\nhole pipe\n"}},
         "c.txt",
         "@/c.txt:2: hole @/pipe: is not a regular file",
         true},
        {"a hole that names a device",
         {{"c.txt", "title T\nhole /dev/zero\n"}},
         "c.txt",
         "@/c.txt:2: hole /dev/zero: is not a regular file",
         true},
        {"a hole without a par",
         {{"c.txt", course3}, {"h.txt", greenBody}},
         "c.txt",
         "@/c.txt:3: hole @/h.txt has no \"# par N\" line",
         true},
        {"a par above the course's limit",
         {{"c.txt", "title T\nlimit 3\nhole h.txt\n"}, {"h.txt", "# par 4\n" + greenBody}},
         "c.txt",
         "@/c.txt:3: hole @/h.txt:1: the par must be a whole number from 1 to 3 (the stroke "
         "limit), not \"4\"",
         true},
        {"a hole of binary garbage",
         {{"c.txt", course3}, {"h.txt", "# par 2\n" + garbage(3000, 5)}},
         "c.txt",
         "@/c.txt:3: hole @/h.txt:",
         false},
        {"a hole cut short",
         {{"c.txt", course3}, {"h.txt", green.substr(0, green.size() - 30)}},
         "c.txt",
         "@/c.txt:3: hole @/h.txt:",
         false},
        {"the second hole fails",
         {{"c.txt", course3 + "hole x.txt\n"}, {"h.txt", green}},
         "c.txt",
         "@/c.txt:4: hole @/x.txt: No such file or directory",
         true},
    };
    for (const FileCase& c : cases) {
        for (const auto& [name, bytes] : c.files)
            dir.write(name, bytes);
        Course course;
        std::string error;
        const std::string file = dir.path(c.course);
        const bool ok = loadCourse(file, course, &error);
        std::string expected = c.error;
        // The temporary folder's path is not known until the test runs, so the table writes "@"
        // for it. The loop runs until none is left, since a message such as "@/c.txt:3: hole
        // @/h.txt" holds two.
        for (std::size_t p; (p = expected.find('@')) != std::string::npos;)
            expected.replace(p, 1, at);
        if (expected.empty()) {
            ASSERT_TRUE(ok) << c.what << ": " << error;
            ASSERT_FALSE(course.holes.empty()) << c.what;
            EXPECT_FALSE(course.holes[0].name.empty()) << c.what;
        } else if (c.wholeMessage) {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(expected, error) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(0u, error.rfind(expected, 0)) << c.what << ": " << error;
            // At least four more characters must follow the start that was compared, so a message
            // that stops after the hole's path or a short line number does not pass.
            EXPECT_GT(error.size(), expected.size() + 3) << c.what << ": the level's own reason";
        }
        // Removes the first part of each path, so "sub/x" takes the whole folder "sub" with it.
        // Without this, h.txt from the first row would still be there for the row whose hole must
        // not exist, and that row would load.
        for (const auto& [name, bytes] : c.files)
            std::filesystem::remove_all(dir.root / std::filesystem::path(name).begin()->string());
    }
}

// Without a name line the hole takes its file's name, with the folder and the ending dropped:
// "sub/plain-green.txt" gives "plain-green".
TEST(Course, AHoleWithoutANameIsNamedAfterItsFile) {
    TempFolder dir;
    dir.write("c.txt", "title T\nhole sub/plain-green.txt\n");
    dir.write("sub/plain-green.txt", "# par 2\n" + greenBody);
    Course course;
    std::string error;
    ASSERT_TRUE(loadCourse(dir.path("c.txt"), course, &error)) << error;
    EXPECT_EQ("plain-green", course.holes[0].name);
    EXPECT_EQ(2, course.holes[0].par);
}

// A hole read again (the edit-and-play key) is read once: what it hands back to play is the
// level of the very bytes it checked and hashed, edited since the start, and a hole broken
// since leaves both the hole and the level as they were.
TEST(Course, AHoleReadAgainHandsOverTheLevelItChecked) {
    TempFolder dir;
    dir.write("c.txt", "title T\nhole h.txt\n");
    dir.write("h.txt", "# par 2\n" + greenBody);
    Course course;
    std::string error;
    ASSERT_TRUE(loadCourse(dir.path("c.txt"), course, &error)) << error;
    // Kept from the first load, to show below that the edit reached the hash.
    const std::uint64_t before = course.holes[0].hash;

    dir.write("h.txt", "# name Edited\n# par 3\n" + greenBody);
    // A copy is read again, so the hole inside the course keeps its old name, par and hash until a
    // caller chooses to put the new one in its place.
    CourseHole hole = course.holes[0];
    Level level;
    ASSERT_TRUE(loadCourseHole(course, hole, &error, &level)) << error;
    EXPECT_EQ("Edited", hole.name);
    EXPECT_EQ(3, hole.par);
    EXPECT_NE(before, hole.hash);
    // Loads the same file straight through Level as a yardstick. The count must also be above 0,
    // or two empty levels would agree.
    Level direct;
    ASSERT_TRUE(direct.load(dir.path("h.txt").c_str()));
    ASSERT_EQ(direct.getTriangleCount(), level.getTriangleCount());
    EXPECT_GT(level.getTriangleCount(), 0);
    // Both levels hold triangles of their own, and the test gives back each set itself.
    freeTriangles(direct.triangles, direct.triangleCount);
    freeTriangles(level.triangles, level.triangleCount);

    // The par line is good and the body stops after its first count, so the failure comes from the
    // level and not from the name and par lines. That is the later point of failure, where a
    // half-updated hole would show.
    dir.write("h.txt", "# par 2\n3\n");
    Level untouched;
    CourseHole broken = hole;
    EXPECT_FALSE(loadCourseHole(course, broken, &error, &untouched));
    // The copy began as the edited hole, and after the failed read it must still be called that,
    // though the file now has no name line.
    EXPECT_EQ("Edited", broken.name);
    // Still null, so a caller whose reread failed has nothing to free.
    EXPECT_EQ(nullptr, untouched.triangles);
}

} // namespace
