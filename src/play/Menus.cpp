/*
 * Turns menu keys and mouse clicks into changes of menu state and an action for the caller to
 * carry out. The title and pause menus rebuild their rows from their current state, and the focus
 * is an index into those rows, so the row list and the focus must stay in step. A key moves the
 * focus, edits a value or takes the focused row; a click sets the focus first and then goes
 * through the same code as Enter. Two free functions stand apart from the menus: one works out the
 * window's opening size, the other draws a hole's description from the comments that open its
 * level text.
 */
#include "play/Menus.h"

#include <algorithm>
#include <utility>

namespace {

// Steps i by step through count values, wrapping at both ends.
int wrap(int i, int step, int count) {
    // An empty list gives 0, which also keeps the remainder below from dividing by zero.
    if (count <= 0)
        return 0;
    // The count is added because % keeps the sign of a negative sum: from 0 back by 1 among 5, -1
    // % 5 is -1, and adding 5 gives 4. The second % brings a sum that was not negative back into
    // range.
    return ((i + step) % count + count) % count;
}

// The number of characters (not bytes) of UTF-8 text.
int characters(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character, so counting the others counts the
    // characters: an e with an acute accent is two bytes but counts once.
    return int(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Removes the last UTF-8 character.
void dropLast(std::string& text) {
    // Bytes are taken from the end up to and including the first that is not a continuation byte,
    // so no half character is left behind. Empty text stays empty.
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80)
            break;
    }
}

// The smallest window of the new modes: the title screen's two columns and an 18-hole card
// of four players still fit in it.
constexpr int smallestWidth = 800, smallestHeight = 500;

} // namespace

int MenuList::key(MenuKey k) {
    switch (k) {
    case MenuKey::up:
        focus = wrap(focus, -1, count);
        return -1;
    case MenuKey::down:
    case MenuKey::tab:
        focus = wrap(focus, 1, count);
        return -1;
    case MenuKey::enter:
        // A result of 0 or more is the row taken; -1 means that nothing was, which is also the
        // answer for an empty list.
        return count > 0 ? focus : -1;
    default:
        return -1;
    }
}

int MenuCourse::totalPar() const {
    int sum = 0;
    for (int p : holePars)
        sum += p;
    return sum;
}

TitleMenu::TitleMenu(std::vector<MenuCourse> courses, std::vector<std::string> given, bool aids,
                     bool preview, int players)
    : list(std::move(courses)), names(std::move(given)), aidsOn(aids), previewOn(preview) {
    // There is a name for every possible player, whatever the count, so the name rows can index
    // this list directly. Missing names become empty and surplus ones are dropped.
    names.resize(maxPlayers);
    for (std::string& n : names) {
        while (characters(n) > maxNameLength)
            dropLast(n);
    }
    playerCount = std::clamp(players, 1, maxPlayers);
    // The first course that can be played: the shipped front nine comes first.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].ok) {
            chosenCourse = int(i);
            break;
        }
    // The focus is found by searching the rows, so the player count must be set before this: with
    // two players Start is row 7, with one it is row 6.
    focusRow(Row::start);
}

// The order here is the order on screen and the meaning of the focus index. The name rows come
// after the players row, so changing the count there does not move the focus off it.
std::vector<TitleMenu::Entry> TitleMenu::entries() const {
    std::vector<Entry> rows{{Row::course}, {Row::hole}, {Row::players}};
    for (int p = 0; p < playerCount; ++p)
        rows.push_back({Row::name, p});
    rows.push_back({Row::aids});
    rows.push_back({Row::preview});
    rows.push_back({Row::start});
    if (!today.empty())
        rows.push_back({Row::daily});
    rows.push_back({Row::settings});
    rows.push_back({Row::quit});
    return rows;
}

// Only the names of the players taking part are returned. The others stay stored and come back
// when the count is raised again.
std::vector<std::string> TitleMenu::playerNames() const {
    return std::vector<std::string>(names.begin(), names.begin() + playerCount);
}

// A row that is not listed leaves the focus where it was; for the name rows the first player's is
// found.
void TitleMenu::focusRow(Row row) {
    const std::vector<Entry> rows = entries();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].row == row) {
            focused = int(i);
            return;
        }
}

