#include "core/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

namespace filereader {

namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string tooLarge(std::size_t maxBytes) {
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

} // namespace

ReadStatus read(const std::string& path, std::size_t maxBytes, std::string& text,
                std::string& reason, Ending ending) {
    text.clear();
    if (path.empty()) {
        reason = "no file name given";
        return ReadStatus::failed;
    }
    // Non-blocking, so that a named pipe in place of the file is refused instead of waiting
    // for a writer that never comes; a terminal named as the file never becomes ours.
    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0) {
        const int e = errno;
        reason = std::strerror(e);
        // A file inside something that is no folder cannot exist either.
        return e == ENOENT || e == ENOTDIR ? ReadStatus::missing : ReadStatus::failed;
    }
    struct stat info;
    if (::fstat(file.fd, &info) != 0) {
        reason = std::strerror(errno);
        return ReadStatus::failed;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = "is a folder, not a file";
        return ReadStatus::failed;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "is not a regular file";
        return ReadStatus::failed;
    }
    // A regular file's size is known before it is read: a file past the limit (a sparse one
    // of ten gigabytes costs nothing on disk) is refused without reading it.
    if (info.st_size < 0 || std::uintmax_t(info.st_size) > maxBytes) {
        reason = tooLarge(maxBytes);
        return ReadStatus::failed;
    }
    try {
        // Room for all of it at once saves growing the text (and copying it) again and again;
        // without that room the text still grows as it is read.
        try {
            text.reserve(std::size_t(info.st_size));
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                reason = std::strerror(errno);
                text.clear();
                return ReadStatus::failed;
            }
            if (n == 0)
                break;
            std::string_view got(buffer, std::size_t(n));
            const std::size_t zero =
                ending == Ending::firstZeroByte ? got.find('\0') : std::string_view::npos;
            got = got.substr(0, zero);
            // The file may grow while it is read: the limit holds for what is read, too.
            if (got.size() > maxBytes - text.size()) {
                reason = tooLarge(maxBytes);
                text.clear();
                return ReadStatus::failed;
            }
            text.append(got);
            if (zero != std::string_view::npos)
                break;
        }
    } catch (const std::bad_alloc&) {
        reason = "does not fit in memory";
        text.clear();
        return ReadStatus::failed;
    }
    return ReadStatus::ok;
}

} // namespace filereader
