/*
 * Parses digits and dates strictly and formats them back. Both readers rest on wholeNumber, and an
 * output is written only after the last check has passed.
 */
#include "core/DaySeed.h"

#include <cstdio>

namespace dayseed {

bool wholeNumber(std::string_view text, std::uint64_t max, std::uint64_t& value) {
    if (text.empty() || text.size() > 20)
        return false;
    // Twenty digits can exceed 64 bits, so the value is built in 128 and compared with max before
    // narrowing: 18446744073709551616 is refused instead of wrapping to 0.
    unsigned __int128 v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + unsigned(c - '0');
    }
    if (v > max)
        return false;
    value = std::uint64_t(v);
    return true;
}

bool readDay(std::string_view text, std::uint64_t& seed) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    std::uint64_t y, m, d;
    if (!wholeNumber(text.substr(0, 4), 9999, y) || !wholeNumber(text.substr(5, 2), 12, m) ||
        !wholeNumber(text.substr(8, 2), 31, d) || y < 1970 || m < 1 || d < 1)
        return false;
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is known to be 1 to 12 by now, so the index is in range. 2000-02-29 passes;
    // 2100-02-29 fails, as 2100 divides by 100 but not by 400.
    if (d > std::uint64_t(days[m - 1] + (m == 2 && leap ? 1 : 0)))
        return false;
    seed = (y * 10000 + m * 100 + d) * 1000;
    return true;
}

bool readSeed(std::string_view text, std::uint64_t& seed) {
    return wholeNumber(text, UINT64_MAX, seed);
}

std::string dayOf(std::time_t moment) {
    std::tm utc{};
    if (!gmtime_r(&moment, &utc))
        return "";
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return b;
}

std::uint32_t fnv1a32(std::string_view bytes, std::uint32_t hash) {
    for (const char c : bytes) {
        // Without the cast, a signed char above 0x7F would sign-extend and change the hash's upper
        // bits too.
        hash ^= std::uint8_t(c);
        hash *= 16777619u;
    }
    return hash;
}

std::string hexCode(std::uint32_t code) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", unsigned(code));
    return b;
}

} // namespace dayseed
