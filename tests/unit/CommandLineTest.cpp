// The program's command line: each argument list with what it asks for or the mistake it
// reports, and GLUT's own options let through to GLUT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenlark/Version.h"
#include "play/CommandLine.h"

namespace {

using Mode = CommandLine::Mode;

// Runs the parser the way a shell would: a program path goes in front as argument 0, and the count
// includes it, so an empty list still gives a count of 1. The vector is taken by value, so the
// insertion leaves the caller's table row as it was and its first entry can still label a failure.
// No null pointer closes the array, so the parser has to stop at the count.
CommandLineResult parse(std::vector<const char*> args) {
    // The messages expected below start with plain "fenlark:", so the directory part of this path
    // must be dropped by the parser.
    args.insert(args.begin(), "/usr/games/fenlark");
    return parseCommandLine(int(args.size()), args.data());
}

// Two tables drive this test: lists that must be accepted, with the fields they fill in, and lists
// that must be refused, with the exact message.
TEST(CommandLine, EachArgumentListHasItsOutcome) {
    // An option that needs a value takes the next word whatever it looks like: "--course
    // --players" names a course file called "--players", and "-display --course" uses up
    // "--course" as the display, which leaves a plain single hole. Help wins over the other modes,
    // yet a course read before it is kept.
    const struct {
        std::vector<const char*> args;
        Mode mode;
        // Filled by --course only; a bare file argument goes to the file field and leaves this one
        // empty.
        const char* course;
        int players;
        // The default lets a row without a bare file argument leave this column out and still have
        // an empty file checked.
        const char* file = "";
    } good[] = {
        {{}, Mode::singleHole, "", 1},
        {{"my-hole.txt"}, Mode::file, "", 1, "my-hole.txt"},
        {{"dir/c.course", "--players", "2"}, Mode::file, "", 2, "dir/c.course"},
        {{"--players=3", "c.course"}, Mode::file, "", 3, "c.course"},
        {{"-display", ":5", "h.txt"}, Mode::file, "", 1, "h.txt"},
        {{"--course", "c.txt"}, Mode::round, "c.txt", 1},
        {{"--course=c.txt"}, Mode::round, "c.txt", 1},
        {{"--course", "c.txt", "--players", "3"}, Mode::round, "c.txt", 3},
        {{"--players=4", "--course", "dir/c.txt"}, Mode::round, "dir/c.txt", 4},
        {{"--course", "--players"}, Mode::round, "--players", 1},
        {{"--help"}, Mode::help, "", 1},
        {{"-h"}, Mode::help, "", 1},
        {{"--course", "c.txt", "--help"}, Mode::help, "c.txt", 1},
        {{"--version"}, Mode::version, "", 1},
        {{"--menu"}, Mode::menu, "", 1},
        {{"-display", ":5", "--menu"}, Mode::menu, "", 1},
        {{"--menu", "--help"}, Mode::help, "", 1},
        {{"-display", ":5", "-geometry", "800x600", "--course", "c.txt"}, Mode::round, "c.txt", 1},
        {{"-iconic", "-sync", "-direct", "-indirect", "-gldebug"}, Mode::singleHole, "", 1},
        {{"-display", "--course"}, Mode::singleHole, "", 1},
        {{"--daily"}, Mode::daily, "", 1},
        {{"--daily", "--players", "2"}, Mode::daily, "", 2},
        {{"--seed", "42"}, Mode::seed, "", 1},
        {{"--seed=18446744073709551615", "--players=3"}, Mode::seed, "", 3},
    };
    for (const auto& g : good) {
        const CommandLineResult r = parse(g.args);
        // A refused row ends the whole test here, the second table included, because the fields
        // compared below are meant for an accepted line.
        ASSERT_TRUE(r.ok) << r.error;
        // The first row has no arguments, so reading its entry 0 for the label would run past the
        // end of the vector.
        EXPECT_EQ(g.mode, r.line.mode) << (g.args.empty() ? "(none)" : g.args[0]);
        EXPECT_EQ(g.course, r.line.courseFile);
        EXPECT_EQ(g.players, r.line.players);
        EXPECT_EQ(g.file, r.line.file);
        EXPECT_EQ("", r.error);
    }

    // Each refusal ends with this hint, so the rows hold only the part before it.
    const std::string hint = " (see fenlark --help)";
    // The numeric rows sit on the edges of the ranges. 4294967297 is 2^32 + 1 and would become an
    // acceptable 1 if cut to 32 bits; 18446744073709551616 is 2^64, one more than the largest seed
    // accepted above. "02" is refused for its leading zero, an empty value is shown as a pair of
    // quotes, and an escape byte comes back as the visible text \x1b.
    const struct {
        std::vector<const char*> args;
        std::string error;
    } bad[] = {
        {{"--bogus"}, "fenlark: unknown option \"--bogus\""},
        {{"-x"}, "fenlark: unknown option \"-x\""},
        {{"a.txt", "level.txt"}, "fenlark: unexpected argument \"level.txt\""},
        {{"a.txt", "--course", "c"},
         "fenlark: a file and --course: name the course either way, not both"},
        {{""}, "fenlark: unexpected argument \"\""},
        {{"--course"}, "fenlark: --course needs a course file"},
        {{"--course="}, "fenlark: --course needs a course file"},
        {{"--course", "a", "--course", "b"}, "fenlark: --course is given twice"},
        {{"--course", "c", "--players"},
         "fenlark: --players needs a number of players from 1 to 4"},
        {{"--course", "c", "--players", "0"},
         "fenlark: --players 0: not a whole number from 1 to 4"},
        {{"--course", "c", "--players", "5"},
         "fenlark: --players 5: not a whole number from 1 to 4"},
        {{"--course", "c", "--players", "abc"},
         "fenlark: --players abc: not a whole number from 1 to 4"},
        {{"--course", "c", "--players", "-1"},
         "fenlark: --players -1: not a whole number from 1 to 4"},
        {{"--course", "c", "--players", "02"},
         "fenlark: --players 02: not a whole number from 1 to 4"},
        {{"--course", "c", "--players", ""},
         "fenlark: --players \"\": not a whole number from 1 to 4"},
        {{"--course", "c", "--players", "nan"},
         "fenlark: --players nan: not a whole number from 1 to 4"},
        {{"--course", "c", "--players", "2.5"},
         "fenlark: --players 2.5: not a whole number from 1 to 4"},
        {{"--course", "c", "--players", "1\x1b[2J"},
         "fenlark: --players 1\\x1b[2J: not a whole number from 1 to 4"},
        {{"--course", "c", "--players", "4294967297"},
         "fenlark: --players 4294967297: not a whole number from 1 to 4"},
        {{"--course", "c", "--players=2", "--players=3"}, "fenlark: --players is given twice"},
        {{"--players", "2"}, "fenlark: --players needs a course file"},
        {{"--help=yes"}, "fenlark: --help takes no value"},
        {{"--version=1"}, "fenlark: --version takes no value"},
        {{"--menu=1"}, "fenlark: --menu takes no value"},
        {{"--daily=2026-12-21"},
         "fenlark: --daily takes no value: it is today's nine (--seed N for another)"},
        {{"--seed"}, "fenlark: --seed needs a seed, a whole number"},
        {{"--seed", "-1"}, "fenlark: --seed -1: not a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"},
         "fenlark: --seed 18446744073709551616: not a whole number from 0 to "
         "18446744073709551615"},
        {{"--seed", "4x"}, "fenlark: --seed 4x: not a whole number from 0 to 18446744073709551615"},
        {{"--seed", "1", "--seed", "2"}, "fenlark: --seed is given twice"},
        {{"--daily", "--seed", "3"}, "fenlark: give one of a course, --menu, --daily and --seed"},
        {{"--daily", "c.course"}, "fenlark: give one of a course, --menu, --daily and --seed"},
        {{"--seed", "3", "--course", "c"},
         "fenlark: give one of a course, --menu, --daily and --seed"},
        {{"--menu", "--daily"}, "fenlark: give one of a course, --menu, --daily and --seed"},
        {{"--menu", "c.course"},
         "fenlark: --menu opens the title screen: a course and players are chosen there"},
        {{"--menu", "--course", "c"},
         "fenlark: --menu opens the title screen: a course and players are chosen there"},
        {{"--players", "2", "--menu"},
         "fenlark: --menu opens the title screen: a course and players are chosen there"},
        {{"-display"}, "fenlark: -display needs a value"},
        {{"--course", "c", "-geometry"}, "fenlark: -geometry needs a value"},
    };
    for (const auto& b : bad) {
        const CommandLineResult r = parse(b.args);
        // A wrongly accepted row doesn't stop the loop, so one run reports each row that fails;
        // the expected message tells which one it was.
        EXPECT_FALSE(r.ok) << b.error;
        EXPECT_EQ(b.error + hint, r.error);
    }
}

