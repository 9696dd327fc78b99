// The decimal reader of level files: what counts as a number, where the reading position ends
// and which values are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string_view>

#include "course/NumberReader.h"

namespace {

using numbers::Read;

const char* name(Read r) {
    switch (r) {
    case Read::ok:
        return "ok";
    case Read::none:
        return "none";
    case Read::outOfRange:
        return "outOfRange";
    }
    return "?";
}

TEST(NumberReader, ReadNumber) {
    struct Case {
        std::string_view text;
        std::size_t start;
        Read read;
        float value;
        std::size_t end; // reading position afterwards
    };
    const Case cases[] = {
        {"1.5", 0, Read::ok, 1.5f, 3},
        {"-2e3", 0, Read::ok, -2000.0f, 4},
        {"  7", 0, Read::ok, 7.0f, 3},
        {"\t+3 x", 0, Read::ok, 3.0f, 3},
        {"1,2", 0, Read::ok, 1.0f, 1},
        {"1,2", 1, Read::none, 0.0f, 1}, // the comma stops the line's numbers
        {"2 3", 1, Read::ok, 3.0f, 3},
        {".5", 0, Read::ok, 0.5f, 2},
        {"-.25", 0, Read::ok, -0.25f, 4},
        {"5.", 0, Read::ok, 5.0f, 2},
        {"0.1", 0, Read::ok, 0.1f, 3},
        {"1e", 0, Read::ok, 1.0f, 1}, // an exponent without digits is not part of it
        {"1e+x", 0, Read::ok, 1.0f, 1},
        {"2E-1", 0, Read::ok, 0.2f, 4},
        {"0x10", 0, Read::ok, 0.0f, 1}, // no hexadecimal: only the 0 is read
        {"nan", 0, Read::none, 0.0f, 0},
        {"inf", 0, Read::none, 0.0f, 0},
        {"-infinity", 0, Read::none, 0.0f, 0},
        {".", 0, Read::none, 0.0f, 0},
        {"-", 0, Read::none, 0.0f, 0},
        {"   ", 0, Read::none, 0.0f, 0}, // the position does not move over the blanks
        {"", 0, Read::none, 0.0f, 0},
        {"12", 2, Read::none, 0.0f, 2},
        {"3.4e38", 0, Read::ok, 3.4e38f, 6},
        {"1e999", 0, Read::outOfRange, 0.0f, 5},
        {"-1e999", 0, Read::outOfRange, 0.0f, 6},
        {"1e39", 0, Read::outOfRange, 0.0f, 4}, // a double, but beyond the float range
        {"1e-999", 0, Read::ok, 0.0f, 6},       // underflow reads as zero
        {"1e-310", 0, Read::ok, 0.0f, 6},
        {"1e-45", 0, Read::ok, 0x1p-149f, 5}, // the smallest float, not zero
        // Exponents far beyond any long integer still decide between overflow and zero.
        {"1e99999999999999999999999", 0, Read::outOfRange, 0.0f, 25},
        {"1e-99999999999999999999999", 0, Read::ok, 0.0f, 26},
        {"0e99999999999999999999999", 0, Read::ok, 0.0f, 25},
        {"0.00001e-99999999999999999999999", 0, Read::ok, 0.0f, 32},
        {"0.000000000000000000000000000000000000000000000000001e60", 0, Read::ok, 1e9f, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "\"" << c.text << "\" from " << c.start);
        std::size_t pos = c.start;
        float value = -99.0f;
        const Read read = numbers::readNumber(c.text, pos, value);
        EXPECT_STREQ(name(c.read), name(read));
        EXPECT_EQ(c.value, value);
        if (c.read != Read::outOfRange) {
            EXPECT_EQ(c.end, pos);
        }
    }
}

TEST(NumberReader, NegativeZeroAndTinyNegativesKeepTheirSign) {
    std::size_t pos = 0;
    float value = 1.0f;
    ASSERT_EQ(Read::ok, numbers::readNumber("-0", pos, value));
    EXPECT_TRUE(std::signbit(value));
    pos = 0;
    ASSERT_EQ(Read::ok, numbers::readNumber("-1e-999", pos, value));
    EXPECT_EQ(0.0f, value);
}

TEST(NumberReader, ReadCount) {
    struct Case {
        std::string_view text;
        Read read;
        std::int32_t value;
    };
    const Case cases[] = {
        {"12 vertices", Read::ok, 12},
        {"3.7", Read::ok, 3},
        {"  +5", Read::ok, 5},
        {"007", Read::ok, 7},
        {"-1", Read::ok, -1},
        {"", Read::ok, 0},
        {"vertices", Read::ok, 0},
        {"- 5", Read::ok, 0},
        {" @teePosition 1 2 3", Read::ok, 0},
        {"2147483647", Read::ok, 2147483647},
        {"-2147483648", Read::ok, -2147483647 - 1},
        {"2147483648", Read::outOfRange, 0},
        {"-2147483649", Read::outOfRange, 0},
        {"99999999999999999999999", Read::outOfRange, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "\"" << c.text << "\"");
        std::int32_t value = -99;
        const Read read = numbers::readCount(c.text, value);
        EXPECT_STREQ(name(c.read), name(read));
        if (c.read == Read::ok) {
            EXPECT_EQ(c.value, value);
        }
    }
}

} // namespace
