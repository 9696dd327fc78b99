// fenlark-launch-bench: how long the game takes from launch to its first frame, and how much
// memory the game and fenlark-sim hold at their peak, on one level file, measured from outside
// the programs.
//
//   fenlark-launch-bench --game GAME --sim SIM --data DIR --level FILE [--runs N]
//
// Each run starts GAME in a fresh folder holding FILE as level.txt and the shipped pictures
// and sounds from DIR, and polls its window until it shows lit pixels (the score line, the
// terrain): that is the first frame on screen. The game then runs for another half
// second, is ended, and its peak resident memory is read from the kernel's account of the
// child (wait4). SIM is run on the same file with one gentle stroke, and its peak is read the
// same way. The medians of the runs go to standard output as one line of "name value" pairs:
//
//   triangles N firstFrameSeconds S gamePeakBytes B simPeakBytes B runs N failed N
//
// The program starts its own Xvfb unless DISPLAY is set. Nothing here passes or fails on a
// time; a run that shows no frame within a minute is reported as an error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "Xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const windowTitle = "Morvane(R) Studios Fenlark";
// The files the game reads beside its level.
const char* const dataFiles[] = {"ball.bmp", "club.bmp", "tock.wav", "bonk.wav"};
// Far beyond any start-up worth measuring: only stops a broken game from hanging the run.
constexpr std::chrono::seconds patience{60};
// How often the window is looked at while waiting for the first frame.
constexpr std::chrono::milliseconds pollEvery{2};
// Lit pixels that make a frame: fewer than the score line alone lights.
constexpr int litPixels = 100;
// How long the game keeps running after its first frame before its peak is read.
constexpr std::chrono::milliseconds settle{500};

struct Options {
    std::string game, sim, data, level;
    int runs = 5;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string v = argv[++i];
        if (a == "--game")
            o.game = v;
        else if (a == "--sim")
            o.sim = v;
        else if (a == "--data")
            o.data = v;
        else if (a == "--level")
            o.level = v;
        else if (a == "--runs")
            o.runs = std::atoi(v.c_str());
        else
            return false;
    }
    return !o.game.empty() && !o.sim.empty() && !o.data.empty() && !o.level.empty() && o.runs > 0;
}

// Starts argv in folder cwd with standard output and error thrown away; -1 on failure.
pid_t launch(const std::vector<std::string>& args, const std::string& cwd) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(cwd.c_str()) != 0)
        _exit(127);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execv(argv[0], argv.data());
    _exit(127);
}

// The game's window among the root's children, or 0 while it is not mapped.
Window findWindow(Display* display) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, windowTitle) == 0 &&
                XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// A window caught between its mapping and its first expose cannot be read yet; such errors
// only mean "not yet".
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Whether the window shows a frame: enough lit pixels (the score line, the terrain) where it
// lies on the screen. Until the first frame the window is left unpainted and shows the
// server's black root. Read from the root, since the window sits a pixel off the screen.
bool showsFrame(Display* display, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a))
        return false;
    const Screen* screen = a.screen;
    const int x0 = std::max(0, a.x), y0 = std::max(0, a.y);
    const int x1 = std::min(a.x + a.width, WidthOfScreen(screen));
    const int y1 = std::min(a.y + a.height, HeightOfScreen(screen));
    if (x1 <= x0 || y1 <= y0)
        return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x0, y0, unsigned(x1 - x0),
                              unsigned(y1 - y0), AllPlanes, ZPixmap);
    if (!image)
        return false;
    int lit = 0;
    for (int y = 0; y < y1 - y0; ++y)
        for (int x = 0; x < x1 - x0; ++x)
            if ((XGetPixel(image, x, y) & 0xffffff) != 0)
                ++lit;
    XDestroyImage(image);
    return lit >= litPixels;
}

// Waits for the child and returns its peak resident memory in bytes (0 if it was not to be
// had), with its exit status in status.
long long reap(pid_t pid, int& status) {
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 0;
    return static_cast<long long>(usage.ru_maxrss) * 1024; // the kernel counts kilobytes
}

template <class T> T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The face count on the level file's face count line: the first count after the vertices.
long long faceCount(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    long long vertices = -1, read = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        if (vertices < 0)
            vertices = std::atoll(line.c_str());
        else if (read < vertices)
            ++read;
        else
            return std::atoll(line.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: fenlark-launch-bench --game GAME --sim SIM --data DIR --level FILE "
                     "[--runs N]\n";
        return 2;
    }
    std::error_code ec;
    const fs::path folder =
        fs::temp_directory_path() / ("fenlark-launch-" + std::to_string(getpid()));
    fs::create_directories(folder, ec);
    fs::create_symlink(fs::absolute(o.level), folder / "level.txt", ec);
    for (const char* f : dataFiles)
        fs::create_symlink(fs::absolute(fs::path(o.data) / f), folder / f, ec);

    if (!std::getenv("DISPLAY")) {
        if (!testsupport::startSharedServer()) {
            std::cerr << "no X server: set DISPLAY or install Xvfb\n";
            return 1;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "cannot open the X display\n";
        return 1;
    }
    XSetErrorHandler(ignoreErrors);

    std::vector<double> firstFrame;
    std::vector<long long> gamePeak, simPeak;
    int failures = 0;
    for (int run = 0; run < o.runs; ++run) {
        const Clock::time_point start = Clock::now();
        const pid_t pid = launch({fs::absolute(o.game).string()}, folder.string());
        if (pid < 0) {
            std::cerr << "cannot start " << o.game << "\n";
            return 1;
        }
        bool shown = false;
        while (Clock::now() - start < patience) {
            const Window w = findWindow(display);
            if (w && showsFrame(display, w)) {
                shown = true;
                break;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::cerr << "the game ended before its first frame (status " << status << ")\n";
                return 1;
            }
            std::this_thread::sleep_for(pollEvery);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(settle);
        kill(pid, SIGKILL);
        int status = 0;
        const long long peak = reap(pid, status);
        if (!shown) {
            ++failures;
            continue;
        }
        firstFrame.push_back(seconds);
        gamePeak.push_back(peak);

        const pid_t sim =
            launch({fs::absolute(o.sim).string(), "level.txt", "--aim", "0", "--power", "1"},
                   folder.string());
        simPeak.push_back(reap(sim, status));
    }
    XCloseDisplay(display);
    fs::remove_all(folder, ec);
    if (firstFrame.empty()) {
        std::cerr << "no run showed a frame within " << patience.count() << " s\n";
        return 1;
    }
    std::printf("triangles %lld firstFrameSeconds %.4f gamePeakBytes %lld simPeakBytes %lld "
                "runs %zu failed %d\n",
                faceCount(o.level), median(firstFrame), median(gamePeak), median(simPeak),
                firstFrame.size(), failures);
    return failures ? 1 : 0;
}
