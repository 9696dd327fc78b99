/*
 * Turns the program's arguments into a CommandLineResult in two stages: a single pass over the
 * arguments records values and flags, then the combination of flags is checked and gives the mode.
 * The first mistake ends parsing with a one-line message, built by the same few helpers so that
 * refused values read alike. GLUT's options are recognised only in order to step over them. The
 * number readers further down serve other options the same way: they return false and fill in an
 * error instead of printing. The help and version texts are returned as strings, so printing is
 * left to the caller.
 */
#include "play/CommandLine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/ConsoleOutput.h"
#include "core/DaySeed.h"
#include "core/TextFile.h"
#include "fenlark/Version.h"
#include "play/Settings.h"

namespace {

// An argument matches only when it equals name in full, so "-geometry=800x600" is not taken as
// GLUT's and ends as an unknown option. With takesValue, the argument after it is skipped too.
struct GlutOption {
    std::string_view name;
    bool takesValue;
};

// The options freeglut's glutInit takes off the command line.
constexpr GlutOption glutOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false}, {"-gldebug", false}, {"-sync", false},
};

// Keeps what follows the last slash: "/usr/games/fenlark" gives "fenlark".
std::string programName(int argc, const char* const* argv) {
    // The tests run in this order so that argv[0] is read only when it exists, and its first
    // character only when the pointer is not null.
    if (argc < 1 || !argv[0] || !argv[0][0])
        return "fenlark";
    const std::string_view full(argv[0]);
    const std::size_t slash = full.rfind('/');
    return std::string(slash == std::string_view::npos ? full : full.substr(slash + 1));
}

// Characters of an option's value repeated in its message.
constexpr std::size_t shownLength = 40;

// "--aim nan: ", the start of a message that refuses the value; an empty value shows as "".
std::string optionText(std::string_view option, std::string_view text) {
    const std::string shown = text.empty() ? "\"\"" : console::quotable(text, shownLength);
    return std::string(option) + " " + shown + ": ";
}

// "%g" drops trailing zeros, so a bound of 30 prints as "30", not "30.000000". It keeps six
// significant digits, so the longest results, such as "-3.40282e+38", fit the buffer easily.
std::string shortest(float f) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(f));
    return buffer;
}

// One digit: the players of a round are 1 to 4, written as such.
bool readPlayers(std::string_view s, int& players, std::string& error) {
    // The length is tested first, so s[0] is never read from an empty value. It also refuses "04"
    // and "2 ". With maxPlayers at 4 the last digit accepted is '4'; a limit above 9 would not
    // work with this one-character test.
    if (s.size() != 1 || s[0] < '1' || s[0] > char('0' + CommandLine::maxPlayers)) {
        error = optionText("--players", s) + "not a whole number from 1 to " +
                std::to_string(CommandLine::maxPlayers);
        return false;
    }
    players = s[0] - '0';
    return true;
}

} // namespace

