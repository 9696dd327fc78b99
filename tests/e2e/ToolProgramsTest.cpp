// The level authors' programs as they are run. Given files that are no text file (a folder, a
// named pipe, an endless device, a sparse file of ten gigabytes, a name with control
// characters) each run must end at once with status 2 and one line "file: reason", where a
// read would block for ever, throw or fill the memory. fenlark-sim refuses a bad number on its
// command line by the option's name, and fenlark-check --course-hole passes a hole exactly when
// a round takes it. A run that does not end is killed at the deadline and fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Harness.h"
#include "TempFolder.h"
#include "play/round/Course.h"

using namespace e2e;

namespace {

const std::string fixtureDir = FENLARK_FIXTURES;

struct Finished {
    int status = -1; // the exit status; -1 when the program did not end by the deadline
    std::string out, err;
};

// Runs the program with the arguments in the folder, its errors into a file there.
Finished run(const TempFolder& dir, const std::string& program,
             const std::vector<std::string>& args) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string errFile = dir.path("stderr.txt");
    Finished r;
    Process p;
    if (!p.start(argv, dir.root.string(), {}, errFile)) {
        ADD_FAILURE() << "cannot start " << program;
        return r;
    }
    int code = -1;
    // A run past the deadline is killed when p goes out of scope.
    if (!p.waitExit(code)) {
        ADD_FAILURE() << program << " ran past its deadline";
        return r;
    }
    r.status = code;
    r.out = p.output();
    r.err = TempFolder::read(errFile);
    return r;
}

// A flat green of 4 by 4 with a wall along its far side, a tee and a cup: it loads, and a
// stroke plays on it.
const std::string green = "@teePosition 1 0.4 1\n"
                          "@holePosition 3 0 3\n"
                          "@ballVelocity 0 0 0\n"
                          "6\n"
                          "0 0 0\n4 0 0\n4 0 4\n0 0 4\n4 0.5 4\n0 0.5 4\n"
                          "4\n"
                          "0 1 2 0.35 0.85 0.35 1\n"
                          "0 2 3 0.35 0.85 0.35 1\n"
                          "3 2 4 0.55 0.38 0.22 1\n"
                          "3 4 5 0.55 0.38 0.22 1\n";

TEST(SimProgram, RefusesABadNumberByTheOptionsName) {
    struct Case {
        std::vector<std::string> args; // after the level
        std::string message;           // the whole of standard error
    };
    const Case cases[] = {
        {{"--aim", "nan"}, "--aim nan: not a finite number"},
        {{"--aim", "inf"}, "--aim inf: not a finite number"},
        {{"--aim", "-infinity"}, "--aim -infinity: not a finite number"},
        {{"--aim", "1e999"}, "--aim 1e999: not a finite number"},
        {{"--aim", "1e39"}, "--aim 1e39: not a finite number"}, // beyond the float range
        {{"--aim", "x"}, "--aim x: not a number"},
        {{"--aim", "12deg"}, "--aim 12deg: not a number"},
        {{"--aim", ""}, "--aim \"\": not a number"},
        {{"--power", "nan"}, "--power nan: not a finite number"},
        {{"--power", "31"}, "--power 31: not a number from 0 to 30"},
        {{"--power", "-0.5"}, "--power -0.5: not a number from 0 to 30"},
        {{"--aim", "90", "--power", "1e999"}, "--power 1e999: not a finite number"},
        {{"--search", "--strokes", "-1"}, "--strokes -1: not a whole number from 0 to 1000"},
        {{"--search", "--strokes", "1001"}, "--strokes 1001: not a whole number from 0 to 1000"},
        {{"--search", "--strokes", "2.5"}, "--strokes 2.5: not a whole number from 0 to 1000"},
        {{"--search", "--strokes", "nan"}, "--strokes nan: not a whole number from 0 to 1000"},
        {{"--idle", "-5"}, "--idle -5: not a whole number from 0 to 1000"},
        {{"--idle", "inf"}, "--idle inf: not a whole number from 0 to 1000"},
        {{"--idle", "\x1b[2J"}, "--idle \\x1b[2J: not a whole number from 0 to 1000"},
    };
    TempFolder dir;
    const std::string level = dir.write("green.txt", green);
    for (const Case& c : cases) {
        std::vector<std::string> args{level};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Finished r = run(dir, FENLARK_SIM, args);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(2, r.status);
        EXPECT_EQ("fenlark-sim: " + c.message + "\n", r.err);
        EXPECT_EQ("", r.out) << "no stroke is played";
    }
    // An option with no value says so.
    const Finished r = run(dir, FENLARK_SIM, {level, "--aim"});
    EXPECT_EQ(2, r.status);
    EXPECT_EQ(0u, r.err.find("fenlark-sim: --aim needs a value\n")) << r.err;
}

TEST(SimProgram, TakesTheNumbersAtTheEdgesOfTheirRanges) {
    const std::vector<std::vector<std::string>> cases = {
        {"--aim", "-1e30", "--power", "0"},
        {"--aim", "225", "--power", "30"},
        {"--aim", "225", "--power", "4", "--idle", "1000"},
        {"--aim", "225", "--power", "4", "--idle", "0"},
    };
    TempFolder dir;
    const std::string level = dir.write("green.txt", green);
    for (const auto& c : cases) {
        std::vector<std::string> args{level};
        args.insert(args.end(), c.begin(), c.end());
        const Finished r = run(dir, FENLARK_SIM, args);
        SCOPED_TRACE(testing::PrintToString(c));
        EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << ": " << r.err;
        EXPECT_EQ("", r.err);
        EXPECT_NE(std::string::npos, r.out.find("stroke 1: aim ")) << r.out;
    }
}

