// The courses the title screen lists: the shipped three, the player's own folder (sorted, bad
// files listed with their error, other files left out), the XDG folder choice, the file opened
// by path (listed once), and the best round kept for a listed course.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "play/round/CourseList.h"

namespace {

namespace fs = std::filesystem;

const std::string fixtures = FENLARK_FIXTURES;
const std::string data = FENLARK_DATA;

// A course of the fixture's holes, by absolute path so that it plays from any folder.
std::string courseText(const std::string& title, int holes) {
    // The three fixture names bound the count: a caller may ask for at most 3 holes, since a
    // larger number would read past the array. A count of 2 gives the title line and then the hole
    // lines for one.txt and two.txt.
    const char* names[] = {"one", "two", "three"};
    std::string text = "title " + title + "\n";
    for (int i = 0; i < holes; ++i)
        text += "hole " + fixtures + "/course/holes/" + names[i] + ".txt\n";
    return text;
}

// Reduces the entries to their paths, so that one comparison checks both membership and order and
// prints the two whole lists when it fails.
std::vector<std::string> files(const std::vector<CourseEntry>& entries) {
    std::vector<std::string> out;
    for (const CourseEntry& e : entries)
        out.push_back(e.file);
    return out;
}

TEST(CourseList, TheShippedCoursesComeFirstInTheirOrder) {
    TempFolder dir; // an XDG folder of no courses
    const auto entries = listCourses(data, dir.root.c_str(), nullptr, "");
    ASSERT_EQ(3u, entries.size());
    // Hole counts in listing order: the front nine, the back nine, then the full course of 9 + 9 =
    // 18.
    const std::size_t holes[] = {9, 9, 18};
    for (std::size_t i = 0; i < 3; ++i) {
        const CourseEntry& e = entries[i];
        EXPECT_EQ((fs::path(data) / shippedCourses[i]).string(), e.file);
        ASSERT_TRUE(e.ok) << e.error;
        EXPECT_TRUE(e.error.empty());
        // Loading the same file directly gives the reference: equal titles and round hashes show
        // that the listing carries the course a round would load, not just its name.
        Course direct;
        std::string error;
        ASSERT_TRUE(loadCourse(e.file, direct, &error)) << error;
        EXPECT_EQ(direct.title, e.title);
        EXPECT_EQ(direct.roundHash(), e.course.roundHash());
        EXPECT_EQ(holes[i], e.course.holes.size());
    }
    EXPECT_EQ(entries[0].course.totalPar() + entries[1].course.totalPar(),
              entries[2].course.totalPar());
}

TEST(CourseList, ShippedCoursesMissingFromTheFolderAreListedWithTheirError) {
    TempFolder dir;
    // The folder "nothing" is not created, so all three shipped files are absent. They must still
    // take up their three entries, each with an error that names its own path.
    const auto entries = listCourses(dir.path("nothing"), dir.root.c_str(), nullptr, "");
    ASSERT_EQ(3u, entries.size());
    for (const CourseEntry& e : entries) {
        EXPECT_FALSE(e.ok);
        EXPECT_NE(std::string::npos, e.error.find(e.file)) << e.error;
        EXPECT_NE(std::string::npos, e.error.find("No such file")) << e.error;
        // With no file to read a title from, the entry is titled by the file name without its
        // extension: front.course is listed as "front".
        EXPECT_EQ(fs::path(e.file).stem().string(), e.title);
    }
}

TEST(CourseList, ThePlayersCoursesAreSortedAndBadOnesListedWithTheirError) {
    TempFolder dir;
    const std::string folder = dir.path("fenlark/courses");
    dir.write("fenlark/courses/b.course", courseText("Bee Course", 2));
    dir.write("fenlark/courses/a.course", courseText("Ay Course", 3));
    dir.write("fenlark/courses/m.course", "title Broken\nhole\nsomething else\n");
    dir.write("fenlark/courses/n.course", "title No Hole\nhole " + dir.path("gone.txt") + "\n");
    // This file and the hidden one below hold valid course text, so only their names can keep them
    // out of the list.
    dir.write("fenlark/courses/notes.txt", courseText("Not A Course File", 1));
    dir.write("fenlark/courses/.hidden.course", courseText("Hidden", 1));
    // A directory whose name ends in .course is not skipped: it is expected as a failed entry,
    // sorted among the files.
    fs::create_directories(folder + "/folder.course");

    const auto entries = listCourses(data, dir.root.c_str(), "/nowhere", "");
    const std::vector<std::string> expected = {
        data + "/front.course", data + "/back.course", data + "/full.course",
        folder + "/a.course",   folder + "/b.course",  folder + "/folder.course",
        folder + "/m.course",   folder + "/n.course",
    };
    // Stops the test on a mismatch, because the checks below index entries 3 to 7 directly. The
    // first three are the shipped courses; the player's own follow by file name, although b was
    // written before a.
    ASSERT_EQ(expected, files(entries));
    EXPECT_TRUE(entries[3].ok) << entries[3].error;
    EXPECT_EQ("Ay Course", entries[3].title);
    EXPECT_EQ(3u, entries[3].course.holes.size());
    EXPECT_TRUE(entries[4].ok) << entries[4].error;
    EXPECT_EQ("Bee Course", entries[4].title);
    EXPECT_EQ(2u, entries[4].course.holes.size());

    struct Bad {
        std::size_t index;
        std::string start, reason, title;
    } bad[] = {
        {5, folder + "/folder.course", "folder", "folder"},
        {6, folder + "/m.course:2", "", "m"},
        {7, folder + "/n.course:2", "No such file", "n"},
    };
    for (const Bad& b : bad) {
        const CourseEntry& e = entries[b.index];
        EXPECT_FALSE(e.ok) << e.file;
        EXPECT_NE(std::string::npos, e.error.find(b.start)) << e.error;
        EXPECT_NE(std::string::npos, e.error.find(b.reason)) << e.error;
        // A failed course goes by its file name even where a title could be read: m.course says
        // "title Broken" but is listed as "m".
        EXPECT_EQ(b.title, e.title);
        // A course that fails part way leaves no holes behind in its entry.
        EXPECT_TRUE(e.course.holes.empty());
    }
}

TEST(CourseList, TheFolderFollowsXdgDataHomeOnlyWhenAbsolute) {
    TempFolder dir;
    dir.write("xdg/fenlark/courses/x.course", courseText("Xdg", 1));
    dir.write("home/.local/share/fenlark/courses/h.course", courseText("Home", 1));
    // Named strings rather than temporaries: the cases below keep raw pointers into them, which
    // must stay valid until the loop ends.
    const std::string xdg = dir.path("xdg"), home = dir.path("home");
    struct Case {
        const char* xdg;
        const char* home;
        std::string last; // the one course of the player's own, or none
    } cases[] = {
        {xdg.c_str(), home.c_str(), xdg + "/fenlark/courses/x.course"},
        {"relative", home.c_str(), home + "/.local/share/fenlark/courses/h.course"},
        {nullptr, home.c_str(), home + "/.local/share/fenlark/courses/h.course"},
        {"", home.c_str(), home + "/.local/share/fenlark/courses/h.course"},
        {nullptr, "relative", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        const auto entries = listCourses(data, c.xdg, c.home, "");
        if (c.last.empty()) {
            EXPECT_EQ(3u, entries.size());
        } else {
            // Three shipped courses plus the single one in the chosen folder. Each candidate
            // folder holds a differently named course, so the last entry tells which was read.
            ASSERT_EQ(4u, entries.size());
            EXPECT_EQ(c.last, entries.back().file);
            EXPECT_TRUE(entries.back().ok) << entries.back().error;
        }
        // The folder is checked on its own as well: dropping the file name from the expected path
        // leaves the fenlark/courses folder that userCourseFolder must return for the same two
        // values.
        EXPECT_EQ(c.last.empty() ? "" : fs::path(c.last).parent_path().string(),
                  userCourseFolder(c.xdg, c.home));
    }
}

TEST(CourseList, AFileInPlaceOfTheFolderIsListedWithItsError) {
    TempFolder dir;
    // Writes a plain file at the very path where the course folder is looked for. It gives one
    // failed entry standing for the folder itself, after the shipped three.
    dir.write("fenlark/courses", "not a folder\n");
    const auto entries = listCourses(data, dir.root.c_str(), nullptr, "");
    ASSERT_EQ(4u, entries.size());
    EXPECT_FALSE(entries[3].ok);
    EXPECT_EQ(dir.path("fenlark/courses"), entries[3].file);
    // Position 0 means that the message begins with the path and a colon, not merely that it
    // contains them.
    EXPECT_EQ(0u, entries[3].error.find(dir.path("fenlark/courses") + ": ")) << entries[3].error;
}

// A folder of more courses than the title screen reads lists the first by name and says how
// many it left out.
TEST(CourseList, AFullFolderListsItsFirstCoursesAndSaysHowManyAreLeft) {
    TempFolder dir;
    const std::string text = courseText("Many", 1);
    for (std::size_t i = 0; i < maxUserCourses + 2; ++i) {
        char name[32];
        // Zero padding makes name order match number order; without it c10 would sort before c2.
        // The names run from c000 to c101, two more than the limit of 100.
        std::snprintf(name, sizeof name, "fenlark/courses/c%03zu.course", i);
        dir.write(name, text);
    }
    const auto entries = listCourses(data, dir.root.c_str(), nullptr, "");
    // 3 shipped, 100 listed and 1 closing entry make 104. The last course listed is therefore at
    // index 3 + 100 - 1 = 102, and the closing entry after it reports the remaining 2.
    ASSERT_EQ(3 + maxUserCourses + 1, entries.size());
    EXPECT_EQ(dir.path("fenlark/courses/c000.course"), entries[3].file);
    EXPECT_EQ(dir.path("fenlark/courses/c099.course"), entries[3 + maxUserCourses - 1].file);
    const CourseEntry& last = entries.back();
    EXPECT_FALSE(last.ok);
    EXPECT_EQ(dir.path("fenlark/courses") + ": more than 100 course files: 2 are not listed",
              last.error);
}

TEST(CourseList, TheOpenedFileComesLastAndOnlyOnce) {
    TempFolder dir;
    const std::string mine = dir.write("fenlark/courses/mine.course", courseText("Mine", 1));
    const std::string other = dir.write("elsewhere/other.course", courseText("Other", 2));
    const std::string broken = dir.write("elsewhere/broken.course", "title\n");
    struct Case {
        std::string opened;
        // The expected size of the list: 4 is the shipped three and mine.course, and 5 means that
        // the opened file added an entry of its own.
        std::size_t count;
        bool ok;
    } cases[] = {
        {other, 5, true},
        {broken, 5, false},
        // Already listed, under another spelling of its path.
        {dir.path("fenlark/courses/../courses/mine.course"), 4, true},
        {data + "/./front.course", 4, true},
        {"", 4, true},
    };
    for (const Case& c : cases) {
        const auto entries = listCourses(data, dir.root.c_str(), nullptr, c.opened);
        ASSERT_EQ(c.count, entries.size()) << c.opened;
        // Whatever is opened, the player's own course keeps its place straight after the shipped
        // three; a new entry goes behind it.
        EXPECT_EQ(mine, entries[3].file);
        if (c.count == 5) {
            EXPECT_EQ(c.opened, entries.back().file);
            EXPECT_EQ(c.ok, entries.back().ok) << entries.back().error;
            EXPECT_EQ(c.ok, entries.back().error.empty()) << entries.back().error;
        }
    }
}

TEST(CourseList, TheBestRoundOfAListedCourseIsTheOneTheRoundKeeps) {
    TempFolder dir;
    dir.write("fenlark/courses/mine.course", courseText("Mine", 2));
    dir.write("fenlark/courses/bad.course", "nonsense\n");
    const auto entries = listCourses(data, dir.root.c_str(), nullptr, "");
    ASSERT_EQ(5u, entries.size());
    // bad.course sorts before mine.course, hence indexes 3 and 4. Both references point into
    // entries, which must outlive them.
    const CourseEntry& bad = entries[3];
    const CourseEntry& mine = entries[4];
    ASSERT_FALSE(bad.ok);
    ASSERT_TRUE(mine.ok) << mine.error;

    std::ostringstream errors;
    Bests bests(dir.path("scores.txt"), errors);
    EXPECT_FALSE(bestRoundOf(bests, mine).has_value());
    const Course& c = mine.course;
    // The two records differ in the key only by its flag, so they must be kept side by side: the 6
    // recorded next must not replace this 7, though it is lower and against the same par of 5.
    ASSERT_TRUE(bests.recordRound(RoundKey{c.title, false, c.holesHash()}, c.roundHash(), 7, 5));
    ASSERT_TRUE(bests.recordRound(RoundKey{c.title, true, c.holesHash()}, c.roundHash(), 6, 5));
    // Left out, the third argument selects the round recorded with the flag false; passing true
    // below selects the other.
    const auto plain = bestRoundOf(bests, mine);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(7, plain->strokes);
    EXPECT_EQ(5, plain->par);
    const auto assisted = bestRoundOf(bests, mine, true);
    ASSERT_TRUE(assisted.has_value());
    EXPECT_EQ(6, assisted->strokes);
    // Neither a listed course without a recorded round nor a course that failed to load has a best
    // round, and asking for one must not write to the error stream, as the last check confirms.
    EXPECT_FALSE(bestRoundOf(bests, entries[0]).has_value());
    EXPECT_FALSE(bestRoundOf(bests, bad).has_value());
    EXPECT_EQ("", errors.str());
}

} // namespace
