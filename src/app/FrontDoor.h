// FrontDoor: the screens around the game in its new modes (the title screen, a hole's intro,
// the pause menu, the end of a round) and the window they live in (its opening size, F11 for
// full screen). All are drawn with the Gui over, or instead of, the scene. The single hole of
// the current folder never opens any of them: without on, every call here does nothing.
//
// The session owns the State; the frame loop and the GLUT callbacks hand it their events first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/PadState.h"
#include "core/Timer.h"
#include "play/Menus.h"
#include "play/Settings.h"
#include "play/SettingsMenu.h"
#include "play/round/CourseList.h"
#include "render/Gui.h"

struct Session;

namespace frontdoor {

// How long a hole's intro stands over the view unless an input comes first: these seconds and
// at least this many frames (as many as the seconds take at full pace), so that a machine too
// busy to draw them all still shows the intro for as long as a fast one does, in frames.
constexpr double introSeconds = 4.0;
constexpr int introFrames = 240;

struct State {
    bool on = false;         // a new mode: the screens are offered
    bool titleFirst = false; // the game opens on the title screen
    std::unique_ptr<gui::Gui> gui;
    Settings settings;
    Settings settingsKept;    // as the file had them (or as last written): a save only on a change
    std::string settingsFile; // empty: no settings are kept
    std::string program = "fenlark"; // for messages
    std::string openedCourse;        // a course named on the command line, listed too

    std::vector<CourseEntry> courses; // behind the title screen
    std::unique_ptr<TitleMenu> title; // the title screen, while shown
    bool paused = false;
    PauseMenu pause;
    // The settings page, while shown: over the title screen or in the pause menu.
    std::unique_ptr<SettingsMenu> settingsPage;
    PadState lastPad; // the pad's reading the screens saw last, for its presses
    EndMenu end;
    bool endShown = false;
    // The intro: the turn it was shown for, and until when.
    int introHole = -1, introPlayer = -1;
    bool introShown = false;
    double introUntil = 0.0;
    int introFramesLeft = 0;
    std::vector<std::string> introLines; // the description: the hole file's comments
    std::vector<std::string> names;      // the round's players, as the title screen named them
    Timer clock;
    double lastFrame = 0.0;
    // Frames still to draw after an event a screen took: the Gui shows some of what an input
    // did (a window opened, a hover) only a frame or two later.
    int eagerFrames = 0;
};

// Before the window opens: the settings kept from the last game (a damaged file is said once
// and left as it is; the defaults are used).
void loadSettings(Session& session);
// Once the window exists: the Gui.
void start(Session& session);
// The title screen, with the courses listed afresh; prints "Fenlark: choose a course".
void openTitle(Session& session);
bool titleShown(const Session& session);

// The frame: true when the title screen took it whole (drawn and swapped).
bool display(Session& session);
// Whether the round stands still this frame (the title screen, the pause menu).
bool frozen(const Session& session);
// In a round, after the scene and before its text: opens the Gui's frame, so that the round's
// text (the heads-up line, messages, notices, the aids' words) is drawn in the Gui's font.
void beginOverlays(Session& session);
// Then the intro, the pause menu or the end card, and the frame drawn.
void drawOverlays(Session& session);
// Whether a screen still changes with no input: the intro standing for its time, or the Gui
// drawing what the last input did.
bool needsFrames(const Session& session);

// The frame's reading of the pad; true when a screen took it (the title screen, the pause
// menu, the settings page, the end card, a question the round asks): its presses move and
// take the rows as the keys do (the cross, A Enter, B and Back Esc; Start closes the pause
// menu; A answers yes and B no), and the game must not see it.
bool pad(Session& session, const PadState& pad);

// GLUT's events; true when a screen took the event (the game must not see it).
bool keyboard(Session& session, unsigned char key);
void keyboardUp(Session& session, unsigned char key);
bool special(Session& session, int key);
void specialUp(Session& session, int key);
bool mouse(Session& session, int button, bool down, int x, int y);
bool motion(Session& session, int x, int y);

// Before the game ends: the settings kept, when the player changed any (the window's size too).
void leave(Session& session);

} // namespace frontdoor
