// CommandLine: what the player asked for on the command line.
//
//   fenlark                           the single hole "level.txt" of the current folder
//   fenlark FILE [--players N] [--name NAME]...   a level file alone, or a course file's round
//   fenlark --course FILE [--players N] [--name NAME]...
//   fenlark --menu                    the title screen: a course, players and options chosen
//   fenlark --daily [--players N] [--name NAME]...   the nine of today's date (UTC)
//   fenlark --seed N [--players N] [--name NAME]...  the nine made from seed N
//   fenlark --help | --version
//
// GLUT's own options (-display NAME, -geometry WxH+X+Y, -direct, -indirect, -iconic,
// -gldebug, -sync) are let through untouched, so the program can parse its command line
// before glutInit (and so answer --help or a mistake without a display) and still hand the
// whole of it to GLUT. The parser prints nothing and never ends the process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    enum class Mode {
        singleHole, // no option of the game's own
        round,
        file,  // a file named alone: the program tells a level from a course by its lines
        menu,  // the title screen
        daily, // today's nine, made from the date
        seed,  // the nine made from a seed
        help,
        version,
    };
    static constexpr int maxPlayers = 4;
    static constexpr int usageErrorStatus = 2; // the exit status of a command-line mistake

    Mode mode = Mode::singleHole;
    std::string courseFile; // Mode::round
    std::string file;       // Mode::file
    std::string seed;       // Mode::seed: digits, checked against the seeds' range
    int players = 1;
    // --name, once a player in turn order (at most players of them), trimmed and checked as
    // settings::readName checks a name.
    std::vector<std::string> names;
};

struct CommandLineResult {
    bool ok = false;
    CommandLine line;
    std::string error; // one line for standard error, the program's name first
};

CommandLineResult parseCommandLine(int argc, const char* const* argv);

// An option's number, as every program of the game reads one. On failure value is left as it
// was and error is the message that refuses it, the option and its text first:
// "--aim nan: not a finite number", "--power 31: not a number from 0 to 30".
bool readOptionNumber(std::string_view option, std::string_view text, float low, float high,
                      float& value, std::string& error);
// A count: digits only, within [low, high]: "--strokes -1: not a whole number from 0 to 1000".
bool readOptionCount(std::string_view option, std::string_view text, int low, int high, int& value,
                     std::string& error);

// The text of --help, and that of --version; both end with a line break.
std::string usageText(const std::string& program);
std::string versionText();
