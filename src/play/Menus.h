// Menus: what the title screen, the pause menu and the end of a round offer, and what the keys
// and the mouse do to them, kept apart from their drawing so that it can be checked without a
// window. The program turns GLUT's keys into MenuKeys, hands clicks on a row to click(), draws
// the rows with the focus shown, and carries out the Action that comes back.
//
// Every menu is a column of rows with one focused: Up and Down (and Tab) move the focus, wrapping
// at the ends; Left and Right change the focused row's value; Enter takes it; Escape goes back.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class MenuKey { up, down, left, right, enter, escape, tab, backspace, character };

// A column of count rows with one focused.
struct MenuList {
    int focus = 0;
    int count = 0;
    // Moves the focus for up, down and tab; the row taken for enter; -1 otherwise.
    int key(MenuKey k);
};

// A course as the title screen lists it.
struct MenuCourse {
    std::string title; // the course's title, or its file's name when it cannot be read
    std::string file;
    bool ok = false;
    std::string error;                  // why it cannot be played, when not ok
    std::vector<std::string> holeNames; // in the order played
    std::vector<int> holePars;
    std::optional<int> best; // the best round kept, strokes
    int totalPar() const;
};

// The title screen: the course, one of its holes or all of them, the players and their names,
// the aids and the preview, then start (or the settings page, or quit). A fresh screen has the
// first course, the whole of it, one player and the focus on Start, so that Enter starts the round
// at once.
class TitleMenu {
public:
    static constexpr int maxPlayers = 4;
    static constexpr int maxNameLength = 20; // characters

    enum class Row { course, hole, players, name, aids, preview, start, daily, settings, quit };
    struct Entry {
        Row row;
        int player = 0; // Row::name: whose name, 0-based
    };
    enum class Action { none, start, daily, settings, quit };

    TitleMenu(std::vector<MenuCourse> courses, std::vector<std::string> names, bool aids,
              bool preview, int players = 1);

    // typed: the character typed, for MenuKey::character (a Latin-1 key from the keyboard).
    Action key(MenuKey k, unsigned char typed = 0);
    // A click on entries()[index]: focuses it; Start, Quit and the toggles act at once, and a
    // click on the focused course, holes or players row steps it to its next value.
    Action click(int index);

    std::vector<Entry> entries() const;
    int focus() const { return focused; }
    int courseIndex() const { return chosenCourse; }
    const std::vector<MenuCourse>& courses() const { return list; }
    // 0: the whole course; 1..holes: that hole alone.
    int hole() const { return chosenHole; }
    int players() const { return playerCount; }
    // The names of the players of the round (players() of them; an empty name: none given).
    std::vector<std::string> playerNames() const;
    const std::vector<std::string>& allNames() const { return names; }
    bool aids() const { return aidsOn; }
    bool preview() const { return previewOn; }
    // Why Start did nothing, until the next key ("" none).
    const std::string& refusal() const { return refused; }
    // The focus on the course at index (a click on the course list).
    void chooseCourse(int index);
    // The aids' and the preview's defaults as the settings page left them.
    void setAidsAndPreview(bool aids, bool preview);
    // Offers today's nine (of the date YYYY-MM-DD) in a row after Start; Enter or a click on
    // it is Action::daily.
    void offerDaily(const std::string& date) { today = date; }
    const std::string& dailyDate() const { return today; }

private:
    Action activate();
    void change(int step);
    void focusRow(Row row);

    std::vector<MenuCourse> list;
    std::vector<std::string> names; // maxPlayers of them
    int chosenCourse = 0;
    int chosenHole = 0;
    int playerCount = 1;
    bool aidsOn = true;
    bool previewOn = false;
    int focused = 0;
    std::string refused;
    std::string today; // "" while today's nine is not offered
};

// The pause menu of a round and its pages.
class PauseMenu {
public:
    enum class Page { main, scorecard, description, confirmGiveUp, confirmRestart };
    // settings: the settings page opens over the menu, which comes back with Settings focused.
    enum class Action { none, resume, giveUp, restart, title, quit, settings };

    Action key(MenuKey k);
    Action click(int index);
    Page page() const { return shown; }
    // The rows of the page shown, in order.
    std::vector<std::string> rows() const;
    int focus() const { return list.focus; }
    // Back to the main page with Resume focused, as Esc opens it.
    void open();

private:
    Action take(int row);
    void show(Page page, int focus);

    Page shown = Page::main;
    MenuList list{0, 8};
};

// The end of a round: play again, choose another course, quit.
class EndMenu {
public:
    enum class Action { none, again, title, quit };
    Action key(MenuKey k);
    Action click(int index);
    static std::vector<std::string> rows();
    int focus() const { return list.focus; }

private:
    static Action of(int row);
    MenuList list{0, 3};
};

// The window's size for a new mode: the last one used, else three quarters of the screen, at
// least 800x500 but never larger than the screen.
struct WindowSize {
    int width, height;
};
WindowSize openingSize(int screenWidth, int screenHeight, int lastWidth, int lastHeight);

// What a hole file says of itself for the player: its opening "#" lines, without those the
// game reads ("# name", "# par", "# promise"), one that only names the hole again, and the
// notes for level authors from a line starting "Aim"; lines joined into paragraphs, which
// blank comment lines separate.
std::vector<std::string> holeDescription(const std::string& levelText);
