// DailyStart: a nine made from a seed (today's, or a seed the player names) brought to play.
// A nine kept in the cache folder, whole and unchanged, is played at once; otherwise the
// generator (fenlark-gen, a program of its own) makes it while the window shows a progress
// bar, then its folder is sealed and moved into the cache and the round begins. Esc cancels
// (back to the title screen when it was chosen there, else the game ends), Q quits; the
// generator is killed and reaped either way. A generator that is missing or fails is said on
// the console and on the screen.
//
// FENLARK_TEST_DATE=YYYY-MM-DD stands for today's date (UTC) and FENLARK_TEST_HOLES=K (1 to 9)
// makes a shorter course of the same seeds, for the window tests; each is refused unless it is
// exactly of that form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Timer.h"
#include "platform/ChildProcess.h"
#include "play/round/DailyCourse.h"

struct Session;

namespace dailystart {

struct State {
    bool wanted = false; // a nine asked for and not yet begun
    daily::Request request;
    std::string root;   // the cache folder
    std::string folder; // the nine's folder in it
    std::string work;   // where the generator writes it
    int players = 1;
    std::vector<std::string> names;
    bool fromTitle = false; // Esc goes back to the title screen
    std::unique_ptr<platform::ChildProcess> child;
    int done = 0, of = 0;  // holes proved, of how many
    std::string failure;   // shown on the screen once the making failed
    std::string lastError; // the generator's last line on its error stream
    // Frames still to draw after the screen changed: the Gui sizes a new window a frame or two
    // after it is first drawn.
    int eagerFrames = 0;
    std::string announcement; // printed as the round begins
    Timer clock;
    double lastFrame = 0.0;
};

// Today's date as the game takes it (FENLARK_TEST_DATE when it is set); "" with error when
// the variable is set but no day.
std::string today(std::string& error);

// From the command line, before the window opens: --daily (day) or --seed seedText. A nine in
// the cache is set up as the round at once; otherwise it is made once the window is open.
// A test variable of the wrong form, or no cache folder, ends the program with status 2.
void fromCommandLine(Session& session, bool day, const std::string& seedText, int players,
                     const std::vector<std::string>& names);
// From the title screen: today's nine, with the title's players and names.
void fromTitle(Session& session, int players, const std::vector<std::string>& names);

// Once the window is open: starts the generator when a nine is wanted and not set up; true
// when the progress screen took the start.
bool startWindow(Session& session);
// The line that names the nine, once, just before its round begins.
void announce(Session& session);

// Whether the progress screen (or its failure) is shown.
bool shown(const Session& session);
// The frame, while shown: the generator's lines read, the screen drawn and swapped; true when
// it took the frame.
bool display(Session& session);
bool keyboard(Session& session, unsigned char key);
bool needsFrames(const Session& session);
// The generator killed and reaped, before the game ends.
void stop(Session& session);

} // namespace dailystart
