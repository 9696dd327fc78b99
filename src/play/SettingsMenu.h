// SettingsMenu: the settings page, offered by the title screen and the pause menu. It changes
// the Settings it is handed and says which row it changed; the program applies that change at
// once where it can (the window, the mixer's volume, the aim's sensitivity, the smoothing of a
// window opened with samples) and keeps the file up to date when the page is left.
//
// A column of rows as every menu: Up, Down and Tab move the focus; Left and Right change the
// focused row's value (a switch flips, a slider steps, clamped at its ends); Enter flips a
// switch or takes Back; Escape goes back. A click on a switch's row flips it, on a slider's row
// it only focuses it: the slider beside it takes the mouse (setVolume, setSensitivity).
#pragma once

#include <string>
#include <vector>

#include "play/Menus.h"
#include "play/Settings.h"

class SettingsMenu {
public:
    enum class Row {
        fullScreen,
        sound,
        volume,
        aids,
        preview,
        framedCamera,
        sensitivity,
        smoothing,
        ghost,
        back
    };
    enum class Action { none, changed, back };

    static constexpr int volumeStep = 10; // per cent a Left or Right

    // The row the focus is on, and the row the last Action::changed was for.
    Row focusedRow() const { return Row(list.focus); }
    int focus() const { return list.focus; }
    Row changedRow() const { return changed; }

    Action key(MenuKey k, Settings& s);
    Action click(int index, Settings& s);
    // From a slider: the value clamped to its range; changed when it differs.
    Action setVolume(int percent, Settings& s);
    Action setSensitivity(float times, Settings& s);

    // The page's rows for s, in order: "Sound: on", "Volume: 80%", ..., "Back".
    static std::vector<std::string> rows(const Settings& s);
    static constexpr int rowCount = int(Row::back) + 1;

    // The sensitivity a step up or down from now on the page's ladder of values.
    static float sensitivityStep(float now, int step);
    static bool slider(Row row) { return row == Row::volume || row == Row::sensitivity; }

private:
    Action change(Row row, int step, Settings& s);

    MenuList list{0, rowCount};
    Row changed = Row::back;
};
