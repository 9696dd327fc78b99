// The game's console stream: every module's lines reach the stream a tool or a test hands
// over, in the order they were written, and standard output once it is handed back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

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

} // namespace
