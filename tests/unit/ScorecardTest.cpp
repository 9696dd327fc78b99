/*
 * Checks how a stroke count is kept, echoed on standard output and turned into text. Two helpers
 * gather the results as strings: one captures what adding strokes prints, the other formats the
 * score into a caller's buffer. The tests build cards of their own except the last, which uses the
 * one shared card and leaves its score changed behind it.
 */
#include "play/Scorecard.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// The capture spans just the one call, so the returned text is that call's echo alone. Google Test
// allows one stdout capture at a time, so a caller must not already hold one.
std::string addCaptured(Scorecard& card, int n) {
    testing::internal::CaptureStdout();
    card.addStrokes(n);
    return testing::internal::GetCapturedStdout();
}

std::string shown(const Scorecard& card) {
    char buffer[100];
    // Filled with non-zero bytes, so the text ends where formatText put its terminator and not at
    // a zero that was there before.
    std::memset(buffer, 'x', sizeof buffer);
    card.formatText(buffer, int(sizeof buffer));
    return buffer;
}

TEST(ScorecardStrokes, EachStrokeIsEchoedWithTheNewScore) {
    Scorecard card;
    EXPECT_EQ(0, card.getScore());
    EXPECT_EQ("Score: 1\n", addCaptured(card, 1));
    EXPECT_EQ("Score: 2\n", addCaptured(card, 1));
    // A penalty after two swings.
    EXPECT_EQ("Score: 3\n", addCaptured(card, 1));
    EXPECT_EQ(3, card.getScore());
    EXPECT_EQ("Score: 3", shown(card));
}

TEST(ScorecardStrokes, AdditionIgnoresTheGameState) {
    struct Case {
        int start;
        int n;
        const char* echo;
        int after;
    };
    const Case cases[] = {
        {-1, 1, "Score: 0\n", 0}, // a swing after a win starts the count again from 0
        {4, 3, "Score: 7\n", 7},
        {5, -2, "Score: 3\n", 3},
        {0, 0, "Score: 0\n", 0},
    };
    for (const Case& c : cases) {
        Scorecard card;
        card.setScore(c.start);
        EXPECT_EQ(c.echo, addCaptured(card, c.n));
        EXPECT_EQ(c.after, card.getScore());
    }
}

TEST(ScorecardStrokes, SetScorePrintsNothing) {
    Scorecard card;
    testing::internal::CaptureStdout();
    card.setScore(4);
    card.setScore(-1);
    card.setScore(0);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, card.getScore());
}

TEST(ScorecardText, FormatsTheScoreForTheWindow) {
    struct Case {
        int score;
        const char* text;
    };
    const Case cases[] = {
        {0, "Score: 0"},
        {7, "Score: 7"},
        {-1, "Score: -1"},
        {INT_MIN, "Score: -2147483648"}, // the longest text there is
    };
    for (const Case& c : cases) {
        Scorecard card;
        card.setScore(c.score);
        EXPECT_EQ(c.text, shown(card));
    }
}

TEST(ScorecardText, ShortBufferIsTruncatedAndTerminated) {
    Scorecard card;
    card.setScore(123);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The size counts the terminator: of "Score: 123" four characters fit in 5 bytes, with the
    // zero in buffer[4].
    card.formatText(buffer, 5);
    EXPECT_STREQ("Scor", buffer);
    EXPECT_EQ('x', buffer[5]); // nothing written past the given size
    // With size 0 there is no room even for a terminator, so the earlier text must stay.
    card.formatText(buffer, 0);
    EXPECT_STREQ("Scor", buffer);
}

TEST(ScorecardInstance, StartsAtZeroInTheCornerAndStaysTheSame) {
    Scorecard* card = Scorecard::instance();
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(card, Scorecard::instance());
    EXPECT_EQ(0, card->getScore());
    EXPECT_EQ(3, card->textX);
    EXPECT_EQ(3, card->textY);
    card->setScore(9);
    EXPECT_EQ(9, Scorecard::instance()->getScore());
}

} // namespace
