/*
 * Turns keys, clicks and slider moves into edits of the caller's Settings, and builds the page's
 * text from them. Keys and clicks that alter a row meet in change, which edits one field and
 * compares the whole with a copy taken before, so a step past a slider's end reports none. The
 * slider setters compare their clamped value instead. The changed row is stored only when
 * Action::changed is returned, so changedRow means something only after that.
 */
#include "play/SettingsMenu.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

// The sensitivities Left and Right step through: finer near the normal turn, where players
// tune it, coarser toward the ends.
constexpr float ladder[] = {0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f,
                            2.0f, 2.5f,  3.0f, 4.0f,  5.0f, 7.5f,  10.0f};
// sensitivityStep falls back on these two limits when no rung lies further on, so the ladder's
// ends must equal them. Its scans also need the rungs in ascending order.
static_assert(ladder[0] == Settings::minSensitivity);
static_assert(ladder[std::size(ladder) - 1] == Settings::maxSensitivity);

std::string onOff(bool on) {
    return on ? "on" : "off";
}

std::string sensitivityText(float v) {
    char buffer[32];
    // to_chars gives the shortest text that reads back as the same float, whatever the locale:
    // 1.0f becomes "1". It writes no terminating zero, hence the string built from the range.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : "?";
}

} // namespace

// The value need not be a rung, since the slider can set one in between: from 1.1 a step up gives
// 1.25 and a step down 1. Only the sign of step counts.
float SettingsMenu::sensitivityStep(float now, int step) {
    if (step > 0) {
        for (const float v : ladder)
            if (v > now)
                return v;
        return Settings::maxSensitivity;
    }
    if (step < 0) {
        for (auto it = std::rbegin(ladder); it != std::rend(ladder); ++it)
            if (*it < now)
                return *it;
        return Settings::minSensitivity;
    }
    return now;
}

// The order must match Row, because click turns a row's index straight into a Row.
std::vector<std::string> SettingsMenu::rows(const Settings& s) {
    std::string smoothing = "Smooth edges:  ";
    switch (s.antialias) {
    case Antialias::automatic:
        smoothing += "auto (on a graphics card)";
        break;
    case Antialias::on:
        smoothing += "on";
        break;
    case Antialias::off:
        smoothing += "off";
        break;
    }
    return {std::string("Window:  ") + (s.fullScreen ? "full screen" : "a window") + "  (F11)",
            "Sound:  " + onOff(s.sound),
            "Volume:  " + std::to_string(s.volume) + "%",
            "Aids at the start of a round:  " + onOff(s.aids),
            "Shot preview at the start of a round:  " + onOff(s.preview),
            "Framed camera:  " + onOff(s.framedCamera),
            "Mouse sensitivity:  " + sensitivityText(s.mouseSensitivity),
            smoothing,
            "Ghost ball:  " + onOff(s.ghost),
            "Back"};
}

SettingsMenu::Action SettingsMenu::change(Row row, int step, Settings& s) {
    const Settings before = s;
    switch (row) {
    case Row::fullScreen:
        s.fullScreen = !s.fullScreen;
        break;
    case Row::sound:
        s.sound = !s.sound;
        break;
    case Row::volume:
        s.volume = std::clamp(s.volume + step * volumeStep, 0, 100);
        break;
    case Row::aids:
        s.aids = !s.aids;
        break;
    case Row::preview:
        s.preview = !s.preview;
        break;
    case Row::framedCamera:
        s.framedCamera = !s.framedCamera;
        break;
    case Row::sensitivity:
        s.mouseSensitivity = sensitivityStep(s.mouseSensitivity, step);
        break;
    // Going back adds 2 rather than taking 1 away, which keeps the remainder from being negative:
    // auto (0) goes left to 2, off, and off goes right to 3 % 3 = 0, auto.
    case Row::smoothing: {
        // auto, on, off and round again, either way.
        const int n = (int(s.antialias) + (step < 0 ? 2 : 1)) % 3;
        s.antialias = Antialias(n);
        break;
    }
    case Row::ghost:
        s.ghost = !s.ghost;
        break;
    case Row::back:
        return Action::back;
    }
    if (s == before)
        return Action::none;
    changed = row;
    return Action::changed;
}

SettingsMenu::Action SettingsMenu::key(MenuKey k, Settings& s) {
    switch (k) {
    case MenuKey::escape:
        return Action::back;
    case MenuKey::left:
    case MenuKey::right:
        // Left and Right never leave the page: Back stays where it is.
        if (focusedRow() == Row::back)
            return Action::none;
        return change(focusedRow(), k == MenuKey::left ? -1 : 1, s);
    case MenuKey::enter:
        // Enter steps a slider up, as a click does, so that a pad's A alone sets every row.
        return change(focusedRow(), 1, s);
    default:
        list.key(k);
        return Action::none;
    }
}

SettingsMenu::Action SettingsMenu::click(int index, Settings& s) {
    if (index < 0 || index >= rowCount)
        return Action::none;
    // The focus moves before the slider test, so that a click on a slider's row still focuses it.
    list.focus = index;
    if (slider(Row(index)))
        return Action::none;
    return change(Row(index), 1, s);
}

SettingsMenu::Action SettingsMenu::setVolume(int percent, Settings& s) {
    const int v = std::clamp(percent, 0, 100);
    if (v == s.volume)
        return Action::none;
    s.volume = v;
    changed = Row::volume;
    return Action::changed;
}

SettingsMenu::Action SettingsMenu::setSensitivity(float times, Settings& s) {
    // Written as a negated comparison so that a NaN, which fails every comparison, also becomes
    // the minimum.
    if (!(times >= Settings::minSensitivity))
        times = Settings::minSensitivity;
    const float v = std::min(times, Settings::maxSensitivity);
    if (v == s.mouseSensitivity)
        return Action::none;
    s.mouseSensitivity = v;
    changed = Row::sensitivity;
    return Action::changed;
}