// Names may come before --players and before the course, so their number can be judged only once
// the whole line has been read. Fewer names than players is fine: three players with "Ann" and
// "Bo" pass.
TEST(CommandLine, NamesAreGivenOncePerPlayer) {
    const struct {
        std::vector<const char*> args;
        // In the order given, with spaces at both ends removed: "  Ann Lee " becomes "Ann Lee",
        // its inner space kept.
        std::vector<std::string> names;
    } good[] = {
        {{"--course", "c", "--name", "Ann"}, {"Ann"}},
        {{"--name=  Ann Lee ", "c.course"}, {"Ann Lee"}},
        {{"--players", "3", "--name", "Ann", "--course", "c", "--name=Bo"}, {"Ann", "Bo"}},
        {{"--name", "Ann", "--name", "Bo", "--players=2", "c.course"}, {"Ann", "Bo"}},
        {{"--name", "--players", "c.course"}, {"--players"}},
        {{"--course", "c"}, {}},
    };
    for (const auto& g : good) {
        const CommandLineResult r = parse(g.args);
        ASSERT_TRUE(r.ok) << r.error;
        // Unlike the first table, no row here is empty, so entry 0 can be read without a check.
        EXPECT_EQ(g.names, r.line.names) << g.args[0];
    }

    const std::string hint = " (see fenlark --help)";
    // The long name has 28 characters against a limit of 24, and the byte 0xFF can't occur in
    // UTF-8. Without --players there is one player, so a second name is already too many, and the
    // message then says "player", not "players".
    const struct {
        std::vector<const char*> args;
        std::string error;
    } bad[] = {
        {{"--course", "c", "--name"}, "fenlark: --name needs a player's name"},
        {{"--course", "c", "--name", ""}, "fenlark: --name \"\": the name is empty"},
        {{"--course", "c", "--name=  "}, "fenlark: --name \"  \": the name is empty"},
        {{"--course", "c", "--name", "A\x1b[2J"},
         "fenlark: --name \"A\\x1b[2J\": the name has a control character"},
        {{"--course", "c", "--name", "Anne-Marie Fitzgerald-Smythe"},
         "fenlark: --name \"Anne-Marie Fitzgerald-Smythe\": the name is longer than 24 characters"},
        {{"--course", "c", "--name", "\xff"},
         "fenlark: --name \"\\xff\": the name is not UTF-8 text"},
        {{"--course", "c", "--name", "Ann", "--name", "Bo"},
         "fenlark: --name is given 2 times for 1 player (see --players)"},
        {{"--players", "2", "--course", "c", "--name", "A", "--name", "B", "--name", "C"},
         "fenlark: --name is given 3 times for 2 players (see --players)"},
        {{"--name", "Ann"}, "fenlark: --name needs a course file"},
    };
    for (const auto& b : bad) {
        const CommandLineResult r = parse(b.args);
        EXPECT_FALSE(r.ok) << b.error;
        EXPECT_EQ(b.error + hint, r.error);
    }
    // Asking for help is answered whatever else is on the line.
    EXPECT_TRUE(parse({"--name", "A", "--name", "B", "--help"}).ok);
}