TEST(CheckerProgram, RefusesABadLimitByName) {
    const struct {
        std::string value, message;
    } cases[] = {
        {"0", "--limit 0: not a whole number from 1 to 99"},
        {"100", "--limit 100: not a whole number from 1 to 99"},
        {"nan", "--limit nan: not a whole number from 1 to 99"},
        {"-3", "--limit -3: not a whole number from 1 to 99"},
    };
    TempFolder dir;
    const std::string hole = dir.write("h.txt", "# par 2\n" + green);
    for (const auto& c : cases) {
        const Finished r = run(dir, FENLARK_CHECK, {"--course-hole", "--limit", c.value, hole});
        EXPECT_EQ(2, r.status) << c.value;
        EXPECT_EQ("fenlark-check: " + c.message + "\n", r.err);
    }
}

// Each hole through the checker and through the round's own reading of a course that lists
// it: the checker reports an error (status 2) exactly when the round refuses the hole.
TEST(CheckerProgram, PassesACourseHoleExactlyWhenTheRoundTakesIt) {
    const struct {
        const char* what;
        std::string text;
        int limit; // the course's stroke limit; 0 to state none
        bool plays;
    } cases[] = {
        {"a name and a par", "# name Green\n# par 2\n" + green, 0, true},
        {"a par only", "# par 2\n" + green, 0, true},
        {"no par", "# name Green\n" + green, 0, false},
        {"two par lines", "# par 2\n# par 3\n" + green, 0, false},
        {"two name lines", "# name A\n# name B\n# par 2\n" + green, 0, false},
        {"a name of 100 characters", "# name " + std::string(100, 'n') + "\n# par 2\n" + green, 0,
         true},
        {"a name of 101 characters", "# name " + std::string(101, 'n') + "\n# par 2\n" + green, 0,
         false},
        {"a control character in the name",
         "# name A\x07"
         "B\n# par 2\n" +
             green,
         0, false},
        {"a tab in the name", "# name A\tB\n# par 2\n" + green, 0, true},
        {"an empty name", "# name \n# par 2\n" + green, 0, false},
        {"a carriage return after the lines", "# name Green\r\n# par 2\r\n" + green, 0, true},
        {"par 0", "# par 0\n" + green, 0, false},
        {"par 10 under the default limit", "# par 10\n" + green, 0, true},
        {"par 11 under the default limit", "# par 11\n" + green, 0, false},
        {"par 11 under a limit of 12", "# par 11\n" + green, 12, true},
        {"par 5 under a limit of 4", "# par 5\n" + green, 4, false},
        {"a par with a sign", "# par +2\n" + green, 0, false},
        {"a par in words", "# par two\n" + green, 0, false},
        {"a level that does not load", "# par 2\n@teePosition 1 0.4 1\n6\n0 0 0\n", 0, false},
        {"promise lines beside them", "# name G\n# par 2\n# promise enclosed\n" + green, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string hole = dir.write("hole.txt", c.text);
        const std::string limitLine = c.limit > 0 ? "limit " + std::to_string(c.limit) + "\n" : "";
        const std::string courseFile =
            dir.write("c.course", "title T\n" + limitLine + "hole hole.txt\n");
        Course course;
        std::string error;
        const bool roundTakesIt = loadCourse(courseFile, course, &error);
        EXPECT_EQ(c.plays, roundTakesIt) << error;

        std::vector<std::string> args{"--course-hole"};
        if (c.limit > 0)
            args.insert(args.end(), {"--limit", std::to_string(c.limit)});
        args.push_back(hole);
        const Finished r = run(dir, FENLARK_CHECK, args);
        ASSERT_NE(-1, r.status);
        EXPECT_EQ(roundTakesIt, r.status < 2) << r.out << r.err;
        if (!roundTakesIt) {
            EXPECT_NE(std::string::npos, r.out.find(hole + ":")) << "the checker names the file";
        }
    }
}

// A course file through the checker: the course's own lines, then each hole as a hole of that
// course, then with --promises each hole's promise played. The holes are fixtures of a few
// faces: a walled square that keeps every stroke, an open one that loses them, and the open one
// claiming to be enclosed.
TEST(CheckerProgram, ChecksACourseFileHoleByHole) {
    const std::string walled = fixtureDir + "/check/walled.txt";
    const std::string open = fixtureDir + "/check/open.txt";
    const std::string openSaidEnclosed = fixtureDir + "/check/open-said-enclosed.txt";
    const struct {
        const char* what;
        std::string course;               // the course file's text
        std::vector<std::string> options; // before the course file
        bool assets;                      // the pictures and sounds lie beside the course
        int status;
        std::vector<std::string> lines; // each must be in the output ("@" the course file)
    } cases[] = {
        {"a good course",
         "# two holes\ntitle Squares\nhole " + walled + "\nhole " + open + "\n",
         {},
         true,
         0,
         {}},
        {"a good course, its promises played",
         "title Squares\nhole " + walled + "\nhole " + open + "\n",
         {"--promises"},
         true,
         0,
         {}},
        {"a hole whose promise is broken, played",
         "title Squares\nhole " + walled + "\nhole " + openSaidEnclosed + "\n",
         {"--promises"},
         true,
         2,
         {openSaidEnclosed + ":3: the promise \"enclosed\" is broken: "}},
        {"a hole whose promise is broken, not played",
         "title Squares\nhole " + openSaidEnclosed + "\n",
         {},
         true,
         0,
         {}},
        {"a hole that is missing",
         "title Squares\nhole " + walled + "\nhole gone.txt\n",
         {},
         true,
         2,
         {"gone.txt: cannot open the file"}},
        {"a hole whose par is beyond the course's limit",
         "title Squares\nlimit 1\nhole " + walled + "\n",
         {"--limit", "10"},
         true,
         2,
         {walled + ":2: "}},
        {"a course line the round does not know",
         "title Squares\nholes " + walled + "\n",
         {},
         true,
         2,
         {"@:2: unknown line \"holes "}},
        {"no title", "hole " + walled + "\n", {}, true, 2, {"@: no title line"}},
        {"no pictures or sounds beside it",
         "title Squares\nhole " + walled + "\n",
         {},
         false,
         1,
         {"@: warning: no pictures or sounds beside the course file (ball.bmp, club.bmp and the "
          ".wav files): the installed game plays it with its own and says so at the start"}},
        {"a suggested par for each hole",
         "title Squares\nhole " + walled + "\nhole " + open + "\n",
         {"--par"},
         true,
         0,
         {walled + ": note: suggested par ", open + ": note: suggested par "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        if (c.assets)
            for (const char* asset : courseAssetFiles)
                dir.write(asset, "");
        const std::string course = dir.write("squares.course", c.course);
        std::vector<std::string> args = c.options;
        args.push_back(course);
        const Finished r = run(dir, FENLARK_CHECK, args);
        EXPECT_EQ(c.status, r.status) << r.out << r.err;
        EXPECT_EQ("", r.err);
        if (c.lines.empty()) {
            EXPECT_EQ("", r.out);
        }
        for (std::string line : c.lines) {
            if (line[0] == '@')
                line = course + line.substr(1);
            EXPECT_NE(std::string::npos, r.out.find(line)) << line << "\nnot in\n" << r.out;
        }
    }
}

// A course folder that holds some of the pictures and sounds but not all is played without the
// others (the installed ones stand in only for a folder with none): each one missing is named.
TEST(CheckerProgram, NamesEachPictureOrSoundMissingBesideOthers) {
    TempFolder dir;
    dir.write("ball.bmp", "");
    dir.write("tock.wav", "");
    const std::string course =
        dir.write("c.course", "title T\nhole " + fixtureDir + "/check/walled.txt\n");
    const Finished r = run(dir, FENLARK_CHECK, {course});
    EXPECT_EQ(1, r.status) << r.out;
    std::string expected;
    for (const char* asset : courseAssetFiles)
        if (std::string(asset) != "ball.bmp" && std::string(asset) != "tock.wav")
            expected += course + ": warning: no " + asset +
                        " beside the course file, which holds other pictures and sounds: a "
                        "round reads them all from the course's folder and plays on without "
                        "this one\n";
    EXPECT_EQ(expected, r.out);
}

// A file is read as a level or a course by what it holds, not by its name; one that is
// neither is refused at its first line.
TEST(CheckerProgram, TellsACourseFromALevelByItsLines) {
    const struct {
        const char* what;
        std::string name, text;
        int status;
        std::string out; // the whole output ("@" the file); empty for none
    } cases[] = {
        {"a course named .txt", "course.txt", "title T\nhole " + fixtureDir + "/check/walled.txt\n",
         1, ""},
        {"a level named .course", "level.course", green, 0, ""},
        // It loads, its tee and cup at the origin: warnings, no error.
        {"a level whose first line is a count", "counted.txt", green.substr(green.find("6\n")), 1,
         ""},
        {"neither", "notes.txt", "# my notes\n\nshopping list\n", 2,
         "@:3: neither a level nor a course file: a level's lines are \"@\" keys and numbers, a "
         "course file's are \"title TEXT\", \"limit N\" and \"hole PATH\"\n"},
        {"comments only, refused as a level", "empty.txt", "# nothing yet\n", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string file = dir.write(c.name, c.text);
        const Finished r = run(dir, FENLARK_CHECK, {file});
        EXPECT_EQ(c.status, r.status) << r.out;
        EXPECT_EQ("", r.err);
        if (!c.out.empty()) {
            EXPECT_EQ(file + c.out.substr(1), r.out);
        }
        // A course file is never read as a level: no complaint about its lines, only the
        // missing pictures and sounds beside it.
        if (c.name == "course.txt") {
            EXPECT_EQ(std::string::npos, r.out.find(file + ":1")) << r.out;
            EXPECT_NE(std::string::npos,
                      r.out.find(file + ": warning: no pictures or sounds beside the course"))
                << r.out;
        }
    }
}

// Options that the chosen mode would not use are refused by name, and nothing is played.
TEST(SimProgram, RefusesOptionsTheModeWouldNotUse) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--map", "m.png", "--sweep"}, "--map plays every first stroke itself"},
        {{"--map", "m.png", "--svg", "v.svg"}, "--map plays every first stroke itself"},
        {{"--map", "m.png", "--aim", "10"}, "--map plays every first stroke itself"},
        {{"--from", "1", "0.4", "1"}, "--from and --threads belong to --map"},
        {{"--threads", "2"}, "--from and --threads belong to --map"},
        {{"--sweep", "--search"}, "--sweep and --search are two reports"},
        {{"--record", "r.txt"}, "--record and --strokes belong to --search"},
        {{"--sweep", "--idle", "5"}, "--idle applies to strokes played one by one"},
        {{"--map", "m.png", "--from", "1", "x", "1"}, "--from x: not a number"},
        {{"--map", "m.png", "--from", "1", "2"}, "--from needs three numbers, X Y Z"},
        {{"--map", "m.png", "--threads", "0"}, "--threads 0: not a whole number from 1 to 256"},
    };
    TempFolder dir;
    const std::string level = dir.write("green.txt", green);
    for (const auto& c : cases) {
        std::vector<std::string> args{level};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Finished r = run(dir, FENLARK_SIM, args);
        EXPECT_EQ(2, r.status);
        EXPECT_EQ(0u, r.err.find("fenlark-sim: " + c.message)) << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_FALSE(std::filesystem::exists(dir.path("m.png")));
    }
}

// --map writes a PNG and reports the figures it painted; every stroke that never came to
// rest is listed by its aim and power. A place off the course is refused by its reason.
TEST(SimProgram, MapsEveryFirstStrokeIntoAPicture) {
    TempFolder dir;
    const std::string level = dir.write("green.txt", green);
    const std::string png = dir.path("map.png");
    const Finished r = run(dir, FENLARK_SIM, {level, "--map", png, "--threads", "3"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_NE(std::string::npos,
              r.out.find("map: 43200 first strokes from (1.000, 0.307, 1.000), aim 0 to 359 by 1, "
                         "power 0.25 to 30 by 0.25\n"))
        << r.out;
    const std::string picture = TempFolder::read(png);
    ASSERT_GT(picture.size(), 24u);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), picture.substr(0, 8));
    // The picture's size, from its header: the map's blocks and room for axes and legend.
    auto big = [&](std::size_t at) {
        return (unsigned(static_cast<unsigned char>(picture[at])) << 24) |
               (unsigned(static_cast<unsigned char>(picture[at + 1])) << 16) |
               (unsigned(static_cast<unsigned char>(picture[at + 2])) << 8) |
               unsigned(static_cast<unsigned char>(picture[at + 3]));
    };
    EXPECT_GT(big(16), 720u);
    EXPECT_GT(big(20), 360u);
    EXPECT_NE(std::string::npos, r.out.find("(" + std::to_string(big(16)) + " by " +
                                            std::to_string(big(20)) + " pixels)"))
        << r.out;
    // The count of strokes never at rest and the list of them agree.
    const std::size_t at = r.out.find("never at rest ");
    ASSERT_NE(std::string::npos, at) << r.out;
    const int never = std::atoi(r.out.c_str() + at + 14);
    int listed = 0;
    for (std::size_t k = r.out.find("never at rest: aim "); k != std::string::npos;
         k = r.out.find("never at rest: aim ", k + 1))
        ++listed;
    EXPECT_EQ(never, listed);

    const Finished off = run(dir, FENLARK_SIM, {level, "--map", png, "--from", "50", "1", "50"});
    EXPECT_EQ(2, off.status);
    EXPECT_NE(std::string::npos,
              off.err.find("green.txt: the ball falls off the course from there"))
        << off.err;
}

// --sweep --svg draws every stroke of the sweep; --aim cup aims at the cup.
TEST(SimProgram, DrawsTheSweepAndAimsAtTheCup) {
    TempFolder dir;
    const std::string level = dir.write("green.txt", green);
    const std::string svg = dir.path("sweep.svg");
    const Finished r = run(dir, FENLARK_SIM, {level, "--sweep", "--svg", svg});
    ASSERT_EQ(0, r.status) << r.err;
    const std::size_t at = r.out.find(" first strokes");
    ASSERT_NE(std::string::npos, at) << r.out;
    const std::size_t colon = r.out.rfind(": ", at);
    const int strokes = std::atoi(r.out.c_str() + colon + 2);
    ASSERT_GT(strokes, 0);
    const std::string picture = TempFolder::read(svg);
    int paths = 0;
    for (std::size_t k = picture.find("class=\"path\""); k != std::string::npos;
         k = picture.find("class=\"path\"", k + 1))
        ++paths;
    EXPECT_EQ(strokes, paths);

    // The tee (1, 1) looks at the cup (3, 3) along +x and +z: aim 225.
    const Finished cup = run(dir, FENLARK_SIM, {level, "--aim", "cup", "--power", "3"});
    EXPECT_NE(std::string::npos, cup.out.find("stroke 1: aim 225 power 3: ")) << cup.out;
}

// --par adds a note with the suggested par beside the stated one and leaves the status alone.
TEST(CheckerProgram, SuggestsAParFromPlayAsANote) {
    TempFolder dir;
    const std::string level = dir.write("green.txt", "# par 2\n" + green);
    const Finished plain = run(dir, FENLARK_CHECK, {level});
    const Finished r = run(dir, FENLARK_CHECK, {"--par", level});
    EXPECT_EQ(plain.status, r.status);
    EXPECT_EQ(0u, r.out.find(plain.out)) << r.out;
    const std::string note = r.out.substr(plain.out.size());
    EXPECT_EQ(0u, note.find(level + ": note: suggested par ")) << note;
    EXPECT_NE(std::string::npos, note.find(" (stated 2): of ")) << note;
    EXPECT_EQ(std::string::npos, r.err.find("unknown"));
}

// --help prints the usage on standard output and succeeds; the usage names every option.
TEST(ToolHelp, EachToolPrintsItsUsageAndSucceeds) {
    const struct {
        std::string program;
        std::vector<std::string> options; // each must be in the usage
    } tools[] = {
        {FENLARK_CHECK,
         {"usage: fenlark-check", "--course-hole", "--limit", "--promises", "--par", "--help",
          "COURSE", "Exit status"}},
        {FENLARK_SIM,
         {"usage: fenlark-sim", "--aim", "--power", "--shots", "--svg", "--search", "--record",
          "--idle", "--sweep", "--map", "--from", "--threads", "--aim cup", "Exit status"}},
        {FENLARK_ASSETS, {"usage: ", "OUTPUT_FOLDER", "--icons"}},
        {FENLARK_SCREENSHOTS, {"tools/screenshots [BUILD_DIR [PART...]]", "framed"}},
        {FENLARK_GEN,
         {"usage: fenlark-gen", "--compile", "-o OUT", "--seed", "--holes", "--daily", "--out",
          "--pack COURSE DIR", "--force", "--threads", "Exit status"}},
    };
    TempFolder dir;
    for (const auto& t : tools)
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(t.program + " " + help);
            const Finished r = run(dir, t.program, {help});
            EXPECT_EQ(0, r.status);
            EXPECT_EQ("", r.err);
            for (const std::string& o : t.options)
                EXPECT_NE(std::string::npos, r.out.find(o)) << o << " not in\n" << r.out;
        }
}

// fenlark-gen --compile writes the level file the shapes make, on standard output or to -o; a
// bad line is named with the file and its number, a file that is no text file or a bad option
// by what is wrong, each with status 2 and nothing written.
TEST(GenProgram, CompilesAHoleAndNamesABadLineOrOption) {
    TempFolder dir;
    const std::string good = dir.write("lane.src", "# name Lane\n# par 2\ntee 2 1\ncup 2 9\n"
                                                   "lane 0 0 4 12 1\n");
    const Finished toOut = run(dir, FENLARK_GEN, {"--compile", good});
    EXPECT_EQ(0, toOut.status) << toOut.err;
    EXPECT_EQ(0u, toOut.out.find("# name Lane\n# par 2\n@teePosition 2 0.4 1\n"));
    const Finished toFile = run(dir, FENLARK_GEN, {"--compile", good, "-o", dir.path("lane.txt")});
    EXPECT_EQ(0, toFile.status) << toFile.err;
    EXPECT_EQ(toOut.out, TempFolder::read(dir.path("lane.txt")));
    // the compiled hole is clean to the checker as a hole of a course
    const Finished checked = run(dir, FENLARK_CHECK, {"--course-hole", dir.path("lane.txt")});
    EXPECT_EQ(0, checked.status) << checked.out;
    EXPECT_EQ("", checked.out);

    const std::string bad = dir.write("bad.src", "tee 0 0\ncup 1 1\n\nground 0 0 4,0 4\n");
    std::filesystem::create_directories(dir.path("folder.src"));
    const struct {
        std::vector<std::string> args;
        std::string err; // the first line of standard error
    } cases[] = {
        {{"--compile", bad},
         bad + ":4: \"4,0\" is not a number of at most three decimals from -100000 to 100000"},
        {{"--compile", dir.path("none.src")}, dir.path("none.src") + ": cannot open the file"},
        {{"--compile", dir.path("folder.src")},
         dir.path("folder.src") + ": is a folder, not a file"},
        {{"--seed", "-1", "--out", dir.path("o")},
         "fenlark-gen: --seed -1: not a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616", "--out", dir.path("o")},
         "fenlark-gen: --seed 18446744073709551616: not a whole number from 0 to "
         "18446744073709551615"},
        {{"--seed", "1", "--holes", "19", "--out", dir.path("o")},
         "fenlark-gen: --holes 19: not a whole number from 1 to 18"},
        {{"--seed", "1", "--threads", "0", "--out", dir.path("o")},
         "fenlark-gen: --threads 0: not a whole number from 1 to 256"},
        {{"--daily", "2026-02-30", "--out", dir.path("o")},
         "fenlark-gen: --daily 2026-02-30: not a day written YYYY-MM-DD"},
        {{"--seed", "1"}, "fenlark-gen: --out DIR: where the holes go"},
        {{"--seed", "1", "--compile", good},
         "fenlark-gen: give one of --compile, --seed and --daily"},
        {{"--fast"}, "fenlark-gen: unknown argument \"--fast\""},
        {{}, "fenlark-gen: give one of --compile, --seed and --daily"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const Finished r = run(dir, FENLARK_GEN, c.args);
        EXPECT_EQ(2, r.status);
        EXPECT_EQ("", r.out);
        EXPECT_EQ(c.err, r.err.substr(0, r.err.find('\n')));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path("o")));
}

