// The X server starter: the screen it was asked for, keys that do not repeat, a server that
// outlives a forked child's exit, and one that is gone once its starter stops it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Xvfb.h"

namespace {

// Whether our child process pid is still running (it has not ended and been reaped).
bool alive(pid_t pid) {
    int status = 0;
    return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
}

// Opens the display, or nullptr when no server answers there.
Display* open(const std::string& name) {
    return XOpenDisplay(name.c_str());
}

bool answers(const std::string& name) {
    Display* d = open(name);
    if (!d)
        return false;
    XCloseDisplay(d);
    return true;
}

TEST(Xvfb, ServesTheScreenAskedForWithoutKeyRepeat) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{1024, 768}, {640, 480}, {1300, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        testsupport::Xvfb server;
        testsupport::XvfbOptions options;
        options.width = c.width;
        options.height = c.height;
        ASSERT_TRUE(server.start(options));
        ASSERT_TRUE(server.running());
        const std::string& name = server.display();
        ASSERT_GE(name.size(), 2u);
        EXPECT_EQ(':', name[0]);
        EXPECT_EQ(std::string::npos, name.find_first_not_of("0123456789", 1)) << name;

        Display* d = open(name);
        ASSERT_NE(nullptr, d) << name;
        EXPECT_EQ(c.width, DisplayWidth(d, DefaultScreen(d)));
        EXPECT_EQ(c.height, DisplayHeight(d, DefaultScreen(d)));
        EXPECT_EQ(24, DefaultDepth(d, DefaultScreen(d)));
        // A held key is one press: a test that holds a key must not see it repeat.
        XKeyboardState keyboard;
        XGetKeyboardControl(d, &keyboard);
        EXPECT_EQ(AutoRepeatModeOff, keyboard.global_auto_repeat);
        XCloseDisplay(d);
    }
}

// The second server passes over the first one's display on its way to a free one; that search
// prints listener failures, which must stay out of the test's own output.
TEST(Xvfb, TwoServersGetTwoDisplaysAndPrintNothing) {
    testsupport::Xvfb a, b;
    ::testing::internal::CaptureStderr();
    const bool started = a.start() && b.start();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_NE(a.display(), b.display());
    EXPECT_TRUE(answers(a.display()));
    EXPECT_TRUE(answers(b.display()));
    EXPECT_EQ("", printed);
}

// A server that cannot start leaves its reasons on the error stream, after a line of ours.
TEST(Xvfb, AFailedStartShowsWhatTheServerPrinted) {
    testsupport::XvfbOptions options;
    options.width = 0; // a screen of no width: the server gives up before it has a display
    testsupport::Xvfb server;
    ::testing::internal::CaptureStderr();
    const bool started = server.start(options);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_FALSE(server.running());
    const std::string ours = "Xvfb gave no display number; it printed:\n";
    ASSERT_EQ(0u, printed.find(ours)) << printed;
    EXPECT_GT(printed.size(), ours.size()) << "nothing of the server's own";
}

// Each way a forked child can end or stop the server; the parent's server must still answer.
TEST(Xvfb, AForkedChildLeavesTheServerRunning) {
    enum class End { stopThenExit, exitRunsDestructors, underscoreExit };
    for (End end : {End::stopThenExit, End::exitRunsDestructors, End::underscoreExit}) {
        SCOPED_TRACE(int(end));
        testsupport::XvfbOptions options;
        testsupport::Xvfb server;
        ASSERT_TRUE(server.start(options));
        const std::string name = server.display();
        const pid_t xvfb = server.processId();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (end == End::stopThenExit)
                server.stop();
            if (end == End::underscoreExit)
                _exit(0);
            // As in a death test's child, whose exit runs the shared server's destructor.
            server.~Xvfb();
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_TRUE(server.running());
        EXPECT_TRUE(alive(xvfb)) << "the child stopped the parent's server";
        EXPECT_TRUE(answers(name));
    }
}

TEST(Xvfb, StopEndsTheServer) {
    testsupport::XvfbOptions options;
    testsupport::Xvfb server;
    ASSERT_TRUE(server.start(options));
    const pid_t xvfb = server.processId();
    ASSERT_TRUE(alive(xvfb));
    server.stop();
    EXPECT_FALSE(server.running());
    EXPECT_TRUE(server.display().empty());
    // Ended and reaped. Its display number is free again and may be taken at once by another
    // program's server, so an answer there proves nothing.
    int status = 0;
    EXPECT_EQ(-1, waitpid(xvfb, &status, WNOHANG));
    EXPECT_EQ(ECHILD, errno);
    // A stopped server can be started again.
    ASSERT_TRUE(server.start(options));
    EXPECT_TRUE(answers(server.display()));
}

TEST(Xvfb, TheSharedServerIsStartedOnceAndNamedInDisplay) {
    unsetenv("DISPLAY");
    testsupport::XvfbOptions options;
    ASSERT_TRUE(testsupport::startSharedServer(options));
    const char* first = std::getenv("DISPLAY");
    ASSERT_NE(nullptr, first);
    const std::string name = first;
    EXPECT_TRUE(answers(name));
    ASSERT_TRUE(testsupport::startSharedServer(options));
    EXPECT_EQ(name, std::getenv("DISPLAY")) << "a second call started another server";
}

} // namespace