// Calls the parser directly, since the helper above would put its own program path in front.
TEST(CommandLine, MessagesNameTheProgramAsItWasStarted) {
    // A program can be started with no arguments at all, not even its name; the count is then 0
    // and entry 0 is null, which must still parse.
    const char* none[] = {nullptr};
    const char* bare[] = {"fl", "--bogus"};
    // An empty program name falls back to "fenlark", both at the start of the message and in the
    // hint.
    const char* empty[] = {"", "--bogus"};
    EXPECT_TRUE(parseCommandLine(0, none).ok);
    EXPECT_EQ("fl: unknown option \"--bogus\" (see fl --help)", parseCommandLine(2, bare).error);
    EXPECT_EQ("fenlark: unknown option \"--bogus\" (see fenlark --help)",
              parseCommandLine(2, empty).error);
}

TEST(CommandLine, TheUsageShowsEveryOption) {
    const std::string usage = usageText("fenlark");
    // A backward search from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this line.
    EXPECT_EQ(0u,
              usage.rfind(
                  "Usage: fenlark [FILE | --course FILE | --daily | --seed N] [--players N]\n", 0));
    // Each piece may stand anywhere in the text; a new option needs an entry here to be covered.
    for (const char* option :
         {"--course FILE", "--players N", "--name NAME", "--menu", "--daily", "--seed N", "--help",
          "--version", "status 2", "$XDG_CACHE_HOME/fenlark", "same code"})
        EXPECT_NE(std::string::npos, usage.find(option)) << option;
    EXPECT_EQ('\n', usage.back());
    EXPECT_EQ(0u, versionText().rfind("fenlark ", 0));
    EXPECT_EQ(std::string::npos, versionText().find("unknown")) << "the build gives the version";
    EXPECT_EQ('\n', versionText().back());
    // One version for the program and the package: the generated header's.
    EXPECT_EQ(std::string("fenlark ") + fenlark::version + "\n", versionText());
    // The usage text promises "status 2", looked for above, so the constant and that wording have
    // to change together.
    EXPECT_EQ(2, CommandLine::usageErrorStatus);
}

} // namespace