// The files under a folder, as paths relative to it, links listed as links.
std::vector<std::string> filesUnder(const std::filesystem::path& root) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_directory() || it->is_symlink())
            found.push_back(std::filesystem::relative(it->path(), root).generic_string());
    std::sort(found.begin(), found.end());
    return found;
}

// fenlark-gen --pack gathers a course into one folder: the holes of the course's folder where
// they lie, a hole from outside it (by ".." or an absolute path) under its own name, two such
// of one name told apart, a hole listed twice copied once, and the pictures and sounds; the
// packed course is the same round (each hole's bytes, so its hash) and checks clean.
TEST(GenProgram, PacksACourseIntoOneFolderOfItsOwn) {
    TempFolder dir;
    const std::string walled = TempFolder::read(fixtureDir + "/check/walled.txt");
    const std::string open = TempFolder::read(fixtureDir + "/check/open.txt");
    dir.write("mine/levels/a.txt", walled);
    dir.write("shared/b.txt", open);
    const std::string outside = dir.write("far/b.txt", walled);
    for (const char* asset : courseAssetFiles)
        dir.write(std::string("mine/") + asset, std::string("bytes of ") + asset);
    const std::string course =
        dir.write("mine/my.course", "# my three\ntitle Mine\nlimit 8\nhole levels/a.txt\n"
                                    "  hole ../shared/b.txt\nhole " +
                                        outside + "\nhole levels/a.txt\n");
    const std::string packed = dir.path("pack");
    const Finished r = run(dir, FENLARK_GEN, {"--pack", course, packed});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_NE(std::string::npos, r.out.find(course + ":5: " + dir.path("mine/../shared/b.txt") +
                                            " lies outside the course's folder; packed as b.txt\n"))
        << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find(course + ":6: " + outside +
                         " lies outside the course's folder; packed as b-2.txt\n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Mine: 4 holes (3 files) and " +
                                            std::to_string(std::size(courseAssetFiles)) +
                                            " pictures and sounds packed into " + packed))
        << r.out;

    EXPECT_EQ("# my three\ntitle Mine\nlimit 8\nhole levels/a.txt\nhole b.txt\nhole b-2.txt\n"
              "hole levels/a.txt\n",
              TempFolder::read(packed + "/course.course"));
    std::vector<std::string> expected{"b-2.txt", "b.txt", "course.course", "levels/a.txt"};
    for (const char* asset : courseAssetFiles)
        expected.push_back(asset);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, filesUnder(packed));
    EXPECT_EQ(walled, TempFolder::read(packed + "/levels/a.txt"));
    EXPECT_EQ(open, TempFolder::read(packed + "/b.txt"));
    EXPECT_EQ("bytes of tock.wav", TempFolder::read(packed + "/tock.wav"));

    // The same round: every hole's hash, so its best scores carry over.
    Course before, after;
    std::string error;
    ASSERT_TRUE(loadCourse(course, before, &error)) << error;
    ASSERT_TRUE(loadCourse(packed + "/course.course", after, &error)) << error;
    EXPECT_EQ(before.roundHash(), after.roundHash());
    EXPECT_EQ(before.title, after.title);
    const Finished checked = run(dir, FENLARK_CHECK, {packed + "/course.course"});
    EXPECT_EQ(0, checked.status) << checked.out;
    EXPECT_EQ("", checked.out);
}

