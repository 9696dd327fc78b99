#include "core/ConsoleOutput.h"

#include <iostream>

namespace {
std::ostream* current = nullptr; // nullptr: standard output
std::ostream* errors = nullptr;  // nullptr: standard error
// A thread's own console, over the one above: a worker thread of a tool sends its lines away
// without touching the stream every other thread shares.
thread_local std::ostream* threadCurrent = nullptr;
} // namespace

namespace console {

std::ostream& out() {
    if (threadCurrent != nullptr)
        return *threadCurrent;
    return current != nullptr ? *current : std::cout;
}

void setOutput(std::ostream* stream) {
    current = stream;
}

void setThreadOutput(std::ostream* stream) {
    threadCurrent = stream;
}

std::ostream& err() {
    return errors != nullptr ? *errors : std::cerr;
}

void setErrors(std::ostream* stream) {
    errors = stream;
}

namespace {

// text with each byte that keep() refuses written as \xNN, cut after maxLength bytes.
template <typename Keep>
std::string escaped(std::string_view text, std::size_t maxLength, Keep keep) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    std::size_t shown = 0;
    for (const char c : text) {
        if (shown == maxLength) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        if (keep(u)) {
            out += c;
        } else {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0xF];
        }
        ++shown;
    }
    return out;
}

} // namespace

std::string printable(std::string_view text) {
    return escaped(text, std::string_view::npos,
                   [](unsigned char u) { return u >= 0x20 && u != 0x7F; });
}

std::string quotable(std::string_view text, std::size_t maxLength) {
    return escaped(text, maxLength,
                   [](unsigned char u) { return u >= 0x20 && u < 0x7F && u != '"' && u != '\\'; });
}

} // namespace console
