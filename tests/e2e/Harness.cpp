/*
 * Runs a program as a child on pipes, and drives and observes it through a private X display, for
 * end-to-end tests. Starting forks the child with a merged environment; afterwards each wait loops
 * over draining the child's output into one buffer, testing a condition and sleeping briefly until
 * a deadline. The child's pid and the two pipe ends carry the state: -1 means reaped or closed,
 * and the waits use that to know when nothing more can come. Display tools run as shell commands
 * whose output is captured, and a screenshot is such output parsed into pixels. A window size must
 * be set before the start it is meant for.
 */
#include "Harness.h"

#include "TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

constexpr std::chrono::milliseconds pollInterval{20};

// The result borrows the strings' own buffers, so the vector passed in must outlive it and stay
// unchanged. The closing null is how execve finds the end of a list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Follows the shell's convention: exit(3) gives 3, and a death by SIGKILL (9) gives 128 + 9 = 137.
int decodeStatus(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Ends a child we started, politely first, and reaps it.
void stopChild(pid_t pid) {
    // To kill(), 0 or -1 would mean a whole group of processes, not one child.
    if (pid <= 0)
        return;
    int status = 0;
    // A child that has already ended is reaped here and gets no signal.
    if (waitpid(pid, &status, WNOHANG) == pid)
        return;
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(pollInterval);
    }
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait may block.
    waitpid(pid, &status, 0);
}

} // namespace

Process::~Process() {
    kill();
    if (in >= 0)
        close(in);
    if (out >= 0)
        close(out);
}

namespace {
// Shared by all later starts; start() uses the pair only when both are above zero.
int openingWidth = 0, openingHeight = 0;
} // namespace

void openWindowsAt(int width, int height) {
    openingWidth = width;
    openingHeight = height;
}

// True means only that the fork succeeded. A failed chdir or execve shows up later as exit code
// 126 or 127 from waitExit().
bool Process::start(const std::vector<std::string>& argv, const std::string& cwd,
                    const std::vector<std::string>& env, const std::string& stderrFile) {
    // Index 0 is the reading end, 1 the writing end. O_CLOEXEC keeps these ends out of other
    // programs started meanwhile, which could otherwise hold a pipe open and hide its end of file.
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    // Each game started gets a settings folder of its own, unless the test names one: a game
    // keeps its window's size and the players' names there, which must reach neither the
    // next test nor the settings of whoever runs the tests.
    bool ownConfig = false;
    for (const std::string& extra : env)
        ownConfig = ownConfig || extra.rfind("XDG_CONFIG_HOME=", 0) == 0;
    if (!ownConfig) {
        // Numbers the folders within this test process: config-1, config-2 and so on.
        static int started = 0;
        const std::string config = processTempDir() + "/config-" + std::to_string(++started);
        std::filesystem::create_directories(config + "/fenlark");
        if (openingWidth > 0 && openingHeight > 0)
            std::ofstream(config + "/fenlark/settings.ini")
                << "window_width = " << openingWidth << "\nwindow_height = " << openingHeight
                << "\n";
        // Added after the inherited entries, so it replaces an XDG_CONFIG_HOME from the caller's
        // own environment.
        environment.push_back("XDG_CONFIG_HOME=" + config);
    }
    for (const std::string& extra : env)
        environment.push_back(extra);
    // Taken only once both vectors are complete, since a further push_back could move the strings.
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(environment);

    pid = fork();
    if (pid == 0) {
        // The copies made by dup2 do not carry the close-on-exec flag, so 0 and 1 survive execve
        // while the original ends close.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        // Opened before chdir, so a relative path counts from the test's folder, not from cwd.
        const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0)
            dup2(err, 2);
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        // Later entries win: execve takes the first of a name, so drop the overridden ones.
        std::vector<char*> finalEnv;
        for (std::size_t i = 0; envp[i]; ++i) {
            const char* eq = std::strchr(envp[i], '=');
            // The length includes the "=", so names match whole. With HOME=/a followed by HOME=/b,
            // n is 5, the first entry is dropped and the second kept.
            const std::size_t n = eq ? std::size_t(eq - envp[i]) + 1 : std::strlen(envp[i]);
            bool overridden = false;
            for (std::size_t j = i + 1; envp[j]; ++j)
                overridden = overridden || std::strncmp(envp[i], envp[j], n) == 0;
            if (!overridden)
                finalEnv.push_back(envp[i]);
        }
        finalEnv.push_back(nullptr);
        execve(argp[0], argp.data(), finalEnv.data());
        // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop the child's ends: while it held the writing end of the output pipe,
    // pump() would never see end of file.
    close(toChild[0]);
    close(fromChild[1]);
    in = toChild[1];
    out = fromChild[0];
    if (pid < 0) {
        close(in);
        close(out);
        in = out = -1;
        return false;
    }
    // Lets pump() return when the pipe is empty. The child's writing end is not affected.
    fcntl(out, F_SETFL, fcntl(out, F_GETFL) | O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN); // a game that has ended must not end the test with it
    return true;
}

