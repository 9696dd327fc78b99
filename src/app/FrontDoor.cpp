/*
 * Puts the title, settings, pause, intro and end-of-round screens around the game, all driven by
 * the session's door state. The input functions feed the Gui and turn keys and pad buttons into
 * MenuKey values; the menu on top answers with an action, which is then carried out, and the bool
 * they return tells whether a screen took the event. While a title exists, display draws and swaps
 * the whole frame; otherwise beginOverlays opens a Gui frame over the scene, which drawOverlays
 * fills and renders. Mouse clicks are found while drawing, so a draw function may end by replacing
 * the menu it has just shown.
 */
#include "app/FrontDoor.h"

#include <GL/freeglut.h> // glutFullScreenToggle
#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>

#include "app/AidsFrame.h"
#include "app/Commands.h"
#include "app/Frame.h"
#include "app/RoundPlay.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "core/ConsoleOutput.h"
#include "core/FileReader.h"
#include "course/Level.h"
#include "platform/DataDirectory.h"
#include "platform/WavePlayer.h"
#include "play/InputController.h"
#include "play/round/BallColour.h"
#include "play/round/RoundCard.h"
#include "render/Camera.h"
#include "render/Hud.h"

namespace frontdoor {

namespace {

// Frames a screen draws after an input it took, for the Gui to show all the input did.
constexpr int eagerAfterInput = 6;

// Windows without decoration, placed and sized by the code in each frame. The pause, card and end
// windows take the last flag off again, so that focus may bring them to the front.
constexpr ImGuiWindowFlags screenFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

const ImVec4 gold(1.0f, 0.82f, 0.1f, 1.0f);
const ImVec4 refusalRed(1.0f, 0.45f, 0.4f, 1.0f);
const ImVec4 introWhite(1.0f, 1.0f, 1.0f, 1.0f);
const ImVec4 cardBlue(0.04f, 0.08f, 0.24f, 1.0f);
const ImVec4 newBestGreen(0.1f, 0.55f, 0.22f, 1.0f);

// Codes 8 and 127 both count as backspace, since keyboards differ in which of them they send. Any
// other code from 32 up is a character; a lower one, such as 1 for Ctrl+A, gives false, with out
// still set to character.
bool menuKeyOf(unsigned char key, MenuKey& out) {
    switch (key) {
    case 13:
        out = MenuKey::enter;
        return true;
    case 27:
        out = MenuKey::escape;
        return true;
    case 9:
        out = MenuKey::tab;
        return true;
    case 8:
    case 127:
        out = MenuKey::backspace;
        return true;
    default:
        out = MenuKey::character;
        return key >= 32;
    }
}

// On false, out keeps the value it had, so the caller must look at the result before using it.
bool menuKeyOfSpecial(int key, MenuKey& out) {
    switch (key) {
    case GLUT_KEY_UP:
        out = MenuKey::up;
        return true;
    case GLUT_KEY_DOWN:
        out = MenuKey::down;
        return true;
    case GLUT_KEY_LEFT:
        out = MenuKey::left;
        return true;
    case GLUT_KEY_RIGHT:
        out = MenuKey::right;
        return true;
    default:
        return false;
    }
}

// Seconds on the clock that start sets going. The intro's deadline and the Gui's frame times are
// both read from it, so they can be compared with each other.
double now(const State& d) {
    return d.clock.elapsedSeconds();
}

// GLUT toggles the window and the setting is flipped beside it, so the two have to be in step
// beforehand. The flag matters later too: leave reads it to decide whether the window's size is
// worth keeping.
void toggleFullScreen(State& d) {
    glutFullScreenToggle();
    d.settings.fullScreen = !d.settings.fullScreen;
}

// Being noreturn, it may end a switch case without a break: control cannot run on into the case
// below.
[[noreturn]] void quit(Session& s) {
    commands::quitGame(s);
}

// The settings kept in their file, when they changed since it was read or last written.
void keepSettings(State& d) {
    // An empty path means that there is no place for the file; the settings then last only as long
    // as the game runs.
    if (d.settingsFile.empty())
        return;
    std::string why;
    // settingsKept moves on only after a successful save. A change that could not be written thus
    // still differs from it, and the next call tries again.
    if (settings::saveChanged(d.settingsFile, d.settingsKept, d.settings, why))
        d.settingsKept = d.settings;
    else
        console::err() << console::printable(d.program + ": " + why + ": the settings are not kept")
                       << std::endl;
}

// Whether the edges are to be smoothed now: as FENLARK_ANTIALIAS or the setting say; auto
// where the renderer is a graphics card's.
bool smoothingWanted(const State& d) {
    // An explicit on or off is final; only automatic goes on to ask which renderer draws.
    switch (settings::antialiasChosen(d.settings.antialias, std::getenv("FENLARK_ANTIALIAS"))) {
    case Antialias::on:
        return true;
    case Antialias::off:
        return false;
    case Antialias::automatic:
        break;
    }
    // This needs a current GL context. glGetString gives null on failure, which must not reach the
    // renderer test as a string, so an empty name stands in for it.
    const GLubyte* name = glGetString(GL_RENDERER);
    return !settings::softwareRenderer(name ? reinterpret_cast<const char*>(name) : "");
}

// The page's existence is what marks it as shown: there is no separate flag. It can lie over the
// title screen or over the pause menu, and closing it uncovers whichever of the two is there.
void openSettings(Session& s) {
    State& d = s.door;
    // The title screen's own switches are the defaults the page shows.
    if (d.title)
        d.settings.aids = d.title->aids(), d.settings.preview = d.title->preview();
    d.settingsPage = std::make_unique<SettingsMenu>();
}

// The file is written once, when the page closes, and not at each change, so dragging a slider
// does not write it at every step. The title gets its switches back first, as they may have been
// changed on the page.
void closeSettings(Session& s) {
    State& d = s.door;
    d.settingsPage.reset();
    if (d.title)
        d.title->setAidsAndPreview(d.settings.aids, d.settings.preview);
    keepSettings(d);
}

// A change the settings page made, applied at once where it can be.
void applySetting(Session& s, SettingsMenu::Row row) {
    State& d = s.door;
    // On the title screen, aids and preview change only the settings: closeSettings hands them to
    // the title, and keepChoices passes them on to the session when a round starts. During a round
    // they have to reach the session's aids at once.
    const bool inRound = !d.title && roundplay::active(s.round);
    switch (row) {
    case SettingsMenu::Row::fullScreen:
        // The page has already changed the setting, so only the window is toggled here; calling
        // toggleFullScreen would flip the setting back and leave it the opposite of the window.
        glutFullScreenToggle();
        return;
    case SettingsMenu::Row::sound:
    case SettingsMenu::Row::volume:
        // Sound off is played as volume 0 while the chosen volume stays in the settings. With the
        // volume at 70, switching sound off sets 0, and switching it on again sets 70.
        wave::setVolume(d.settings.sound ? d.settings.volume : 0);
        return;
    case SettingsMenu::Row::aids:
        if (inRound)
            s.aids.setEnabled(d.settings.aids);
        return;
    case SettingsMenu::Row::preview:
        if (inRound)
            s.aids.setPreview(d.settings.preview);
        return;
    case SettingsMenu::Row::sensitivity:
        if (InputController* input = InputController::instance())
            input->setAimSensitivity(d.settings.mouseSensitivity);
        return;
    case SettingsMenu::Row::smoothing:
        s.scenery.setAntialias(smoothingWanted(d));
        return;
    case SettingsMenu::Row::framedCamera:
        s.round.frameAtRest = d.settings.framedCamera;
        return;
    case SettingsMenu::Row::ghost:
    case SettingsMenu::Row::back:
        return;
    }
}

// The changed row is asked of the page, so this has to run while the page still exists. A back
// action destroys it, and callers must not use a reference to the page afterwards.
void carryOut(Session& s, SettingsMenu::Action a) {
    State& d = s.door;
    if (a == SettingsMenu::Action::changed && d.settingsPage)
        applySetting(s, d.settingsPage->changedRow());
    else if (a == SettingsMenu::Action::back)
        closeSettings(s);
}

// The title's players, names and aids, kept for the round and the next game.
void keepChoices(Session& s) {
    // Needs the title to exist, so it runs before anything resets it. The names go into the
    // settings just as typed, while d.names holds the checked ones that the round uses.
    State& d = s.door;
    const TitleMenu& t = *d.title;
    d.settings.names = t.allNames();
    // A name as typed is trimmed and checked as one from the command line; one that is no
    // name (blank, too long) leaves its player unnamed.
    d.names.clear();
    for (const std::string& typed : t.playerNames()) {
        std::string name, why;
        // A refused name still takes its place in the list, as an empty string. Were it skipped,
        // the later names would move up and belong to the wrong players, since drawIntro looks up
        // player 2 at index 1.
        d.names.push_back(settings::readName(typed, name, why) ? name : std::string());
    }
    d.settings.players = t.players();
    d.settings.aids = t.aids();
    d.settings.preview = t.preview();
    s.aids.setEnabled(t.aids());
    s.aids.setPreview(t.preview());
}

// keepChoices comes first because it fills the d.names passed on in the next line.
void startDaily(Session& s) {
    keepChoices(s);
    dailystart::fromTitle(s, s.door.title->players(), s.door.names);
}

void startFromTitle(Session& s) {
    State& d = s.door;
    const TitleMenu& t = *d.title;
    // The title's course index is used directly on d.courses. That holds because openTitle builds
    // the title's list from d.courses in the same order, one menu course for each entry.
    const CourseEntry& entry = d.courses[std::size_t(t.courseIndex())];
    // A copy, as a single practised hole cuts the course down below, and the listed entry must
    // keep all of its holes.
    Course course = entry.course;
    std::unique_ptr<Bests> bests;
    // The title counts holes from 1 and uses 0 for the whole course, so hole 3 is index 2. The
    // hole is copied out before the list is replaced, because the assignment ends the life of the
    // old elements.
    if (t.hole() > 0 && t.hole() <= int(course.holes.size())) {
        // One hole practised alone: a round of that hole, whose score is no best of the course.
        const CourseHole hole = course.holes[std::size_t(t.hole() - 1)];
        course.holes = {hole};
        course.title += ", hole " + std::to_string(t.hole());
    } else {
        // Only a whole course opens the store of bests; for a single hole the pointer stays null
        // and the round is set up without one.
        bests = openBests(d.program);
    }
    keepChoices(s);
    // The folder is read here because the next line moves the course away. The title, to which t
    // refers, is likewise reset only after its player count has been passed on.
    s.assetFolder = chooseAssetFolder(course.folder);
    roundplay::setup(s.round, std::move(course), t.players(), std::move(bests), d.names);
    d.title.reset();
    d.paused = false;
    d.endShown = false;
    // No hole or player has the number -1, so follow sees a new turn in the first frame and shows
    // the intro, even when the last round ended on the same hole and player.
    d.introHole = d.introPlayer = -1;
    beginRound(s);
}

MenuCourse menuCourseOf(const CourseEntry& entry, const Bests* bests) {
    MenuCourse c;
    c.title = entry.title;
    c.file = entry.file;
    c.ok = entry.ok;
    c.error = entry.error;
    // A course that could not be read carries only its title, file and error: there are no holes
    // to list and no best to look up.
    if (!entry.ok)
        return c;
    for (const CourseHole& h : entry.course.holes) {
        c.holeNames.push_back(h.name);
        c.holePars.push_back(h.par);
    }
    if (bests != nullptr && bests->enabled()) {
        // The best is looked up by the course's title and a hash of its holes, with the round's
        // hash beside them. When nothing is found, c.best stays empty and the title screen shows
        // \"none yet\".
        const RoundKey key{entry.course.title, false, entry.course.holesHash()};
        if (const std::optional<RoundBest> best = bests->round(key, entry.course.roundHash()))
            c.best = best->strokes;
    }
    return c;
}

std::string rowText(const TitleMenu& t, const TitleMenu::Entry& e, bool focused) {
    const std::vector<MenuCourse>& courses = t.courses();
    // With no courses there is nothing at index 0 either, so the pointer is null and the course
    // and hole rows fall back to texts that do not need it.
    const MenuCourse* course = courses.empty() ? nullptr : &courses[std::size_t(t.courseIndex())];
    switch (e.row) {
    case TitleMenu::Row::course:
        return "Course:  < " + (course ? course->title : std::string("none")) + " >";
    case TitleMenu::Row::hole: {
        if (t.hole() == 0 || course == nullptr)
            return "Holes:  < the whole course >";
        const std::size_t i = std::size_t(t.hole() - 1);
        return "Holes:  < hole " + std::to_string(t.hole()) + " alone: " + course->holeNames[i] +
               ", par " + std::to_string(course->holePars[i]) + " >";
    }
    case TitleMenu::Row::players:
        return "Players:  < " + std::to_string(t.players()) + " >";
    case TitleMenu::Row::name: {
        const std::string& name = t.allNames()[std::size_t(e.player)];
        // The placeholder gives way as soon as the row is focused, and an underscore marks where
        // typing goes on. For player index 0 named Ann, the focused row reads \"Player 1:  Ann_\"
        // and the unfocused one \"Player 1:  Ann\".
        return "Player " + std::to_string(e.player + 1) + ":  " +
               (name.empty() && !focused ? std::string("(type a name)") : name) +
               (focused ? "_" : "");
    }
    case TitleMenu::Row::aids:
        return std::string("Aids:  ") + (t.aids() ? "on" : "off");
    case TitleMenu::Row::preview:
        return std::string("Shot preview:  ") + (t.preview() ? "on" : "off");
    case TitleMenu::Row::start:
        return "Start";
    case TitleMenu::Row::settings:
        return "Settings";
    case TitleMenu::Row::daily:
        return "Today's nine (" + t.dailyDate() + ")";
    case TitleMenu::Row::quit:
        return "Quit";
    }
    return "";
}

// A square of a player's ball colour, a line high, with a dark edge (the white ball's shows).
void ballSwatch(const BallColour& c) {
    const float side = ImGui::GetTextLineHeight();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at, ImVec2(at.x + side, at.y + side), IM_COL32(0, 0, 0, 255));
    list->AddRectFilled(ImVec2(at.x + 2.0f, at.y + 2.0f),
                        ImVec2(at.x + side - 2.0f, at.y + side - 2.0f),
                        ImGui::GetColorU32(ImVec4(c.red, c.green, c.blue, 1.0f)));
    // Shapes put in the draw list take no room in the layout. The dummy item reserves the square,
    // so that a following SameLine places the row's text beside it and not on top of it.
    ImGui::Dummy(ImVec2(side, side));
}

// The text goes through \"%s\" because a hole's name may hold a percent sign. The scale returns to
// 1 and not to what it was before, so call this only in a window drawn at the normal scale.
void heading(const char* text, float scale, const ImVec4& colour = gold) {
    ImGui::SetWindowFontScale(scale);
    ImGui::TextColored(colour, "%s", text);
    ImGui::SetWindowFontScale(1.0f);
}

// A full-window screen of its own.
bool beginScreen(const char* name, float alpha) {
    // ImGui wants an End for each Begin, whatever Begin returns, so the caller has to end the
    // window on each way out.
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::SetNextWindowBgAlpha(alpha);
    return ImGui::Begin(name, nullptr, screenFlags);
}

// The settings page's rows in the window begun: a switch a row, the volume and the mouse's
// sensitivity with their sliders, and what smoothing needs to change.
void drawSettings(Session& s) {
    State& d = s.door;
    SettingsMenu& page = *d.settingsPage;
    heading("Settings", 1.3f);
    const std::vector<std::string> rows = SettingsMenu::rows(d.settings);
    const float labelWidth = ImGui::GetContentRegionAvail().x * 0.55f;
    SettingsMenu::Action action = SettingsMenu::Action::none;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The row's index is taken as its enum value, so SettingsMenu::rows must list the rows in
        // the order in which Row declares them.
        const auto row = SettingsMenu::Row(i);
        ImGui::PushID(int(i));
        const bool focused = int(i) == page.focus();
        const bool slider = SettingsMenu::slider(row);
        // A row with a slider gets only 55 percent of the width, which leaves the slider the rest
        // of the line; a width of 0 lets the other rows fill it all.
        if (ImGui::Selectable(rows[i].c_str(), focused, 0,
                              ImVec2(slider ? labelWidth : 0.0f, 0.0f)))
            action = page.click(int(i), d.settings);
        if (row == SettingsMenu::Row::volume) {
            ImGui::SameLine();
            ImGui::SetNextItemWidth(-1.0f);
            // The slider works on a copy and the page stores the new value itself. That way it can
            // report the change as an action, which is what gets the volume applied and not just
            // stored.
            int v = d.settings.volume;
            if (ImGui::SliderInt("##volume", &v, 0, 100, "%d%%"))
                action = page.setVolume(v, d.settings);
        } else if (row == SettingsMenu::Row::sensitivity) {
            ImGui::SameLine();
            ImGui::SetNextItemWidth(-1.0f);
            float v = d.settings.mouseSensitivity;
            // The logarithmic scale gives the low sensitivities more of the slider's length, where
            // a small difference is felt most.
            if (ImGui::SliderFloat("##sensitivity", &v, Settings::minSensitivity,
                                   Settings::maxSensitivity, "%.2f", ImGuiSliderFlags_Logarithmic))
                action = page.setSensitivity(v, d.settings);
        }
        ImGui::PopID();
    }
    ImGui::Spacing();
    ImGui::PushTextWrapPos(0.0f);
    // A window's samples are chosen when it opens: smoothing a window opened without them
    // waits for the next start.
    const bool wanted = smoothingWanted(d);
    if (wanted && !s.scenery.samplesAvailable())
        ImGui::TextColored(refusalRed, "Smooth edges: this window was opened without them; they "
                                       "come when the game starts again.");
    else
        ImGui::TextDisabled("Smooth edges: a change may need the game started again.");
    ImGui::PopTextWrapPos();
    ImGui::TextDisabled("Up, Down: choose   Left, Right, Enter: change   Esc: back");
    // Carried out after the last use of page, since a back action destroys the menu that the
    // reference points to. The window is still open at this point; the caller ends it.
    carryOut(s, action);
}

