// fenlark-check LEVEL...: reports every problem of each level file as file:line: message.
#include <iostream>
#include <string>
#include <vector>

#include "LevelCheck.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return fenlark_tools::runCheck(args, std::cout, std::cerr);
}
