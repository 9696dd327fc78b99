/*
 * Runs Xvfb as a child process, learns its display number through a pipe and ends it again. The
 * forked child execs the server while the parent collects digits up to a newline; from then on
 * pid, owner and name describe the server until stop() clears pid and name. One function-local
 * server serves the whole process, with DISPLAY set to its name. A build without FENLARK_XVFB
 * refuses every start.
 */
#include "Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Reaps the server, asking politely first; a server that ignores SIGTERM is killed.
void endChild(pid_t pid) {
    int status = 0;
    // WNOHANG makes this a look, not a wait: a server that has already ended is reaped here and
    // gets no signal.
    if (waitpid(pid, &status, WNOHANG) == pid)
        return;
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // SIGKILL cannot be caught or ignored, so the blocking wait after it can go without a
    // deadline.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// What the server printed, from the start of its log file.
std::string readLog(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t n;
    off_t at = 0;
    // pread carries its own offset, so the text is read from byte 0 even though the server's
    // writes have moved the offset it shares with this descriptor.
    while ((n = pread(fd, chunk, sizeof chunk, at)) > 0) {
        text.append(chunk, std::size_t(n));
        at += n;
    }
    return text;
}

} // namespace

bool Xvfb::available() {
#ifdef FENLARK_XVFB
    return true;
#else
    return false;
#endif
}

Xvfb::~Xvfb() {
    stop();
}

bool Xvfb::start(const XvfbOptions& options) {
#ifdef FENLARK_XVFB
    if (running())
        return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // The server's output; an anonymous file, so nothing is left behind.
    const int log = memfd_create("xvfb-log", MFD_CLOEXEC);
    if (log < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    const std::string screen =
        std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-r", "-nolisten", "tcp", "-screen", "0",
        screen, "-noreset"};
    // These pointers lead into the strings of args, which must stay unchanged until execv has used
    // them.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // The server must not outlive a test that crashes; the parent may already be gone.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        // The display number goes to this descriptor: keep it open across exec.
        fcntl(fds[1], F_SETFD, 0);
        const int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, 0);
        dup2(log, 1);
        dup2(log, 2);
        execv(FENLARK_XVFB, argv.data());
        _exit(127);
    }
    // With the parent's copy of the write end closed, a server that dies gives end of file at
    // once; otherwise the loop below would run to the deadline.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        close(log);
        return false;
    }
    // Set before the display number is known, so that stop() can end the child if the wait fails.
    pid = child;
    owner = parent;
    std::string number;
    bool complete = false;
    const auto deadline = Clock::now() + options.deadline;
    while (!complete && Clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // A timeout or an interrupted poll leads back to the deadline check, at most about 100 ms
        // later.
        if (poll(&p, 1, 100) <= 0)
            continue;
        // Read byte by byte up to the newline: "57\n" becomes the name ":57".
        char c;
        if (read(fds[0], &c, 1) != 1)
            break; // the server ended without a display
        if (c == '\n')
            complete = true;
        else
            number += c;
    }
    close(fds[0]);
    if (!complete || number.empty()) {
        // The server is ended before its log is read, so the log holds everything it printed.
        stop();
        const std::string notes = readLog(log);
        close(log);
        std::fprintf(stderr, "Xvfb gave no display number; it printed:\n%s", notes.c_str());
        return false;
    }
    close(log);
    name = ":" + number;
    return true;
#else
    (void)options;
    return false;
#endif
}

void Xvfb::stop() {
    // The pid check matters beyond tidiness: kill(-1) would signal every process this one may
    // signal.
    if (pid <= 0 || getpid() != owner)
        return;
    endChild(pid);
    pid = -1;
    name.clear();
}

bool startSharedServer(const XvfbOptions& options) {
    static Xvfb server;
    if (server.running())
        return true;
    // A failed start leaves DISPLAY as it was and the server not running, so the next call tries
    // again.
    if (!server.start(options))
        return false;
    setenv("DISPLAY", server.display().c_str(), 1);
    return true;
}

} // namespace testsupport