void drawTitle(Session& s) {
    State& d = s.door;
    TitleMenu& t = *d.title;
    const ImGuiIO& io = ImGui::GetIO();
    beginScreen("title", 1.0f);
    // The settings replace both columns inside the same window, so the title's rows are neither
    // drawn nor clickable while the page is open.
    if (d.settingsPage) {
        heading("Fenlark", 2.4f);
        ImGui::Separator();
        drawSettings(s);
        ImGui::End();
        return;
    }
    heading("Fenlark", 2.4f);
    ImGui::TextDisabled("Mini-golf in three dimensions");
    ImGui::Separator();
    // Room for two lines of help at the bottom. Given as a negative height, it makes each child
    // window take all the height left except this much.
    const float footer = ImGui::GetTextLineHeightWithSpacing() * 2.0f;
    const float columnWidth = io.DisplaySize.x * 0.46f;

    ImGui::BeginChild("courses", ImVec2(columnWidth, -footer), true);
    ImGui::TextColored(gold, "Courses");
    for (std::size_t i = 0; i < t.courses().size(); ++i) {
        const MenuCourse& c = t.courses()[i];
        ImGui::PushID(int(i));
        if (ImGui::Selectable(c.title.c_str(), int(i) == t.courseIndex()))
            t.chooseCourse(int(i));
        if (c.ok) {
            std::string line = "    " + std::to_string(c.holeNames.size()) + " holes, par " +
                               std::to_string(c.totalPar()) + ", best " +
                               (c.best ? std::to_string(*c.best) : std::string("none yet"));
            ImGui::TextDisabled("%s", line.c_str());
        } else {
            ImGui::PushTextWrapPos(0.0f);
            ImGui::TextColored(refusalRed, "    %s", c.error.c_str());
            ImGui::PopTextWrapPos();
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::SameLine();

    ImGui::BeginChild("setup", ImVec2(0.0f, -footer), true);
    ImGui::TextColored(gold, "Round");
    // A copy, so a click that changes the menu does not change the list being walked in this
    // frame.
    const std::vector<TitleMenu::Entry> rows = t.entries();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool focused = int(i) == t.focus();
        ImGui::PushID(int(i));
        const std::string text = rowText(t, rows[i], focused);
        if (rows[i].row == TitleMenu::Row::name) {
            ballSwatch(ballColour(rows[i].player));
            ImGui::SameLine();
        }
        if (ImGui::Selectable(text.c_str(), focused)) {
            const TitleMenu::Action a = t.click(int(i));
            if (a == TitleMenu::Action::quit) {
                // The ID, the child window and the window are closed innermost first, so that
                // ImGui's stacks are balanced before quit, which does not come back.
                ImGui::PopID();
                ImGui::EndChild();
                ImGui::End();
                quit(s);
            }
            if (a == TitleMenu::Action::start || a == TitleMenu::Action::daily) {
                // startFromTitle destroys the menu behind t, so nothing here may touch it
                // afterwards. ImGui's open scopes are closed first and the function returns at
                // once.
                ImGui::PopID();
                ImGui::EndChild();
                ImGui::End();
                if (a == TitleMenu::Action::daily)
                    startDaily(s);
                else
                    startFromTitle(s);
                return;
            }
            // The rest of this frame still shows the title's rows; the page is drawn from the next
            // one on, which the frames asked for by the mouse input bring about.
            if (a == TitleMenu::Action::settings)
                openSettings(s);
        }
        ImGui::PopID();
    }
    if (!t.refusal().empty()) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextColored(refusalRed, "%s", t.refusal().c_str());
        ImGui::PopTextWrapPos();
    }
    ImGui::EndChild();
    ImGui::TextDisabled("Up, Down, Tab: choose   Left, Right: change   Enter: start   Esc: quit   "
                        "F11: full screen");
    ImGui::End();
}

