#include "platform/DataDirectory.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// From the program's folder to its data folder; the build gives the pair the install rules
// use, so the two never drift apart.
#ifndef FENLARK_DATA_FROM_BIN
#error "FENLARK_DATA_FROM_BIN must name the data folder relative to the program's folder"
#endif
#ifndef FENLARK_BIN_DIR_NAME
#error "FENLARK_BIN_DIR_NAME must name the folder the program is installed in"
#endif

// Present in every install: the hole the game starts with when given no argument.
constexpr const char* markerFile = "level.txt";

} // namespace

std::string dataDirectoryFor(const std::string& exePath) {
    namespace fs = std::filesystem;
    const fs::path exe = fs::path(exePath).lexically_normal();
    if (!exe.is_absolute())
        return "";
    const fs::path binDir = exe.parent_path();
    if (binDir.filename() != FENLARK_BIN_DIR_NAME)
        return "";
    std::error_code ec;
    const fs::path data = fs::weakly_canonical(binDir / FENLARK_DATA_FROM_BIN, ec);
    if (ec)
        return "";
    if (!fs::is_regular_file(data / markerFile, ec))
        return "";
    return data.string();
}

std::string installedDataDirectory() {
    std::error_code ec;
    // The link names the real file even when the program was started through a symbolic link
    // or a relative path.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "";
    return dataDirectoryFor(exe.string());
}

} // namespace platform
