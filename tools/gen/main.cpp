// fenlark-gen: holes from shapes and from seeds (see GenTool.h).
#include <iostream>
#include <string>
#include <vector>

#include "GenTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return fenlark_tools::runGen(args, std::cout, std::cerr);
}
