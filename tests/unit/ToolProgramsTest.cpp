// The level authors' programs as they are run: fenlark-sim refuses a bad number on its command
// line by name, and fenlark-check --course-hole passes a hole exactly when a round takes it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "play/Course.h"

namespace {

// What run hands back. A real exit status lies between 0 and 255, so -1 cannot be mistaken for
// one. When the program cannot be started or is stopped at the deadline, both strings stay empty
// as well.
struct Finished {
    int status = -1; // the exit status; -1 when the program did not exit by itself
    std::string out, err;
};

// Runs the program with the arguments, its output and errors into files of the folder. A
// program that runs past the deadline is killed: its status stays -1.
Finished run(const TempFolder& dir, const std::string& program,
             const std::vector<std::string>& args) {
    // The two names are fixed, so a second run in the same folder overwrites the first one's
    // output. That is harmless as long as runs follow one another, because both files are read
    // back before run returns.
    const std::string out = dir.path("stdout"), err = dir.path("stderr");
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    // execv wants writable char pointers. These point into the strings of words, so words must be
    // complete before this loop and stay unchanged until execv has been called.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The redirection outlasts execv, which replaces the program but keeps its open
        // descriptors. On failure the child leaves by _exit, not exit, so that this copy of the
        // test process neither runs exit handlers nor flushes output buffered before the fork a
        // second time.
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(127);
        // execv does not search PATH, so program has to be a path. It returns only on failure, and
        // then the child ends with 127, which the caller sees as an ordinary exit status and not
        // as -1.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Finished r;
    // This has to come before the wait loop: waitpid given -1 would wait for any child at all.
    if (child < 0) {
        ADD_FAILURE() << "cannot start " << program;
        return r;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    for (;;) {
        // With WNOHANG the call returns 0 while the child still runs, which lets the loop look at
        // the deadline between polls.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Waiting again after the kill collects the dead child, so no zombie is left behind.
            // Its status is not passed on.
            waitpid(child, &status, 0);
            ADD_FAILURE() << program << " ran past its deadline";
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A program ended by a signal has no exit status, so r.status stays -1, but what it printed up
    // to then is still read below.
    if (WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.out = TempFolder::read(out);
    r.err = TempFolder::read(err);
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
    // For --aim and --power, text that is no number, a value that is not finite and one out of
    // range get different messages: --power nan is "not a finite number", --power 31 names the
    // range. The whole-number options have one message for everything, nan and inf included. The
    // refused word is echoed, with an empty one shown as "" and an escape byte spelled out as
    // \x1b.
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
    // The level itself is good, so a refusal can only come from the option.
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
    // Position 0 means the errors begin with this line; more text may follow it.
    EXPECT_EQ(0u, r.err.find("fenlark-sim: --aim needs a value\n")) << r.err;
}

TEST(SimProgram, TakesTheNumbersAtTheEdgesOfTheirRanges) {
    // 0 and 30 for the power and 0 and 1000 for the idle count are the ends named in the refusals
    // above. --aim has no such range, and -1e30 is still finite as a float.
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
        // Both 0 and 1 are accepted because how the stroke turns out does not matter here. A
        // refusal would give 2, a crash or a timeout -1.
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
    // This hole has a par and loads, so status 2 below is owed to the limit alone.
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
    // The pars show the default limit to be 10: par 10 passes, par 11 needs a stated limit of 12.
    // The control-character name is written as two literals because a hex escape takes in every
    // hex digit that follows, and "\x07B" would be the single byte 0x7B.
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
        // A fresh folder for each case keeps one case's files from reaching the next.
        TempFolder dir;
        const std::string hole = dir.write("hole.txt", c.text);
        // A limit of 0 leaves out both this line and the --limit option below, so each reader
        // falls back on its own default, and the two defaults have to agree.
        const std::string limitLine = c.limit > 0 ? "limit " + std::to_string(c.limit) + "\n" : "";
        const std::string courseFile =
            dir.write("c.course", "title T\n" + limitLine + "hole hole.txt\n");
        Course course;
        std::string error;
        const bool roundTakesIt = loadCourse(courseFile, course, &error);
        // The round is held to the table first and the checker then to the round, so a wrong
        // expectation and a disagreement between the two readers fail in different places.
        EXPECT_EQ(c.plays, roundTakesIt) << error;

        std::vector<std::string> args{"--course-hole"};
        if (c.limit > 0)
            args.insert(args.end(), {"--limit", std::to_string(c.limit)});
        args.push_back(hole);
        const Finished r = run(dir, FENLARK_CHECK, args);
        // This must come before the next check, where -1 would count as below 2 and a crashed
        // checker would seem to pass the hole.
        ASSERT_NE(-1, r.status);
        // Status 0 and status 1 both count as passing; only 2 and above is a refusal.
        EXPECT_EQ(roundTakesIt, r.status < 2) << r.out << r.err;
        if (!roundTakesIt) {
            // The complaint is looked for on standard output, as the hole's path followed by a
            // colon.
            EXPECT_NE(std::string::npos, r.out.find(hole + ":")) << "the checker names the file";
        }
    }
}

} // namespace
