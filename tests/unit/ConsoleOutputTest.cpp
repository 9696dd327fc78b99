// The game's console streams: every module's lines reach the stream a tool or a test hands
// over, in the order they were written, and standard output (or error) once it is handed back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "core/ConsoleOutput.h"
#include "play/HoverTextList.h"
#include "play/Scorecard.h"

namespace {

TEST(ConsoleOutput, LinesOfEveryModuleGoToTheStreamInOrder) {
    std::ostringstream lines;
    console::setOutput(&lines);
    Scorecard card;
    HoverTextList messages;
    testing::internal::CaptureStdout();
    card.addStrokes(2);
    messages.post(1.0f, 0, 0, "Stroke Penalty", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    card.addStrokes(1);
    console::out() << "zoom in" << std::endl;
    const std::string onStdout = testing::internal::GetCapturedStdout();
    console::setOutput(nullptr);
    EXPECT_EQ("Score: 2\nHoverText: Stroke Penalty\nScore: 3\nzoom in\n", lines.str());
    EXPECT_EQ("", onStdout);
}

TEST(ConsoleOutput, StandardOutputByDefaultAndAfterTheStreamIsHandedBack) {
    std::ostringstream lines;
    Scorecard card;
    testing::internal::CaptureStdout();
    card.addStrokes(1);
    console::setOutput(&lines);
    card.addStrokes(1);
    console::setOutput(nullptr);
    card.addStrokes(1);
    EXPECT_EQ("Score: 1\nScore: 3\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ("Score: 2\n", lines.str());
}

// The diagnostics have a stream of their own: standard error, or what a test hands over, never
// the console's lines.
TEST(ConsoleOutput, DiagnosticsGoToTheirOwnStream) {
    std::ostringstream lines, diagnostics;
    console::setOutput(&lines);
    testing::internal::CaptureStderr();
    console::err() << "first" << std::endl;
    console::setErrors(&diagnostics);
    console::err() << "second" << std::endl;
    console::setErrors(nullptr);
    console::err() << "third" << std::endl;
    const std::string onStderr = testing::internal::GetCapturedStderr();
    console::setOutput(nullptr);
    EXPECT_EQ("first\nthird\n", onStderr);
    EXPECT_EQ("second\n", diagnostics.str());
    EXPECT_EQ("", lines.str());
}

// A name shown on a terminal keeps every byte but its control characters, which cannot then
// move the cursor, clear the screen or retitle the window.
TEST(ConsoleOutput, PrintableTextEscapesControlCharactersOnly) {
    struct Case {
        std::string_view text;
        const char* shown;
    };
    const Case cases[] = {
        {"", ""},
        {"holes/two.txt", "holes/two.txt"},
        {"\x1b]0;owned\x07.txt", "\\x1b]0;owned\\x07.txt"},
        {"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
        {std::string_view("\0\x1f\x7f", 3), "\\x00\\x1f\\x7f"},
        {"caf\xC3\xA9 ~ \\", "caf\xC3\xA9 ~ \\"}, // bytes above 0x7F and a backslash stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(c.shown, console::printable(c.text));
    }
}

// Text quoted in a message keeps plain ASCII only, so that neither a control character nor a
// quote of its own can be taken for the message's, and is cut short at the length asked for.
TEST(ConsoleOutput, QuotableTextEscapesAllButPlainAsciiAndIsCutShort) {
    struct Case {
        std::string_view text;
        std::size_t maxLength;
        const char* shown;
    };
    const Case cases[] = {
        {"", 40, ""},
        {"par 3", 40, "par 3"},
        {"say \"hi\" \\", 40, "say \\x22hi\\x22 \\x5c"},
        {"caf\xC3\xA9\x1b", 40, "caf\\xc3\\xa9\\x1b"},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcdef..."},
        {"\x01"
         "bcdefg",
         2, "\\x01b..."}, // an escape counts as the one byte it shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(c.shown, console::quotable(c.text, c.maxLength));
    }
}

} // namespace