// The card as a table: a column a header cell.
void drawCard(const CardText& card) {
    ImGui::TextColored(gold, "%s", card.title.c_str());
    const int columns = int(card.header.size());
    if (columns > 0 && ImGui::BeginTable("card", columns,
                                         ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg |
                                             ImGuiTableFlags_SizingStretchProp)) {
        for (const std::string& h : card.header)
            ImGui::TableSetupColumn(h.c_str());
        // The players' columns (between the hole's three and the best) headed in their balls'
        // colours when two or more play.
        const int players = columns - 4;
        // The header row is built cell by cell, and not with TableHeadersRow, so that each cell
        // can have a text colour of its own.
        ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
        for (int c = 0; c < columns; ++c) {
            ImGui::TableSetColumnIndex(c);
            // With six columns there are two players: columns 3 and 4 take the colours of balls 0
            // and 1, and column 5 is the best. With five columns one plays alone and no header is
            // coloured.
            const bool coloured = players > 1 && c >= 3 && c < 3 + players;
            if (coloured) {
                const BallColour b = ballColour(c - 3);
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(b.red, b.green, b.blue, 1.0f));
            }
            ImGui::TableHeader(card.header[std::size_t(c)].c_str());
            if (coloured)
                ImGui::PopStyleColor();
        }
        for (std::size_t r = 0; r < card.rows.size(); ++r) {
            ImGui::TableNextRow();
            // The last row is taken to be the totals. Where the styles meet, a new best wins over
            // the last column's gold, and gold wins over the totals' pale blue.
            const bool totals = r + 1 == card.rows.size();
            // Both bounds are needed: a row shorter than the header leaves its last cells blank,
            // and a longer one is cut at the table's edge.
            for (int c = 0; c < columns && c < int(card.rows[r].size()); ++c) {
                ImGui::TableSetColumnIndex(c);
                const std::string& cell = card.rows[r][std::size_t(c)];
                // A best set in this round: a green cell, its score in white.
                if (card.isNewBest(r, std::size_t(c))) {
                    ImGui::TableSetBgColor(ImGuiTableBgTarget_CellBg,
                                           ImGui::GetColorU32(newBestGreen));
                    ImGui::TextColored(introWhite, "%s", cell.c_str());
                } else if (c + 1 == columns)
                    ImGui::TextColored(gold, "%s", cell.c_str());
                else if (totals)
                    ImGui::TextColored(ImVec4(0.75f, 0.85f, 1.0f, 1.0f), "%s", cell.c_str());
                else
                    ImGui::TextUnformatted(cell.c_str());
            }
        }
        ImGui::EndTable();
    }
    for (const std::string& note : card.notes) {
        if (note == newBestNote) {
            // The label in the marked cells' green.
            const ImVec2 at = ImGui::GetCursorScreenPos();
            // The rectangle goes into the draw list before the text, because later entries are
            // painted over earlier ones. Its size is measured at the font scale now in force, so
            // it fits on a shrunken card too.
            const ImVec2 size = ImGui::CalcTextSize(note.c_str());
            ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y),
                                                      ImGui::GetColorU32(newBestGreen));
            ImGui::TextColored(introWhite, "%s", note.c_str());
        } else {
            ImGui::TextDisabled("%s", note.c_str());
        }
    }
}

