#include "core/ConsoleOutput.h"

#include <iostream>

namespace {
std::ostream* current = nullptr; // nullptr: standard output
}

namespace console {

std::ostream& out() {
    return current != nullptr ? *current : std::cout;
}

void setOutput(std::ostream* stream) {
    current = stream;
}

} // namespace console
