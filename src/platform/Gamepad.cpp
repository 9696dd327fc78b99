/*
 * Turns the first usable SDL game controller into a PadState once per call of poll. start must
 * succeed first: until then poll gives the pad at rest and feedFromFile refuses. poll takes in
 * pending feed lines, lets SDL refresh its readings, replaces a controller that was pulled out,
 * and then maps sticks and buttons. The feed drives a virtual SDL joystick, which poll finds by
 * the same search as a real pad, so fed input takes the same path as real input.
 */
#include "platform/Gamepad.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>

namespace platform {

namespace {

// The largest magnitude of an axis reading.
constexpr double axisRange = 32767.0;
// What one poll reads of the feed at most, and the longest line it takes.
constexpr std::size_t feedChunk = 4096;
// Further characters of an overlong line are dropped until its line break, so input without line
// breaks cannot grow partial without bound.
constexpr std::size_t longestFeedLine = 200;

} // namespace

// Goes from the users to what they use: the opened handles are closed before the virtual device is
// detached, and SDL's subsystem, on which they depend, is given up last.
Gamepad::~Gamepad() {
    if (controller != nullptr)
        SDL_GameControllerClose(controller);
    if (virtualDevice != nullptr)
        SDL_JoystickClose(virtualDevice);
    if (virtualIndex >= 0)
        SDL_JoystickDetachVirtual(virtualIndex);
    if (feed >= 0)
        ::close(feed);
    if (running)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Calling it again changes nothing. After a failure running stays false, so a later call tries
// once more and the destructor has no subsystem to give back.
bool Gamepad::start() {
    if (running)
        return true;
    // The game must still end on a signal, and read the pad while its own window (which SDL
    // does not know) has the focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    // The state is read directly each frame: no event queue to fill up unread.
    SDL_GameControllerEventState(SDL_IGNORE);
    // With both kinds of events off, SDL no longer refreshes the pads from its event loop; poll
    // has to call SDL_GameControllerUpdate itself.
    SDL_JoystickEventState(SDL_IGNORE);
    running = true;
    return true;
}

float Gamepad::stick(int raw) {
    double v = double(raw) / axisRange;
    // -32768 / 32767 lies just below -1, so the clamp is needed for the full negative reading.
    if (v > 1.0)
        v = 1.0;
    if (v < -1.0)
        v = -1.0;
    const double magnitude = v < 0.0 ? -v : v;
    if (magnitude <= double(deadZone))
        return 0.0f;
    // Subtracting the dead zone first makes the reading grow from 0 at its edge instead of jumping
    // to 0.25. Raw 20000 is about 0.610, and (0.610 - 0.25) / 0.75 gives about 0.48.
    const double stretched = (magnitude - double(deadZone)) / (1.0 - double(deadZone));
    return float(v < 0.0 ? -stretched : stretched);
}

bool Gamepad::feedFromFile(const std::string& file, std::ostream& notices, std::string& reason) {
    if (!running || feed >= 0) {
        reason = running ? "a feed is already read" : "no game controller support";
        return false;
    }
    // Without O_NONBLOCK, opening a pipe would wait for a writer, and each later read in poll
    // could hold up the frame.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        reason = "is neither a regular file nor a pipe";
        return false;
    }
    // The device has as many axes and buttons as SDL's controller enums, so that applyFeedLine can
    // use an enum value directly as the joystick's axis or button index.
    virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                             SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    virtualDevice = virtualIndex >= 0 ? SDL_JoystickOpen(virtualIndex) : nullptr;
    if (virtualDevice == nullptr) {
        reason = std::string("no virtual game controller: ") + SDL_GetError();
        if (virtualIndex >= 0)
            SDL_JoystickDetachVirtual(virtualIndex);
        virtualIndex = -1;
        ::close(fd);
        return false;
    }
    // Set only once the device is open: feed >= 0 tells poll that virtualDevice can be written to.
    feed = fd;
    feedName = file;
    // Only the address is kept, so the stream must outlive the feeding.
    feedNotices = &notices;
    return true;
}

void Gamepad::applyFeedLine(const std::string& line) {
    ++feedLine;
    std::istringstream words(line);
    std::string kind, name, extra;
    long value = 0;
    bool ok = false;
    // The attempt to read a fourth word must fail: "button a 1 x" is refused as a whole, not taken
    // as "button a 1".
    if (words >> kind >> name >> value && !(words >> extra)) {
        if (kind == "button") {
            const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
            ok = b != SDL_CONTROLLER_BUTTON_INVALID && (value == 0 || value == 1) &&
                 SDL_JoystickSetVirtualButton(virtualDevice, int(b), Uint8(value)) == 0;
        } else if (kind == "axis") {
            const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
            // The range is checked before the cast, as 40000 would otherwise wrap to another
            // Sint16 value.
            ok = a != SDL_CONTROLLER_AXIS_INVALID && value >= -32768 && value <= 32767 &&
                 SDL_JoystickSetVirtualAxis(virtualDevice, int(a), Sint16(value)) == 0;
        }
    }
    if (!ok && feedNotices != nullptr)
        *feedNotices << feedName << ":" << feedLine
                     << ": not \"button NAME 0|1\" or \"axis NAME VALUE\"; skipped" << std::endl;
}

void Gamepad::readFeed() {
    char chunk[feedChunk];
    const ssize_t n = ::read(feed, chunk, sizeof chunk);
    // Nothing new is no error: 0 is the present end of the file, and a pipe may have no data yet.
    // The feed stays open, so lines appended later are read by a later poll.
    if (n <= 0)
        return;
    for (ssize_t i = 0; i < n; ++i) {
        if (chunk[i] == '\n') {
            // partial lives across polls, so a line cut by the end of a chunk is completed by the
            // next read before it is applied.
            applyFeedLine(partial);
            partial.clear();
        } else if (partial.size() <= longestFeedLine) {
            partial += chunk[i];
        }
    }
}

PadState Gamepad::poll() {
    PadState pad;
    if (!running)
        return pad;
    // Comes before the update, which carries the values set on the virtual device into this very
    // reading.
    if (feed >= 0)
        readFeed();
    SDL_GameControllerUpdate();
    if (controller != nullptr && !SDL_GameControllerGetAttached(controller)) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    // Also reached right after a pad was closed above, so another one already plugged in takes
    // over within the same poll.
    if (controller == nullptr) {
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count && controller == nullptr; ++i)
            if (SDL_IsGameController(i))
                controller = SDL_GameControllerOpen(i);
        if (controller == nullptr)
            return pad;
    }
    SDL_GameController* c = controller;
    const auto button = [c](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(c, b) != 0;
    };
    const auto axis = [c](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(c, a); };
    pad.connected = true;
    pad.aim = stick(axis(SDL_CONTROLLER_AXIS_LEFTX));
    pad.turnView = stick(axis(SDL_CONTROLLER_AXIS_RIGHTX));
    // SDL counts a stick pushed up as negative; the reading counts it up.
    pad.tiltView = -stick(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    pad.menuUp = -stick(axis(SDL_CONTROLLER_AXIS_LEFTY));
    // The trigger must be past half its travel: 16384 / 32767 is just over 0.5 and swings, 16383
    // does not.
    pad.swing = button(SDL_CONTROLLER_BUTTON_A) ||
                double(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / axisRange > double(triggerPressed);
    pad.pause = button(SDL_CONTROLLER_BUTTON_START);
    pad.zoomOut = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    pad.zoomIn = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    pad.framedView = button(SDL_CONTROLLER_BUTTON_Y);
    pad.holeView = button(SDL_CONTROLLER_BUTTON_X);
    pad.scorecard = button(SDL_CONTROLLER_BUTTON_BACK);
    pad.accept = button(SDL_CONTROLLER_BUTTON_A);
    pad.back = button(SDL_CONTROLLER_BUTTON_B);
    pad.up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad.down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad.left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad.right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    return pad;
}

} // namespace platform