// Rows to pick from; the index of the one clicked, or -1.
int drawRows(const std::vector<std::string>& rows, int focus) {
    // The click is only noted here. Callers act on it after ending their window, since the action
    // may replace the menu or leave the game.
    int clicked = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ImGui::PushID(int(i));
        if (ImGui::Selectable(rows[i].c_str(), int(i) == focus))
            clicked = int(i);
        ImGui::PopID();
    }
    return clicked;
}

// Each choice except settings and none ends the pause or the game. Settings leaves paused set, so
// that closing the page brings the pause menu back.
void carryOut(Session& s, PauseMenu::Action a) {
    State& d = s.door;
    switch (a) {
    case PauseMenu::Action::none:
        return;
    case PauseMenu::Action::resume:
        d.paused = false;
        return;
    case PauseMenu::Action::giveUp:
        d.paused = false;
        if (s.round.game)
            s.round.game->giveUp();
        return;
    case PauseMenu::Action::restart:
        d.paused = false;
        // Forgetting the last turn makes follow introduce the first hole again, even if the
        // restart was asked for on that very hole.
        d.introHole = d.introPlayer = -1;
        roundplay::restart(s.round);
        return;
    case PauseMenu::Action::title:
        d.paused = false;
        openTitle(s);
        return;
    case PauseMenu::Action::quit:
        quit(s);
    case PauseMenu::Action::settings:
        openSettings(s);
        return;
    }
}

