/*
 * Runs one child program at a time and collects its two output streams without blocking. start()
 * makes a pipe for each stream, spawns the child and keeps the read ends; the two take calls then
 * move what has arrived into a pending string and cut whole lines from it. Both streams need
 * polling, since a child that fills one pipe waits until it is read. finished() reaps the child
 * but leaves the pipes open, so last lines can still be taken afterwards, whereas stop() closes
 * them and loses what was unread.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Reads what the pipe holds now into pending; false once it has closed.
bool drain(int fd, std::string& pending) {
    if (fd < 0)
        return false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, std::size_t(n));
            // A program that writes without line breaks is not let fill the memory.
            if (pending.size() > (1u << 20))
                pending.erase(0, pending.size() - (1u << 16));
            // Reads on until the pipe is empty or closed, as one buffer may hold only part of what
            // waits.
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        // An empty pipe whose writer is still open is no end; other errors count as closed.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// Cuts at each line break and keeps the unfinished tail: "ab\ncd" gives "ab" and leaves "cd" for a
// later call, unless all is set, when "cd" is handed out too.
std::vector<std::string> lines(std::string& pending, bool all) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = pending.find('\n', start);
        if (end == std::string::npos)
            break;
        out.push_back(pending.substr(start, end - start));
        start = end + 1;
    }
    pending.erase(0, start);
    if (all && !pending.empty()) {
        out.push_back(pending);
        pending.clear();
    }
    return out;
}

// Directories can carry the execute bit as well, hence the test for a regular file.
bool executable(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

} // namespace

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                         std::string& reason) {
    stop();
    ended = false;
    status = -1;
    outPending.clear();
    errPending.clear();
    int out[2], err[2];
    // Close-on-exec keeps the pipe ends out of the child; the copies made on 1 and 2 below lack
    // the flag and survive.
    if (pipe2(out, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    std::vector<std::string> argvText;
    argvText.push_back(program);
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into argvText, which must not change until the spawn is done.
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child starts with the default signal handling, whatever the game set.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Blocked and ignored signals would otherwise carry over into the new program.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int failed = posix_spawn(&child, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    ::close(err[1]);
    // posix_spawn returns its error number rather than setting errno. The parent's write ends are
    // closed by now; held open, they would keep the reads from ever seeing the end.
    if (failed != 0) {
        reason = std::strerror(failed);
        ::close(out[0]);
        ::close(err[0]);
        return false;
    }
    pid = child;
    outFd = out[0];
    errFd = err[0];
    // Only the read ends become non-blocking; the child's writes still wait on a full pipe.
    fcntl(outFd, F_SETFL, fcntl(outFd, F_GETFL) | O_NONBLOCK);
    fcntl(errFd, F_SETFL, fcntl(errFd, F_GETFL) | O_NONBLOCK);
    return true;
}

std::vector<std::string> ChildProcess::takeOutputLines() {
    const bool open = drain(outFd, outPending);
    if (!open && outFd >= 0) {
        ::close(outFd);
        outFd = -1;
    }
    // Once the pipe has closed, a last line without a break is handed out too.
    return lines(outPending, outFd < 0);
}

std::vector<std::string> ChildProcess::takeErrorLines() {
    const bool open = drain(errFd, errPending);
    if (!open && errFd >= 0) {
        ::close(errFd);
        errFd = -1;
    }
    return lines(errPending, errFd < 0);
}

bool ChildProcess::finished() {
    // With no child to ask about, the answer is the stored one: false before a start or after a
    // failed one.
    if (ended || pid < 0)
        return ended;
    int wstatus = 0;
    const pid_t r = waitpid(pid, &wstatus, WNOHANG);
    if (r == pid) {
        ended = true;
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        pid = -1;
    } else if (r < 0 && errno != EINTR) {
        // Reaped elsewhere, or never ours: it has ended as far as the game can tell.
        ended = true;
        pid = -1;
    }
    return ended;
}

void ChildProcess::stop() {
    // The pid test matters: kill with -1 would signal every process it may. finished() goes first
    // so that a child already ended keeps its real exit status.
    if (pid > 0 && !finished()) {
        kill(pid, SIGKILL);
        int wstatus = 0;
        while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        ended = true;
        status = -1;
        pid = -1;
    }
    closePipes();
}

void ChildProcess::closePipes() {
    if (outFd >= 0)
        ::close(outFd);
    if (errFd >= 0)
        ::close(errFd);
    outFd = errFd = -1;
}

std::string generatorProgram() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = self.parent_path() / "fenlark-gen";
        if (executable(beside))
            return beside.string();
    }
    const fs::path installed = fs::path(FENLARK_INSTALLED_BIN_DIR) / "fenlark-gen";
    return executable(installed) ? installed.string() : "";
}

} // namespace platform
