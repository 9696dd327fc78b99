// The menus' rules without a window: the title screen's rows, keys and clicks, the pause menu's
// pages and confirmations, the end of a round's choices, the window's opening size and what a
// hole file tells the player about itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/Menus.h"

namespace {

MenuCourse course(const std::string& title, int holes, bool ok = true) {
    MenuCourse c;
    c.title = title;
    c.file = title + ".course";
    c.ok = ok;
    if (!ok)
        c.error = title + ".course:3: unknown line \"foo\"";
    for (int i = 0; i < holes && ok; ++i) {
        c.holeNames.push_back("Hole " + std::to_string(i + 1));
        c.holePars.push_back(2 + i);
    }
    return c;
}

std::vector<MenuCourse> threeCourses() {
    return {course("Front", 3), course("Back", 2), course("Broken", 0, false)};
}

TitleMenu::Row rowOf(const TitleMenu& t) {
    return t.entries()[std::size_t(t.focus())].row;
}

void press(TitleMenu& t, const std::vector<MenuKey>& keys) {
    for (MenuKey k : keys)
        t.key(k);
}

void type(TitleMenu& t, const std::string& text) {
    for (char c : text)
        t.key(MenuKey::character, static_cast<unsigned char>(c));
}

} // namespace

TEST(TitleMenu, EnterOnAFreshScreenStartsTheFirstPlayableCourseWholeForOnePlayer) {
    TitleMenu t(threeCourses(), {}, true, false);
    EXPECT_EQ(TitleMenu::Row::start, rowOf(t));
    EXPECT_EQ(TitleMenu::Action::start, t.key(MenuKey::enter));
    EXPECT_EQ(0, t.courseIndex());
    EXPECT_EQ(0, t.hole());
    EXPECT_EQ(1, t.players());

    // A broken course listed first is passed over for the first one that plays.
    TitleMenu broken({course("Broken", 0, false), course("Good", 2)}, {}, true, false);
    EXPECT_EQ(1, broken.courseIndex());
}

TEST(TitleMenu, ArrowsChooseTheCourseTheHoleAndThePlayersAndWrapAround) {
    TitleMenu t(threeCourses(), {}, true, false);
    // From Start: Down to the settings, to Quit, and Down wraps to the course row.
    press(t, {MenuKey::down, MenuKey::down, MenuKey::down});
    ASSERT_EQ(TitleMenu::Row::course, rowOf(t));
    t.key(MenuKey::right);
    EXPECT_EQ(1, t.courseIndex());
    t.key(MenuKey::left);
    t.key(MenuKey::left);
    EXPECT_EQ(2, t.courseIndex()) << "Left from the first course wraps to the last";
    t.key(MenuKey::right);
    EXPECT_EQ(0, t.courseIndex());

    t.key(MenuKey::down);
    ASSERT_EQ(TitleMenu::Row::hole, rowOf(t));
    t.key(MenuKey::right);
    t.key(MenuKey::right);
    EXPECT_EQ(2, t.hole());
    t.key(MenuKey::left);
    t.key(MenuKey::left);
    t.key(MenuKey::left);
    EXPECT_EQ(3, t.hole()) << "before the whole course comes the last hole";

    // Choosing another course goes back to the whole of it.
    t.chooseCourse(1);
    EXPECT_EQ(0, t.hole());

    t.key(MenuKey::tab); // Tab moves as Down does
    ASSERT_EQ(TitleMenu::Row::players, rowOf(t));
    for (int i = 0; i < 6; ++i)
        t.key(MenuKey::right);
    EXPECT_EQ(TitleMenu::maxPlayers, t.players()) << "players stop at four";
    for (int i = 0; i < 6; ++i)
        t.key(MenuKey::left);
    EXPECT_EQ(1, t.players()) << "and at one";

    t.key(MenuKey::up);
    t.key(MenuKey::up);
    t.key(MenuKey::up);
    EXPECT_EQ(TitleMenu::Row::quit, rowOf(t)) << "Up from the first row wraps to Quit";
}