void TitleMenu::chooseCourse(int index) {
    if (index < 0 || index >= int(list.size()))
        return;
    // A course that cannot be played may still be chosen; it is turned down only at Start, with
    // its own error text.
    chosenCourse = index;
    // The hole goes back to 0 because the old number may lie beyond the new course's holes.
    chosenHole = 0;
    refused.clear();
}

void TitleMenu::setAidsAndPreview(bool aids, bool preview) {
    aidsOn = aids;
    previewOn = preview;
}

void TitleMenu::change(int step) {
    const Entry entry = entries()[std::size_t(focused)];
    switch (entry.row) {
    case Row::course:
        chooseCourse(wrap(chosenCourse, step, int(list.size())));
        break;
    case Row::hole: {
        // An empty course list has no entry to read, so the hole count is then 0 and the choice
        // stays at 0.
        const int holes = list.empty() ? 0 : int(list[std::size_t(chosenCourse)].holeNames.size());
        // There is one more value than there are hole names: with nine holes the choice runs from
        // 0 to 9, and a step back from 0 gives 9.
        chosenHole = wrap(chosenHole, step, holes + 1);
        break;
    }
    case Row::players:
        // The player count stops at its ends, while the course and the hole wrap round.
        playerCount = std::clamp(playerCount + step, 1, maxPlayers);
        break;
    case Row::aids:
        aidsOn = !aidsOn;
        break;
    case Row::preview:
        previewOn = !previewOn;
        break;
    default:
        break;
    }
}

TitleMenu::Action TitleMenu::activate() {
    const Entry entry = entries()[std::size_t(focused)];
    switch (entry.row) {
    case Row::start:
        // This comes before the course is looked up, since an empty list has no element at
        // chosenCourse.
        if (list.empty()) {
            refused = "No course to play";
            return Action::none;
        }
        if (!list[std::size_t(chosenCourse)].ok) {
            refused = list[std::size_t(chosenCourse)].error;
            return Action::none;
        }
        return Action::start;
    case Row::settings:
        return Action::settings;
    case Row::daily:
        return Action::daily;
    case Row::quit:
        return Action::quit;
    case Row::aids:
    case Row::preview:
        change(1);
        return Action::none;
    default:
        // Enter on a choice or a name goes on to the next row, toward Start.
        focused = wrap(focused, 1, int(entries().size()));
        return Action::none;
    }
}

TitleMenu::Action TitleMenu::key(MenuKey k, unsigned char typed) {
    // A refusal lasts until the next key. It is cleared before the key is handled, so that one set
    // by activate() below remains to be shown.
    refused.clear();
    const Entry entry = entries()[std::size_t(focused)];
    switch (k) {
    case MenuKey::up:
        focused = wrap(focused, -1, int(entries().size()));
        return Action::none;
    case MenuKey::down:
    case MenuKey::tab:
        focused = wrap(focused, 1, int(entries().size()));
        return Action::none;
    case MenuKey::left:
        change(-1);
        return Action::none;
    case MenuKey::right:
        change(1);
        return Action::none;
    case MenuKey::enter:
        return activate();
    case MenuKey::escape:
        // Esc leads to Quit; a second Esc takes it.
        if (entry.row == Row::quit)
            return Action::quit;
        focusRow(Row::quit);
        return Action::none;
    case MenuKey::backspace:
        if (entry.row == Row::name)
            dropLast(names[std::size_t(entry.player)]);
        return Action::none;
    case MenuKey::character: {
        // Only a name row takes text. Control codes are left out in both halves of Latin-1: below
        // 32, 127, and 128 to 159.
        if (entry.row != Row::name || typed < 32 || typed == 127 || (typed >= 128 && typed < 160))
            return Action::none;
        std::string& name = names[std::size_t(entry.player)];
        if (characters(name) >= maxNameLength)
            return Action::none;
        // GLUT gives a key's Latin-1 code; the names are kept in UTF-8.
        if (typed < 128) {
            name += char(typed);
        } else {
            // A code from 160 to 255 becomes two bytes, its top two bits in the first and its low
            // six in the second: 0xE9 gives 0xC3 0xA9.
            name += char(0xC0 | (typed >> 6));
            name += char(0x80 | (typed & 0x3F));
        }
        return Action::none;
    }
    }
    return Action::none;
}

