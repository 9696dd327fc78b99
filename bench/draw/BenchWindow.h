// BenchWindow: the hidden game-sized window the drawing benchmarks draw in, and the command
// line they share. The window is the game's 600 x 400 with the game's fixed state and the
// camera's viewport; without DISPLAY an Xvfb of the benchmark's own serves it. By default a
// run takes 5 repetitions and reports their aggregates; the command line may ask otherwise.
#pragma once

#include <string>
#include <vector>

namespace benchwindow {

constexpr int windowWidth = 600; // the game's window, pixels
constexpr int windowHeight = 400;

// Whether an argument after the program's name starts with prefix.
bool hasFlag(int argc, char** argv, const char* prefix);

// The program's arguments with the default repetitions added. count() and values() go to
// glutInit and benchmark::Initialize, which take out the flags they know. The added flags point
// into the object, so it stays where it was made.
class Arguments {
public:
    Arguments(int argc, char** argv);
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    int& count() { return argCount; }
    char** values() { return list.data(); }

private:
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    std::vector<char*> list; // the arguments, then a null pointer
    int argCount = 0;
};

// Starts an X server when DISPLAY is not set, opens the window with the title given, waits for
// it to be mapped and sets the game's fixed state and viewport. False, with a line on standard
// error, when there is no X server.
bool open(Arguments& args, const char* title);

} // namespace benchwindow