TEST(TitleMenu, ANameRowForEachPlayerTakesTypedTextKeptWithinItsLength) {
    TitleMenu t(threeCourses(), {"Ann"}, true, false, 2);
    std::vector<TitleMenu::Entry> rows = t.entries();
    // course, hole, players, 2 names, aids, preview, start, settings, quit
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ(TitleMenu::Row::name, rows[3].row);
    EXPECT_EQ(0, rows[3].player);
    EXPECT_EQ(1, rows[4].player);

    t.click(4);
    type(t, "Bo");
    t.key(MenuKey::backspace);
    type(t, "ob");
    EXPECT_EQ((std::vector<std::string>{"Ann", "Bob"}), t.playerNames());

    // Control characters are not names; Latin-1 letters become UTF-8.
    t.key(MenuKey::character, 7);
    t.key(MenuKey::character, 0xE9);
    EXPECT_EQ("Bob\xC3\xA9", t.playerNames()[1]);
    t.key(MenuKey::backspace);
    EXPECT_EQ("Bob", t.playerNames()[1]) << "Backspace takes a whole character";

    type(t, std::string(40, 'x'));
    EXPECT_EQ(std::size_t(TitleMenu::maxNameLength), t.playerNames()[1].size());

    // Letters typed on any other row change nothing.
    t.click(0);
    type(t, "zz");
    EXPECT_EQ(0, t.courseIndex());
    EXPECT_EQ("Ann", t.playerNames()[0]);

    // A name given longer than the limit is cut to it.
    TitleMenu longName(threeCourses(), {std::string(30, 'a')}, true, false);
    EXPECT_EQ(std::size_t(TitleMenu::maxNameLength), longName.playerNames()[0].size());
}

TEST(TitleMenu, StartRefusesACourseThatCannotBePlayedAndSaysWhy) {
    TitleMenu t(threeCourses(), {}, true, false);
    t.chooseCourse(2);
    EXPECT_EQ(TitleMenu::Action::none, t.key(MenuKey::enter));
    EXPECT_EQ("Broken.course:3: unknown line \"foo\"", t.refusal());
    t.key(MenuKey::up);
    EXPECT_EQ("", t.refusal()) << "the refusal lasts until the next key";

    TitleMenu none({}, {}, true, false);
    EXPECT_EQ(TitleMenu::Action::none, none.key(MenuKey::enter));
    EXPECT_FALSE(none.refusal().empty());
}

TEST(TitleMenu, TogglesEscapeAndClicks) {
    TitleMenu t(threeCourses(), {}, true, false);
    const std::vector<TitleMenu::Entry> rows = t.entries();
    int aids = -1, preview = -1, quit = -1, start = -1, settings = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].row == TitleMenu::Row::settings)
            settings = int(i);
        if (rows[i].row == TitleMenu::Row::aids)
            aids = int(i);
        if (rows[i].row == TitleMenu::Row::preview)
            preview = int(i);
        if (rows[i].row == TitleMenu::Row::quit)
            quit = int(i);
        if (rows[i].row == TitleMenu::Row::start)
            start = int(i);
    }
    EXPECT_EQ(TitleMenu::Action::none, t.click(aids));
    EXPECT_FALSE(t.aids());
    t.key(MenuKey::right);
    EXPECT_TRUE(t.aids());
    t.click(preview);
    EXPECT_TRUE(t.preview());
    t.key(MenuKey::enter);
    EXPECT_FALSE(t.preview());

    // Esc leads to Quit; a second Esc quits.
    EXPECT_EQ(TitleMenu::Action::none, t.key(MenuKey::escape));
    EXPECT_EQ(quit, t.focus());
    EXPECT_EQ(TitleMenu::Action::quit, t.key(MenuKey::escape));

    EXPECT_EQ(TitleMenu::Action::quit, t.click(quit));
    EXPECT_EQ(TitleMenu::Action::start, t.click(start));
    EXPECT_EQ(TitleMenu::Action::settings, t.click(settings));
    t.click(start);
    t.key(MenuKey::down);
    EXPECT_EQ(settings, t.focus()) << "the settings come between Start and Quit";
    EXPECT_EQ(TitleMenu::Action::settings, t.key(MenuKey::enter));
    // What the settings page sets as the defaults shows on the title screen at once.
    t.setAidsAndPreview(false, true);
    EXPECT_FALSE(t.aids());
    EXPECT_TRUE(t.preview());
    EXPECT_EQ(TitleMenu::Action::none, t.click(99));
    EXPECT_EQ(TitleMenu::Action::none, t.click(-1));

    // Enter on a choice goes on toward Start.
    t.click(0);
    t.key(MenuKey::enter);
    EXPECT_EQ(TitleMenu::Row::hole, rowOf(t));

    // The first click on a choice focuses it, each further one steps it on.
    TitleMenu m(threeCourses(), {}, true, false);
    m.click(2);
    EXPECT_EQ(1, m.players());
    m.click(2);
    m.click(2);
    EXPECT_EQ(3, m.players());
    m.click(0);
    EXPECT_EQ(0, m.courseIndex());
    m.click(0);
    EXPECT_EQ(1, m.courseIndex());
    m.click(1);
    m.click(1);
    EXPECT_EQ(1, m.hole());
}