// Moves whatever is ready into buffer without waiting. An empty pipe leaves out open for the next
// call; end of file closes it and sets it to -1, which the waits read as "no more output".
void Process::pump() {
    if (out < 0)
        return;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(out, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(chunk, std::size_t(n));
            continue;
        }
        if (n == 0) {
            close(out);
            out = -1;
        }
        return;
    }
}

const std::string& Process::output() {
    pump();
    return buffer;
}

// Also reaps: the status can be fetched only once, so it is stored in exitCode, and pid becomes -1
// to keep a reused number from being taken for this child.
bool Process::running() {
    if (pid <= 0)
        return false;
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        exitCode = decodeStatus(status);
        pid = -1;
        return false;
    }
    return r == 0;
}

bool Process::waitExit(int& code, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        pump();
        if (!running()) {
            // Collect what it wrote just before it ended.
            const auto drainDeadline = Clock::now() + std::chrono::seconds(2);
            // Ends at end of file. The two-second limit covers a descendant of the child that
            // still holds the pipe open.
            while (out >= 0 && Clock::now() < drainDeadline) {
                pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            code = exitCode;
            return true;
        }
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pollInterval);
    }
}

// The status is discarded, so exitCode keeps its earlier value.
void Process::kill() {
    stopChild(pid);
    pid = -1;
}

std::size_t Process::waitFor(const std::string& text, std::size_t from,
                             std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        pump();
        const std::size_t at = buffer.find(text, from);
        if (at != std::string::npos)
            return at + text.size();
        // Giving up early needs both the child's end and end of file. pump() saw that end of file
        // before the search above, so no late text is missed.
        if (Clock::now() >= deadline || (!running() && out < 0))
            return std::string::npos;
        std::this_thread::sleep_for(pollInterval);
    }
}