// On failure the result still holds whatever was read before the mistake, so line is meaningful
// only when ok is true.
CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    CommandLineResult r;
    const std::string program = programName(argc, argv);
    const std::string hint = " (see " + program + " --help)";
    // Works on r by reference and returns a copy of it, so every "return failWith(...)" leaves the
    // parser with ok false, even after ok has been set to true.
    auto failWith = [&](const std::string& message) {
        r.ok = false;
        r.error = program + ": " + message + hint;
        return r;
    };

    bool haveCourse = false, havePlayers = false, haveFile = false;
    bool help = false, version = false, menu = false, daily = false, haveSeed = false;
    for (int i = 1; i < argc; ++i) {
        // A null entry is treated as an empty argument, which no option matches and which ends as
        // an unexpected argument.
        const std::string_view arg = argv[i] ? argv[i] : "";
        bool glut = false;
        for (const GlutOption& g : glutOptions) {
            if (arg == g.name) {
                if (g.takesValue) {
                    // The value is skipped without being looked at: in "-display --menu" the
                    // second word is the display's name and does not open the menu.
                    if (i + 1 >= argc)
                        return failWith(std::string(g.name) + " needs a value");
                    ++i;
                }
                glut = true;
                break;
            }
        }
        if (glut)
            continue;

        // "--course FILE" or "--course=FILE", the same for --players.
        std::string_view name = arg, value;
        bool inlineValue = false;
        // Only arguments starting with "--" are split, and at the first "=": "--course=a=b" names
        // the file "a=b", while a bare "a=b" stays whole as a file name.
        if (arg.substr(0, 2) == "--") {
            const std::size_t eq = arg.find('=');
            if (eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
        }
        // Moves i on only when it takes the next argument, so the loop does not see that argument
        // again. The next argument is taken even if it starts with a dash. An inline value may be
        // empty: "--course=" succeeds here, which is why the course branch tests for an empty file
        // itself.
        auto takeValue = [&](std::string_view& out) {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc || !argv[i + 1])
                return false;
            out = argv[++i];
            return true;
        };

        if (name == "--help" || name == "-h") {
            if (inlineValue)
                return failWith("--help takes no value");
            // Only a flag is set and the pass goes on, so a mistake elsewhere on the line is still
            // reported instead of the help.
            help = true;
        } else if (name == "--menu") {
            if (inlineValue)
                return failWith("--menu takes no value");
            menu = true;
        } else if (name == "--version") {
            if (inlineValue)
                return failWith("--version takes no value");
            version = true;
        } else if (name == "--daily") {
            if (inlineValue)
                return failWith(
                    "--daily takes no value: it is today's nine (--seed N for another)");
            daily = true;
        } else if (name == "--seed") {
            if (haveSeed)
                return failWith("--seed is given twice");
            std::string_view seed;
            if (!takeValue(seed))
                return failWith("--seed needs a seed, a whole number");
            // The number serves only as a check and is dropped; the line keeps the seed as the
            // text that was typed.
            std::uint64_t checked = 0;
            if (!dayseed::readSeed(seed, checked))
                return failWith(optionText("--seed", seed) +
                                "not a whole number from 0 to 18446744073709551615");
            r.line.seed = std::string(seed);
            haveSeed = true;
        } else if (name == "--course") {
            if (haveCourse)
                return failWith("--course is given twice");
            std::string_view file;
            if (!takeValue(file) || file.empty())
                return failWith("--course needs a course file");
            r.line.courseFile = std::string(file);
            haveCourse = true;
        } else if (name == "--players") {
            if (havePlayers)
                return failWith("--players is given twice");
            std::string_view count;
            if (!takeValue(count))
                return failWith("--players needs a number of players from 1 to 4");
            std::string message;
            if (!readPlayers(count, r.line.players, message))
                return failWith(message);
            havePlayers = true;
        } else if (name == "--name") {
            std::string_view typed;
            if (!takeValue(typed))
                return failWith("--name needs a player's name");
            std::string player, why;
            if (!settings::readName(typed, player, why))
                // Quoted always: a name may have blanks in it, or be nothing but blanks.
                return failWith("--name \"" + console::quotable(typed, shownLength) +
                                "\": the name " + why);
            // How many names are allowed is not tested here, because --players may come later on
            // the line.
            r.line.names.push_back(std::move(player));
        } else if (!arg.empty() && arg[0] == '-') {
            // Reached by a lone "-" as well, so a file whose name starts with a dash has to be
            // given through --course or with a path such as "./-x".
            return failWith("unknown option \"" + std::string(arg.substr(0, 40)) + "\"");
        } else if (!haveFile && !arg.empty()) {
            // The first bare argument is the file; a second one, or an empty one, falls to the
            // branch below.
            r.line.file = std::string(arg);
            haveFile = true;
        } else {
            return failWith("unexpected argument \"" + std::string(arg.substr(0, 40)) + "\"");
        }
    }

    // Without --players the limit is the default of 1, so two names alone are refused as "given 2
    // times for 1 player". Help and version skip the test.
    if (!help && !version && int(r.line.names.size()) > r.line.players) {
        const std::size_t n = r.line.names.size();
        return failWith("--name is given " + std::to_string(n) + " times for " +
                        std::to_string(r.line.players) +
                        (r.line.players == 1 ? " player" : " players") + " (see --players)");
    }

    // The order of the chain matters. Help wins over version, and both win over any clash of the
    // other options. A course and a file count as one choice in the sum, so that giving both
    // reaches its own message further down. The tests for lone --players and --name come last,
    // when nothing to play was named; --daily and --seed have been settled by then and accept
    // both.
    r.ok = true;
    if (help)
        r.line.mode = CommandLine::Mode::help;
    else if (version)
        r.line.mode = CommandLine::Mode::version;
    else if (menu && (haveCourse || haveFile || havePlayers))
        return failWith("--menu opens the title screen: a course and players are chosen there");
    else if (int(menu) + int(daily) + int(haveSeed) + int(haveCourse || haveFile) > 1)
        return failWith("give one of a course, --menu, --daily and --seed");
    else if (menu)
        r.line.mode = CommandLine::Mode::menu;
    else if (daily)
        r.line.mode = CommandLine::Mode::daily;
    else if (haveSeed)
        r.line.mode = CommandLine::Mode::seed;
    else if (haveCourse && haveFile)
        return failWith("a file and --course: name the course either way, not both");
    else if (haveCourse)
        r.line.mode = CommandLine::Mode::round;
    else if (haveFile)
        r.line.mode = CommandLine::Mode::file;
    else if (havePlayers)
        return failWith("--players needs a course file");
    else if (!r.line.names.empty())
        return failWith("--name needs a course file");
    return r;
}

