// The one reader of outside files: a regular file is read whole (or up to its first zero byte
// for a level), anything else is refused at once with its reason, and a file past the limit
// is refused from its size without being read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>

#include "TempFolder.h"
#include "core/FileReader.h"

namespace {

using filereader::Ending;
using filereader::ReadStatus;

struct Case {
    const char* what;
    std::string path;
    std::size_t maxBytes;
    Ending ending;
    ReadStatus status;
    std::string text;   // what is read when the status is ok
    std::string reason; // the reason when it is not
};

TEST(FileReader, EachKindOfFileHasItsOutcome) {
    TempFolder dir;
    const std::string level = "4\n0 0 0\n";
    dir.write("level.txt", level);
    dir.write("empty.txt", "");
    dir.write("zero.txt", std::string("abc\0def", 7));
    dir.write("sub/inside.txt", "x");
    ASSERT_EQ(0, ::mkfifo(dir.path("pipe").c_str(), 0600));
    // Zeros all through: read first, it would be the empty text up to its first zero byte.
    ASSERT_TRUE(makeSparse(dir.path("sparse.txt"), 4097));
    // Ten gigabytes that cost nothing on disk: refused from the size alone.
    ASSERT_TRUE(makeSparse(dir.path("huge.txt"), std::uintmax_t(10) << 30));

    const std::size_t limit = 4096;
    const Case cases[] = {
        {"a regular file", dir.path("level.txt"), limit, Ending::endOfFile, ReadStatus::ok, level,
         ""},
        {"an empty file", dir.path("empty.txt"), limit, Ending::endOfFile, ReadStatus::ok, "", ""},
        {"exactly at the limit", dir.path("level.txt"), level.size(), Ending::endOfFile,
         ReadStatus::ok, level, ""},
        {"one byte over the limit", dir.path("level.txt"), level.size() - 1, Ending::endOfFile,
         ReadStatus::failed, "", "is larger than 7 bytes"},
        {"a zero byte read through", dir.path("zero.txt"), limit, Ending::endOfFile, ReadStatus::ok,
         std::string("abc\0def", 7), ""},
        {"a zero byte ending the text", dir.path("zero.txt"), limit, Ending::firstZeroByte,
         ReadStatus::ok, "abc", ""},
        {"no such file", dir.path("none.txt"), limit, Ending::endOfFile, ReadStatus::missing, "",
         "No such file or directory"},
        {"a file inside a file", dir.path("level.txt/x"), limit, Ending::endOfFile,
         ReadStatus::missing, "", "Not a directory"},
        {"no name", "", limit, Ending::endOfFile, ReadStatus::failed, "", "no file name given"},
        {"a folder", dir.path("sub"), limit, Ending::endOfFile, ReadStatus::failed, "",
         "is a folder, not a file"},
        {"a named pipe", dir.path("pipe"), limit, Ending::endOfFile, ReadStatus::failed, "",
         "is not a regular file"},
        {"an endless device", "/dev/zero", limit, Ending::firstZeroByte, ReadStatus::failed, "",
         "is not a regular file"},
        {"an empty device", "/dev/null", limit, Ending::endOfFile, ReadStatus::failed, "",
         "is not a regular file"},
        {"a sparse file over the limit", dir.path("sparse.txt"), limit, Ending::firstZeroByte,
         ReadStatus::failed, "", "is larger than 4096 bytes"},
        {"ten sparse gigabytes", dir.path("huge.txt"), std::size_t(1) << 30, Ending::endOfFile,
         ReadStatus::failed, "", "is larger than 1073741824 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "left over", reason;
        // A reader that waits on the pipe would never return: the wait has a deadline, after
        // which a writer lets the reader go and the case fails.
        auto reading = std::async(std::launch::async, [&] {
            return filereader::read(c.path, c.maxBytes, text, reason, c.ending);
        });
        if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the read did not return";
            const int writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
        EXPECT_EQ(c.status, reading.get());
        EXPECT_EQ(c.text, text);
        if (c.status == ReadStatus::ok)
            EXPECT_EQ("", reason);
        else
            EXPECT_EQ(c.reason, reason);
    }
}

} // namespace
