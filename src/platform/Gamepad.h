// Gamepad: the first game controller SDL knows of, read once a frame into the game's own
// terms (PadState). SDL's game controller interface gives every supported pad the same
// layout, so one mapping serves all: the left stick aims, A or the right trigger held swings,
// Start pauses, the shoulders zoom, the right stick turns and tilts the view, Y frames the
// shot again, X shows the whole hole and Back the scorecard. In the menus the cross moves, A
// takes and B goes back. A pad may come and go while the
// game runs; with none (or without SDL's support for them) every reading is the pad at rest.
//
// Only the round and a hole named on the command line start it: the single hole never opens
// SDL's controller support.
#pragma once

#include <iosfwd>
#include <string>

#include "core/PadState.h"

struct _SDL_GameController;
struct _SDL_Joystick;

namespace platform {

class Gamepad {
public:
    // A stick nearer its centre than this share of its travel reads as centred, so that a
    // worn stick does not turn the aim on its own.
    static constexpr float deadZone = 0.25f;
    // The right trigger swings once pressed past this share of its travel.
    static constexpr float triggerPressed = 0.5f;

    Gamepad() = default;
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Starts SDL's game controller support; false when it cannot be had (the pad stays absent).
    bool start();
    bool started() const { return running; }
    // The pad's state now; a pad plugged in since the last reading is opened, one pulled out
    // closed.
    PadState poll();

    // For the window tests only (FENLARK_TEST_GAMEPAD): attaches SDL's virtual game controller
    // and, each poll, sets it from the lines appended to file since: "button NAME 0|1" and
    // "axis NAME VALUE", NAME as SDL's game controller names it (a, start, leftx,
    // righttrigger...), VALUE a raw axis reading. The file must be a regular file or a pipe,
    // and is never waited on. A line that is not one of these is reported on notices and
    // skipped. False, with the reason, when the file or the device cannot be had.
    bool feedFromFile(const std::string& file, std::ostream& notices, std::string& reason);

    // A stick's raw axis (-32768 to 32767) as the reading takes it: the dead zone removed and
    // the rest stretched to the full -1 to 1, up negative as SDL gives it.
    static float stick(int raw);

private:
    void readFeed();
    void applyFeedLine(const std::string& line);

    bool running = false;
    // The test feed: its file, what is read of a line not yet ended, the virtual device.
    int feed = -1;
    std::string feedName, partial;
    std::ostream* feedNotices = nullptr;
    int virtualIndex = -1;
    _SDL_Joystick* virtualDevice = nullptr;
    long feedLine = 0;
    _SDL_GameController* controller = nullptr;
};

} // namespace platform
