/*
 * Scanning helpers that cut text into lines and words without copying it: the views they hand out
 * point into the caller's text, which must outlive them. A caller of nextLine starts with pos at 0
 * and passes the same pos back until the answer is false. Lines then go through trim and
 * splitWord, which share one idea of a blank.
 */
#include "core/TextFile.h"

#include "core/ConsoleOutput.h"

#include <charconv>
#include <cstdio>

namespace textfile {

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool nextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
    if (pos >= text.size())
        return false;
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos)
        lf = text.size();
    line = text.substr(pos, lf - pos);
    // May end one past the size: "a\nb" gives "a" with pos 2, then "b" with pos 4, and the >= test
    // above ends the loop.
    pos = lf + 1;
    return true;
}

int controlCharacter(std::string_view s) {
    for (char c : s) {
        // Where char is signed, a byte from 0x80 up would be negative and pass for a control
        // character without this cast.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F)
            return u;
    }
    return -1;
}

bool readWholeNumber(std::string_view s, int low, int high, int& value) {
    // Leading zeros count towards the nine digits, so "0000000018" is refused.
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < low || v > high)
        return false;
    value = v;
    return true;
}

Word splitWord(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && !isBlank(s[i]))
        ++i;
    return {s.substr(0, i), trim(s.substr(i))};
}

std::string hexByte(int b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", b & 0xFF);
    return text;
}

std::string quoted(std::string_view s) {
    // Enough to recognise the line; the rest could be a whole file without line breaks.
    constexpr std::size_t quotedLength = 40;
    return "\"" + console::quotable(s, quotedLength) + "\"";
}

} // namespace textfile
