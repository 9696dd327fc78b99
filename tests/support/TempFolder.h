// A folder of its own for one test, removed with everything in it when the test ends; one for
// the whole test process; and a file of any size that takes no room on disk.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
public:
    TempFolder() : owner(getpid()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "fenlark-test.XXXXXX");
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "cannot make a temporary folder";
        root = pattern;
    }
    // Only by the process that made it: a forked child that exits leaves it to its parent.
    ~TempFolder() {
        if (getpid() != owner)
            return;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (root / name).string(); }

    // Writes a file (and its folders) under the folder; returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path p = root / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << bytes;
        return p.string();
    }

    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path root;

private:
    pid_t owner;
};

// A folder of this test process's own, ending in "/", made on first use and removed when the
// process ends. Fixed file names go here rather than under the shared temporary folder:
// tests run side by side (ctest -j, two checkouts at once) then never write each other's
// files.
inline const std::string& processTempDir() {
    static const TempFolder folder;
    static const std::string path = folder.root.string() + "/";
    return path;
}

// A file of size bytes, every one of them zero, that takes no room on disk: a huge file to
// refuse without filling the disk. False when it cannot be made.
inline bool makeSparse(const std::string& path, std::uintmax_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::ftruncate(fd, off_t(size)) == 0;
    return ::close(fd) == 0 && ok;
}
