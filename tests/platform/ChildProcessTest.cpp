// A program run beside the game: its lines read without waiting, its exit status, a program
// that cannot be started, and one stopped while it runs, killed and reaped.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/ChildProcess.h"

namespace {

// Polls until the child has ended (a generous deadline: only a hang fails it).
bool ended(platform::ChildProcess& child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (child.finished())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ChildProcess, ItsLinesAndStatusAreReadAndItsArgumentsReachItAsGiven) {
    platform::ChildProcess child;
    std::string reason;
    // Each argument is one word to the program, blanks and quotes and all: no shell reads them.
    ASSERT_TRUE(child.start("/bin/echo", {"hole 1 of 9 proved", "$HOME; 'x'"}, reason)) << reason;
    ASSERT_TRUE(ended(child));
    EXPECT_EQ(0, child.exitStatus());
    EXPECT_EQ((std::vector<std::string>{"hole 1 of 9 proved $HOME; 'x'"}), child.takeOutputLines());
    EXPECT_TRUE(child.takeErrorLines().empty());

    platform::ChildProcess failing;
    ASSERT_TRUE(failing.start("/bin/ls", {"/no/such/folder/at/all"}, reason)) << reason;
    ASSERT_TRUE(ended(failing));
    EXPECT_NE(0, failing.exitStatus());
    const std::vector<std::string> errors = failing.takeErrorLines();
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("/no/such/folder/at/all"));
}

TEST(ChildProcess, AProgramThatCannotStartIsRefusedWithItsReason) {
    platform::ChildProcess child;
    std::string reason;
    EXPECT_FALSE(child.start("/no/such/program", {}, reason));
    EXPECT_EQ("No such file or directory", reason);
    EXPECT_FALSE(child.start("/", {}, reason)); // a folder: never a program, even for root
    EXPECT_EQ("Permission denied", reason);
}

TEST(ChildProcess, StoppingKillsAndReapsIt) {
    platform::ChildProcess child;
    std::string reason;
    ASSERT_TRUE(child.start("/bin/sleep", {"600"}, reason)) << reason;
    EXPECT_FALSE(child.finished());
    EXPECT_TRUE(child.takeOutputLines().empty()); // nothing to read, and no wait for it
    child.stop();
    EXPECT_TRUE(child.finished());
    EXPECT_EQ(-1, child.exitStatus());
    // Reaped: no child of this process is left, not even a zombie.
    errno = 0;
    EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG));
    EXPECT_EQ(ECHILD, errno);
}

} // namespace
