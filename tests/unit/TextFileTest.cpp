// The line and word pieces every reader of the game's text files shares: lines with and
// without a last line feed, blanks at either end, control characters, and the whole numbers a
// course, a hole's par and the scores file are written with.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/TextFile.h"

namespace {

std::vector<std::string> allLines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    std::string_view line;
    while (textfile::nextLine(text, pos, line))
        out.emplace_back(line);
    return out;
}

TEST(TextFile, SplitsLinesWithOrWithoutTheLastLineFeed) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string_view text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\n\ntwo\n", {"one", "", "two"}},
        {"\n\n", {"", ""}},
        {"a\r\nb\r\n", {"a\r", "b\r"}}, // the carriage return is the caller's
        {std::string_view("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(c.lines, allLines(c.text));
    }
}

TEST(TextFile, TrimsBlanksOnlyAndFindsControlCharacters) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
        int control; // the first control byte, -1 for none
    };
    const Case cases[] = {
        {"", "", -1},
        {"  \t ", "", -1},
        {" a b\t", "a b", -1},
        {"\tpar 3  ", "par 3", -1},
        {"a\r", "a\r", '\r'},
        {"\na", "\na", '\n'},
        {"x\x7Fy", "x\x7Fy", 0x7F},
        {"caf\xC3\xA9", "caf\xC3\xA9", -1}, // bytes above 0x7F are text
        {std::string_view(" \0 ", 3), std::string_view("\0", 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(c.trimmed, textfile::trim(c.text));
        EXPECT_EQ(c.control, textfile::controlCharacter(c.text));
    }
}

TEST(TextFile, ReadsWholeNumbersOfDigitsOnlyWithinTheirRange) {
    struct Case {
        std::string_view text;
        int low, high;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"3", 1, 10, true, 3},
        {"1", 1, 10, true, 1},
        {"10", 1, 10, true, 10},
        {"007", 1, 10, true, 7},
        {"0", 1, 10, false, 0},
        {"11", 1, 10, false, 0},
        {"", 1, 10, false, 0},
        {"+3", 1, 10, false, 0},
        {"-3", -5, 10, false, 0},
        {" 3", 1, 10, false, 0},
        {"3 ", 1, 10, false, 0},
        {"3.0", 1, 10, false, 0},
        {"0x3", 0, 10, false, 0},
        {"999999999", 1, 999999999, true, 999999999},
        {"0000000001", 1, 10, false, 0}, // ten digits: too long, whatever their value
        {"99999999999", 1, 2147483647, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        int value = -42;
        EXPECT_EQ(c.ok, textfile::readWholeNumber(c.text, c.low, c.high, value));
        EXPECT_EQ(c.ok ? c.value : -42, value) << "a refused number leaves the value alone";
    }
}

} // namespace