// Exactly one of value and error is written on each call.
bool readOptionNumber(std::string_view option, std::string_view text, float low, float high,
                      float& value, std::string& error) {
    // strtod reads up to a zero byte: the copy ends in one, and one inside the text stops the
    // reading short of its end, which refuses it.
    const std::string copy(text);
    char* end = nullptr;
    const double d = std::strtod(copy.c_str(), &end);
    // For empty text strtod stops where it started, which is also the end, so the emptiness test
    // is needed to refuse it. Text left over, as in "3x", is refused by the comparison.
    if (copy.empty() || end != copy.c_str() + copy.size()) {
        error = optionText(option, text) + "not a number";
        return false;
    }
    // The range is tested on the float that is handed back, not on the double: with a limit of 30,
    // "30.0000001" rounds to 30 and is accepted. "nan" and "inf" are valid to strtod and are
    // refused by the finite test.
    const float f = float(d);
    if (!std::isfinite(f)) {
        error = optionText(option, text) + "not a finite number";
        return false;
    }
    if (!(f >= low && f <= high)) {
        error = optionText(option, text) + "not a number from " + shortest(low) + " to " +
                shortest(high);
        return false;
    }
    value = f;
    return true;
}

bool readOptionCount(std::string_view option, std::string_view text, int low, int high, int& value,
                     std::string& error) {
    // Text that is no number and a number out of range get the same message, which states both
    // rules.
    if (!textfile::readWholeNumber(text, low, high, value)) {
        error = optionText(option, text) + "not a whole number from " + std::to_string(low) +
                " to " + std::to_string(high);
        return false;
    }
    return true;
}

// The player limit and the seed range are written out in this text, so a change to
// CommandLine::maxPlayers has to be repeated here and in the message for a missing --players
// value.
std::string usageText(const std::string& program) {
    return "Usage: " + program +
           " [FILE | --course FILE | --daily | --seed N] [--players N]\n"
           "A mini-golf game in three dimensions.\n"
           "\n"
           "  (no option)          play the hole \"level.txt\" of the current folder\n"
           "  FILE                 a level file: practise that hole alone; a course file:\n"
           "                       play its round (told apart by the file's lines)\n"
           "  --course FILE        play the round of a course file, hole by hole\n"
           "  --menu               open the title screen: choose a course, players, options\n"
           "  --daily              play today's nine: nine holes made from the date (UTC),\n"
           "                       each proven playable, the same on every machine\n"
           "  --seed N             play the nine made from seed N (0 to 2^64 - 1)\n"
           "  --players N          1 to 4 players taking turns on each hole of a course\n"
           "                       (default 1)\n"
           "  --name NAME          a player's name, once for each player in turn order\n"
           "                       (at most N), shown on the screen and the console\n"
           "  --help               show this text and exit\n"
           "  --version            show the version and exit\n"
           "\n"
           "The nine of --daily and --seed is made by fenlark-gen, with a progress bar, and\n"
           "kept in $XDG_CACHE_HOME/fenlark (~/.cache/fenlark): the next start plays it at\n"
           "once. Its code, printed at the start, is a hash of its holes: the same code is\n"
           "the same nine on every machine.\n"
           "GLUT's options (-display, -geometry, ...) are passed on to GLUT.\n"
           "A mistake on the command line, or a course that cannot be played, exits with\n"
           "status 2.\n";
}

// Prints the fixed name "fenlark", whatever name the program was started under, unlike the usage
// line.
std::string versionText() {
    return std::string("fenlark ") + fenlark::version + "\n";
}
