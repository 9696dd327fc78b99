/*
 * Takes a request for a nine through cache lookup, generation and set-up, keeping all its progress
 * in the session's daily state. Both entry points resolve the request into folders and try the
 * cache; on a miss the generator is launched as a child process, and display polls it once a frame
 * until finish or fail. The wanted flag drives the rest: resolve raises it, setUp or cancel lowers
 * it, and while it is up display and keyboard keep frames and keys from the game. A non-empty
 * failure text switches the screen from progress to the error. From the command line,
 * fromCommandLine has to run before startWindow, which launches only what the cache did not
 * supply.
 */
#include "app/DailyStart.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <imgui.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <ostream>
#include <unistd.h>

#include "app/Commands.h"
#include "app/RoundPlay.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "core/ConsoleOutput.h"
#include "core/DaySeed.h"
#include "core/TextFile.h"
#include "platform/DataDirectory.h"
#include "play/CommandLine.h"
#include "render/Camera.h"

namespace dailystart {

namespace {

namespace fs = std::filesystem;

const ImVec4 gold(1.0f, 0.82f, 0.1f, 1.0f);
const ImVec4 refusalRed(1.0f, 0.45f, 0.4f, 1.0f);
constexpr int eagerAfterChange = 6;

// The request asked for, its folders and its round's players; false with error when it
// cannot be made (a test variable of the wrong form, no cache folder).
bool resolve(State& d, bool day, const std::string& seedText, std::string& error) {
    // Built in a local and copied into the state only after the checks that can fail, so a refused
    // request leaves the previous request and folder names as they were.
    daily::Request request;
    if (day) {
        const std::string date = today(error);
        if (date.empty())
            return false;
        if (!daily::requestDay(date, request)) {
            error = "today's date " + date + " is no day of the years 1970 to 9999";
            return false;
        }
    } else if (!daily::requestSeed(seedText, request)) {
        error = "--seed " + console::quotable(seedText, 40) + ": not a seed";
        return false;
    }
    if (const char* holes = std::getenv("FENLARK_TEST_HOLES")) {
        if (!daily::readTestHoles(holes, request.holes)) {
            error = "FENLARK_TEST_HOLES " + console::quotable(holes, 40) +
                    ": not a whole number from 1 to 9";
            return false;
        }
    }
    d.root = daily::cacheRoot(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    if (d.root.empty()) {
        error = "neither XDG_CACHE_HOME nor HOME is an absolute path, so there is no folder to "
                "make the nine in";
        return false;
    }
    d.request = request;
    d.folder = (fs::path(d.root) / daily::folderName(request)).string();
    // The work folder is hidden and carries this process's id, as in ".<name>.making-4321", so two
    // games making the same nine never write into one folder. It sits in the same root as the
    // final folder, which lets finish move it there with a plain rename.
    d.work = (fs::path(d.root) /
              ("." + daily::folderName(request) + ".making-" + std::to_string(long(getpid()))))
                 .string();
    d.wanted = true;
    // From here the state describes a fresh making: an old failure text would otherwise keep the
    // error screen up, and the bar starts at 0 of the holes asked for until the first progress
    // line arrives.
    d.eagerFrames = eagerAfterChange;
    d.failure.clear();
    d.done = 0;
    d.of = request.holes;
    return true;
}

// The nine of the cache folder set up as the session's round; false (said on the error
// stream) when it cannot be, which a check just before makes rare.
bool setUp(Session& s, const std::string& folder, std::uint32_t code) {
    State& d = s.daily;
    Course course;
    std::string error;
    if (!loadCourse((fs::path(folder) / daily::courseFile).string(), course, &error)) {
        console::err() << console::printable(s.door.program + ": " + error) << std::endl;
        return false;
    }
    // Composed before the course is moved into the round below, since it reads the course. It is
    // only stored here; announce prints it later.
    d.announcement = daily::announcement(d.request, course, code);
    // A made nine carries no pictures or sounds: the installed game's, else the current
    // folder's, as the single hole reads them.
    s.assetFolder = platform::installedDataDirectory();
    roundplay::setup(s.round, std::move(course), d.players, openBests(s.door.program), d.names);
    // Lowered only on success. After a failed set-up the nine still counts as wanted, so the
    // caller can go on to make it.
    d.wanted = false;
    return true;
}

// The cache's nine, when it is there whole: set up (true). A damaged one is said and removed,
// to be made again.
bool fromCache(Session& s) {
    State& d = s.daily;
    std::uint32_t code = 0;
    std::string why;
    switch (daily::check(d.folder, code, why)) {
    case daily::CacheStatus::complete:
        // A folder that passes the check but cannot be set up leaves the switch and is removed
        // below, just like a damaged one.
        if (!setUp(s, d.folder, code))
            break;
        console::out() << "The nine is taken from the cache: " << console::printable(d.folder)
                       << std::endl;
        return true;
    case daily::CacheStatus::missing:
        return false;
    case daily::CacheStatus::damaged:
        console::err() << console::printable(d.folder + ": " + why + "; it is made again")
                       << std::endl;
        break;
    }
    std::error_code ec;
    fs::remove_all(d.folder, ec);
    return false;
}

// Turns the progress screen into the error screen: wanted stays as it is, and the non-empty
// failure text is what draw looks at. The generator is stopped before its folder is removed, so
// that it cannot write there again during or after the removal.
void fail(Session& s, const std::string& why) {
    State& d = s.daily;
    d.failure = why;
    d.eagerFrames = eagerAfterChange;
    if (d.child)
        d.child->stop();
    std::error_code ec;
    fs::remove_all(d.work, ec);
    console::err() << console::printable(s.door.program + ": the nine could not be made: " + why)
                   << std::endl;
}

// Folders a game left while it made this nine and then crashed: the game named in each is
// gone, so nothing will finish them.
void removeAbandoned(const State& d) {
    const std::string prefix = "." + daily::folderName(d.request) + ".making-";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(d.root, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        int pid = 0;
        // The text after the prefix must be a whole number of at least 1. Zero and negative
        // numbers would mean process groups to kill, not one process, so such names are passed
        // over.
        if (!textfile::readWholeNumber(std::string_view(name).substr(prefix.size()), 1,
                                       std::numeric_limits<int>::max(), pid))
            continue;
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; a refusal for lack of permission means it is alive under another user, and its
        // folder is kept.
        if (kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
            std::error_code removed;
            fs::remove_all(e.path(), removed);
        }
    }
}

void launch(Session& s) {
    State& d = s.daily;
    const std::string program = platform::generatorProgram();
    if (program.empty()) {
        fail(s, "fenlark-gen, the program that makes it, is not installed beside the game");
        return;
    }
    std::error_code ec;
    fs::create_directories(d.root, ec);
    // This process's own folder name is cleared separately: removeAbandoned would find the id in
    // it alive, namely this game, and keep a leftover from an earlier process that had the same
    // id.
    fs::remove_all(d.work, ec);
    removeAbandoned(d);
    d.child = std::make_unique<platform::ChildProcess>();
    d.lastError.clear();
    std::string reason;
    if (!d.child->start(program, daily::generatorArguments(d.request, d.work), reason)) {
        fail(s, program + ": " + reason);
        return;
    }
    console::out() << console::printable(daily::makingTitle(d.request)) << ": " << d.request.holes
                   << (d.request.holes == 1 ? " hole" : " holes") << " to prove" << std::endl;
}

// Expects the round to be set up already. The front door's title, pause and end state is cleared
// first, then the line setUp stored is printed, and only then does the round start.
void begin(Session& s) {
    frontdoor::State& door = s.door;
    door.title.reset();
    door.paused = false;
    door.endShown = false;
    door.introHole = door.introPlayer = -1;
    announce(s);
    beginRound(s);
}

// The generator's folder sealed, moved into the cache and checked; the round begun.
void finish(Session& s) {
    State& d = s.daily;
    std::string reason;
    if (!daily::seal(d.work, reason)) {
        fail(s, "fenlark-gen left no whole course: " + reason);
        return;
    }
    std::error_code ec;
    // The old folder goes first because a rename cannot replace a directory that still has files
    // in it. The error code that counts is the rename's, which overwrites this one.
    fs::remove_all(d.folder, ec);
    fs::rename(d.work, d.folder, ec);
    if (ec) {
        fail(s, d.folder + ": " + ec.message());
        return;
    }
    std::uint32_t code = 0;
    // The moved folder is checked again as any cached nine would be, and the check also yields the
    // code that setUp needs for the announcement.
    if (daily::check(d.folder, code, reason) != daily::CacheStatus::complete) {
        fail(s, d.folder + ": " + reason);
        return;
    }
    d.child.reset();
    if (!setUp(s, d.folder, code)) {
        fail(s, d.folder + ": the course cannot be played");
        return;
    }
    begin(s);
}

void poll(Session& s) {
    State& d = s.daily;
    if (!d.child)
        return;
    // Asked before the lines are taken. If the generator ends between the two steps, that is
    // noticed on the next poll, after its last lines have had another chance to be read.
    const bool ended = d.child->finished();
    for (const std::string& line : d.child->takeOutputLines()) {
        int done = 0, of = 0;
        if (daily::readProgress(line, done, of)) {
            d.done = done;
            d.of = of;
            console::out() << console::printable(daily::makingTitle(d.request)) << ": hole " << done
                           << " of " << of << " proved" << std::endl;
        }
    }
    for (const std::string& line : d.child->takeErrorLines()) {
        console::err() << console::printable(line) << std::endl;
        // Kept so that a failure can quote it: status 3 after the line "disk full" gives
        // "fenlark-gen ended with status 3: disk full".
        d.lastError = line;
    }
    if (!ended)
        return;
    const int status = d.child->exitStatus();
    if (status == 0) {
        finish(s);
        return;
    }
    fail(s, "fenlark-gen " +
                (status < 0 ? std::string("was stopped by a signal")
                            : "ended with status " + std::to_string(status)) +
                (d.lastError.empty() ? "" : ": " + d.lastError));
}

void cancel(Session& s) {
    State& d = s.daily;
    // The way out depends on where the nine was asked for. The generator is stopped before its
    // folder is removed, and wanted is lowered before the title opens, so that display gives the
    // frames back to it.
    const bool title = d.fromTitle;
    if (d.child)
        d.child->stop();
    d.child.reset();
    std::error_code ec;
    fs::remove_all(d.work, ec);
    d.wanted = false;
    d.failure.clear();
    console::out() << "The nine was not made" << std::endl;
    if (title)
        frontdoor::openTitle(s);
    else
        commands::quitGame(s);
}

void draw(Session& s) {
    State& d = s.daily;
    const ImGuiIO& io = ImGui::GetIO();
    // Centred across, with its top edge at 30% of the height: in a 1000 by 800 display the window
    // is 700 wide and starts at 240. A height of 0 lets it fit its content.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.3f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.7f, 0.0f));
    ImGui::Begin("making", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs);
    ImGui::SetWindowFontScale(1.5f);
    ImGui::TextColored(gold, "%s", daily::makingTitle(d.request).c_str());
    ImGui::SetWindowFontScale(1.0f);
    if (d.failure.empty()) {
        // Guards the division while no total is known; 3 of 9 fills a third of the bar.
        const float part = d.of > 0 ? float(d.done) / float(d.of) : 0.0f;
        const std::string label = std::to_string(d.done) + " of " + std::to_string(d.of) +
                                  (d.of == 1 ? " hole" : " holes") + " proved";
        ImGui::ProgressBar(part, ImVec2(-1.0f, 0.0f), label.c_str());
        ImGui::TextDisabled("Each hole is played on the real physics before it is offered.");
        ImGui::TextDisabled(d.fromTitle ? "Esc: back to the title   Q: quit" : "Esc or Q: quit");
    } else {
        // Wraps at the window's right edge, since a reason with a path in it can be longer than
        // one line.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextColored(refusalRed, "The nine could not be made: %s", d.failure.c_str());
        ImGui::PopTextWrapPos();
        ImGui::TextDisabled(d.fromTitle ? "Esc: back to the title   Q: quit" : "Esc or Q: quit");
    }
    ImGui::End();
}

} // namespace

std::string today(std::string& error) {
    if (const char* fixed = std::getenv("FENLARK_TEST_DATE")) {
        std::uint64_t seed = 0;
        // The seed is read only to check the form; the text itself is returned.
        if (!dayseed::readDay(fixed, seed)) {
            error = "FENLARK_TEST_DATE " + console::quotable(fixed, 40) +
                    ": not a day written YYYY-MM-DD";
            return "";
        }
        return fixed;
    }
    const std::string date = dayseed::dayOf(std::time(nullptr));
    if (date.empty())
        error = "the clock gives no date";
    return date;
}

void fromCommandLine(Session& s, bool day, const std::string& seedText, int players,
                     const std::vector<std::string>& names) {
    State& d = s.daily;
    std::string error;
    if (!resolve(d, day, seedText, error)) {
        console::err() << console::printable(s.door.program + ": " + error) << std::endl;
        std::exit(CommandLine::usageErrorStatus);
    }
    // Set before the cache is tried, because setUp hands the players and names to the round. The
    // result of fromCache can be ignored: on a miss wanted stays true and startWindow picks it up.
    d.players = players;
    d.names = names;
    d.fromTitle = false;
    fromCache(s);
}

void fromTitle(Session& s, int players, const std::vector<std::string>& names) {
    State& d = s.daily;
    std::string error;
    d.players = players;
    d.names = names;
    d.fromTitle = true;
    s.door.title.reset();
    if (!resolve(d, true, "", error)) {
        // A refused request never reached the line in resolve that raises this, and without it the
        // error screen would not be shown.
        d.wanted = true;
        fail(s, error);
        return;
    }
    if (fromCache(s)) {
        begin(s);
        return;
    }
    launch(s);
}

bool startWindow(Session& s) {
    State& d = s.daily;
    if (!d.wanted)
        return false;
    // Also true when the launch failed: the nine is still wanted, so the screen is needed to show
    // why.
    launch(s);
    return true;
}

void announce(Session& s) {
    State& d = s.daily;
    if (d.announcement.empty())
        return;
    console::out() << d.announcement << std::endl;
    d.announcement.clear();
}

bool shown(const Session& s) {
    return s.daily.wanted;
}

bool display(Session& s) {
    State& d = s.daily;
    if (!d.wanted || !s.door.gui)
        return false;
    if (d.eagerFrames > 0)
        --d.eagerFrames;
    poll(s);
    // The round may have begun, or the title come back, in the poll.
    if (!d.wanted)
        return false;
    const Camera* camera = Camera::instance();
    const int width = camera->getWidth(), height = camera->getHeight();
    glViewport(0, 0, width, height);
    glClearColor(0.05f, 0.09f, 0.07f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const double t = d.clock.elapsedSeconds();
    s.door.gui->newFrame(width, height, float(t - d.lastFrame));
    d.lastFrame = t;
    draw(s);
    s.door.gui->render();
    glutSwapBuffers();
    return true;
}

bool keyboard(Session& s, unsigned char key) {
    if (!s.daily.wanted)
        return false;
    if (key == 'q' || key == 'Q') {
        // Has to come first, because quitGame ends the process and does not return.
        stop(s);
        commands::quitGame(s);
    }
    if (key == 27)
        cancel(s);
    // Every other key is swallowed too, so none reaches the title or the game behind this screen.
    return true;
}

// The eager count keeps frames coming when there is no child. If the generator program is not
// found, for instance, six more frames show the error and then drawing on its own account ends.
bool needsFrames(const Session& s) {
    // The generator's lines are read once a frame.
    return s.daily.wanted && (s.daily.child != nullptr || s.daily.eagerFrames > 0);
}

void stop(Session& s) {
    State& d = s.daily;
    if (!d.child)
        return;
    d.child->stop();
    d.child.reset();
    std::error_code ec;
    fs::remove_all(d.work, ec);
}

} // namespace dailystart
