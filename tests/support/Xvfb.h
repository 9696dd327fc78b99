// A private X server for the tests and the drawing benchmark: Xvfb on a free display, its
// number read back through -displayfd, no key auto-repeat (-r, so a held key is one press),
// no TCP, and no reset when its last client leaves (-noreset, so one game after another can
// use it). The server gets SIGTERM if the process that started it dies.
//
// With -displayfd the server finds its display by trying :0, :1, ... in turn and prints two
// lines for each one another server holds ("SocketCreateListener() failed", "server already
// running"). That is its normal search, not a clash, so its output is kept aside in a file of
// its own and shown on the error stream only when the start fails.
//
// Every start waits for the display number until a deadline and then gives up, so a server
// that never answers fails the caller instead of hanging it.
//
// A server is stopped only by the process that started it: a forked child, such as a death
// test's, that exits and runs the destructors leaves it running for the parent.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace testsupport {

struct XvfbOptions {
    int width = 1024; // pixels of the screen
    int height = 768;
    std::chrono::milliseconds deadline{30000}; // for the display number to come back
};

class Xvfb {
public:
    Xvfb() = default;
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // False when the server cannot be started, does not give its display number by the
    // deadline, or when this build has no Xvfb (see available()).
    bool start(const XvfbOptions& options = {});
    // Ends the server and waits for it; does nothing in a process other than the starter.
    void stop();
    bool running() const { return pid > 0; }
    pid_t processId() const { return pid; } // -1 when not running
    // ":N", empty until started.
    const std::string& display() const { return name; }

    // Whether Xvfb was found when this library was built.
    static bool available();

private:
    pid_t pid = -1;
    pid_t owner = -1; // the process that started it
    std::string name;
};

// One server for a whole program, started on the first call with DISPLAY pointed at it; later
// calls return whether it is up. It stops when the program exits (in the process that started
// it only).
bool startSharedServer(const XvfbOptions& options = {});

} // namespace testsupport