TEST(TitleMenu, TodaysNineIsARowAfterStartOnlyWhenOffered) {
    TitleMenu plain(threeCourses(), {}, true, false);
    for (const TitleMenu::Entry& e : plain.entries())
        EXPECT_NE(TitleMenu::Row::daily, e.row);

    TitleMenu t(threeCourses(), {}, true, false, 2);
    t.offerDaily("2026-12-21");
    EXPECT_EQ("2026-12-21", t.dailyDate());
    const std::vector<TitleMenu::Entry> rows = t.entries();
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(TitleMenu::Row::start, rows[rows.size() - 4].row);
    EXPECT_EQ(TitleMenu::Row::daily, rows[rows.size() - 3].row);
    EXPECT_EQ(TitleMenu::Row::settings, rows[rows.size() - 2].row);
    EXPECT_EQ(TitleMenu::Row::quit, rows.back().row);
    // The focus still opens on Start; Down and Enter take today's nine, as does a click.
    EXPECT_EQ(TitleMenu::Row::start, rows[std::size_t(t.focus())].row);
    EXPECT_EQ(TitleMenu::Action::none, t.key(MenuKey::down));
    EXPECT_EQ(TitleMenu::Action::daily, t.key(MenuKey::enter));
    EXPECT_EQ(TitleMenu::Action::daily, t.click(int(rows.size()) - 3));
    EXPECT_EQ(2, t.players());
    // Esc still leads to Quit, past the new row.
    EXPECT_EQ(TitleMenu::Action::none, t.key(MenuKey::escape));
    EXPECT_EQ(TitleMenu::Action::quit, t.key(MenuKey::escape));
}