TitleMenu::Action TitleMenu::click(int index) {
    if (index < 0 || index >= int(entries().size()))
        return Action::none;
    refused.clear();
    // Read before the focus moves, since it tells a click on the row already focused from one that
    // only selects it. A row focused by the keys counts too, so its first click already steps it.
    const bool again = focused == index;
    focused = index;
    const Row row = entries()[std::size_t(index)].row;
    // These rows act at the first click. activate() works on the focused row, which is why the
    // focus is set above.
    if (row == Row::start || row == Row::daily || row == Row::settings || row == Row::quit ||
        row == Row::aids || row == Row::preview)
        return activate();
    // A second click on a choice steps it on, so that the mouse alone sets every row.
    if (again && (row == Row::course || row == Row::hole || row == Row::players))
        change(1);
    return Action::none;
}

void PauseMenu::open() {
    show(Page::main, 0);
}

void PauseMenu::show(Page page, int focus) {
    // The page is set first because rows() answers for the page shown. Every page has at least one
    // row, so the upper bound of the clamp is never negative.
    shown = page;
    list.count = int(rows().size());
    list.focus = std::clamp(focus, 0, list.count - 1);
}

std::vector<std::string> PauseMenu::rows() const {
    switch (shown) {
    case Page::main:
        return {"Resume",
                "Scorecard",
                "Hole description",
                "Settings",
                "Give up this hole",
                "Restart the round",
                "Quit to the title screen",
                "Quit the game"};
    case Page::scorecard:
    case Page::description:
        return {"Back"};
    case Page::confirmGiveUp:
        return {"No, play on", "Yes, give up this hole"};
    case Page::confirmRestart:
        return {"No, play on", "Yes, restart the round"};
    }
    return {};
}

PauseMenu::Action PauseMenu::take(int row) {
    switch (shown) {
    case Page::main:
        switch (row) {
        case 0:
            return Action::resume;
        case 1:
            show(Page::scorecard, 0);
            return Action::none;
        case 2:
            show(Page::description, 0);
            return Action::none;
        case 3:
            return Action::settings;
        case 4:
            // "No" first: an Enter too many does not throw the hole away.
            show(Page::confirmGiveUp, 0);
            return Action::none;
        case 5:
            show(Page::confirmRestart, 0);
            return Action::none;
        case 6:
            return Action::title;
        case 7:
            return Action::quit;
        default:
            return Action::none;
        }
    case Page::scorecard:
    case Page::description:
        // The focus returns to the main row that opened the page. The argument is worked out
        // before show() changes the page, so the test still sees the old one.
        show(Page::main, shown == Page::scorecard ? 1 : 2);
        return Action::none;
    case Page::confirmGiveUp:
        // Only row 1 confirms; any other row goes back to the main page.
        if (row == 1)
            return Action::giveUp;
        show(Page::main, 4);
        return Action::none;
    case Page::confirmRestart:
        if (row == 1)
            return Action::restart;
        show(Page::main, 5);
        return Action::none;
    }
    return Action::none;
}

PauseMenu::Action PauseMenu::key(MenuKey k) {
    if (k == MenuKey::escape) {
        if (shown == Page::main)
            return Action::resume;
        // For each page, the main row that leads to it, indexed by the page's value, so the
        // entries must follow the order of Page. Row 3, the settings, is missing because it opens
        // no page of this menu.
        const int back[] = {0, 1, 2, 4, 5};
        show(Page::main, back[int(shown)]);
        return Action::none;
    }
    const int row = list.key(k);
    return row < 0 ? Action::none : take(row);
}

PauseMenu::Action PauseMenu::click(int index) {
    if (index < 0 || index >= list.count)
        return Action::none;
    list.focus = index;
    return take(index);
}

std::vector<std::string> EndMenu::rows() {
    return {"Play again", "Choose another course", "Quit"};
}

