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

std::string printable(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace console