// Playing again forgets the last intro, as a restart from the pause menu does; without that, a
// one-hole round for one player would begin without its intro.
void carryOut(Session& s, EndMenu::Action a) {
    State& d = s.door;
    switch (a) {
    case EndMenu::Action::none:
        return;
    case EndMenu::Action::again:
        d.endShown = false;
        d.introHole = d.introPlayer = -1;
        roundplay::restart(s.round);
        return;
    case EndMenu::Action::title:
        d.endShown = false;
        openTitle(s);
        return;
    case EndMenu::Action::quit:
        quit(s);
    }
}

void drawPause(Session& s) {
    State& d = s.door;
    const ImGuiIO& io = ImGui::GetIO();
    const RoundGame* game = s.round.game.get();
    // The table of scores needs more width than the other pages. In a window 1280 pixels wide the
    // scorecard takes 1152, the settings over another page 896, and the rest 640.
    const bool wide = d.pause.page() == PauseMenu::Page::scorecard;
    // As tall as its rows: the scene stays in view around it.
    const ImVec2 size(io.DisplaySize.x * (wide ? 0.9f : d.settingsPage ? 0.7f : 0.5f), 0.0f);
    // The pivot of 0.5, 0.5 puts the window's centre at this point. It stays centred whatever
    // height its rows give it, as the height of 0 in its size means fitted to the content.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowBgAlpha(0.92f);
    ImGui::Begin("pause", nullptr, screenFlags & ~ImGuiWindowFlags_NoBringToFrontOnFocus);
    heading("Paused", 1.6f);
    ImGui::Separator();
    if (d.settingsPage) {
        drawSettings(s);
        ImGui::End();
        return;
    }
    switch (d.pause.page()) {
    case PauseMenu::Page::scorecard:
        if (game)
            drawCard(scorecardText(game->round(), game->bestsKept()));
        break;
    case PauseMenu::Page::description: {
        if (game) {
            const RoundStatus st = game->round().status();
            const std::string line = "Hole " + std::to_string(st.hole) + ": " + st.name + ", par " +
                                     std::to_string(st.par);
            ImGui::TextColored(gold, "%s", line.c_str());
        }
        ImGui::PushTextWrapPos(0.0f);
        if (d.introLines.empty())
            ImGui::TextDisabled("The hole's file says nothing more about it.");
        for (const std::string& l : d.introLines)
            ImGui::TextUnformatted(l.c_str());
        ImGui::PopTextWrapPos();
        break;
    }
    case PauseMenu::Page::confirmGiveUp:
        ImGui::TextUnformatted("Give up this hole? It counts as the course's limit.");
        break;
    case PauseMenu::Page::confirmRestart:
        ImGui::TextUnformatted("Restart the round? Every score of it is lost.");
        break;
    case PauseMenu::Page::main:
        break;
    }
    ImGui::Spacing();
    const int clicked = drawRows(d.pause.rows(), d.pause.focus());
    ImGui::End();
    // Only after End, as the action may open the title screen or quit, neither of which may happen
    // inside an open window.
    if (clicked >= 0)
        carryOut(s, d.pause.click(clicked));
}

// The scorecard over the whole window below the heads-up band, its text as large as the rows
// leave room for; at the end of the round, the choices of what comes next below it.
void drawCardScreen(Session& s, bool end) {
    State& d = s.door;
    const RoundGame* game = s.round.game.get();
    if (!game)
        return;
    const ImGuiIO& io = ImGui::GetIO();
    const float top = float(hud::bandPixels());
    ImGui::SetNextWindowPos(ImVec2(0.0f, top));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, std::max(io.DisplaySize.y - top, 1.0f)));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, cardBlue);
    ImGui::Begin("card", nullptr, screenFlags & ~ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Begin has already taken the colour for this window's background, so it is removed at once
    // and colours nothing drawn later.
    ImGui::PopStyleColor();
    const CardText card = scorecardText(game->round(), game->bestsKept());
    // Pushed before the measuring below, so that the line height is that of the font the card is
    // drawn in. It is popped before End, in the window where it was pushed.
    d.gui->pushLargeFont();
    // Title, header, the rows, the notes, and the end's choices: each a line of the table's
    // height (a row's text and its padding). Room for the choices is kept during the round
    // too, so that the card keeps its size when the round ends.
    const float lines =
        float(card.rows.size() + card.notes.size()) + 4.0f + float(EndMenu::rows().size());
    const float line = ImGui::GetTextLineHeightWithSpacing() + ImGui::GetStyle().CellPadding.y * 2;
    const float room = io.DisplaySize.y - top - ImGui::GetStyle().WindowPadding.y * 2;
    // 20 lines of 40 pixels need 800; with room for 600 the scale is 0.75. With room for 1000 it
    // stays at 1, so that the font is not enlarged, and it stops at 0.3 in a very small window.
    const float scale = std::clamp(room / (lines * line), 0.3f, 1.0f);
    ImGui::SetWindowFontScale(scale);
    drawCard(card);
    int clicked = -1;
    if (end) {
        ImGui::Spacing();
        clicked = drawRows(EndMenu::rows(), d.end.focus());
    }
    ImGui::SetWindowFontScale(1.0f);
    d.gui->popLargeFont();
    ImGui::End();
    if (clicked >= 0)
        carryOut(s, d.end.click(clicked));
}

