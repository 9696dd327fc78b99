// The settings page: every setting a row, the keys and clicks that change them (switches flip,
// sliders step and stop at their ends, smoothing goes round auto, on, off), which row changed,
// and Back and Esc leaving it.
#include <gtest/gtest.h>

#include <limits>

#include "play/SettingsMenu.h"

namespace {

using Row = SettingsMenu::Row;
using Action = SettingsMenu::Action;

// Presses Down until the row has the focus, starting from wherever the focus is. The loop has no
// other end, so the row asked for must be one that Down reaches.
void focusOn(SettingsMenu& m, Row row) {
    Settings scratch; // Down changes no setting
    while (m.focusedRow() != row)
        m.key(MenuKey::down, scratch);
}

TEST(SettingsMenu, EveryRowChangesItsOwnSettingAndSaysSo) {
    struct Case {
        Row row;
        bool Settings::*flag; // a switch, or nullptr
    } cases[] = {
        {Row::fullScreen, &Settings::fullScreen},
        {Row::sound, &Settings::sound},
        {Row::aids, &Settings::aids},
        {Row::preview, &Settings::preview},
        {Row::framedCamera, &Settings::framedCamera},
        {Row::ghost, &Settings::ghost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.row));
        // Enter, Left and Right do the same to a switch: they flip it. Each key gets a fresh menu
        // and fresh settings, so an earlier flip cannot cancel a later one.
        for (const MenuKey k : {MenuKey::enter, MenuKey::left, MenuKey::right}) {
            SettingsMenu m;
            Settings s;
            focusOn(m, c.row);
            const bool was = s.*c.flag;
            EXPECT_EQ(Action::changed, m.key(k, s));
            EXPECT_EQ(c.row, m.changedRow());
            EXPECT_EQ(!was, s.*c.flag);
            // Nothing else moved.
            Settings expected;
            // The expected value is the defaults with this one flag turned. Comparing whole
            // Settings catches a row that also moves a neighbour's setting, which checking the
            // flag alone would miss.
            expected.*c.flag = !was;
            EXPECT_EQ(expected, s);
        }
        SettingsMenu m;
        Settings s;
        const bool was = s.*c.flag;
        // A click needs no focus beforehand: it names the row by number, moves the focus there and
        // flips the switch in one call.
        EXPECT_EQ(Action::changed, m.click(int(c.row), s));
        EXPECT_EQ(int(c.row), m.focus());
        EXPECT_EQ(!was, s.*c.flag);
    }
}

TEST(SettingsMenu, TheSlidersStepAndStopAtTheirEnds) {
    SettingsMenu m;
    Settings s;
    focusOn(m, Row::volume);
    // The volume starts at its upper end, so Right has nothing to move, and a key that moves
    // nothing answers none, not changed.
    EXPECT_EQ(Action::none, m.key(MenuKey::right, s)) << "already at 100";
    EXPECT_EQ(100, s.volume);
    EXPECT_EQ(Action::changed, m.key(MenuKey::left, s));
    EXPECT_EQ(Row::volume, m.changedRow());
    EXPECT_EQ(90, s.volume);
    // Nine steps of 10 bring 90 down to 0; the other six presses must leave it there and not run
    // below.
    for (int i = 0; i < 15; ++i)
        m.key(MenuKey::left, s);
    EXPECT_EQ(0, s.volume);
    EXPECT_EQ(Action::changed, m.key(MenuKey::enter, s));
    EXPECT_EQ(10, s.volume) << "Enter steps a slider up";
    EXPECT_EQ(Action::none, m.click(int(Row::sensitivity), s)) << "a slider's row only focuses";
    EXPECT_EQ(Row::sensitivity, m.focusedRow());
    EXPECT_EQ(1.0f, s.mouseSensitivity);
    // An outside value is first brought into 0 to 100 and then compared with the old one: 250
    // becomes 100, which differs from 10 and is a change, while a second 100 is none.
    EXPECT_EQ(Action::changed, m.setVolume(250, s));
    EXPECT_EQ(100, s.volume);
    EXPECT_EQ(Action::none, m.setVolume(100, s));
    EXPECT_EQ(Action::changed, m.setVolume(-3, s));
    EXPECT_EQ(0, s.volume);

    focusOn(m, Row::sensitivity);
    EXPECT_EQ(Action::changed, m.key(MenuKey::right, s));
    EXPECT_EQ(Row::sensitivity, m.changedRow());
    // Exact float comparison works here because 0.75, 1.0 and 1.25 have exact binary forms. The
    // keys climb from 1.0 to 1.25, then two presses of Left go back through 1.0 to 0.75.
    EXPECT_EQ(1.25f, s.mouseSensitivity);
    m.key(MenuKey::left, s);
    m.key(MenuKey::left, s);
    EXPECT_EQ(0.75f, s.mouseSensitivity);
    // More presses than the ladder has steps, so the value is surely at its end; the next Left
    // then reports none.
    for (int i = 0; i < 20; ++i)
        m.key(MenuKey::left, s);
    EXPECT_EQ(Settings::minSensitivity, s.mouseSensitivity);
    EXPECT_EQ(Action::none, m.key(MenuKey::left, s));
    for (int i = 0; i < 20; ++i)
        m.key(MenuKey::right, s);
    EXPECT_EQ(Settings::maxSensitivity, s.mouseSensitivity);
    // A value the mouse set between the ladder's steps goes on to the next one either way.
    EXPECT_EQ(Action::changed, m.setSensitivity(1.1f, s));
    // The mouse's value is stored as given and not rounded to a step, so 1.1 lies between 1.0 and
    // 1.25.
    EXPECT_EQ(1.1f, s.mouseSensitivity);
    m.key(MenuKey::left, s);
    EXPECT_EQ(1.0f, s.mouseSensitivity);
    // Left has just landed on 1.0, so 1.1 is set again to try the way up.
    m.setSensitivity(1.1f, s);
    m.key(MenuKey::right, s);
    EXPECT_EQ(1.25f, s.mouseSensitivity);
    // The mouse's values are kept within what the file may hold.
    m.setSensitivity(50.0f, s);
    EXPECT_EQ(Settings::maxSensitivity, s.mouseSensitivity);
    m.setSensitivity(0.0f, s);
    EXPECT_EQ(Settings::minSensitivity, s.mouseSensitivity);
    // NaN compares false with everything, so range checks written as comparisons can let it
    // through. The setting is at its minimum already and must still be there afterwards.
    m.setSensitivity(std::numeric_limits<float>::quiet_NaN(), s);
    EXPECT_EQ(Settings::minSensitivity, s.mouseSensitivity);
}

