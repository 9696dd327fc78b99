/*
 * Checks the list of timed on-screen messages: posting echoes each text to standard output and
 * stores a message, and a message's age in seconds decides whether it is live or dropped. Most
 * tests build their own list, capture the output around the posts, then read the stored messages
 * back. Expiry is tested without waiting, by passing in times counted from a message's posting
 * time. The last test uses the one list shared by the whole process.
 */
#include "play/HoverTextList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the texts out in list order, so one comparison covers number, content and order.
std::vector<std::string> texts(const HoverTextList& list) {
    std::vector<std::string> out;
    for (const HoverText& m : list.getMessages())
        out.push_back(m.text);
    return out;
}

TEST(HoverTextPost, EchoesTheTextAfterTheLabel) {
    const char* const cases[] = {"WINNER", "Your score was 4", "Stroke Penalty", "A\nB", ""};
    for (const char* text : cases) {
        HoverTextList list;
        // Capture has to start before the post, because the echo is written during the call.
        // Reading it back also ends the capture, which lets the next case start a new one.
        testing::internal::CaptureStdout();
        list.post(5.0f, 270, 190, text, 1.0f, 0.0f, 0.0f, fontHelvetica18);
        EXPECT_EQ(std::string("HoverText: ") + text + "\n", testing::internal::GetCapturedStdout());
    }
}

TEST(HoverTextPost, KeepsACopyOfEveryValueAndTheTimeOfPosting) {
    HoverTextList list;
    char text[] = "Stroke Penalty";
    testing::internal::CaptureStdout();
    // The clock is read on both sides of the post, so the stored time can be checked as a range
    // even if a second ticks over in between.
    const std::time_t before = std::time(nullptr);
    list.post(3.0f, 240, 165, text, 0.25f, 0.5f, 0.75f, fontHelvetica18);
    const std::time_t after = std::time(nullptr);
    testing::internal::GetCapturedStdout();
    // Overwrites the caller's buffer after posting: a list that had kept only the pointer would
    // now show "changed".
    std::strcpy(text, "changed");

    ASSERT_EQ(1u, list.getMessages().size());
    const HoverText& m = list.getMessages().front();
    EXPECT_EQ(3.0f, m.lifetime);
    EXPECT_EQ(240, m.x);
    EXPECT_EQ(165, m.y);
    EXPECT_EQ("Stroke Penalty", m.text);
    EXPECT_EQ(0.25f, m.red);
    EXPECT_EQ(0.5f, m.green);
    EXPECT_EQ(0.75f, m.blue);
    EXPECT_EQ(8, m.font);
    EXPECT_GE(m.postedAt, before);
    EXPECT_LE(m.postedAt, after);
}

TEST(HoverTextPost, NullTextIsPostedEmpty) {
    HoverTextList list;
    testing::internal::CaptureStdout();
    list.post(1.0f, 0, 0, nullptr, 1.0f, 1.0f, 1.0f, fontHelvetica18);
    EXPECT_EQ("HoverText: \n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(std::vector<std::string>{""}, texts(list));
}

TEST(HoverTextPost, MessagesKeepPostingOrder) {
    HoverTextList list;
    testing::internal::CaptureStdout();
    list.post(5.0f, 270, 190, "WINNER", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    list.post(5.0f, 240, 165, "Your score was 4", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    list.post(3.0f, 270, 190, "Stroke Penalty", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    // One capture spans all three posts, so the order of the echoes is checked as well as that of
    // the stored messages.
    EXPECT_EQ("HoverText: WINNER\nHoverText: Your score was 4\nHoverText: Stroke Penalty\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ((std::vector<std::string>{"WINNER", "Your score was 4", "Stroke Penalty"}),
              texts(list));
}

// Whole calendar seconds since posting must be strictly below the lifetime.
TEST(HoverTextLive, LiveWhileFewerWholeSecondsThanTheLifetimeHavePassed) {
    struct Case {
        float lifetime;
        int secondsLater;
        bool live;
    };
    // Fractions are not rounded: a lifetime of 2.5 is live at 2 seconds (2 < 2.5) and over at 3. A
    // lifetime of 0 is never live, since 0 < 0 is false.
    const Case cases[] = {
        {2.0f, 0, true},  {2.0f, 1, true},   {2.0f, 2, false}, {2.0f, 3, false},
        {3.0f, 2, true},  {3.0f, 3, false},  {2.5f, 2, true},  {2.5f, 3, false},
        {0.0f, 0, false}, {-1.0f, 0, false}, {0.5f, 0, true},  {0.5f, 1, false},
    };
    const std::time_t t = 1700000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lifetime " << c.lifetime << " +" << c.secondsLater);
        HoverText m{c.lifetime, 0, 0, "x", 1.0f, 1.0f, 1.0f, fontHelvetica18, t};
        EXPECT_EQ(c.live, m.isLive(t + c.secondsLater));
    }
}

TEST(HoverTextDrop, RemovesExactlyWhenTheLifetimeHasPassed) {
    HoverTextList list;
    testing::internal::CaptureStdout();
    list.post(2.0f, 270, 190, "WINNER", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    testing::internal::GetCapturedStdout();
    // Counting from the stored time, not a fresh clock reading, makes the steps of 1 and 2 seconds
    // exact.
    const std::time_t t = list.getMessages().front().postedAt;

    list.dropExpired(t);
    list.dropExpired(t + 1);
    EXPECT_EQ(1u, list.getMessages().size());
    list.dropExpired(t + 2);
    EXPECT_TRUE(list.getMessages().empty());
}

TEST(HoverTextDrop, KeepsOnlyLiveMessagesInTheirOrder) {
    HoverTextList list;
    testing::internal::CaptureStdout();
    // Lifetimes far apart, so that posting across a second boundary cannot change the outcome.
    list.post(1.0f, 0, 0, "short", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    list.post(100.0f, 0, 0, "long A", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    list.post(50.0f, 0, 0, "medium", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    list.post(0.0f, 0, 0, "never", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    list.post(200.0f, 0, 0, "long B", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    testing::internal::GetCapturedStdout();
    const std::time_t t = list.getMessages().front().postedAt;

    // At 75 seconds "medium" (50) is gone and "long A" (100) stays; at 150 only "long B" (200) is
    // left.
    list.dropExpired(t + 75);
    EXPECT_EQ((std::vector<std::string>{"long A", "long B"}), texts(list));
    list.dropExpired(t + 150);
    EXPECT_EQ(std::vector<std::string>{"long B"}, texts(list));
}

TEST(HoverTextInstance, CreatedOnceAndKeepsItsMessages) {
    HoverTextList* list = HoverTextList::instance();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(list, HoverTextList::instance());
    // Holds only while nothing earlier in the process has left a message in the shared list; the
    // post below stays there after this test.
    EXPECT_TRUE(list->getMessages().empty());
    testing::internal::CaptureStdout();
    list->post(5.0f, 270, 190, "WINNER", 1.0f, 0.0f, 0.0f, fontHelvetica18);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(1u, HoverTextList::instance()->getMessages().size());
}

} // namespace