// The end's choices before the card comes up (the last ball still dropping away).
void drawEnd(Session& s) {
    State& d = s.door;
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot of 1, 1 ties the bottom right corner to this point, so the window grows up and to
    // the left and none of its rows leaves the screen below.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.98f, io.DisplaySize.y * 0.97f),
                            ImGuiCond_Always, ImVec2(1.0f, 1.0f));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.34f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, cardBlue);
    ImGui::Begin("end", nullptr, screenFlags & ~ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleColor();
    const int clicked = drawRows(EndMenu::rows(), d.end.focus());
    ImGui::End();
    if (clicked >= 0)
        carryOut(s, d.end.click(clicked));
}

void drawIntro(Session& s) {
    State& d = s.door;
    const RoundGame* game = s.round.game.get();
    if (!game)
        return;
    const RoundStatus st = game->round().status();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.18f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.6f, 0.0f));
    // Nearly opaque: the course's bright grass must not show through the words.
    ImGui::SetNextWindowBgAlpha(0.92f);
    // Without inputs, the window lets clicks and the pointer through to the game, so the player
    // can begin the stroke while it is still shown.
    ImGui::Begin("intro", nullptr, screenFlags | ImGuiWindowFlags_NoInputs);
    const std::string title =
        "Hole " + std::to_string(st.hole) + " of " + std::to_string(st.holeCount) + ": " + st.name;
    // White: gold below the heads-up band belongs to the card's bests alone.
    heading(title.c_str(), 1.5f, introWhite);
    std::string par = "Par " + std::to_string(st.par);
    if (st.playerCount > 1) {
        const std::size_t i = std::size_t(st.player - 1);
        // d.names may be shorter than the number of players or hold an empty entry. Either way the
        // player is called by number, such as \"Player 2\".
        const bool named = i < d.names.size() && !d.names[i].empty();
        par += "   " + (named ? d.names[i] : "Player " + std::to_string(st.player)) + " to play";
    }
    ImGui::TextUnformatted(par.c_str());
    ImGui::PushTextWrapPos(0.0f);
    for (const std::string& l : d.introLines)
        ImGui::TextDisabled("%s", l.c_str());
    ImGui::PopTextWrapPos();
    ImGui::End();
}

// The intro of a new turn, and the end card of a round just over.
void follow(Session& s) {
    State& d = s.door;
    const RoundGame* game = s.round.game.get();
    if (!game)
        return;
    const RoundStatus st = game->round().status();
    // The menu is made anew only in the first frame of the round's end. Doing it in each frame
    // would put the focus back before the player could move it.
    if (st.state == RoundState::roundOver) {
        if (!d.endShown)
            d.end = EndMenu();
        d.endShown = true;
        d.introShown = false;
        return;
    }
    d.endShown = false;
    if (st.state != RoundState::playing)
        return;
    // A turn is new when the hole or the player differs from the last one introduced. With two
    // players, each gets an intro on each hole, and further strokes in the same turn bring none.
    if (st.hole != d.introHole || st.player != d.introPlayer) {
        d.introHole = st.hole;
        d.introPlayer = st.player;
        d.introShown = true;
        d.introUntil = now(d) + introSeconds;
        d.introFramesLeft = introFrames;
        d.introLines.clear();
        const std::vector<CourseHole>& holes = game->round().course().holes;
        if (st.hole >= 1 && st.hole <= int(holes.size())) {
            std::string text, why;
            // Read once at the start of the turn and kept, since the pause menu's description page
            // shows the same lines. If the file cannot be read they stay empty, and that page says
            // there is nothing more.
            if (filereader::read(holes[std::size_t(st.hole - 1)].file, Course::maxHoleBytes, text,
                                 why,
                                 filereader::Ending::firstZeroByte) == filereader::ReadStatus::ok)
                d.introLines = holeDescription(text);
        }
    }
    // The time and the frames must both run out before the intro goes. The count keeps it on
    // screen for some frames even if a slow start uses up all the seconds between two of them.
    if (d.introFramesLeft > 0)
        --d.introFramesLeft;
    if (d.introShown && now(d) >= d.introUntil && d.introFramesLeft == 0)
        d.introShown = false;
}

} // namespace

void start(Session& s) {
    if (!s.door.on)
        return;
    s.door.gui = std::make_unique<gui::Gui>(console::err());
    s.door.clock.restart();
    // The title screen is worked with the pad too, before any round starts it.
    commands::startGamepad(s);
}

// Safe to call from a menu's action during a round: the round's own state is left alone, and the
// existence of d.title is what hides and freezes it.
void openTitle(Session& s) {
    State& d = s.door;
    if (!d.on)
        return;
    // A swing under way is dropped, as the title screen takes the mouse from now on and the
    // button's release would not reach it.
    if (InputController* input = InputController::instance())
        input->cancelSwing();
    // The list is made anew each time the title opens, so a course file added meanwhile appears in
    // it.
    d.courses = listCourses(platform::installedDataDirectory(), std::getenv("XDG_DATA_HOME"),
                            std::getenv("HOME"), d.openedCourse);
    std::unique_ptr<Bests> bests;
    // With no place for the scores the pointer stays null, which menuCourseOf accepts: the courses
    // are then listed without a best.
    const std::string scores =
        Bests::defaultPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!scores.empty())
        bests = std::make_unique<Bests>(scores, console::err());
    std::vector<MenuCourse> list;
    for (const CourseEntry& e : d.courses)
        list.push_back(menuCourseOf(e, bests.get()));
    d.title = std::make_unique<TitleMenu>(std::move(list), d.settings.names, d.settings.aids,
                                          d.settings.preview, d.settings.players);
    std::string noDay;
    // The row for the day's nine is offered only when there is a date to show on it.
    if (const std::string day = dailystart::today(noDay); !day.empty())
        d.title->offerDaily(day);
    d.paused = false;
    d.endShown = false;
    // Asks for the title's first frames, since opening it may not come from an input event that
    // would have done so.
    d.eagerFrames = eagerAfterInput;
    console::out() << "Fenlark: choose a course" << std::endl;
}

