// The level authors' tools given files that are no text file: a folder, a named pipe, an
// endless device, a sparse file of ten gigabytes, a name with control characters. Each run of
// the real program must end at once with status 2 and one line "file: reason", where a read
// would block for ever, throw or fill the memory. A run that does not end is killed at the
// deadline and fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const std::string fixtureDir = FENLARK_FIXTURES;

bool makeSparse(const std::string& path, std::uintmax_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::ftruncate(fd, off_t(size)) == 0;
    return ::close(fd) == 0 && ok;
}

enum class Tool { check, sim, simShots };

struct ToolRun {
    const char* what;
    Tool tool;
    std::string file;   // the file under test, in the test's folder or absolute
    std::string shown;  // how the message names it
    std::string reason; // after "shown: "
};

TEST(ToolFiles, EachHostileFileEndsTheRunAtOnceWithItsMessage) {
    TempDir folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string dir = folder.path();
    std::filesystem::create_directories(dir + "/folder.txt");
    ASSERT_EQ(0, ::mkfifo((dir + "/pipe.txt").c_str(), 0600));
    // An escape sequence that would clear the screen and retitle the terminal.
    const std::string hostileName = "pipe\x1b[2J\x1b]0;owned\x07.txt";
    ASSERT_EQ(0, ::mkfifo((dir + "/" + hostileName).c_str(), 0600));
    ASSERT_TRUE(makeSparse(dir + "/huge.txt", std::uintmax_t(10) << 30));
    const std::string hole = fixtureDir + "/course/holes/one.txt";

    const std::string level = "is larger than 1073741824 bytes";
    const std::string shots = "is larger than 1048576 bytes";
    const std::string notRegular = "is not a regular file";
    const std::string folderReason = "is a folder, not a file";
    const ToolRun runs[] = {
        {"check: a folder", Tool::check, "folder.txt", "folder.txt", folderReason},
        {"check: a pipe", Tool::check, "pipe.txt", "pipe.txt", notRegular},
        {"check: /dev/zero", Tool::check, "/dev/zero", "/dev/zero", notRegular},
        {"check: ten sparse gigabytes", Tool::check, "huge.txt", "huge.txt", level},
        {"check: a pipe named to drive the terminal", Tool::check, hostileName,
         "pipe\\x1b[2J\\x1b]0;owned\\x07.txt", notRegular},
        {"sim: a folder", Tool::sim, "folder.txt", "folder.txt", folderReason},
        {"sim: a pipe", Tool::sim, "pipe.txt", "pipe.txt", notRegular},
        {"sim: /dev/zero", Tool::sim, "/dev/zero", "/dev/zero", notRegular},
        {"sim: ten sparse gigabytes", Tool::sim, "huge.txt", "huge.txt", level},
        {"sim: a pipe named to drive the terminal", Tool::sim, hostileName,
         "pipe\\x1b[2J\\x1b]0;owned\\x07.txt", notRegular},
        {"sim: a missing level", Tool::sim, "none.txt", "none.txt", "cannot open the file"},
        {"shots: a folder", Tool::simShots, "folder.txt", "folder.txt", folderReason},
        {"shots: a pipe", Tool::simShots, "pipe.txt", "pipe.txt", notRegular},
        {"shots: /dev/zero", Tool::simShots, "/dev/zero", "/dev/zero", notRegular},
        {"shots: ten sparse gigabytes", Tool::simShots, "huge.txt", "huge.txt", shots},
        {"shots: a pipe named to drive the terminal", Tool::simShots, hostileName,
         "pipe\\x1b[2J\\x1b]0;owned\\x07.txt", notRegular},
    };
    for (const ToolRun& r : runs) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> argv;
        switch (r.tool) {
        case Tool::check:
            argv = {FENLARK_CHECK, r.file};
            break;
        case Tool::sim:
            argv = {FENLARK_SIM, r.file};
            break;
        case Tool::simShots:
            argv = {FENLARK_SIM, hole, "--shots", r.file};
            break;
        }
        const std::string errFile = dir + "/stderr.txt";
        Process p;
        ASSERT_TRUE(p.start(argv, dir, {}, errFile));
        int code = -1;
        // The process is killed when p goes out of scope.
        ASSERT_TRUE(p.waitExit(code)) << "the run did not end";
        EXPECT_EQ(2, code);
        const std::string message = r.shown + ": " + r.reason + "\n";
        // The checker reports on standard output, the simulation its errors on standard error.
        if (r.tool == Tool::check) {
            EXPECT_EQ(message, p.output());
            EXPECT_EQ("", readFile(errFile));
        } else {
            EXPECT_EQ("", p.output());
            EXPECT_EQ(message, readFile(errFile));
        }
    }
}

} // namespace