TEST(PauseMenu, GivingUpAndRestartingAskFirstAndNoIsTheSafeDefault) {
    struct Case {
        int row;
        PauseMenu::Page confirm;
        PauseMenu::Action yes;
    };
    const Case cases[] = {
        {4, PauseMenu::Page::confirmGiveUp, PauseMenu::Action::giveUp},
        {5, PauseMenu::Page::confirmRestart, PauseMenu::Action::restart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        PauseMenu p;
        p.open();
        for (int i = 0; i < c.row; ++i)
            p.key(MenuKey::down);
        EXPECT_EQ(PauseMenu::Action::none, p.key(MenuKey::enter));
        ASSERT_EQ(c.confirm, p.page());
        EXPECT_EQ(0, p.focus());
        // Enter at once says no and goes back to the same row.
        EXPECT_EQ(PauseMenu::Action::none, p.key(MenuKey::enter));
        EXPECT_EQ(PauseMenu::Page::main, p.page());
        EXPECT_EQ(c.row, p.focus());
        p.key(MenuKey::enter);
        p.key(MenuKey::down);
        EXPECT_EQ(c.yes, p.key(MenuKey::enter));
        // Esc on the question goes back too; by click, yes is taken at once.
        p.open();
        p.click(c.row);
        EXPECT_EQ(PauseMenu::Action::none, p.key(MenuKey::escape));
        EXPECT_EQ(PauseMenu::Page::main, p.page());
        p.click(c.row);
        EXPECT_EQ(c.yes, p.click(1));
    }
}

TEST(PauseMenu, TheOtherRowsActAtOnceOrOpenTheirPage) {
    struct Case {
        int row;
        PauseMenu::Action action;
        PauseMenu::Page page;
    };
    const Case cases[] = {
        {0, PauseMenu::Action::resume, PauseMenu::Page::main},
        {1, PauseMenu::Action::none, PauseMenu::Page::scorecard},
        {2, PauseMenu::Action::none, PauseMenu::Page::description},
        {3, PauseMenu::Action::settings, PauseMenu::Page::main},
        {6, PauseMenu::Action::title, PauseMenu::Page::main},
        {7, PauseMenu::Action::quit, PauseMenu::Page::main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        PauseMenu p;
        p.open();
        EXPECT_EQ(c.action, p.click(c.row));
        EXPECT_EQ(c.page, p.page());
    }
    PauseMenu p;
    p.open();
    EXPECT_EQ(PauseMenu::Action::resume, p.key(MenuKey::escape));
    p.key(MenuKey::up);
    EXPECT_EQ(7, p.focus()) << "Up from Resume wraps to Quit the game";

    // The settings page is the program's to show: the menu stays on Settings for its return.
    p.key(MenuKey::down);
    p.key(MenuKey::down);
    p.key(MenuKey::down);
    p.key(MenuKey::down);
    EXPECT_EQ(3, p.focus());
    EXPECT_EQ(PauseMenu::Action::settings, p.key(MenuKey::enter));
    EXPECT_EQ(PauseMenu::Page::main, p.page());
    EXPECT_EQ(3, p.focus());
    // Esc from a page goes back to the row that opened it.
    p.click(5);
    EXPECT_EQ(PauseMenu::Action::none, p.key(MenuKey::escape));
    EXPECT_EQ(5, p.focus());
}

TEST(EndMenu, PlayAgainAnotherCourseOrQuit) {
    EndMenu e;
    EXPECT_EQ(EndMenu::Action::again, e.key(MenuKey::enter));
    e.key(MenuKey::down);
    EXPECT_EQ(EndMenu::Action::title, e.key(MenuKey::enter));
    e.key(MenuKey::down);
    EXPECT_EQ(EndMenu::Action::quit, e.key(MenuKey::enter));
    e.key(MenuKey::down);
    EXPECT_EQ(0, e.focus());
    EXPECT_EQ(EndMenu::Action::title, e.key(MenuKey::escape));
    EXPECT_EQ(EndMenu::Action::quit, e.click(2));
    EXPECT_EQ(EndMenu::Action::none, e.click(3));
    EXPECT_EQ(3u, EndMenu::rows().size());
}

TEST(Window, OpensAtTheLastSizeElseThreeQuartersOfTheScreenWithinIt) {
    struct Case {
        int screenW, screenH, lastW, lastH, w, h;
    };
    const Case cases[] = {
        {1920, 1080, 0, 0, 1440, 810},      // three quarters
        {1024, 600, 0, 0, 800, 500},        // never below 800x500
        {640, 480, 0, 0, 640, 480},         // nor beyond the screen
        {1920, 1080, 1000, 700, 1000, 700}, // the last size used
        {1280, 800, 3000, 2000, 1280, 800}, // a last size larger than this screen
        {1920, 1080, 0, 700, 1440, 810},    // half a size is no size
        {0, 0, 0, 0, 800, 500},             // no screen size known
    };
    for (const Case& c : cases) {
        const WindowSize s = openingSize(c.screenW, c.screenH, c.lastW, c.lastH);
        EXPECT_EQ(c.w, s.width) << c.screenW << "x" << c.screenH << " " << c.lastW;
        EXPECT_EQ(c.h, s.height) << c.screenW << "x" << c.screenH << " " << c.lastH;
    }
}

TEST(HoleDescription, TheOpeningCommentsButTheGamesOwnLinesAndTheAuthorsNotes) {
    struct Case {
        const char* text;
        std::vector<std::string> paragraphs;
    };
    const Case cases[] = {
        {"# Fenlark course, hole 10: Banked Turn\n# name Banked Turn\n# par 3\n"
         "# promise enclosed\n# The lane turns right: play\n# the bank.\n"
         "# Aim 141.0 drives the ball\n# units; y is up.\n@teePosition 0 0.4 0\n",
         {"The lane turns right: play the bank."}},
        {"# name A\r\n# par 2\r\n# One.\r\n#\r\n# Two.\r\n4\r\n# a note among the data\r\n",
         {"One.", "Two."}},
        {"@teePosition 0 0 0\n# after the data\n", {}},
        {"", {}},
        {"# a\tb\n", {"a b"}},
        {"#parting words\n", {"parting words"}}, // "par" only as a word of its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.paragraphs, holeDescription(c.text)) << c.text;
}