bool titleShown(const Session& s) {
    return s.door.title != nullptr;
}

bool frozen(const Session& s) {
    // The end of a round plays on: the last ball drops away and the round's card comes up.
    return s.door.on && (s.door.paused || s.door.title != nullptr);
}

namespace {

// A new frame of the Gui; the seconds since the last.
void newGuiFrame(State& d, int width, int height) {
    // The time includes any rest in which nothing was drawn: after five idle seconds the next
    // frame reports five. The title and the overlays share lastFrame, so changing between them
    // leaves no gap.
    const double t = now(d);
    const float seconds = float(t - d.lastFrame);
    d.lastFrame = t;
    d.gui->newFrame(width, height, seconds);
}

} // namespace

// True means that the frame is finished and swapped; false, that the title is not up and the
// game's own frame is still to be drawn.
bool display(Session& s) {
    State& d = s.door;
    if (!d.on || !d.gui || !d.title)
        return false;
    // Counted down before the pad is read, because a pad in use sets the count back to 6 and that
    // frame should not be taken off it.
    if (d.eagerFrames > 0)
        --d.eagerFrames;
    const PadState reading = s.gamepad.poll();
    pad(s, reading);
    if (InputController* input = InputController::instance())
        input->notePad(reading);
    // The pad may have started the round.
    if (!d.title)
        return false;
    const Camera* camera = Camera::instance();
    const int width = camera->getWidth(), height = camera->getHeight();
    glViewport(0, 0, width, height);
    glClearColor(0.05f, 0.09f, 0.07f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    newGuiFrame(d, width, height);
    drawTitle(s);
    d.gui->render();
    glutSwapBuffers();
    return true;
}

// Does nothing when a Gui frame is already open, so it may be called early by the scene and again
// by drawOverlays. The same test keeps follow, which counts the intro's frames, to one call a
// frame.
void beginOverlays(Session& s) {
    State& d = s.door;
    if (!d.on || !d.gui || d.title || gui::Gui::open() != nullptr)
        return;
    if (d.eagerFrames > 0)
        --d.eagerFrames;
    follow(s);
    const Camera* camera = Camera::instance();
    newGuiFrame(d, camera->getWidth(), camera->getHeight());
}

void drawOverlays(Session& s) {
    State& d = s.door;
    if (!d.on || !d.gui)
        return;
    if (d.title) {
        // A frame opened before the title screen came up is ended, not left open.
        if (gui::Gui::open() != nullptr)
            d.gui->render();
        return;
    }
    beginOverlays(s);
    const bool card = s.round.game && s.round.game->scorecardShown();
    // The end's choices are left off while the pause menu is up, so that only one menu can take a
    // click. The pause window is drawn after the card and lies over it.
    if (card)
        drawCardScreen(s, d.endShown && !d.paused);
    else if (d.endShown && !d.paused)
        drawEnd(s);
    if (d.paused)
        drawPause(s);
    else if (d.introShown && !card)
        drawIntro(s);
    d.gui->render();
}

// A pause menu or an end card asks for no frames of its own: it stands still until an input sets
// eagerFrames. The intro does ask, as only a drawn frame can notice that its time is over.
bool needsFrames(const Session& s) {
    const State& d = s.door;
    return d.on && (d.eagerFrames > 0 || d.introShown);
}

namespace {

// A key that moves or takes a row (no character typed) on the screen shown; false when none is.
bool menuKey(Session& s, MenuKey mk) {
    // The order of the tests is the order in which the screens lie over each other: settings over
    // title or pause, and pause over the end card. A new screen has to be placed here accordingly.
    State& d = s.door;
    if (d.settingsPage) {
        carryOut(s, d.settingsPage->key(mk, d.settings));
        return true;
    }
    if (d.title) {
        // The start case destroys d.title, so nothing after the switch uses it. The key counts as
        // taken even when the menu had no use for it.
        switch (d.title->key(mk)) {
        case TitleMenu::Action::start:
            startFromTitle(s);
            break;
        case TitleMenu::Action::settings:
            openSettings(s);
            break;
        case TitleMenu::Action::daily:
            startDaily(s);
            break;
        case TitleMenu::Action::quit:
            quit(s);
        case TitleMenu::Action::none:
            break;
        }
        return true;
    }
    if (!roundplay::active(s.round))
        return false;
    if (d.paused) {
        carryOut(s, d.pause.key(mk));
        return true;
    }
    if (d.endShown) {
        carryOut(s, d.end.key(mk));
        return true;
    }
    return false;
}

// The menus' reading of the pad: the left stick pushed well over counts as the cross, so
// either moves the focus (a push moves it once, as a press of the cross does).
PadState menuReading(PadState p) {
    // Half of the stick's way is the limit, so menuUp at 0.6 reads as up and at 0.4 as nothing.
    // Moving on from 0.6 to 0.9 is no new press, since both readings already say up.
    constexpr float pushed = 0.5f;
    p.up = p.up || p.menuUp > pushed;
    p.down = p.down || p.menuUp < -pushed;
    p.left = p.left || p.aim < -pushed;
    p.right = p.right || p.aim > pushed;
    return p;
}

} // namespace

bool pad(Session& s, const PadState& reading) {
    State& d = s.door;
    if (!d.on)
        return false;
    const PadState was = menuReading(d.lastPad);
    const PadState now = menuReading(reading);
    // Stored before any return, even while no screen is shown. A button already held when a menu
    // opens then counts as old and does not choose a row in it.
    d.lastPad = reading;
    const bool question = roundplay::active(s.round) && !s.round.question.empty() && !d.title;
    const bool screen =
        d.title || d.settingsPage || (roundplay::active(s.round) && (d.paused || d.endShown));
    if (!screen && !question)
        return false;
    // Pressed means down now and up in the last reading, so a held button acts once.
    const auto pressed = [&](bool PadState::*button) { return now.*button && !(was.*button); };
    // The former reading is tested too, so that the frame in which the last button is let go also
    // asks for more frames.
    if (!now.atRest() || !was.atRest())
        d.eagerFrames = eagerAfterInput;
    // The answer goes the way of a typed y or n, so the round needs no separate handling for the
    // pad.
    if (!screen) {
        // A question of the round: A says yes, B (or Back) no.
        if (pressed(&PadState::accept))
            frame::pressKey('y', 0, 0);
        else if (pressed(&PadState::back) || pressed(&PadState::scorecard))
            frame::pressKey('n', 0, 0);
        return true;
    }
    // Start closes the pause menu from any of its pages; elsewhere it takes the focused row
    // (the title screen, the end card) or leaves the settings page, as a player expects of it.
    if (pressed(&PadState::pause)) {
        if (d.paused) {
            // Closed properly before the pause ends, so that the changed settings are written and
            // the page is not left open over the running game.
            if (d.settingsPage)
                closeSettings(s);
            d.paused = false;
        } else {
            menuKey(s, d.settingsPage ? MenuKey::escape : MenuKey::enter);
        }
        return true;
    }
    // The table's order decides when several buttons go down in one frame: with up and accept
    // together, only up is carried out.
    const struct {
        bool PadState::*button;
        MenuKey key;
    } keys[] = {{&PadState::up, MenuKey::up},           {&PadState::down, MenuKey::down},
                {&PadState::left, MenuKey::left},       {&PadState::right, MenuKey::right},
                {&PadState::accept, MenuKey::enter},    {&PadState::back, MenuKey::escape},
                {&PadState::scorecard, MenuKey::escape}};
    for (const auto& k : keys)
        if (pressed(k.button)) {
            menuKey(s, k.key);
            // One press a frame: the screen it was for may be gone after it.
            break;
        }
    return true;
}

bool keyboard(Session& s, unsigned char key) {
    State& d = s.door;
    if (!d.on)
        return false;
    d.eagerFrames = eagerAfterInput;
    if (d.gui)
        d.gui->keyDown(key);
    MenuKey mk = MenuKey::character;
    const bool isMenuKey = menuKeyOf(key, mk);
    // Characters and backspace only have a use where names are typed. The other screens get the
    // moving keys alone and swallow the rest, so a letter typed in a menu does not work the club.
    const bool moves = isMenuKey && mk != MenuKey::character && mk != MenuKey::backspace;
    if (d.settingsPage) {
        if (moves)
            menuKey(s, mk);
        return true;
    }
    if (d.title) {
        // A control code that is no menu key is taken without effect, so that it does not reach
        // the game behind the title.
        if (!isMenuKey)
            return true;
        // A name is typed on the title screen: it takes the characters too.
        if (moves)
            return menuKey(s, mk);
        d.title->key(mk, key);
        return true;
    }
    if (!roundplay::active(s.round))
        return false;
    if (d.paused) {
        if (moves)
            menuKey(s, mk);
        return true;
    }
    // Characters go on to the game even at the end of the round, so its letter keys still work
    // while the end's choices are shown.
    if (d.endShown && moves)
        return menuKey(s, mk);
    // The first input ends the intro and still does what it does.
    d.introShown = false;
    // Esc answers a question the round asks on the screen (no) before it pauses.
    if (key == 27 && s.round.question.empty()) {
        // A replay under way ends: the pause menu is drawn over the game's own frames.
        aidsframe::stopReplay(s);
        // Once paused, mouse reports the buttons as taken, so a swing held now could not be
        // finished by its release.
        if (InputController* input = InputController::instance())
            input->cancelSwing();
        d.pause.open();
        d.paused = true;
        return true;
    }
    return false;
}

void keyboardUp(Session& s, unsigned char key) {
    if (s.door.on && s.door.gui) {
        // A release is passed to the Gui whatever screen is up and is not claimed, as a key may go
        // down on one screen and come up on another.
        s.door.eagerFrames = eagerAfterInput;
        s.door.gui->keyUp(key);
    }
}

bool special(Session& s, int key) {
    State& d = s.door;
    if (!d.on)
        return false;
    d.eagerFrames = eagerAfterInput;
    if (d.gui)
        d.gui->specialDown(key);
    // Tested before the menus, so full screen can be switched on each of the screens and during
    // play.
    if (key == GLUT_KEY_F11) {
        toggleFullScreen(d);
        return true;
    }
    MenuKey mk = MenuKey::up;
    // Special keys other than the arrows do nothing in a menu, but they are still taken while a
    // screen is up, to keep them from the game.
    if (!menuKeyOfSpecial(key, mk)) {
        d.introShown = false;
        return d.title || d.paused || d.endShown || d.settingsPage;
    }
    if (menuKey(s, mk))
        return true;
    d.introShown = false;
    return false;
}

void specialUp(Session& s, int key) {
    if (s.door.on && s.door.gui) {
        s.door.eagerFrames = eagerAfterInput;
        s.door.gui->specialUp(key);
    }
}

bool mouse(Session& s, int button, bool down, int x, int y) {
    State& d = s.door;
    if (!d.on)
        return false;
    d.eagerFrames = eagerAfterInput;
    // The Gui only notes the button here; a click on a row is found when the next frame draws it,
    // which eagerFrames makes sure will come.
    if (d.gui)
        d.gui->mouseButton(button, down, x, y);
    if (d.title || d.paused || d.endShown || d.settingsPage)
        return true;
    d.introShown = false;
    return false;
}

bool motion(Session& s, int x, int y) {
    State& d = s.door;
    if (!d.on)
        return false;
    if (d.gui)
        d.gui->mouseMove(x, y);
    // The settings page needs no test of its own, as it opens only over the title or the pause
    // menu. Moves during play ask for no frames here, so the pointer alone does not keep a resting
    // game drawing.
    const bool taken = d.title || d.paused || d.endShown;
    if (taken)
        d.eagerFrames = eagerAfterInput;
    return taken;
}

void loadSettings(Session& s) {
    State& d = s.door;
    d.settingsFile = settings::defaultPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (d.settingsFile.empty())
        return;
    std::string why;
    if (!settings::load(d.settingsFile, d.settings, why))
        console::err() << console::printable(d.program + ": " + why +
                                             ": the settings are not read; the defaults are used")
                       << std::endl;
    // Taken after loading, as the state to compare with later: if the player changes nothing, the
    // settings are equal to it when the game ends.
    d.settingsKept = d.settings;
}

void leave(Session& s) {
    State& d = s.door;
    if (!d.on)
        return;
    // In full screen the window is as large as the display, so the size already in the settings is
    // left as it is. A 1024 by 768 window thus keeps that size for the next start.
    if (!d.settings.fullScreen) {
        d.settings.windowWidth = glutGet(GLUT_WINDOW_WIDTH);
        d.settings.windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
    }
    keepSettings(d);
}

} // namespace frontdoor
