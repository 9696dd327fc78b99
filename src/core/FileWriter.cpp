/*
 * Replaces a file in one step: the text goes to a sibling named target plus ".new", is flushed to
 * disk and is then renamed over the target, so a reader opening the name finds the old text or the
 * new, not a part. The rename would take the place of a symbolic link instead of the file behind
 * it, which is why finalTarget resolves links separately.
 */
#include "core/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace filewriter {

namespace {

// Not copyable: two owners would close the same number twice, the second time perhaps closing a
// file opened since.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // A write may take only part of the data; the loop offers the rest again.
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

bool finalTarget(const std::string& path, std::string& target, bool& linked, std::string& reason) {
    namespace fs = std::filesystem;
    fs::path at(path);
    linked = false;
    for (int links = 0;; ++links) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(at, ec);
        if (status.type() != fs::file_type::symlink) {
            // Missing or not a link (what else it is, the read and the write find out).
            target = at.string();
            return true;
        }
        // Tested before following, so a chain of exactly maxLinks links still resolves.
        if (links == maxLinks) {
            reason = "more than " + std::to_string(maxLinks) + " symbolic links from it (a loop?)";
            return false;
        }
        fs::path next = fs::read_symlink(at, ec);
        if (ec || next.empty()) {
            reason = "cannot read the symbolic link " + at.string() + ": " +
                     (ec ? ec.message() : std::string("it is empty"));
            return false;
        }
        // A relative link counts from the folder holding it: /a/b pointing to c/d leads to /a/c/d.
        at = next.is_absolute() ? next : at.parent_path() / next;
        linked = true;
    }
}

ReplaceStatus replace(const std::string& target, std::string_view text, std::string& reason,
                      const std::function<bool()>& beforeRename) {
    auto failWith = [&reason](const std::string& why) {
        reason = why;
        return ReplaceStatus::failed;
    };
    // The rewritten file keeps the permissions its owner gave it; a new one is made as any
    // file (0644 less the umask).
    struct stat old;
    const bool existed = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = existed ? mode_t(old.st_mode & 07777) : mode_t(0644);
    const std::string temporary = target + ".new";
    {
        // A file left by a save that stopped half-way would keep its own permissions.
        ::unlink(temporary.c_str());
        Descriptor out;
        out.fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, mode);
        // The umask trims the mode given to open, so an existing file's bits are set again: 0666
        // under umask 022 would otherwise become 0644. The fsync comes before the rename, or a
        // crash could leave the new name on incomplete data.
        if (out.fd < 0 || (existed && ::fchmod(out.fd, mode) != 0) || !writeAll(out.fd, text) ||
            ::fsync(out.fd) != 0) {
            // Kept before unlink, which may overwrite errno.
            const std::string why = std::strerror(errno);
            if (out.fd >= 0)
                ::unlink(temporary.c_str());
            return failWith(why);
        }
        const int fd = out.fd;
        // Disowned first, so the destructor does not close it again; closing by hand lets a late
        // write error be reported.
        out.fd = -1;
        if (::close(fd) != 0) {
            const std::string why = std::strerror(errno);
            ::unlink(temporary.c_str());
            return failWith(why);
        }
    }
    // The caller's last say, with the full text already on disk; an empty function counts as
    // consent.
    if (beforeRename && !beforeRename())
        return ReplaceStatus::stopped;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return failWith(why);
    }
    // The rename itself reaches the disk with the folder's entry.
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    Descriptor dir;
    dir.fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0)
        ::fsync(dir.fd);
    return ReplaceStatus::replaced;
}

} // namespace filewriter
