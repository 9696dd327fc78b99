// fenlark-check LEVEL|COURSE...: reports every problem of each level or course file as
// file:line: message.
#include <iostream>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "core/ConsoleOutput.h"

int main(int argc, char** argv) {
    // The strokes that test a hole's promises print the game's console lines (the score, the
    // on-screen messages); the report is the checker's own, so those lines are dropped.
    std::ostream nowhere(nullptr);
    console::setOutput(&nowhere);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = fenlark_tools::runCheck(args, std::cout, std::cerr);
    console::setOutput(nullptr);
    return status;
}
