#include "course/NumberReader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace numbers {

namespace {

// The C library's white space in the "C" locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Up to 15 decimal digits make an integer below 2^53, and powers of ten up to 10^22 are
// exact doubles: within both bounds a number needs no more than one rounding.
constexpr std::size_t maxExactDigits = 15;
constexpr long long maxExactPower = 22;
constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether a decimal number whose conversion ran out of range lies beyond the largest double
// (true) or below the smallest (false, it reads as zero). Judged from its digits and exponent.
bool overflows(std::string_view mantissa, long long exponent) {
    long long magnitude = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    for (char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        if (!isDigit(c))
            continue;
        if (!seenNonZero) {
            if (c == '0') {
                if (seenPoint)
                    --magnitude; // a leading zero after the point
                continue;
            }
            seenNonZero = true;
        }
        if (!seenPoint)
            ++magnitude;
    }
    return seenNonZero && magnitude + exponent > 0;
}

} // namespace

Read readNumber(std::string_view text, std::size_t& pos, float& value) {
    value = 0.0f;
    std::size_t p = pos;
    while (p < text.size() && isSpace(text[p]))
        ++p;

    const std::size_t begin = p;
    std::size_t q = p;
    if (q < text.size() && (text[q] == '+' || text[q] == '-'))
        ++q;
    const std::size_t mantissaBegin = q;
    std::size_t digits = 0;
    std::size_t fractionDigits = 0;
    std::uint64_t mantissa = 0; // the digits as an integer, while there are at most 15 of them
    while (q < text.size() && isDigit(text[q])) {
        if (digits < maxExactDigits)
            mantissa = mantissa * 10 + std::uint64_t(text[q] - '0');
        ++q;
        ++digits;
    }
    if (q < text.size() && text[q] == '.') {
        ++q;
        while (q < text.size() && isDigit(text[q])) {
            if (digits < maxExactDigits)
                mantissa = mantissa * 10 + std::uint64_t(text[q] - '0');
            ++q;
            ++digits;
            ++fractionDigits;
        }
    }
    if (digits == 0)
        return Read::none;
    const std::size_t mantissaEnd = q;

    long long exponent = 0;
    if (q < text.size() && (text[q] == 'e' || text[q] == 'E')) {
        std::size_t r = q + 1;
        bool negative = false;
        if (r < text.size() && (text[r] == '+' || text[r] == '-')) {
            negative = text[r] == '-';
            ++r;
        }
        if (r < text.size() && isDigit(text[r])) {
            while (r < text.size() && isDigit(text[r])) {
                // Saturate: the magnitude only has to decide overflow against underflow.
                if (exponent < 100000000)
                    exponent = exponent * 10 + (text[r] - '0');
                ++r;
            }
            if (negative)
                exponent = -exponent;
            q = r;
        }
    }
    pos = q;

    // from_chars takes no leading '+'; the sign is applied afterwards.
    const bool negative = text[begin] == '-';
    double d = 0.0;
    const long long scale = exponent - (long long)fractionDigits;
    if (digits <= maxExactDigits && scale >= -maxExactPower && scale <= maxExactPower) {
        // The digits and the power of ten are both exact doubles, so one correctly rounded
        // multiplication or division gives the correctly rounded value, the very double that
        // from_chars would return. Level files are made of such numbers.
        d = double(mantissa);
        d = scale < 0 ? d / powersOfTen[-scale] : d * powersOfTen[scale];
    } else if (const auto result = std::from_chars(text.data() + mantissaBegin, text.data() + q, d,
                                                   std::chars_format::general);
               result.ec == std::errc::result_out_of_range) {
        if (overflows(text.substr(mantissaBegin, mantissaEnd - mantissaBegin), exponent))
            return Read::outOfRange;
        d = 0.0;
    } else if (result.ec != std::errc() || result.ptr != text.data() + q) {
        return Read::none; // cannot happen for the validated form; read as no number
    }
    if (negative)
        d = -d;
    const float f = float(d);
    if (!std::isfinite(f))
        return Read::outOfRange;
    value = f;
    return Read::ok;
}

Read readCount(std::string_view text, std::int32_t& value) {
    value = 0;
    std::size_t p = 0;
    while (p < text.size() && isSpace(text[p]))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    long long v = 0;
    const long long limit = negative
                                ? -static_cast<long long>(std::numeric_limits<std::int32_t>::min())
                                : std::numeric_limits<std::int32_t>::max();
    for (; p < text.size() && isDigit(text[p]); ++p) {
        v = v * 10 + (text[p] - '0');
        if (v > limit)
            return Read::outOfRange;
    }
    value = static_cast<std::int32_t>(negative ? -v : v);
    return Read::ok;
}

} // namespace numbers
