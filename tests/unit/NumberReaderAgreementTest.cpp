// The level reader's numbers against the C library's strtod: every decimal number a level
// file may hold must read as the float of strtod's correctly rounded double, bit for bit,
// whichever way the reader takes to it (short numbers by one exact operation, the rest
// through from_chars).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "course/NumberReader.h"

namespace {

std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// What strtod makes of the text: the double rounded to float, as the reader stores it.
float byStrtod(const std::string& text) {
    return float(std::strtod(text.c_str(), nullptr));
}

// Beyond the float range the reader refuses the number instead.
void expectAgreement(const std::string& text) {
    std::size_t pos = 0;
    float value = -99.0f;
    const numbers::Read read = numbers::readNumber(text, pos, value);
    if (!std::isfinite(byStrtod(text))) {
        EXPECT_EQ(numbers::Read::outOfRange, read) << text;
        return;
    }
    ASSERT_EQ(numbers::Read::ok, read) << text;
    EXPECT_EQ(text.size(), pos) << text;
    EXPECT_EQ(bits(byStrtod(text)), bits(value)) << text;
}

TEST(NumberReaderAgreement, EdgesOfTheExactRange) {
    const char* const cases[] = {
        "999999999999999",  // 15 digits, the most taken exactly
        "9999999999999999", // 16: past the exact integers' bound in digits
        "0.1",
        "0.3",
        "2.675",
        "1.0000000596046448", // the last between two floats
        "123456789012345e22",
        "123456789012345e23", // the largest exact power, and past it
        "1e-22",
        "1e-23",
        "7.000000000000001e-20",
        "-0.000000000000001",
        "0000000000000001.5",
        "16777217",
        "3.4028235e38",
        "1.17549435e-38",
        "1.4e-45",
        "0.9999999999999999",
        "4.35",
    };
    for (const char* c : cases)
        expectAgreement(c);
}

// Sixteen significant digits above 2^53 do not make an exact double: taking them in one
// multiplication or division rounds twice, and where the decimal lies next to a midpoint
// between two floats the first rounding can carry the double across it, so that the float
// comes out one step away from the correctly rounded one.
TEST(NumberReaderAgreement, SixteenDigitsNextToAFloatMidpoint) {
    const char* const cases[] = {
        "9.416858972599583e-7",   "9.284253597259521",     "9.040647128131241e-04",
        "9.928848498930165e-07",  "9.022859191894531e+02", "9.975602626800537",
        "-9.114807471632957e-02", "9641125870984979e-20",
    };
    for (const char* c : cases) {
        // The table holds what it says: sixteen digits whose integer exceeds 2^53.
        std::string digits;
        for (const char* p = c; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                digits += *p;
        ASSERT_EQ(16u, digits.size()) << c;
        ASSERT_GT(std::stoull(digits), 1ull << 53) << c;
        expectAgreement(c);
    }
}

// Random numbers of the shapes level files hold, from short coordinates to long fractions.
TEST(NumberReaderAgreement, RandomDecimalsReadAsStrtodReadsThem) {
    std::uint64_t state = 0x5eed;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(state >> 33);
    };
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        if (next() % 4 == 0)
            text += '-';
        const int digits = 1 + int(next() % 18);
        const int point = int(next() % std::uint32_t(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                text += '.';
            text += char('0' + next() % 10);
        }
        if (next() % 3 == 0)
            text += "e" + std::to_string(int(next() % 61) - 30);
        expectAgreement(text);
        if (HasFailure())
            return;
    }
}

} // namespace
