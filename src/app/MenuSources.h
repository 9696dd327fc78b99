// MenuSources: what the title screen lists and remembers. The player's settings (the window's
// last size, the names, the aids' defaults) and the list of courses (the shipped ones, those
// of the player's own folder, one opened by path), in the shapes the screens read them in.
//
// Until the settings file is kept, the settings here start from their defaults at each start
// and are not written: the screens read and change them as they will the kept ones.
#pragma once

#include <string>
#include <vector>

#include "play/round/Course.h"

namespace menusources {

struct Settings {
    bool fullScreen = false;
    int windowWidth = 0, windowHeight = 0; // window pixels; 0: not chosen yet
    bool sound = true;
    int volume = 100;
    bool aids = true;
    bool preview = false;
    float mouseSensitivity = 1.0f;
    bool framedCamera = true;
    int players = 1;
    std::vector<std::string> names; // up to 4
    bool antialias = true;
    bool ghost = true;
};

struct CourseEntry {
    std::string file, title;
    bool ok = false;
    std::string error;
    Course course; // when ok
};

// The shipped courses of installedDataDir ("": the current folder) in the order front, back,
// full; then every "*.course" of $XDG_DATA_HOME/fenlark/courses/ ($HOME/.local/share/... when
// unset or relative), by name; then openedFile, when not empty. A course that cannot be read
// is listed with its error.
std::vector<CourseEntry> listCourses(const std::string& installedDataDir, const char* xdgDataHome,
                                     const char* home, const std::string& openedFile);

} // namespace menusources