// Blocks while the pipe is full. Since start() ignores SIGPIPE, writing to an ended child fails
// with an error here, and the rest of text is dropped silently.
void Process::write(const std::string& text) {
    std::size_t done = 0;
    while (in >= 0 && done < text.size()) {
        const ssize_t n = ::write(in, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

// The child reads end of file after any text still in the pipe; later write() calls do nothing.
void Process::closeInput() {
    if (in >= 0)
        close(in);
    in = -1;
}

PixelCount countPixels(const Image& img, Box box,
                       const std::function<bool(int r, int g, int b)>& test) {
    PixelCount c;
    double sx = 0.0, sy = 0.0;
    // The box is clipped to the image, so it may reach past the edges. If nothing matches, count
    // stays 0 and the maxima stay at -1, below the minima.
    for (int y = std::max(0, box.y0); y < std::min(img.height, box.y1); ++y) {
        for (int x = std::max(0, box.x0); x < std::min(img.width, box.x1); ++x) {
            const std::uint8_t* p = img.at(x, y);
            if (!test(p[0], p[1], p[2]))
                continue;
            if (c.count == 0) {
                c.minX = c.maxX = x;
                c.minY = c.maxY = y;
            }
            ++c.count;
            sx += x;
            sy += y;
            c.minX = std::min(c.minX, x);
            c.maxX = std::max(c.maxX, x);
            c.minY = std::min(c.minY, y);
            c.maxY = std::max(c.maxY, y);
        }
    }
    if (c.count > 0) {
        // The mean of pixel indices: matches at x = 2 and x = 3 give 2.5.
        c.cx = sx / c.count;
        c.cy = sy / c.count;
    }
    return c;
}

bool XServer::start(int width, int height) {
    testsupport::XvfbOptions options;
    options.width = width;
    options.height = height;
    options.deadline = patience;
    return server.start(options);
}

int XServer::run(const std::string& command, std::string* out) const {
    // In a pipeline the assignment reaches only the first command, and the status returned is that
    // of the last.
    const std::string line = "DISPLAY=" + display() + " " + command;
    FILE* p = popen(line.c_str(), "r");
    if (!p)
        return -1;
    std::string text;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0)
        text.append(chunk, n);
    const int status = pclose(p);
    if (out)
        *out = text;
    return decodeStatus(status);
}

int XServer::xdotool(const std::string& arguments, std::string* out) const {
    return run("xdotool " + arguments, out);
}

std::string XServer::gameWindow() const {
    std::string out;
    if (xdotool("search --onlyvisible --name Fenlark", &out) != 0)
        return "";
    std::istringstream in(out);
    std::string id;
    in >> id;
    // If several windows match, the first id listed is used.
    return id;
}

// Returns an empty Image when the capture or its parsing fails, so callers should check empty().
Image XServer::screenshot(const std::string& pngPath) const {
    Image img;
    std::string ppm;
    if (run("xwd -root -silent | /usr/bin/convert xwd:- ppm:-", &ppm) != 0)
        return img;
    // P6, width, height, maxval (with "#" comments between them), one white space, then
    // the pixels.
    std::size_t pos = 0;
    // Skips white space and comments, then stops on the white space after the token without
    // consuming it.
    auto token = [&]() {
        for (;;) {
            while (pos < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[pos])))
                ++pos;
            if (pos < ppm.size() && ppm[pos] == '#') {
                while (pos < ppm.size() && ppm[pos] != '\n')
                    ++pos;
                continue;
            }
            break;
        }
        const std::size_t begin = pos;
        while (pos < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[pos])))
            ++pos;
        return ppm.substr(begin, pos - begin);
    };
    const std::string magic = token();
    img.width = std::atoi(token().c_str());
    img.height = std::atoi(token().c_str());
    const int maxval = std::atoi(token().c_str());
    // A maxval of 255 means one byte per sample, as Image::at() expects. atoi gives 0 for a
    // malformed size, which is rejected here too.
    if (magic != "P6" || maxval != 255 || img.width <= 0 || img.height <= 0)
        return Image{};
    // Exactly one byte is skipped, because pixel bytes may look like white space. For "P6\n640
    // 480\n255\n" pos is 14, start is 15 and bytes is 921600.
    const std::size_t start = pos + 1;
    const std::size_t bytes = std::size_t(img.width) * std::size_t(img.height) * 3;
    if (ppm.size() < start + bytes)
        return Image{};
    img.rgb.assign(ppm.begin() + std::ptrdiff_t(start),
                   ppm.begin() + std::ptrdiff_t(start + bytes));
    if (!pngPath.empty()) {
        std::filesystem::create_directories(std::filesystem::path(pngPath).parent_path());
        FILE* p = popen(("/usr/bin/convert ppm:- png:'" + pngPath + "'").c_str(), "w");
        if (p) {
            std::fwrite(ppm.data(), 1, ppm.size(), p);
            pclose(p);
        }
    }
    return img;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fenlark-e2e-XXXXXX").string();
    // mkdtemp replaces the X's in place. On failure dir stays empty and the destructor removes
    // nothing.
    if (mkdtemp(pattern.data()))
        dir = pattern;
}

TempDir::~TempDir() {
    if (!dir.empty() && !keepIt) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

bool copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                                      ec);
}

// A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Blank lines are kept, but a final line feed adds no extra entry: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

void keepAfterFailure(TempDir& folder, Process& game, std::size_t lastConsoleChars) {
    folder.keep();
    const std::string out = game.output();
    // With 5000 characters and a limit of 2000, printing starts at offset 3000, possibly in the
    // middle of a line.
    const bool cut = lastConsoleChars != 0 && out.size() > lastConsoleChars;
    std::cerr << "game folder kept: " << folder.path()
              << (cut ? "\nlast console lines:\n" : "\nconsole:\n")
              << (cut ? out.substr(out.size() - lastConsoleChars) : out) << "\nstderr:\n"
              << readFile(folder.path() + "/stderr.txt");
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout, and
// once more after the last sleep.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pollInterval);
    }
}

} // namespace e2e
