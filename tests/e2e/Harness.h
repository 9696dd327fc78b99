// The window tests' harness: a private X server (Xvfb), the real game binary started in a
// folder of its own with its console on pipes, real input events through xdotool, and
// screenshots through xwd and ImageMagick.
//
// Every wait polls for a condition (a console text, an exit, a pixel) until a generous
// deadline; nothing passes or fails on how fast the game is.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Xvfb.h"

namespace e2e {

using Clock = std::chrono::steady_clock;
// Deadlines are far beyond what any of the waits needs on a loaded machine: they only stop a
// broken game from hanging the suite.
inline constexpr std::chrono::seconds patience{30};

// A child process with its standard input and output on pipes (standard error to a file).
// The size a game of the new modes opens its window at, for every game started from now on
// (through the settings folder of its own that each is given): tests laid out for a window
// of one size ask for it. 0 by 0 (the start) leaves the game to choose.
void openWindowsAt(int width, int height);

class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts argv[0] (a path) in folder cwd with extra environment entries "NAME=value".
    bool start(const std::vector<std::string>& argv, const std::string& cwd,
               const std::vector<std::string>& env, const std::string& stderrFile);
    bool running();
    // Waits for the process to end; false at the deadline. The exit code is 0 to 255, or
    // 128 + the signal number for a process killed by a signal.
    bool waitExit(int& code, std::chrono::milliseconds timeout = patience);
    void kill();

    // Everything the process wrote to standard output so far.
    const std::string& output();
    // Polls until the output holds text at or after position from; returns the position
    // just past it, or npos at the deadline.
    std::size_t waitFor(const std::string& text, std::size_t from = 0,
                        std::chrono::milliseconds timeout = patience);
    void write(const std::string& text);
    void closeInput();

private:
    void pump();

    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int exitCode = -1;
    std::string buffer;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows top to bottom, 3 bytes a pixel

    bool empty() const { return rgb.empty(); }
    const std::uint8_t* at(int x, int y) const {
        return &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
    }
};

struct Box {
    int x0, y0, x1, y1; // inclusive-exclusive, in screen pixels from the top left
};

// Pixels inside box for which the test holds, with their centroid.
struct PixelCount {
    int count = 0;
    double cx = 0.0, cy = 0.0;
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
};
PixelCount countPixels(const Image& img, Box box,
                       const std::function<bool(int r, int g, int b)>& test);

// A server of this test's own (see testsupport::Xvfb), so that tests run in parallel, with the
// tools that drive and watch it.
class XServer {
public:
    bool start(int width, int height);
    const std::string& display() const { return server.display(); }

    // Runs a command line with DISPLAY set; returns its exit status and, when out is given,
    // its standard output.
    int run(const std::string& command, std::string* out = nullptr) const;
    int xdotool(const std::string& arguments, std::string* out = nullptr) const;
    // The id of the game's window once it is shown, or "" while there is none.
    std::string gameWindow() const;
    // The whole screen; the PNG is kept for a person to look at when pngPath is not empty.
    Image screenshot(const std::string& pngPath = "") const;

private:
    testsupport::Xvfb server;
};

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return dir; }
    void keep() { keepIt = true; }

private:
    std::string dir;
    bool keepIt = false;
};

bool copyFile(const std::string& from, const std::string& to);
std::string readFile(const std::string& path);
// The lines of text (a console's output), without their line feeds.
std::vector<std::string> lines(const std::string& text);

// After a failed test: keeps the game's folder for a person to look at, and prints where it
// is, the game's console (only its last lastConsoleChars when that is not zero) and its error
// output, which the tests send to stderr.txt in that folder.
void keepAfterFailure(TempDir& folder, Process& game, std::size_t lastConsoleChars = 0);

// Polls a condition until it holds or the deadline passes.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = patience);

} // namespace e2e