// Nothing is written when anything is wrong: a hole that is missing or does not load, a file
// the pack would replace (unless --force), a place that is a link out of the folder or the
// very file being packed (even with --force), and arguments the pack does not take.
TEST(GenProgram, PacksNothingWhenAFileOrAPlaceIsWrong) {
    const std::string walled = TempFolder::read(fixtureDir + "/check/walled.txt");
    const struct {
        const char* what;
        std::string courseText;            // the course file mine/c.course
        std::vector<std::string> args;     // "@" the course file, "=" the pack's folder
        std::vector<std::string> existing; // files in the pack's folder before ("name")
        std::string linkLevels;            // the pack's levels/ is a link to this folder
        int status;
        std::vector<std::string> err; // each in standard error ("=" the pack's folder)
    } cases[] = {
        {"a missing hole",
         "title T\nhole levels/a.txt\nhole gone.txt\n",
         {"--pack", "@", "="},
         {},
         "",
         2,
         {":3: hole ", "gone.txt: No such file or directory"}},
        {"a hole that does not load",
         "title T\nhole levels/bad.txt\n",
         {"--pack", "@", "="},
         {},
         "",
         2,
         {":2: hole ", "levels/bad.txt"}},
        {"a file already there",
         "title T\nhole levels/a.txt\n",
         {"--pack", "@", "="},
         {"course.course", "levels/a.txt"},
         "",
         2,
         {"=/course.course: exists already; --force replaces it",
          "=/levels/a.txt: exists already; --force replaces it", "fenlark-gen: nothing packed"}},
        {"a file already there, replaced",
         "title T\nhole levels/a.txt\n",
         {"--pack", "@", "=", "--force"},
         {"course.course", "levels/a.txt"},
         "",
         0,
         {}},
        {"a folder that is a link out of the pack",
         "title T\nhole levels/a.txt\n",
         {"--force", "--pack", "@", "="},
         {},
         "elsewhere",
         2,
         {"=/levels: is not a plain folder; the pack puts files in it"}},
        {"the course's own folder",
         "title T\nhole levels/a.txt\n",
         {"--pack", "@", "mine", "--force"},
         {},
         "",
         2,
         {"levels/a.txt: is the very file being packed: pack into another folder"}},
        {"no folder",
         "title T\nhole levels/a.txt\n",
         {"--pack", "@"},
         {},
         "",
         2,
         {"fenlark-gen: --pack needs a course file and a folder"}},
        {"another mode beside it",
         "title T\nhole levels/a.txt\n",
         {"--pack", "@", "=", "--seed", "1"},
         {},
         "",
         2,
         {"fenlark-gen: --seed: --pack takes only its course file, its folder and --force"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("mine/levels/a.txt", walled);
        dir.write("mine/levels/bad.txt", "# par 2\n@teePosition 1 0.4 1\n6\n0 0 0\n");
        const std::string course = dir.write("mine/c.course", c.courseText);
        const std::string packed = dir.path("pack");
        for (const std::string& name : c.existing)
            dir.write("pack/" + name, "mine, not the pack's");
        if (!c.linkLevels.empty()) {
            std::filesystem::create_directories(dir.path(c.linkLevels));
            std::filesystem::create_directories(packed);
            std::filesystem::create_directory_symlink(dir.path(c.linkLevels), packed + "/levels");
        }
        const std::vector<std::string> before = filesUnder(dir.root);
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(a == "@"      ? course
                           : a == "="    ? packed
                           : a == "mine" ? dir.path("mine")
                                         : a);
        const Finished r = run(dir, FENLARK_GEN, args);
        EXPECT_EQ(c.status, r.status) << r.out << r.err;
        for (std::string line : c.err) {
            if (line[0] == '=')
                line = packed + line.substr(1);
            EXPECT_NE(std::string::npos, r.err.find(line)) << line << "\nnot in\n" << r.err;
        }
        if (c.status == 0) {
            EXPECT_EQ(walled, TempFolder::read(packed + "/levels/a.txt"));
            continue;
        }
        // Nothing written or replaced anywhere (the run's own error file aside).
        std::vector<std::string> after = filesUnder(dir.root);
        after.erase(std::remove(after.begin(), after.end(), "stderr.txt"), after.end());
        EXPECT_EQ(before, after);
        for (const std::string& name : c.existing)
            EXPECT_EQ("mine, not the pack's", TempFolder::read(packed + "/" + name));
        EXPECT_EQ(walled, TempFolder::read(dir.path("mine/levels/a.txt")));
    }
}

// The tutorial course the authors' guide walks through, as a new author makes it: each hole
// written in shapes in under 40 lines, compiled to exactly the level file kept beside it,
// clean to the checker with its promise kept; the course checks clean but for the pictures and
// sounds it leaves to the installed game, and packed with them it checks clean and is the
// same round.
TEST(Tutorial, EachHoleCompilesToItsFileAndTheCourseChecksAndPacks) {
    const std::string tutorial = FENLARK_TUTORIAL;
    TempFolder dir;
    for (const char* hole : {"lane", "corner", "pond"}) {
        SCOPED_TRACE(hole);
        const std::string source = TempFolder::read(tutorial + "/" + hole + ".src");
        EXPECT_LT(std::count(source.begin(), source.end(), '\n'), 40);
        const Finished compiled =
            run(dir, FENLARK_GEN, {"--compile", tutorial + "/" + hole + ".src"});
        EXPECT_EQ(0, compiled.status) << compiled.err;
        EXPECT_EQ(TempFolder::read(tutorial + "/" + hole + ".txt"), compiled.out);
        const Finished checked = run(
            dir, FENLARK_CHECK, {"--course-hole", "--promises", tutorial + "/" + hole + ".txt"});
        EXPECT_EQ(0, checked.status) << checked.out;
        EXPECT_EQ("", checked.out);
    }
    const std::string course = tutorial + "/tutorial.course";
    const Finished checked = run(dir, FENLARK_CHECK, {course});
    EXPECT_EQ(1, checked.status) << checked.out;
    EXPECT_EQ(0u, checked.out.find(course + ": warning: no pictures or sounds beside the course"))
        << checked.out;
    EXPECT_EQ(1, std::count(checked.out.begin(), checked.out.end(), '\n')) << checked.out;

    // Packed beside pictures and sounds of its own, it is clean and plays the same holes.
    const std::string withAssets = dir.path("mine");
    std::filesystem::copy(tutorial, withAssets);
    for (const char* asset : courseAssetFiles)
        dir.write(std::string("mine/") + asset, asset);
    const Finished packed =
        run(dir, FENLARK_GEN, {"--pack", withAssets + "/tutorial.course", dir.path("shared")});
    ASSERT_EQ(0, packed.status) << packed.err;
    const Finished clean = run(dir, FENLARK_CHECK, {dir.path("shared/course.course")});
    EXPECT_EQ(0, clean.status) << clean.out;
    EXPECT_EQ("", clean.out);
    Course before, after;
    std::string error;
    ASSERT_TRUE(loadCourse(course, before, &error)) << error;
    ASSERT_TRUE(loadCourse(dir.path("shared/course.course"), after, &error)) << error;
    EXPECT_EQ(3u, after.holes.size());
    EXPECT_EQ(before.roundHash(), after.roundHash());
}

enum class Tool { check, sim, simShots, pack };

struct ToolRun {
    const char* what;
    Tool tool;
    std::string file;   // the file under test, in the test's folder or absolute
    std::string shown;  // how the message names it
    std::string reason; // after "shown: "
};

TEST(ToolFiles, EachHostileFileEndsTheRunAtOnceWithItsMessage) {
    TempFolder folder;
    const std::string dir = folder.root.string();
    std::filesystem::create_directories(dir + "/folder.txt");
    ASSERT_EQ(0, ::mkfifo((dir + "/pipe.txt").c_str(), 0600));
    // An escape sequence that would clear the screen and retitle the terminal.
    const std::string hostileName = "pipe\x1b[2J\x1b]0;owned\x07.txt";
    ASSERT_EQ(0, ::mkfifo((dir + "/" + hostileName).c_str(), 0600));
    ASSERT_TRUE(makeSparse(dir + "/huge.txt", std::uintmax_t(10) << 30));
    const std::string hole = fixtureDir + "/course/holes/one.txt";

    const std::string level = "is larger than 1073741824 bytes";
    const std::string shots = "is larger than 1048576 bytes";
    const std::string notRegular = "is not a regular file";
    const std::string folderReason = "is a folder, not a file";
    const ToolRun runs[] = {
        {"check: a folder", Tool::check, "folder.txt", "folder.txt", folderReason},
        {"check: a pipe", Tool::check, "pipe.txt", "pipe.txt", notRegular},
        {"check: /dev/zero", Tool::check, "/dev/zero", "/dev/zero", notRegular},
        {"check: ten sparse gigabytes", Tool::check, "huge.txt", "huge.txt", level},
        {"check: a pipe named to drive the terminal", Tool::check, hostileName,
         "pipe\\x1b[2J\\x1b]0;owned\\x07.txt", notRegular},
        {"sim: a folder", Tool::sim, "folder.txt", "folder.txt", folderReason},
        {"sim: a pipe", Tool::sim, "pipe.txt", "pipe.txt", notRegular},
        {"sim: /dev/zero", Tool::sim, "/dev/zero", "/dev/zero", notRegular},
        {"sim: ten sparse gigabytes", Tool::sim, "huge.txt", "huge.txt", level},
        {"sim: a pipe named to drive the terminal", Tool::sim, hostileName,
         "pipe\\x1b[2J\\x1b]0;owned\\x07.txt", notRegular},
        {"sim: a missing level", Tool::sim, "none.txt", "none.txt", "cannot open the file"},
        {"shots: a folder", Tool::simShots, "folder.txt", "folder.txt", folderReason},
        {"shots: a pipe", Tool::simShots, "pipe.txt", "pipe.txt", notRegular},
        {"shots: /dev/zero", Tool::simShots, "/dev/zero", "/dev/zero", notRegular},
        {"shots: ten sparse gigabytes", Tool::simShots, "huge.txt", "huge.txt", shots},
        {"shots: a pipe named to drive the terminal", Tool::simShots, hostileName,
         "pipe\\x1b[2J\\x1b]0;owned\\x07.txt", notRegular},
        {"pack: a folder", Tool::pack, "folder.txt", "folder.txt", folderReason},
        {"pack: a pipe", Tool::pack, "pipe.txt", "pipe.txt", notRegular},
        {"pack: /dev/zero", Tool::pack, "/dev/zero", "/dev/zero", notRegular},
        {"pack: ten sparse gigabytes", Tool::pack, "huge.txt", "huge.txt",
         "is larger than 1048576 bytes"},
        {"pack: a pipe named to drive the terminal", Tool::pack, hostileName,
         "pipe\\x1b[2J\\x1b]0;owned\\x07.txt", notRegular},
    };
    for (const ToolRun& r : runs) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> argv;
        switch (r.tool) {
        case Tool::check:
            argv = {FENLARK_CHECK, r.file};
            break;
        case Tool::sim:
            argv = {FENLARK_SIM, r.file};
            break;
        case Tool::simShots:
            argv = {FENLARK_SIM, hole, "--shots", r.file};
            break;
        case Tool::pack:
            argv = {FENLARK_GEN, "--pack", r.file, "packed"};
            break;
        }
        const Finished ran = run(folder, argv[0], {argv.begin() + 1, argv.end()});
        EXPECT_EQ(2, ran.status);
        const std::string message = r.shown + ": " + r.reason + "\n";
        // The checker reports on standard output, the simulation its errors on standard error.
        if (r.tool == Tool::check) {
            EXPECT_EQ(message, ran.out);
            EXPECT_EQ("", ran.err);
        } else {
            EXPECT_EQ("", ran.out);
            EXPECT_EQ(message, ran.err);
        }
    }
}

} // namespace
