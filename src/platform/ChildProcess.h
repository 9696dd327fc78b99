// ChildProcess: a program of the game's own run beside it (the hole generator), its standard
// output and error read line by line without ever waiting on them, so the window stays
// responsive while it works. The program is started from a fixed argument list with
// posix_spawn (never through a shell), with no standard input; it is killed and reaped when
// the object is stopped or destroyed, so it never outlives the game's wish for it nor leaves
// a zombie. Nothing is thrown or printed.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts program with args (argv[0] is the program's path). False, with reason, when it
    // cannot be started (no such program, not executable, no pipe or process to be had).
    bool start(const std::string& program, const std::vector<std::string>& args,
               std::string& reason);

    // The whole lines written on standard output (then on standard error) since the last call,
    // without their line breaks. Never blocks.
    std::vector<std::string> takeOutputLines();
    std::vector<std::string> takeErrorLines();

    // Whether it has ended (reaped then); its exit status once it has (-1 for a signal).
    bool finished();
    int exitStatus() const { return status; }

    // Kills it (if still running) and reaps it.
    void stop();

private:
    pid_t pid = -1;
    int outFd = -1, errFd = -1;
    std::string outPending, errPending;
    bool ended = false;
    int status = -1;

    void closePipes();
};

// The generator the game runs: "fenlark-gen" beside the running program (found through
// /proc/self/exe), else in the folder the install puts the programs in. "" when neither is an
// executable file.
std::string generatorProgram();

} // namespace platform
