// Hash: the 64-bit FNV-1a hash that ties a best score to the exact bytes of a hole file, and
// its text form in the scores file (16 lower-case hexadecimal digits).
//
// FNV-1a is not a cryptographic hash; it only has to notice that a hole was edited, and it is
// short, fast, endian-free and defined by two constants.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hash {

constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnvPrime = 0x100000001b3ull;

// Continues a hash over more bytes: fnv1a64(b, fnv1a64(a)) == fnv1a64(a + b).
constexpr std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t h = fnvOffsetBasis) {
    for (char c : bytes) {
        h ^= std::uint64_t(static_cast<unsigned char>(c));
        h *= fnvPrime;
    }
    return h;
}

// 16 lower-case hexadecimal digits, leading zeros kept.
inline std::string toHex(std::uint64_t h) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4)
        s[std::size_t(i)] = digits[h & 0xF];
    return s;
}

// Exactly 16 hexadecimal digits (either case); anything else is no hash.
inline std::optional<std::uint64_t> fromHex(std::string_view s) {
    if (s.size() != 16)
        return std::nullopt;
    std::uint64_t h = 0;
    for (char c : s) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return std::nullopt;
        h = (h << 4) | std::uint64_t(v);
    }
    return h;
}

} // namespace hash