EndMenu::Action EndMenu::of(int row) {
    switch (row) {
    case 0:
        return Action::again;
    case 1:
        return Action::title;
    case 2:
        return Action::quit;
    default:
        return Action::none;
    }
}

EndMenu::Action EndMenu::key(MenuKey k) {
    if (k == MenuKey::escape)
        return Action::title;
    // A key that takes no row gives -1, which of() turns into no action.
    return of(list.key(k));
}

EndMenu::Action EndMenu::click(int index) {
    if (index < 0 || index >= list.count)
        return Action::none;
    list.focus = index;
    return of(index);
}

WindowSize openingSize(int screenWidth, int screenHeight, int lastWidth, int lastHeight) {
    WindowSize size{lastWidth, lastHeight};
    // If either remembered measure is missing, both are dropped and three quarters of the screen
    // is used: 1920 by 1080 gives 1440 by 810. On 1024 by 600 the smallest size wins, giving 800
    // by 500.
    if (size.width <= 0 || size.height <= 0) {
        size.width = std::max(smallestWidth, screenWidth * 3 / 4);
        size.height = std::max(smallestHeight, screenHeight * 3 / 4);
    }
    // The screen's limit comes after the smallest size and overrides it: a screen 640 wide gives a
    // window 640 wide. A screen measure of 0 or less sets no limit.
    if (screenWidth > 0)
        size.width = std::min(size.width, screenWidth);
    if (screenHeight > 0)
        size.height = std::min(size.height, screenHeight);
    size.width = std::max(size.width, 1);
    size.height = std::max(size.height, 1);
    return size;
}

std::vector<std::string> holeDescription(const std::string& levelText) {
    std::vector<std::string> comments;
    std::string name;
    std::size_t at = 0;
    while (at < levelText.size()) {
        std::size_t end = levelText.find('\n', at);
        if (end == std::string::npos)
            end = levelText.size();
        std::string line = levelText.substr(at, end - at);
        at = end + 1;
        // Level text with CR LF line ends would otherwise keep the CR, and a blank comment line
        // would not be empty.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The description is the file's opening comments: the data starts with its first
        // other line, and the comments among the data are the author's notes on it.
        if (line.empty() || line[0] != '#')
            break;
        // The mark and at most one space after it are removed; any further indent stays in the
        // text.
        line.erase(0, 1);
        if (!line.empty() && line[0] == ' ')
            line.erase(0, 1);
        // The word must be followed by a space or the end of the line, so "par 4" matches "par"
        // but "parallel" does not.
        const auto starts = [&line](const char* word) {
            const std::string w(word);
            return line.compare(0, w.size(), w) == 0 &&
                   (line.size() == w.size() || line[w.size()] == ' ');
        };
        if (starts("name")) {
            name = line.size() > 5 ? line.substr(5) : "";
            continue;
        }
        if (starts("par") || starts("promise"))
            continue;
        // What follows "Aim ..." is for level authors: the aim, the units, the faces' order.
        if (starts("Aim"))
            break;
        // Tabs and other control characters become spaces, so that a line holding nothing else
        // counts as blank when the paragraphs are split below.
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 32)
                c = ' ';
        comments.push_back(line);
    }
    // A line that only names the hole again ("... hole 10: Banked Turn") says nothing the
    // intro's title does not.
    std::vector<std::string> paragraphs;
    // The paragraphs are built in a second pass because the name line may come after a line that
    // repeats the name.
    std::string paragraph;
    for (const std::string& line : comments) {
        if (!name.empty() && line.size() > name.size() &&
            line.compare(line.size() - name.size(), name.size(), name) == 0 &&
            line.rfind(": ", line.size() - name.size()) == line.size() - name.size() - 2)
            continue;
        // A blank comment line ends the paragraph. Several in a row add no empty paragraphs, since
        // only text already gathered is stored.
        if (line.find_first_not_of(' ') == std::string::npos) {
            if (!paragraph.empty())
                paragraphs.push_back(paragraph);
            paragraph.clear();
            continue;
        }
        paragraph += (paragraph.empty() ? "" : " ") + line;
    }
    // The last paragraph has no blank line after it to store it.
    if (!paragraph.empty())
        paragraphs.push_back(paragraph);
    return paragraphs;
}
