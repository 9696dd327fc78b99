/*
 * Loads a whole file into a string under a size limit, and supplies the small scanners that take
 * such text apart. A caller reads once, walks the result with nextLine, then trims and checks each
 * piece; the scanners return views into the caller's text, which must outlive them. Failures come
 * back as a status or a false result, with a reason phrase from the reader.
 */
#include "play/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>

namespace textfile {

namespace {

// Closes the file on every way out of read, the early returns and the exception included.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

ReadStatus read(const std::string& path, std::size_t maxBytes, std::string& text,
                std::string& reason) {
    text.clear();
    if (path.empty()) {
        reason = "no file name given";
        return ReadStatus::failed;
    }
    // Non-blocking, so that a named pipe in place of the file is refused instead of waiting
    // for a writer that never comes.
    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0) {
        // Saved first, because the calls that build the reason may change errno before it is
        // compared below.
        const int e = errno;
        reason = std::strerror(e);
        // A file inside something that is no folder cannot exist either.
        return e == ENOENT || e == ENOTDIR ? ReadStatus::missing : ReadStatus::failed;
    }
    // Asks the open descriptor, not the path, so the checks apply to the very file that is read
    // even if the name is replaced meanwhile.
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
    try {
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
            // Counted as the bytes arrive, since a file can grow after fstat. Exactly maxBytes
            // passes; one more byte fails and drops what was read.
            if (text.size() + std::size_t(n) > maxBytes) {
                reason = "is larger than " + std::to_string(maxBytes) + " bytes";
                text.clear();
                return ReadStatus::failed;
            }
            text.append(buffer, std::size_t(n));
        }
    } catch (const std::bad_alloc&) {
        reason = "does not fit in memory";
        text.clear();
        return ReadStatus::failed;
    }
    return ReadStatus::ok;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// For "a\nb" the calls give "a" with pos 2, then "b" with pos 4, then false. A closing line feed
// adds no empty last line: "a\n" gives one line.
bool nextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
    if (pos >= text.size())
        return false;
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos)
        lf = text.size();
    line = text.substr(pos, lf - pos);
    pos = lf + 1;
    return true;
}

// maxLength counts bytes of s, not of the result: an escaped byte counts once but takes four
// characters.
std::string printable(std::string_view s, std::size_t maxLength) {
    std::string out;
    std::size_t shown = 0;
    for (char c : s) {
        if (shown == maxLength) {
            out += "...";
            break;
        }
        // Where char is signed, a byte such as 0xC3 would be negative and print as ffffffc3.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
            out.push_back(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", u);
            out += esc;
        }
        ++shown;
    }
    return out;
}

int controlCharacter(std::string_view s) {
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F)
            return u;
    }
    return -1;
}

bool readWholeNumber(std::string_view s, int low, int high, int& value) {
    // Nine digits reach at most 999999999, which fits an int of 32 bits. Leading zeros count
    // toward the nine.
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < low || v > high)
        return false;
    // Written only on success, so a caller's default survives a refused word.
    value = v;
    return true;
}

} // namespace textfile