TEST(SettingsMenu, SmoothingGoesRoundAutoOnOff) {
    SettingsMenu m;
    Settings s;
    focusOn(m, Row::smoothing);
    // Right from the default, automatic, gives on, off and automatic again; Left from automatic
    // then wraps backwards to off.
    const Antialias right[] = {Antialias::on, Antialias::off, Antialias::automatic};
    for (const Antialias a : right) {
        EXPECT_EQ(Action::changed, m.key(MenuKey::right, s));
        EXPECT_EQ(a, s.antialias);
    }
    EXPECT_EQ(Action::changed, m.key(MenuKey::left, s));
    EXPECT_EQ(Antialias::off, s.antialias);
    const std::vector<std::string> rows = SettingsMenu::rows(s);
    // ASSERT and not EXPECT: a shorter list ends the test here, before the indexing below reads
    // past its end.
    ASSERT_EQ(std::size_t(SettingsMenu::rowCount), rows.size());
    EXPECT_EQ("Smooth edges:  off", rows[std::size_t(Row::smoothing)]);
    s.antialias = Antialias::automatic;
    EXPECT_EQ("Smooth edges:  auto (on a graphics card)",
              SettingsMenu::rows(s)[std::size_t(Row::smoothing)]);
}

TEST(SettingsMenu, TheRowsShowTheValuesAndBackOrEscLeave) {
    Settings s;
    s.volume = 35;
    s.mouseSensitivity = 2.5f;
    s.sound = false;
    const std::vector<std::string> rows = SettingsMenu::rows(s);
    ASSERT_EQ(std::size_t(SettingsMenu::rowCount), rows.size());
    // The rows' texts stand in the order of the Row values, so a Row cast to a number indexes its
    // own text.
    EXPECT_EQ("Window:  a window  (F11)", rows[0]);
    EXPECT_EQ("Sound:  off", rows[1]);
    EXPECT_EQ("Volume:  35%", rows[2]);
    EXPECT_EQ("Mouse sensitivity:  2.5", rows[std::size_t(Row::sensitivity)]);
    EXPECT_EQ("Back", rows.back());

    SettingsMenu m;
    // Escape leaves from whichever row has the focus; here that is still the first one.
    EXPECT_EQ(Action::back, m.key(MenuKey::escape, s));
    m.key(MenuKey::up, s);
    EXPECT_EQ(Row::back, m.focusedRow()) << "Up from the first row wraps to Back";
    const Settings before = s;
    // Back has no value to change, so Left and Right do nothing on it and Enter leaves.
    EXPECT_EQ(Action::none, m.key(MenuKey::left, s));
    EXPECT_EQ(Action::none, m.key(MenuKey::right, s));
    EXPECT_EQ(Action::back, m.key(MenuKey::enter, s));
    EXPECT_EQ(Action::back, m.click(int(Row::back), s));
    EXPECT_EQ(before, s);
    // Row numbers one past the last and one before the first, as a click beside the list may give.
    // Both must leave the focus on Back, or the Tab below would not wrap to the first row.
    EXPECT_EQ(Action::none, m.click(SettingsMenu::rowCount, s));
    EXPECT_EQ(Action::none, m.click(-1, s));
    m.key(MenuKey::tab, s);
    EXPECT_EQ(Row::fullScreen, m.focusedRow()) << "Tab moves on as Down does, wrapping";
}

} // namespace
