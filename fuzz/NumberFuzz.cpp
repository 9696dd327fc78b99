// The level file's number reader against the C library it stands in for: wherever both read
// a decimal number, they must stop at the same character and agree on the value.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "course/NumberReader.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Forms the C library reads but level files do not: hexadecimal, infinities and NaNs.
bool nonDecimalForm(const std::string& s, std::size_t at) {
    while (at < s.size() && isSpace(s[at]))
        ++at;
    if (at < s.size() && (s[at] == '+' || s[at] == '-'))
        ++at;
    if (at >= s.size())
        return false;
    const char c = s[at];
    if (c == 'i' || c == 'I' || c == 'n' || c == 'N')
        return true;
    return c == '0' && at + 1 < s.size() && (s[at + 1] == 'x' || s[at + 1] == 'X');
}

void compareNumbers(const std::string& s) {
    std::size_t pos = 0;
    for (int guard = 0; guard < 64; ++guard) {
        const std::size_t before = pos;
        float value = -1.0f;
        const numbers::Read r = numbers::readNumber(s, pos, value);
        check(pos <= s.size());
        if (r == numbers::Read::none) {
            check(pos == before && value == 0.0f);
            if (!nonDecimalForm(s, before)) {
                char* end = nullptr;
                std::strtod(s.c_str() + before, &end);
                check(end == s.c_str() + before);
            }
            return;
        }
        check(pos > before);
        if (nonDecimalForm(s, before))
            return; // "0x1p3": the reader takes the 0 alone, strtod the whole
        char* end = nullptr;
        errno = 0;
        const double d = std::strtod(s.c_str() + before, &end);
        check(end == s.c_str() + pos);
        if (r == numbers::Read::ok) {
            check(std::isfinite(value));
            check(value == float(d));
        } else {
            check(value == 0.0f);
            check(!std::isfinite(float(d)));
        }
    }
}

void compareCount(const std::string& s) {
    std::int32_t value = -1;
    const numbers::Read r = numbers::readCount(s, value);
    errno = 0;
    const long long wide = std::strtoll(s.c_str(), nullptr, 10);
    const bool fits = errno == 0 && wide >= INT32_MIN && wide <= INT32_MAX;
    if (r == numbers::Read::ok) {
        check(fits && value == wide);
    } else {
        check(r == numbers::Read::outOfRange && !fits && value == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // strtod needs a terminated string and stops at a zero byte; so does this comparison.
    std::string s(reinterpret_cast<const char*>(data), size);
    s = s.substr(0, s.find('\0'));
    compareNumbers(s);
    compareCount(s);
    return 0;
}
