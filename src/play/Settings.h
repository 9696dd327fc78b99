// Settings: what the player chose for the game, kept between games in a small text file.
//
// The file is $XDG_CONFIG_HOME/fenlark/settings.ini ($HOME/.config/fenlark/settings.ini when
// that is unset or not an absolute path), one "key = value" a line:
//   # Fenlark settings
//   full_screen = no
//   window_width = 1200          (0: not chosen, the game picks a size that fits the screen)
//   volume = 80
//   name1 = Ann
// Lines whose first character past the blanks is "#" or ";" are comments, and so are blank
// lines; a "#" later in a line is part of the value (a name may hold one). Booleans are yes or
// no (true/false and on/off are read as well). A key left out keeps its default. Smoothing
// (antialias) is auto, yes or no: auto leaves it to the game, which smooths only on a graphics
// card (a software renderer loses about a fifth of its frame rate to it).
//
// A file that cannot be used (an unknown key, a key given twice, a bad or out-of-range value,
// a line without "=", more than maxFileBytes, not a regular file) is not used at all: load
// gives the defaults and says why, naming the file and the line. The game reports it once
// and leaves the file as it is; it only saves when the player changes a setting (saveChanged
// says so for it), and that save then replaces the damaged file with a good one.
//
// save writes the whole file atomically, as the scores file is written (core/FileWriter):
// the old file or the new one, never a mix; through a symbolic link to its target; with the
// old file's permissions. The owner's comment lines stay where they were and each key's line
// is rewritten in place; keys not in the file yet are added at the end.
//
// Nothing here prints or throws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Whether the window's edges are smoothed (multisampled).
enum class Antialias { automatic, on, off };

struct Settings {
    static constexpr int maxPlayers = 4;
    static constexpr int minWindowWidth = 320;    // pixels; smaller is no window to play in
    static constexpr int minWindowHeight = 200;   // pixels
    static constexpr int maxWindowSide = 16384;   // pixels; beyond any screen made
    static constexpr float minSensitivity = 0.1f; // times the normal turn a pixel of drag gives
    static constexpr float maxSensitivity = 10.0f;
    static constexpr std::size_t maxNameLength = 24; // characters (UTF-8 code points)

    bool fullScreen = false;
    int windowWidth = 0, windowHeight = 0; // pixels; 0: not chosen
    bool sound = true;
    int volume = 100; // per cent
    bool aids = true;
    bool preview = false;
    float mouseSensitivity = 1.0f;
    bool framedCamera = true;
    int players = 1;
    std::vector<std::string> names; // up to maxPlayers; an empty one is a player without a name
    Antialias antialias = Antialias::automatic;
    bool ghost = true;

    bool operator==(const Settings&) const = default;
};

namespace settings {

constexpr std::size_t maxFileBytes = 64u << 10;

// $XDG_CONFIG_HOME/fenlark/settings.ini, or $HOME/.config/fenlark/settings.ini when the first
// is unset or not an absolute path; empty when neither gives an absolute path.
std::string defaultPath(const char* xdgConfigHome, const char* home);

// Reads the file into out. A missing file gives the defaults and true. A damaged one gives
// the defaults, false, and why: "FILE:LINE: reason" (or "FILE: reason" for the whole file).
bool load(const std::string& path, Settings& out, std::string& why);

// Reads a settings file's text into out (left as it was on failure); line is the line at
// fault, why the reason without the file's name ("unknown setting \"colour\"").
bool read(std::string_view text, Settings& out, int& line, std::string& why);

// The file's text for s, keeping the comment lines and the order of keys of old (the text of
// the file as it is; empty for a new file). False, with why, for a setting that cannot be
// written as it would be read back (out of range, a name that is no name).
bool format(const Settings& s, std::string_view old, std::string& text, std::string& why);

// Writes s to path atomically, making the file's folder when needed. False, with why ("FILE:
// reason"), when a setting cannot be written, the path is there and no regular file (a
// folder), or the folder cannot be written; the file is then as it was.
bool save(const std::string& path, const Settings& s, std::string& why);

// What the game calls when the player may have changed something: saves only when now differs
// from before (what was loaded or last saved), so that a damaged file stays as it is until
// the player changes a setting. True when nothing needed saving or the save succeeded.
bool saveChanged(const std::string& path, const Settings& before, const Settings& now,
                 std::string& why);

// A player's name as typed (on the command line, in the settings file or on the title
// screen): the blanks at either end trimmed, then valid UTF-8 of 1 to maxNameLength
// characters with no control character. False, with why ("is empty", "has a control
// character", ...), otherwise.
bool readName(std::string_view text, std::string& name, std::string& why);

// The smoothing the window is opened with: FENLARK_ANTIALIAS (environment: "0" none, "1"
// smoothed) wins over the setting; anything else in it is ignored. The result is still auto
// when neither says yes or no.
Antialias antialiasChosen(Antialias setting, const char* environment);
// Whether a GL renderer's name (GL_RENDERER) is one of Mesa's software renderers (llvmpipe,
// softpipe, swrast), where smoothing costs about a fifth of the frame rate.
bool softwareRenderer(std::string_view renderer);

} // namespace settings
